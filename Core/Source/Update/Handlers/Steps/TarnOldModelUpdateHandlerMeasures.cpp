/*
 * Updates the measure items, their norm items and the resource details below them. For measure
 * items the order matters: the shown twins are filled first because the conversion skips rows
 * without a submitted code or description, and the conversion settles the submitted pricing style
 * and expression that the audit step then reads. Norm items and details reuse the row helpers of
 * the bill item steps and add their own rules for quantities and audit rates.
 */
#include "NimbStrUtils.h"
#include "QuillPricingUtils.h"
#include "TarnOldModelUpdateHandler.h"
#include "TarnUpdateRows.h"

namespace {

const QStringList kMeasureItemFields{pfnNormBudgetRate, pfnNormBudgetAmount, pfnQFBaseAmount};
const QStringList kNormItemFields{pfnNormBudgetRate, pfnNormBudgetAmount};

} // namespace

void TarnOldModelUpdateHandler::updateCSXMMeasureItem()
{
    fillShownSSFieldsFromSubmitted(ptnCSXMMeasureItem, pfn_SS_MeasureItemID);
    convertCSXMMeasureItemRows();
    updateAuditCSXMMeasureItem();
    // Comes after the conversion, so an item that gets its code only here, and has no submitted
    // description, was passed over there.
    fillMeasureSSCodes();
    copySSFieldsFromSubmitted(ptnCSXMMeasureItem, kMeasureItemFields, pfn_SS_MeasureItemID);
    copyAuditFieldsFromSubmitted(ptnCSXMMeasureItem, kMeasureItemFields, pfnMeasureItemID);
}

void TarnOldModelUpdateHandler::convertCSXMMeasureItemRows()
{
    const VelaTable formulas = newTable(ptnCSXMFormulaEstiItem);
    for (const VelaRecord& item : newTable(ptnCSXMMeasureItem).records()) {
        // Stands before the check for a submitted side, because the lock has to go from items that
        // have none as well.
        unlockMeasureBQRate(item);
        if (!hasValue(item, pfn_SS_Code) && !hasValue(item, pfn_SS_Description))
            continue;
        if (awaitsValue(item, pfn_SS_EstiStyle))
            fillMeasureSSEstiStyle(item);

        // Read only now, since the step before may just have filled it in.
        const QVariant style = valueIfPresent(item, pfn_SS_EstiStyle);
        if (style == EstiStyle::Norms && valueIfPresent(item, pfnIsQuantifiableBill).toBool())
            setIfPresent(item, pfn_SS_IsQuantifiableBill, true);
        if (style == EstiStyle::Formula && awaitsValue(item, pfn_SS_BaseAmountRemark))
            fillSSBaseAmountRemark(item, formulas);
    }
}

// A locked rate is kept only on the items that isQuantifiableBillBQItem accepts; on any other item
// the lock is cleared.
void TarnOldModelUpdateHandler::unlockMeasureBQRate(const VelaRecord& item)
{
    if (!QuillMeasureItemUtils::isQuantifiableBillBQItem(item) && valueIfPresent(item, pfnBQRateLocked).toBool())
        item.setAsBoolean(pfnBQRateLocked, false);
}

void TarnOldModelUpdateHandler::fillMeasureSSEstiStyle(const VelaRecord& item)
{
    const VelaRecord submitted = rowNamedBy(submittedTable(ptnCSXMMeasureItem), item, pfn_SS_MeasureItemID);
    // The submitted row's style has priority. When that row has none, the item's own style is
    // assumed for the submitted side.
    copyValue(item, pfn_SS_EstiStyle, hasValue(submitted, pfnEstiStyle) ? submitted : item, pfnEstiStyle);
    // This asks the submitted row and not the twin written above. An item that fell back on its
    // own style has no submitted formula to fetch, so it stops here.
    if (valueIfPresent(submitted, pfnEstiStyle) != EstiStyle::Formula)
        return;
    const VelaRecord formula = firstRowWith(submittedTable(ptnCSXMFormulaEstiItem), pfnMeasureItemID, submitted.id());
    // Takes the expression behind the base amount, not its result, so that the formula can be
    // shown and translated later.
    if (formula.hasField(pfnBaseAmount))
        setIfPresent(item, pfn_SS_BaseAmountExpr, formula.expression(pfnBaseAmount));
}

void TarnOldModelUpdateHandler::fillSSBaseAmountRemark(const VelaRecord& row, const VelaTable& codes)
{
    // The expression is preferred; the plain amount is translated only when no expression was
    // stored.
    const QString formula =
        textOf(row, hasValue(row, pfn_SS_BaseAmountExpr) ? pfn_SS_BaseAmountExpr : pfn_SS_BaseAmount);
    row.setAsString(pfn_SS_BaseAmountRemark, QuillRateDetailStringParser::translate(formula, codes));
}

