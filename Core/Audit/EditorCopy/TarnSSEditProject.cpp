/*
 * Edits the node tree of the editor copy in memory. The bid's node table is changed first and the
 * node tables of the function data and the index are then brought in line through mirrors().
 * ensurePartner() grows a missing branch from the top down and writes the links into the audit's
 * nodes, syncUnit() fills in what the unit's model says, and remove() undoes both. Model files are
 * created and deleted at once, so a caller that skips save() leaves tree and files out of step.
 */
#include "TarnSSEditProject.h"

#include "JorvContractUtils.h"
#include "QuillBidNodeUtils.h"
#include "QuillBidSyncUtils.h"
#include "QuillVelaUtils.h"

namespace {

// Use this rather than writing pfnAmount directly, since the roll-up and the summary table have to
// follow the change.
void setAmount(const VelaRecord& node, double amount)
{
    QuillShareBidSyncUtils::syncSummaryTable(QuillBidSyncUtils::rollUpAmount(node, pfnAmount, amount));
}

void link(const VelaRecord& node, const VelaRecord& partner)
{
    // The ID and the twins of parent, name and type all describe the partner, so the parent twin
    // holds an ID of the copy's tree and not of the audit's.
    node.setAsInteger(pfn_SS_BidNodeID, partner.id());
    for (const QString& field : {pfnPID, pfnNodeName, pfnNodeType})
        setIfPresent(node, ssName(field), partner.value(field));
}

} // namespace

TarnSSEditProject::TarnSSEditProject(const QString& editorFolder)
{
    // On failure m_bid stays empty, and that is what operator bool reports.
    if (!directoryExists(editorFolder) || !m_provider.loadFromPath(editorFolder))
        return;
    m_bid = QuillShareVelaUtils::loadVelaModel(m_provider.getBidFile(), kLoadPlain);
    m_funcData = QuillShareVelaUtils::loadIfExists(m_provider.getFuncDataFile(), kLoadPlain);
    m_index = QuillShareVelaUtils::loadIfExists(m_provider.getIndexDataProvider()->getIndexModelFile(), kLoadPlain);
}

VelaRecord TarnSSEditProject::findPartner(const VelaRecord& node) const
{
    const QVariant id = valueIfPresent(node, pfn_SS_BidNodeID);
    // A link to a node that the copy no longer has also gives an empty record, so ensurePartner()
    // then builds a new partner and links again.
    return id.isValid() ? businessTable(m_bid, ptnBidNode).findByID(id.toInt()) : VelaRecord();
}

VelaRecord TarnSSEditProject::ensurePartner(const VelaRecord& node)
{
    if (VelaRecord partner = findPartner(node))
        return partner;
    const VelaTable nodes = businessTable(m_bid, ptnBidNode);
    const VelaRecord parent = node.masterRecord(pfnPID);
    // The top node is answered with the copy's own project node, and no link is written for it.
    // This also ends the recursion.
    if (!parent)
        return findNode(nodes, NodeType::Project);

    // Parents first: for a unit below a building, both without partners, the building's partner is
    // appended before the unit's takes its ID as parent.
    const int parentID = ensurePartner(parent).id();
    // The node's own ID may belong to another node here.
    VelaRecord partner = nodes.newRecord();
    // assign() brings the audit node's ID along, so the fresh one is kept aside and put back: a
    // new row 31 made from node 12 ends as 31.
    const int id = partner.id();
    partner.assign(node);
    partner.setID(id);
    partner.setAsInteger(pfnPID, parentID);
    nodes.append(partner);
    // The amount copied from the audit node is not the submitted one; syncUnit() brings that
    // later.
    setAmount(partner, 0);

    // The mirrors copy the finished row, so ID, parent and amount must be settled by now.
    for (const VelaTable& mirror : mirrors())
        QuillBidNodeUtils::mirrorBranch(mirror, partner);
    link(node, partner);
    return partner;
}

QString TarnSSEditProject::createModelFile(const VelaRecord& partner)
{
    const bool isEditor = nodeType(partner) == NodeType::BuildingEditor;
    return (isEditor ? m_provider.createBuildingEditorFile(partner.id()) : m_provider.createJobFile(partner.id()))
        ->getFilePath();
}

void TarnSSEditProject::syncUnit(const VelaRecord& partner, const VelaModel& unit)
{
    partner.setAsInteger(pfnEstiType, QuillShareJobInfoUtils::getEstiType(unit));
    setIfPresent(partner, pfnIsExistsQuillFile, true);
    QuillBidSyncUtils::syncJobAmountToBid(partner, unit);
    // Stored under the partner's ID, by which remove() clears them again.
    QuillBidResUtils::syncJobResourceToBid(m_bid, unit, partner.id());
}

void TarnSSEditProject::remove(const VelaRecord& partner)
{
    // Children move up one level before their parent goes: with partner 5 below 2, child 9 gets 2
    // as its parent, and the summary and the mirrors are told.
    for (const VelaRecord& child : partner.children()) {
        child.setValue(pfnPID, partner.value(pfnPID));
        QuillShareBidSyncUtils::syncSummaryTable(child);
        for (const VelaTable& mirror : mirrors())
            QuillBidNodeUtils::mirrorNode(mirror, child);
    }
    // While the partner is still in the tree, so that the nodes above it can give up its share.
    setAmount(partner, 0);
    JorvContractUtils::takeOutOfContract(partner);
    m_bid.batchRemoveRecord(businessTable(m_bid, ptnSummary).findAll(pfnBidNodeID, partner.id()));
    QuillBidResUtils::clearJobResFromBid(m_bid, partner.id());
    for (const VelaTable& mirror : mirrors())
        QuillBidNodeUtils::removeNodes(mirror, {partner});
    m_provider.deleteJobFile(partner.id());
    // Last, because the steps above still read the partner's ID and its place in the tree.
    partner.Delete();
}

void TarnSSEditProject::save()
{
    QuillVelaUtils::saveModelToFile(m_bid, m_provider.getBidFile());
    // A model that was not loaded has nothing to write back.
    if (m_funcData)
        QuillVelaUtils::saveModelToFile(m_funcData, m_provider.getFuncDataFile());
    if (m_index)
        QuillVelaUtils::saveModelToFile(m_index, m_provider.getIndexDataProvider()->getIndexModelFile());
}

QList<VelaTable> TarnSSEditProject::mirrors() const
{
    return {businessTable(m_funcData, ptnBidNode), m_index.findTable(dbnDB, ptnBidNode)};
}
