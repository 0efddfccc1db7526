#pragma once

// They keep the editor copy in step with the audit's tree, and then make the service forget the editor models that it
// holds. A project without an editor copy is left alone.

#include "ITarnProjectService.h"

class TarnDelSSEditFileProvider
{
public:
    /// Removes the partners of `nodes`, which come in tree order, and of `building`, which may be empty, with their
    /// files.
    static void execute(ITarnBidProjectService* bid, const QString& editorFolder, const VelaRecordList& nodes,
                        TarnProductType product, const VelaRecord& building);
};

class TarnImportJobSSEditFileProvider
{
public:
    /// Gives `node` a partner whose file is the submitted side of the unit that `source` stands for: a unit of another
    /// bid (`fromBid`, with its node there) or a stand-alone one. A unit without such a file gets no partner.
    static void execute(ITarnBidProjectService* bid, IQuillJobDataProvider* source, const QString& editorFolder,
                        const VelaRecord& node, TarnProductType product, bool fromBid, int sourceNodeID);
};
