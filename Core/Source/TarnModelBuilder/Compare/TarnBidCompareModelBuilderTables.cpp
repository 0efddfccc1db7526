/*
 * Merges the bid-level tables of the submitted bid into the audit model once the trees are paired.
 * dealCompareResult merges the nested tables of paired single items, then the detail tables, sums
 * up the nodes and merges the summary last. The cost view, the provisional resources and the base
 * amounts follow separately, after the units are done. The results land in m_model, and the
 * approved bid is consulted only for the shape of its tree.
 */
#include "TarnBidCompareModelBuilder.h"

#include "IQuillDataProvider.h"
#include "ITarnNewJobService.h"
#include "NimbReversed.h"
#include "NimbStrUtils.h"
#include "QuillBidSyncUtils.h"
#include "QuillBuilderPreviewFile.h"
#include "TarnAuditingDBUtils.h"
#include "TarnBidNodeMatcher.h"
#include "TarnBidSyncUtils.h"
#include "TarnRecordTreeMerge.h"
#include "TarnUtils.h"
#include "VelaView.h"

#include <algorithm>

namespace {

const QStringList kBidDetailTables{ptnProjectConstructRestDetail, ptnEquipmentRateDetail,         ptnBidDLF,
                                   ptnProvisionalAmountDetail,    ptnProjectProvisionalResDetail, ptnOverallServiceCost,
                                   ptnVisaAndCompensationSummary};
/// Only an estimate has these.
const QStringList kEquipmentTables{ptnDomesticEquipment, ptnForeignEquipment, ptnEquipmentPurchaseSummary};

VelaRecordList nodeRows(const VelaTable& summary)
{
    return summary.findAll(pfnSummaryItemType, SummaryItemType::Node);
}

// Kept apart from the node rows because these have no node to be matched by and are paired by
// description instead.
VelaRecordList otherRows(const VelaTable& summary)
{
    return summary.createRecordList(QStringLiteral("SummaryItemType <> %1").arg(SummaryItemType::Node));
}

} // namespace

void TarnBidCompareModelBuilder::dealCompareResult() const
{
    if (m_in.hookHost)
        m_in.hookHost->onBeforeDealCompareResult(m_model, m_submitted);
    for (const VelaRecord& node : nodes().records()) {
        // Other node types are passed over, and so is a single item without a partner, as there is
        // nothing to merge into it.
        if (nodeType(node) == NodeType::SingleItem && hasSubmittedPartner(node))
            mergeMatchedNodeNestedTables(node, submittedNodes().findByID(node.asInteger(pfn_SS_BidNodeID)));
    }
    if (m_in.hookHost)
        m_in.hookHost->onAfterCopyMatchedNodeTables(m_submitted, m_model);
    mergeBidDetailTables();
    sumUpNodes();
    mergeSummary();
    TarnAuditingDBUtils::dealAuditingDBData(m_model, TarnAuditingDBUtils::kBidModel);
    clearUnitSSFloorArea(m_model);
    if (m_in.product != TarnProductType::Settlement)
        TarnBuilderPreviewFile().updataPreviewBidNode(m_model, m_in.provider->getWorkPath() + c_sPreviewFileName);
}

void TarnBidCompareModelBuilder::mergeMatchedNodeNestedTables(const VelaRecord& node, const VelaRecord& submittedNode)
{
    for (const VelaFieldSchema& field : node.schema().fieldSchemas()) {
        const QString name = field.fieldName();
        // A nested table is merged only if the submitted node has a field of the same name and the
        // audit's table has at least one column for the submitted side. Without such a column the
        // submitted values would have no place to go.
        if (field.fieldKind() == VelaFieldKind::NestedTable && submittedNode.hasField(name) &&
            hasSSField(node.asTable(name)))
            TarnRecordTreeMerge::mergeTables(
                {.approved = node.asTable(name), .submitted = submittedNode.asTable(name)});
    }
}

bool TarnBidCompareModelBuilder::hasSSField(const VelaTable& table)
{
    // Looks at the schema and not at the rows, so an empty table qualifies too and can still
    // receive submitted rows.
    return std::ranges::any_of(table.schema().fieldSchemas(),
                               [](const VelaFieldSchema& field) { return field.fieldName().startsWith(c_sSSPrefix); });
}

void TarnBidCompareModelBuilder::mergeBidDetailTables() const
{
    mergeTablesByName(kBidDetailTables + kEquipmentTables);
}

void TarnBidCompareModelBuilder::mergeTablesByName(const QStringList& tableNames) const
{
    for (const QString& name : tableNames)
        TarnRecordTreeMerge::mergeTables(
            {.approved = businessTable(m_model, name), .submitted = businessTable(m_submitted, name)});
}

