#pragma once

#include "QuillBidDataProvider.h"
#include "TarnTypes.h"

/// The editor copy of an audit construction project, opened to change its tree. A node of the audit names its partner
/// here by `_SS_BidNodeID`. Files change at once, the tree's three models (bid, function data, index) on save().
class TarnSSEditProject
{
public:
    explicit TarnSSEditProject(const QString& editorFolder);

    /// False for a project without an editor copy; nothing else may be called then.
    explicit operator bool() const { return static_cast<bool>(m_bid); }
    IQuillBidDataProvider& provider() { return m_provider; }

    /// Empty when the node has none.
    VelaRecord findPartner(const VelaRecord& node) const;
    /// Gives the node, and the nodes above it, a partner where they have none, and links them.
    VelaRecord ensurePartner(const VelaRecord& node);
    /// Registers the model file of a unit or editor unit and returns its path; the caller writes it.
    QString createModelFile(const VelaRecord& partner);
    /// Carries the total and the resources of a partner's model into the copy's bid.
    void syncUnit(const VelaRecord& partner, const VelaModel& unit);
    /// The partner goes with its file. Nodes below it stay, since other nodes of the audit may name them.
    void remove(const VelaRecord& partner);

    void save();

private:
    QList<VelaTable> mirrors() const;

    QuillBidDataProvider m_provider;
    VelaModel m_bid;
    VelaModel m_funcData;
    VelaModel m_index;
};
