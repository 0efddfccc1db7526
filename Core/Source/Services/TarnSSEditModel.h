#pragma once

#include "ITarnProjectService.h"

#include <optional>

/// A project's model in the editor copy, loaded when it is first found.
class TarnSSEditModel
{
public:
    /// Empty while there is no such file; each call then looks again.
    VelaModel ofBid(IQuillBidProjectService& bid);
    /// `fileType` names the file as that of such a node, whatever the unit's own is.
    VelaModel ofJob(IQuillJobProjectService& job, std::optional<NodeType> fileType = {});
    void reset() { m_model = {}; }

private:
    VelaModel m_model;
};