// The matching may have put a unit under another parent than it had. The sums of the two files then no longer fit, and
// a single item that has lost all its units would count them a second time.
void TarnBidCompareModelBuilder::sumUpNodes() const
{
    const VelaTable approvedNodes = businessTable(approvedBid(), ptnBidNode);
    const VelaRecordList treeOrder = recordsInTreeOrder(nodes());
    // Reverse tree order handles children before their parent: for a root, an item and a unit the
    // walk is unit, item, root. A parent thus adds up amounts that are already final.
    for (const VelaRecord& node : NimbReversed(treeOrder)) {
        const auto sumUp = [&](const QString& field, const VelaRecord& origin) {
            // A node is summed up if it has children now or had some in the file it came from. An
            // item that held units of 100 and 200 and has lost both gets the sum of no children,
            // not its old 300. A node that is a leaf in both keeps its own amount.
            if (node.hasField(field) && (!node.isLeaf() || (origin && !origin.isLeaf())))
                node.setAsFloat(field, QuillBidSyncUtils::sumOfChildren(node, field));
        };
        // The two origins are found by different keys: the approved one by the node's own ID, the
        // submitted one by the partner's.
        sumUp(pfnAmount, approvedNodes.findByID(node.id()));
        sumUp(pfn_SS_Amount,
              hasSubmittedPartner(node) ? submittedNodes().findByID(node.asInteger(pfn_SS_BidNodeID)) : VelaRecord());
    }
}

void TarnBidCompareModelBuilder::mergeSummary() const
{
    const VelaTable summary = businessTable(m_model, ptnSummary);
    const VelaTable submittedSummary = businessTable(m_submitted, ptnSummary);
    if (!summary || !submittedSummary)
        return;
    // Must come before the rows are listed below, so that a single item that had no row takes part
    // in the merge.
    ensureSingleItemSummaryRows();

    // The matching may have moved units under a single item, whose row now stands for them.
    const int rootID = TarnBidNodeMatcher::getRootNodeID(nodes());
    // True for a unit or single item whose parent is not the root. With a root ID of 1, a unit
    // whose PID is 1 keeps its summary row and one whose PID is 5 loses it. A missing node gives
    // false, so a row without one stays.
    const auto liesDeeper = [rootID](const VelaRecord& node) {
        return node && (nodeType(node) == NodeType::Unit || nodeType(node) == NodeType::SingleItem) &&
               node.asInteger(pfnPID) != rootID;
    };
    for (const VelaRecord& row : nodeRows(summary)) {
        if (!row.isDeleted() && liesDeeper(row.masterRecord(pfnBidNodeID)))
            row.Delete();
    }
    VelaRecordList submittedRows = nodeRows(submittedSummary);
    // Submitted rows are judged by where the partner lies in the audit's tree, not by where the
    // node stood in the submitted one. A row whose node has no counterpart stays in the list.
    std::erase_if(submittedRows, [&](const VelaRecord& row) {
        return !row.isNull(pfnBidNodeID) && liesDeeper(nodes().locate(pfn_SS_BidNodeID, row.value(pfnBidNodeID)));
    });

    using MatchBy = TarnRecordTreeMerge::MatchBy;
    TarnRecordTreeMerge merge(summary);
    merge.mergeRecordTree({.approved = nodeRows(summary), .submitted = submittedRows}, {}, 0, MatchBy::BidNode);
    // Counted again after the first merge, which may have added rows. Four node rows give 3, the
    // index of the last one; none at all gives 0 and not -1.
    const int lastNodeRow = std::max(nodeRows(summary).count() - 1, 0);
    merge.mergeRecordTree({.approved = otherRows(summary), .submitted = otherRows(submittedSummary)}, {}, lastNodeRow,
                          MatchBy::Description);
}

void TarnBidCompareModelBuilder::ensureSingleItemSummaryRows() const
{
    const VelaTable summary = businessTable(m_model, ptnSummary);
    for (const VelaRecord& node : nodes().records()) {
        // A row that already exists is left as it is.
        if (nodeType(node) != NodeType::SingleItem || summary.locate(pfnBidNodeID, node.id()))
            continue;
        QuillShareBidSyncUtils::syncSummaryTable(node);
        TarnBidSyncUtils::setSummarySSBaseAmount(node);
    }
}

void TarnBidCompareModelBuilder::copyBidderCostViewContent() const
{
    const VelaTable view = businessTable(m_model, ptnBidderCostView);
    const VelaRecordList submittedRows = businessTable(m_submitted, ptnBidderCostView).records();
    for (const VelaRecord& row : view.records()) {
        for (const VelaRecord& submitted : submittedRows) {
            // Rows are paired by code alone. If several submitted rows share a code, the last of
            // them wins; a row whose code is not found gets no submitted content here.
            if (sameText(row.asString(pfnCode), submitted.asString(pfnCode)))
                row.setValue(pfn_SS_Content, submitted.value(pfnContent));
        }
    }
    TarnUtils::assignBidderCostViewInfo(view);
}

void TarnBidCompareModelBuilder::clearLinkedProvisionalResIDs() const
{
    for (const VelaRecord& row : businessTable(m_model, ptnProvisionalResource).records()) {
        // A row that names its resources in pfnRelatedResIDs does not keep a single pfnResID
        // beside them. Rows without such links keep theirs.
        if (!row.isNull(pfnRelatedResIDs))
            setIfPresent(row, pfnResID, {});
    }
}

void TarnBidCompareModelBuilder::setSummarySSBaseAmount() const
{
    // Covers all nodes, whereas ensureSingleItemSummaryRows does this only for the rows it adds.
    for (const VelaRecord& node : nodes().records())
        TarnBidSyncUtils::setSummarySSBaseAmount(node);
}
