#include "TarnBidOldModelUpdateHandler.h"

#include "NimbStrUtils.h"
#include "QuillBidSyncUtils.h"
#include "TarnBidSyncUtils.h"
#include "TarnUpdateRows.h"
#include "TarnUtils.h"

namespace {

constexpr int kTotalRowID = 0;

const QString kBidNameCode = QStringLiteral("BidName");

VelaRecord newTotalRow(const VelaTable& summary)
{
    VelaRecord total = summary.newRecord();
    total.setID(kTotalRowID);
    total.setAsString(pfnDescription, QStringLiteral("总报价"));
    total.setExpression(pfnBaseAmount, QStringLiteral("XMHJ"));
    total.setAsString(pfnBaseAmountRemark, QStringLiteral("项目合计"));
    total.setAsBoolean(pfnIsProtected, false);
    total.setAsInteger(pfnSummaryItemType, SummaryItemType::Total);
    return total;
}

/// The editor unit of a building is part of that building's row; those directly under the root are part of none, so
/// each of them counts in the total on its own, as the approved total counts them.
double uncoveredEditorsAmount(const VelaTable& nodes)
{
    double sum = 0;
    for (const VelaRecord& editor : nodes.findAll(pfnNodeType, static_cast<int>(NodeType::BuildingEditor))) {
        const VelaRecord parent = editor.masterRecord(pfnPID);
        if (!parent || nodeType(parent) == NodeType::Project)
            sum = withoutNoise(sum + editor.asFloat(pfn_SS_Amount));
    }
    return sum;
}

} // namespace

void TarnBidOldModelUpdateHandler::execute()
{
    dealOption();
    dealFloorArea();
    dealBidProjectInfo();
    dealBidNodeSSFields();
    rebuildSummary();
    dealBidderCostView();
    dealAuditingProcessInfo();
    markBidUpdateFromOld();
}

void TarnBidOldModelUpdateHandler::dealFloorArea()
{
    const TarnFieldMoves moves{{pfn_FloorArea, pfnFloorArea}, {pfn_SS__FloorArea, c_sSHPrefix + pfnFloorArea}};
    const VelaTable nodes = newTable(ptnBidNode);
    for (const VelaRecord& old : oldTable(ptnBidNode).records()) {
        if (nodeType(old) != NodeType::Project && nodeType(old) != NodeType::SingleItem)
            continue;
        for (const TarnFieldMove& move : moves) {
            if (valueIfPresent(old, move.source).toDouble() != 0)
                copyValue(nodes.findByID(old.id()), move.target, old, move.source);
        }
    }
}

void TarnBidOldModelUpdateHandler::dealBidProjectInfo()
{
    if (const VelaRecord root = findNode(newTable(ptnBidNode), NodeType::Project)) {
        const VelaTable info = newTable(ptnProjectInfo);
        setIfPresent(firstRowWith(info, pfnCode, kBidNameCode), pfnContent, root.asString(pfnNodeName));
        setIfPresent(firstRowWith(info, pfnCode, pfnFloorArea), pfnContent, floatToStr(root.asFloat(pfnFloorArea)));
    }
    dealProjectInfo();
}

void TarnBidOldModelUpdateHandler::dealBidNodeSSFields()
{
    const VelaTable submitted = submittedTable(ptnBidNode);
    for (const VelaRecord& node : newTable(ptnBidNode).records()) {
        const VelaRecord partner = rowNamedBy(submitted, node, pfn_SS_BidNodeID);
        if (!partner)
            continue;
        copyValue(node, pfn_SS__FloorArea, partner, pfnFloorArea);
        if (nodeType(node) == NodeType::Unit && nodeType(partner) == NodeType::Unit)
            setIfPresent(node, pfn_SS_Quantity,
                         hasValue(partner, pfnQuantity) ? partner.asInteger(pfnQuantity) : QVariant());
    }
}

void TarnBidOldModelUpdateHandler::rebuildSummary()
{
    const VelaTable summary = newTable(ptnSummary);
    const VelaTable nodes = newTable(ptnBidNode);
    if (!summary)
        return;
    summary.clear();
    const VelaRecord total = newTotalRow(summary);
    for (const VelaRecord& node : nodes.records()) {
        QuillShareBidSyncUtils::syncSummaryTable(node);
        TarnBidSyncUtils::setSummarySSBaseAmount(node);
    }
    const QString sum =
        QStringLiteral("FRound(Summary._SS_Amount[%1 = %2].SUM + %3, 6)")
            .arg(pfnSummaryItemType, intToStr(SummaryItemType::Node), floatToStr(uncoveredEditorsAmount(nodes)));
    total.setExpression(pfn_SS_BaseAmount, floatToStr(summary.evalExpr(sum).toDouble()));
    summary.append(total);
}

void TarnBidOldModelUpdateHandler::dealBidderCostView()
{
    constexpr bool kOverwrite = true;
    TarnUtils::assignBidderCostViewInfo(newTable(ptnBidderCostView), kOverwrite);
}

void TarnBidOldModelUpdateHandler::markBidUpdateFromOld()
{
    markUpdateFromOld(optionsOf(m_newModel));
}
