/*
 * Carries the results of one unit model to its node in the bid model, above all the submitted
 * side. Amounts pass from the unit to the node, are rolled up, and end in the bid's summary rows.
 * syncTarnModelToBid() then adds resources, the cost list, item counts and the listed option and
 * summary fields; the variant without a bid service writes the job amount and the cost index
 * before that. The resource table of the bid needs extra fields for the submitted values, which
 * addSSFieldForResSum() makes.
 */
#include "TarnBidSyncUtils.h"

#include "QuillBidSyncUtils.h"
#include "QuillVelaUtils.h"
#include "TarnAuditingDBUtils.h"
#include "TarnJSBidSyncUtils.h"
#include "VelaScopes.h"

namespace {

const QString kApprovedTotal = QStringLiteral("XMHJ");
const QString kSubmittedTotal = QStringLiteral("SSXMHJ");
/// The submitted side of a resource that the bid sums.
const QStringList kResourceTwins = {pfn_SS_Quantity, pfn_SS_MarketRate, pfn_SS_MarketAmount};

/// A total that was submitted as the sum of the node rows follows their submitted amounts; any other stays as it came.
void followSubmittedTotal(const VelaTable& summary)
{
    const VelaRecord total = summary.locate(pfnSummaryItemType, SummaryItemType::Total);
    if (!total.hasField(pfn_SS_BaseAmountExpr))
        return;
    const QString submittedFormula = total.asString(pfn_SS_BaseAmountExpr);
    // The comparison is exact, so a formula such as XMHJ*0.9 is left alone. pfn_SS_BaseAmountExpr
    // itself is not changed here, so the next sync comes to the same decision.
    if (submittedFormula.isEmpty() || submittedFormula == kApprovedTotal)
        total.setExpression(pfn_SS_BaseAmount, kSubmittedTotal);
}

void syncSubmittedAmount(const VelaRecord& node, const VelaModel& unit)
{
    if (!node.hasField(pfn_SS_Amount))
        return;
    const double total = QuillShareJobInfoUtils::getTotal(unit, pfn_SS_Amount);
    // The summary is written for the record that rollUpAmount() returns, not for `node`. The total
    // comes after it, when the node rows already hold the new amount.
    TarnBidSyncUtils::setSummarySSBaseAmount(QuillBidSyncUtils::rollUpAmount(node, pfn_SS_Amount, total));
    followSubmittedTotal(node.database().findTable(ptnSummary));
}

void copyListedFields(const VelaRecord& node, const VelaRecord& source, const QString& fields)
{
    // Each name serves for both sides, and blanks around it are allowed, as in "A, B".
    for (const QString& field : fields.split(u',', Qt::SkipEmptyParts))
        QuillShareVelaUtils::copyFieldValue(node, source, field.trimmed(), field.trimmed());
}

} // namespace

void TarnBidSyncUtils::syncTarnModelToBidWithoutBidService(const VelaRecord& node, const VelaModel& unit,
                                                           const QString& optionFields, const QString& summaryFields,
                                                           QuillJobToBidType type, TarnProductType)
{
    QuillBidSyncUtils::syncJobAmountToBid(node, unit);
    QuillBidSyncUtils::syncCostIndex(unit, node);
    syncTarnModelToBid(node, unit, optionFields, summaryFields, type);
}

void TarnBidSyncUtils::syncTarnModelToBid(const VelaRecord& node, const VelaModel& unit, const QString& optionFields,
                                          const QString& summaryFields, QuillJobToBidType type)
{
    syncSubmittedAmount(node, unit);
    // Totals leaves out the resources alone; the steps below run for every type.
    if (type != QuillJobToBidType::Totals)
        syncResourcesToBid(node, unit);
    setIfPresent(node, pfn_SS_CostList, QuillBidSyncUtils::costListOf(unit, pfn_SS_Value));
    sysBQItemsCountsInfo(node, unit);
    // The listed fields come last, so one that was also set above ends with the value copied here.
    copyListedFields(node, optionsOf(unit), optionFields);
    copyListedFields(node, businessTable(unit, ptnSummary).locate(pfnGrossRateTypeID, kTotalGrossRateType),
                     summaryFields);
}

