#include "QuillFuncDataService.h"

#include "QuillBidNodeUtils.h"

namespace {

/// The tables whose rows may belong to one node.
const QStringList kReportTables = {ptnReport, ptnReportFolder, ptnBuildingReport, ptnBuildingReportFolder,
                                   ptnCustomReport};

/// Removes the nodes that are not wanted, with their reports; the nodes below them stay.
template <typename IsWanted>
void keepNodes(const VelaModel& funcData, IsWanted isWanted)
{
    for (const VelaRecord& node : businessTable(funcData, ptnBidNode).records()) {
        if (isWanted(node.id()))
            continue;
        for (const QString& name : kReportTables)
            funcData.batchRemoveRecord(businessTable(funcData, name).findAll(pfnBidNodeID, node.id()));
        for (const VelaRecord& child : node.children())
            child.setIsNull(pfnPID);
        node.Delete();
    }
}

} // namespace

VelaModel QuillCloneFuncDataProvider::execute(const VelaModel& funcData, const QList<int>& nodeIDs)
{
    if (!funcData)
        return {};
    VelaModel copy = funcData.clone();
    keepNodes(copy, [&](int id) { return nodeIDs.contains(id); });
    return copy;
}

void QuillBaseFuncReportService::fillOneBidNodeReport(VelaRecord node)
{
    QuillBidNodeUtils::mirrorBranch(businessTable(getFuncDataSerivce()->getFuncDataModel(), ptnBidNode), node);
    if (ownsModelFile(nodeType(node)))
        importJobReport(node);
    else
        importBidReport(node);
    fillReportAttributesOfNode(node, {});
}

VelaModel QuillBaseFuncDataService::getCloneSingleJobFuncDataModel(int nodeID)
{
    return QuillCloneFuncDataProvider::execute(m_model, {nodeID});
}

VelaRecord QuillBaseFuncDataService::findBidNode(int nodeID)
{
    return businessTable(m_model, ptnBidNode).findByID(nodeID);
}

void QuillBaseFuncDataService::syncBidNodes(const VelaTable& nodes)
{
    const VelaTable copies = businessTable(m_model, ptnBidNode);
    keepNodes(m_model, [&](int id) { return static_cast<bool>(nodes.findByID(id)); });
    for (const VelaRecord& node : nodes.records())
        QuillBidNodeUtils::mirrorNode(copies, node);
}
