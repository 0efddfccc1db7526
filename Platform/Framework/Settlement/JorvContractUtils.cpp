#include "JorvContractUtils.h"

#include "NimbReversed.h"
#include "QuillBidSyncUtils.h"
#include "VelaView.h"

namespace {

constexpr int kContractGrossRateType = 3;

} // namespace

bool JorvContractUtils::isContractTotalRow(const VelaRecord& row)
{
    if (!row.hasField(pfnGrossRateTypeID) || !row.table().isSelfName(ptnSummary))
        return false;
    const int type = row.asInteger(pfnGrossRateTypeID);
    return type == kContractGrossRateType ||
           (type == kTotalGrossRateType && !row.table().locate(pfnGrossRateTypeID, kContractGrossRateType));
}

double JorvContractUtils::getContractAmount(const VelaModel& unit)
{
    const VelaRecordList rows = businessTable(unit, ptnSummary).records();
    const auto total = std::ranges::find_if(rows, isContractTotalRow);
    return total == rows.end() ? 0 : valueIfPresent(*total, pfnJS_ContractAmount).toDouble();
}

void JorvContractUtils::rollUpContractAmount(const VelaTable& nodes)
{
    const QString filter = QStringLiteral("JS_HTType = %1 or isNULL(JS_HTType)").arg(kWithinContract);
    const VelaDataSource tree({nodes.createStaticView(filter)});
    const std::vector<const VelaRowNode*> rows = tree.rootRowNode().allRowNodes();

    // Backwards, so that a node's children are up to date before it.
    for (const VelaRowNode* row : NimbReversed(rows)) {
        if (row->isLeaf())
            continue;
        double sum = 0;
        for (const VelaRowNode* child : row->children)
            sum = withoutNoise(sum + child->record.asFloat(pfnJS_ContractAmount));
        row->record.setAsFloat(pfnJS_ContractAmount, sum);
    }
}

void JorvContractUtils::refreshSummaryContractAmount(const VelaTable& summary)
{
    if (!summary.hasField(pfnJS_ContractAmount))
        return;
    double total = 0;
    for (const VelaRecord& row : summary.records()) {
        if (row.asInteger(pfnSummaryItemType) == SummaryItemType::Total)
            continue;
        if (const VelaRecord node = row.hasField(pfnBidNodeID) ? row.masterRecord(pfnBidNodeID) : VelaRecord())
            row.setAsFloat(pfnJS_ContractAmount, node.asFloat(pfnJS_ContractAmount));
        if (row.isNull(pfnPID))
            total = withoutNoise(total + row.asFloat(pfnJS_ContractAmount));
    }
    setIfPresent(summary.locate(pfnSummaryItemType, SummaryItemType::Total), pfnJS_ContractAmount, total);
}

void JorvContractUtils::setContractAmount(const VelaRecord& node, double amount)
{
    if (!node.hasField(pfnJS_ContractAmount))
        return;
    if (valueIfPresent(node, pfnJS_HTType).toInt() == kWithinContract)
        node.setAsFloat(pfnJS_ContractAmount, amount);
    rollUpContractAmount(node.table());
    refreshSummaryContractAmount(node.database().findTable(ptnSummary));
}

void JorvContractUtils::takeOutOfContract(const VelaRecord& node)
{
    for (const VelaRecord& below : node.descendants())
        setIfPresent(below, pfnJS_ContractAmount, 0);
    setContractAmount(node, 0);
}