void TarnBidSyncUtils::addSSFieldForResSum(const VelaModel& bid)
{
    const VelaTable resources = businessTable(bid, ptnResource);
    for (const QString& twin : kResourceTwins) {
        if (resources && !resources.hasField(twin)) {
            // The model is in schema mode just while this one field is added. Fields that exist
            // are skipped, so the call can be repeated.
            const VelaModeScope schemaMode(bid, VelaMode::Schema);
            resources.schema().addField(VelaFieldKind::Data, twin, VelaDataType::Float);
        }
    }
}

void TarnBidSyncUtils::addSSSysncRegionFields(const VelaModel& bid, QString& fields)
{
    // The fields are made first, so that the names put in the list have a column in the resource
    // table.
    addSSFieldForResSum(bid);
    QStringList named = fields.split(',', Qt::SkipEmptyParts);
    for (const QString& twin : kResourceTwins) {
        // Case is ignored, so a twin spelled in other letters is not listed twice. An empty list
        // comes back with just the three twins.
        if (!named.contains(twin, Qt::CaseInsensitive))
            named << twin;
    }
    fields = named.join(',');
}

void TarnBidSyncUtils::syncDefMacroOfAnalyse(const VelaRecord& node, const VelaModel& unit)
{
    QuillBidSyncUtils::syncJobAmountToBid(node, unit);
    syncSubmittedAmount(node, unit);
}

void TarnBidSyncUtils::sysBQItemsCountsInfo(const VelaRecord& node, const VelaModel& unit)
{
    const VelaTable items = businessTable(unit, ptnFBFXBQItem);
    // Without the mark, audited-out rows could not be told from approved ones, so both counts stay
    // as they are.
    if (!items.hasField(pfnIsRealDel))
        return;
    const int link = items.schema().indexOf(pfn_SS_BQItemID);
    const int auditedOut = items.schema().indexOf(pfnIsRealDel);
    int approved = 0;
    int submitted = 0;
    // The two counts are independent. Of 10 items, 2 of them audited out and linked and 1 approved
    // without a link, 8 count as approved and 9 as submitted.
    for (const VelaRecord& item : items.records()) {
        approved += item.asBoolean(auditedOut) ? 0 : 1;
        submitted += item.isNull(link) ? 0 : 1;
    }
    setIfPresent(node, pfnBQItemCount, approved);
    setIfPresent(node, ssName(pfnBQItemCount), submitted);
}

void TarnBidSyncUtils::syncResourcesToBid(const VelaRecord& node, const VelaModel& unit)
{
    QuillBidResUtils::syncJobResourceToBid(node.model(), unit, node.id(), TarnResourceUtils::isEmptyRecord);
    // A unit within the contract gets a second pass, which brings the contract values after the
    // plain resources.
    if (TarnAuditingDBHTUtils::getjobJSHTType(unit) == kWithinContract)
        TarnJSBidSyncUtils::syncTarnJSModelResTblToBid(node, unit, {}, {}, TarnJSBidSyncUtils::kWithContractValues);
}

void TarnBidSyncUtils::setSummarySSBaseAmount(const VelaRecord& node)
{
    for (const VelaRecord& row : node.database().findTable(ptnSummary).findAll(pfnBidNodeID, node.id())) {
        const QString amount = node.asString(pfn_SS_Amount);
        // The same text goes into the expression and into the field that stores it, so the two
        // agree: for an amount of 1250 both are 1250.
        row.setExpression(pfn_SS_BaseAmount, amount);
        row.setAsString(pfn_SS_BaseAmountExpr, amount);
    }
}

void TarnBidSyncUtils::setSummaryNodeCostCode(const VelaRecord& summaryRow)
{
    const QVariant submittedNodeID = valueIfPresent(summaryRow, pfn_SS_BidNodeID);
    // Without a submitted ID, the search below would be for nodes that have none either.
    if (!submittedNodeID.isValid())
        return;
    // The node is found by the submitted ID, which it and the summary row both carry;
    // setSummarySSBaseAmount() goes by pfnBidNodeID instead. When no node has the ID, the row
    // stays unlinked.
    if (const VelaRecord node = summaryRow.database().findTable(ptnBidNode).locate(pfn_SS_BidNodeID, submittedNodeID))
        QuillShareBidSyncUtils::linkSummaryRow(summaryRow, node);
}