void TarnOldModelUpdateHandler::updateAuditCSXMMeasureItem()
{
    const VelaTable old = oldAuditTable(ptnCSXMMeasureItem);
    // Only files whose base amount was a text column need this step. With a numeric column, or
    // none, the audit rows are left alone.
    if (!old.hasField(pfnBaseAmount) || old.schema().findFieldSchema(pfnBaseAmount).dataType() != VelaDataType::Text)
        return;
    const VelaTable items = newTable(ptnCSXMMeasureItem);
    for (const VelaRecord& audit : newAuditTable(ptnCSXMMeasureItem).records()) {
        const VelaRecord item = rowNamedBy(items, audit, pfnMeasureItemID);
        if (!item)
            continue;
        // One text held the formula of an item priced by formula, and the quantity of any other.
        const VelaRecord oldRow = old.findByID(audit.id());
        // The item's own style tells what the old text means: for an item priced by formula it
        // becomes the expression, while for any other a text of "12.5" becomes a quantity of 12.5.
        // Text that is not a number gives 0, but an empty text leaves the quantity untouched.
        if (item.asInteger(pfnEstiStyle) == EstiStyle::Formula)
            copyValue(audit, pfnBaseAmountExpr, oldRow, pfnBaseAmount);
        else if (hasValue(oldRow, pfnBaseAmount))
            audit.setAsFloat(pfnQuantity, strToFloatDef(oldRow.asString(pfnBaseAmount), 0));

        // The style must be copied after the old text was read by the item's own style, and before
        // the check below, which goes by the submitted style. If that is a formula with an
        // expression, it takes the place of the old text.
        copyValue(audit, pfnEstiStyle, item, pfn_SS_EstiStyle);
        if (audit.asInteger(pfnEstiStyle) == EstiStyle::Formula && hasValue(item, pfn_SS_BaseAmountExpr))
            copyValue(audit, pfnBaseAmountExpr, item, pfn_SS_BaseAmountExpr);
    }
}

void TarnOldModelUpdateHandler::fillMeasureSSCodes()
{
    const VelaTable audit = newAuditTable(ptnCSXMMeasureItem);
    for (const VelaRecord& item : newTable(ptnCSXMMeasureItem).records()) {
        if (!awaitsValue(item, pfn_SS_Code))
            continue;
        // An item can have several audit rows; the last one found supplies the code. An item
        // without audit rows keeps its empty code.
        if (const VelaRecordList rows = audit.findAll(pfnMeasureItemID, item.id()); !rows.empty())
            copyValue(item, pfn_SS_Code, rows.back(), pfnCode);
    }
}

void TarnOldModelUpdateHandler::updateCSXMNormItem()
{
    fillShownSSFieldsFromSubmitted(ptnCSXMNormItem, pfn_SS_NormItemID);
    const VelaTable old = oldTable(ptnCSXMNormItem);
    const VelaTable oldMeasureItems = oldTable(ptnCSXMMeasureItem);
    for (const VelaRecord& row : newTable(ptnCSXMNormItem).records()) {
        const VelaRecord oldRow = old.findByID(row.id());
        fillSSCostTypeID(oldRow, row);
        updateCSXMNormQuantityExpr(row, oldRow, oldMeasureItems);
    }

    // There are three cases: a submitted model supplies the norm rates, or the audit rows' own
    // rates stand in for them when norm items do not calculate their cost, or the rates are left
    // alone.
    if (m_submitted)
        copyCSXMAuditNormRatesFromSubmitted();
    else if (isSwitchedOff(optionsOf(m_newModel), pfnNormItemCalcCost))
        copyCSXMAuditNormRates();

    copySSFieldsFromSubmitted(ptnCSXMNormItem, kNormItemFields, pfn_SS_NormItemID);
    copyAuditFieldsFromSubmitted(ptnCSXMNormItem, kNormItemFields, pfnNormItemID);
}

void TarnOldModelUpdateHandler::updateCSXMNormQuantityExpr(const VelaRecord& row, const VelaRecord& oldRow,
                                                           const VelaTable& oldMeasureItems)
{
    // The expression follows the old quantity only if the old row had a value in pfn__Quantity and
    // its measure item was not calculated dynamically. The measure item is looked up in the old
    // model, as its setting at that time counts.
    if (hasValue(oldRow, pfn__Quantity) &&
        isSwitchedOff(rowNamedBy(oldMeasureItems, oldRow, pfnMeasureItemID), pfnDynamicCalc))
        updateQuantityExpr(row, oldRow);
}

void TarnOldModelUpdateHandler::copyCSXMAuditNormRates()
{
    const VelaTable audit = newAuditTable(ptnCSXMNormItem);
    // Audit rows are their own source: rate and amount become norm rate and norm amount.
    copyRows(audit, themselves(audit), {{pfnNormRate, pfnRate}, {pfnNormAmount, pfnAmount}});
}

void TarnOldModelUpdateHandler::copyCSXMAuditNormRatesFromSubmitted()
{
    copyAuditFieldsFromSubmitted(ptnCSXMNormItem, {pfnNormRate, pfnNormAmount}, pfnNormItemID);
}

void TarnOldModelUpdateHandler::updateCSXMLMMDetail()
{
    updateLMMDetail(ptnCSXMLMMDetail);
    setAuditLMMMarketRate(ptnCSXMLMMDetail);
}
