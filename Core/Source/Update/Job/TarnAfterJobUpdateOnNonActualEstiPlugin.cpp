/*
 * Turns measure items whose submitted style is a lump sum, or a formula without a base expression,
 * into formula items based on their OrgRate. doAfterUpdate() first changes the items, then copies
 * the result to their audit rows, and last settles the approved base amounts of items that the
 * reference model holds as lump sums. The audit step reads what the first loop wrote, so it cannot
 * run earlier.
 */
#include "TarnAfterJobUpdateOnNonActualEstiPlugin.h"

namespace {

using Plugin = TarnAfterJobUpdateOnNonActualEstiPlugin;

constexpr int kBaseDigits = 6;

// The measure table must have all of these, or dealFormulaEstiItemBaseAmount() changes nothing.
const QStringList kApprovedBaseFields{pfn_SD_BaseAmount, pfn_SD_BaseAmountExpr, pfn_SD_OrgAmount, pfnDynamicCalc};

void takeOrgRateAsSubmittedBase(const VelaRecord& item)
{
    // With 'g' the precision counts significant digits, not decimals: 12.3456789 is stored as
    // 12.3457.
    const QString base = QString::number(item.asFloat(pfnOrgRate), 'g', kBaseDigits);
    item.setAsString(pfn_SS_BaseAmountExpr, base);
    item.setAsString(pfn_SS_BaseAmountRemark, base);
    item.setAsInteger(pfn_SS_EstiStyle, EstiStyle::Formula);
}

} // namespace

Plugin::TarnAfterJobUpdateOnNonActualEstiPlugin() = default;
Plugin::TarnAfterJobUpdateOnNonActualEstiPlugin(const Plugin&) = default;
Plugin::TarnAfterJobUpdateOnNonActualEstiPlugin(Plugin&&) noexcept = default;
Plugin& Plugin::operator=(const Plugin&) = default;
Plugin& Plugin::operator=(Plugin&&) noexcept = default;
TarnAfterJobUpdateOnNonActualEstiPlugin::~TarnAfterJobUpdateOnNonActualEstiPlugin() = default;

void Plugin::doAfterUpdate(IQuillDataProvider*, VelaRecord, VelaModel upgraded, VelaModel, VelaModel reference)
{
    const VelaTable items = businessTable(upgraded, ptnCSXMMeasureItem);
    for (const VelaRecord& item : items.records()) {
        const int style = item.asInteger(pfn_SS_EstiStyle);
        if (style == EstiStyle::LumpSum || (style == EstiStyle::Formula && item.isNull(pfn_SS_BaseAmountExpr)))
            takeOrgRateAsSubmittedBase(item);
    }
    dealAuditingDB(upgraded);
    dealFormulaEstiItemBaseAmount(upgraded, reference, items);
}

void Plugin::dealAuditingDB(const VelaModel& upgraded)
{
    for (const VelaRecord& audit :
         auditingTable(upgraded, ptnCSXMMeasureItem).findAll(pfnEstiStyle, EstiStyle::LumpSum)) {
        // An audit row whose measure item is not found keeps its lump-sum style.
        if (const VelaRecord item = audit.masterRecord(pfnMeasureItemID)) {
            audit.setAsInteger(pfnEstiStyle, item.asInteger(pfn_SS_EstiStyle));
            audit.setAsString(pfnBaseAmountExpr, item.asString(pfn_SS_BaseAmountExpr));
        }
    }
}

void Plugin::dealFormulaEstiItemBaseAmount(const VelaModel& upgraded, const VelaModel& reference,
                                           const VelaTable& measureItems)
{
    if (!std::ranges::all_of(kApprovedBaseFields, [&](const QString& field) { return measureItems.hasField(field); }))
        return;
    const VelaTable formulas = businessTable(upgraded, ptnCSXMFormulaEstiItem);
    for (const VelaRecord& old :
         businessTable(reference, ptnCSXMMeasureItem).findAll(pfnEstiStyle, EstiStyle::LumpSum)) {
        const VelaRecord item = measureItems.findByID(old.id());
        const VelaRecord formula = formulas.locate(pfnMeasureItemID, old.id());
        // The reference row tells what the item was, the upgraded row what it is now: only a lump
        // sum that became a formula, and has a formula row, goes on.
        if (!item || !formula || item.asInteger(pfnEstiStyle) != EstiStyle::Formula)
            continue;
        // The formula's base amount is read before the last step may replace its expression.
        // SD_BaseAmount is likewise set before it is read back: with an SD_OrgAmount of 500 and
        // DynamicCalc off, the formula's new expression is made from that 500.
        item.setAsString(pfn_SD_BaseAmountExpr, formula.asString(pfnBaseAmount));
        item.setAsFloat(pfn_SD_BaseAmount, item.asFloat(pfn_SD_OrgAmount));
        if (!item.asBoolean(pfnDynamicCalc))
            formula.setExpression(pfnBaseAmount, item.asString(pfn_SD_BaseAmount));
    }
}
