/*
 * Updates the other items, day work, extra expenses and provisional detail lists, both in their
 * business tables and in their audit tables. Where a submitted model exists it is the main source;
 * day work falls back on the prices in its own audit rows. Detail lists that had no link column
 * are paired with the submitted rows by description, and then get the audit rows they lack. For
 * the extra expenses, missing audit rows are created before remarks are copied into them.
 */
#include "NimbStrUtils.h"
#include "TarnNewItemSyncronizer.h"
#include "TarnOldModelUpdateHandler.h"
#include "TarnUpdateRows.h"

namespace {

/// Values of `OtherItemTypeID`: the provisional prices and their two parts.
constexpr int kProvisionalPrices = 9;
constexpr int kProvisionalMaterials = 8;
constexpr int kProvisionalWorks = 6;

const QString kOldNotSumToAmount = QStringLiteral("_SH_NotSumToAmount");

const QStringList kDetailLists{
    ptnProvisionalAmountDetail, ptnProjectProvisionalResDetail, ptnVisaAndCompensationSummary,
    ptnMaterialTestDetail,      ptnBudgetSubLettingDetail,      ptnMaterialStorageDetail,
    ptnProjectQualityDetail,    ptnProjectOtherCostDetail,      ptnOverallServiceCost};
const QStringList kDayWorkFields{pfnRate,
                                 pfnAmount,
                                 pfnGrossRate,
                                 pfnGrossAmount,
                                 pfnDayWorkGrossRateTempletID,
                                 pfnSequenceNo,
                                 pfnManagementCostProfitRatio,
                                 pfnRemark};

// Returns the last item of the type, or a null record if there is none or its type does not lead
// to a master record. The check for an empty list must come first, as back() needs an element.
VelaRecord lastItemOfType(const VelaTable& items, int type)
{
    const VelaRecordList found = items.findAll(pfnOtherItemTypeID, type);
    return found.empty() || !found.back().masterRecord(pfnOtherItemTypeID) ? VelaRecord() : found.back();
}

// Moves a value instead of copying it. With a rate of 120 and an empty gross rate, the gross rate
// becomes 120 and the rate null; a second run then finds nothing to move. If the gross rate is
// already set, both stay as they are.
void moveIfVacant(const VelaRecord& row, const QString& target, const QString& source)
{
    if (!awaitsValue(row, target) || !hasValue(row, source))
        return;
    copyValue(row, target, row, source);
    row.setIsNull(source);
}

} // namespace

void TarnOldModelUpdateHandler::updateOtherItem()
{
    fillShownSSFieldsFromSubmitted(ptnOtherItem, pfn_SS_OtherItemID);
    restoreAuditFormulas(ptnOtherItem, ptnOtherItem);
    // The audit rows first take this field from their own item in the old model. The last step of
    // this method goes over the same field again with the submitted values.
    copyFieldsByLink(newAuditTable(ptnOtherItem), oldTable(ptnOtherItem), {pfnSumToSafeCivilization}, pfnOtherItemID);
    copySubmittedNotSumToAmount();
    updateExtraExpenseItems();
    // Runs after the submitted flags were copied, so that the parts it marks stay marked.
    markSSNotSumToAmount();
    copySSFieldsFromSubmitted(ptnOtherItem, {pfnHSEAmount}, pfn_SS_OtherItemID);
    copySSFieldsToAudit(ptnOtherItem, {pfnHSEAmount}, pfnOtherItemID);
    copyAuditFieldsFromSubmittedByKey(ptnOtherItem, {pfnSumToSafeCivilization}, pfnOtherItemID);
}

/// Parts that their total holds already must not be added a second time.
void TarnOldModelUpdateHandler::markSSNotSumToAmount()
{
    const VelaTable items = newTable(ptnOtherItem);
    // The type field must be a foreign key because lastItemOfType follows it to a master record. A
    // model without the submitted side, or an old table without the flag column, gives no ground
    // for marking.
    if (!m_submitted || !oldTable(ptnOtherItem).hasField(kOldNotSumToAmount) ||
        !items.hasField(pfn_SS_NotSumToAmount) || !items.hasField(pfnOtherItemTypeID) ||
        items.schema().findFieldSchema(pfnOtherItemTypeID).fieldKind() != VelaFieldKind::ForeignKey)
        return;
    const VelaRecord total = lastItemOfType(items, kProvisionalPrices);
    const VelaRecord materials = lastItemOfType(items, kProvisionalMaterials);
    const VelaRecord works = lastItemOfType(items, kProvisionalWorks);
    if (!total || !materials || !works)
        return;
    const double parts = materials.asFloat(pfn_SS_Amount) + works.asFloat(pfn_SS_Amount);
    // With materials of 300 and works of 200, a total of 500 marks both parts, while a total of
    // 600 marks neither. The values are narrowed to float so that the noise of a double sum, such
    // as 0.1 + 0.2 against 0.3, does not count as a difference.
    if (sameFloat(static_cast<float>(total.asFloat(pfn_SS_Amount)), static_cast<float>(parts))) {
        materials.setAsBoolean(pfn_SS_NotSumToAmount, true);
        works.setAsBoolean(pfn_SS_NotSumToAmount, true);
    }
}

void TarnOldModelUpdateHandler::updateExtraExpenseItems()
{
    copyExtraExpenseItemSSExpr();
    copyExtraExpenseItemRemarks();
}

void TarnOldModelUpdateHandler::copyExtraExpenseItemSSExpr()
{
    const VelaTable submitted = submittedTable(ptnQTXMExtraExpenseItem);
    for (const VelaRecord& row : newTable(ptnQTXMExtraExpenseItem).records()) {
        // The expression is carried over, not the calculated amount, so the twin keeps showing how
        // the base was reached.
        if (const VelaRecord partner = rowNamedBy(submitted, row, pfn_SS_ExtraExpenseItemID);
            partner.hasField(pfnBaseAmount))
            setIfPresent(row, pfn_SS_BaseAmountExpr, partner.expression(pfnBaseAmount));
    }
}

void TarnOldModelUpdateHandler::copyExtraExpenseItemRemarks()
{
    // Both copies below depend on a submitted table, even the first one, which reads only the new
    // model.
    if (!submittedTable(ptnQTXMExtraExpenseItem))
        return;
    fillExtraExpenseAuditBaseAmountExpr(newTable(ptnQTXMExtraExpenseItem), newAuditTable(ptnQTXMExtraExpenseItem));
    copyAuditFieldsFromSubmitted(ptnQTXMExtraExpenseItem, {pfnRemark}, pfnExtraExpenseItemID);
}

void TarnOldModelUpdateHandler::fillExtraExpenseAuditBaseAmountExpr(const VelaTable& business, const VelaTable& audit)
{
    // The audit row's expression is filled from the submitted base amount that stands in its
    // business row.
    copyRows(audit, byLink(business, pfnExtraExpenseItemID), {{pfnBaseAmountExpr, pfn_SS_BaseAmount}});
}

void TarnOldModelUpdateHandler::matchProvisionalDetails()
{
    for (const QString& name : kDetailLists) {
        // Lists that already had the link column in the old file keep their links and are not
        // matched again.
        if (needsSubmittedLink(name))
            matchSubmittedDetailRows(name);
    }
}

void TarnOldModelUpdateHandler::matchSubmittedDetailRows(const QString& tableName)
{
    const VelaTable table = newTable(tableName);
    const VelaTable submitted = submittedTable(tableName);
    if (!table || !submitted)
        return;
    VelaRecordList unmatched;
    // A list with a PID is a tree, where a row with rows below it pairs only with another such row.
    const bool asTree = table.hasField(pfnPID) ? TarnNewItemSyncronizer::kAsTree : TarnNewItemSyncronizer::kAsList;
    // Pairs the rows by description and collects in unmatched those that found no partner.
    TarnNewItemSyncronizer::doMatchData_Normal(table, submitted, pfnDescription, &unmatched, asTree);
    for (const VelaRecord& row : unmatched)
        TarnNewItemSyncronizer::newProvisionalAmountDetailItem_SH(table, row);
    // Must come last, so that the rows just added for the unmatched ones get audit rows too.
    addMissingAuditRows(table, newAuditTable(tableName));
}

void TarnOldModelUpdateHandler::updateDayWorkItem()
{
    copyDayWorkSSRatio();
    updateAuditDayWorkItem();
}

void TarnOldModelUpdateHandler::copyDayWorkSSRatio()
{
    copyRows(newTable(ptnDayWorkItem), byLink(submittedTable(ptnDayWorkItem), pfn_SS_DayWorkItemID),
             intoTwins({pfnManagementCostProfitRatio}));
}

void TarnOldModelUpdateHandler::updateAuditDayWorkItem()
{
    if (submittedTable(ptnDayWorkItem)) {
        // The submitted model supplies all the day work fields at once, so nothing has to be moved
        // within the audit row.
        copyAuditFieldsFromSubmitted(ptnDayWorkItem, kDayWorkFields, pfnDayWorkItemID);
    } else if (valueIfPresent(optionsOf(m_newModel), pfnDayWorkNeedGrossRate).toBool()) {
        // Without a submitted table, the old rate and amount are taken as gross figures when the
        // options ask for gross rates. They are moved, so that the same price does not stand in
        // both columns.
        for (const VelaRecord& audit : newAuditTable(ptnDayWorkItem).records()) {
            moveIfVacant(audit, pfnGrossRate, pfnRate);
            moveIfVacant(audit, pfnGrossAmount, pfnAmount);
        }
    }
}

void TarnOldModelUpdateHandler::updateExtraExpense()
{
    // Audit rows are created only when the old file had the items but no audit table for them;
    // otherwise rows that came over would get a second one.
    if (oldTable(ptnQTXMExtraExpenseItem) && !oldAuditTable(ptnQTXMExtraExpenseItem))
        createExtraExpenseItemAuditRows(newTable(ptnQTXMExtraExpenseItem), newAuditTable(ptnQTXMExtraExpenseItem));
    createExtraExpenseAuditRows();
}

void TarnOldModelUpdateHandler::createExtraExpenseItemAuditRows(const VelaTable& business, const VelaTable& audit)
{
    createAuditRows(business, audit, pfnExtraExpenseItemID);
}

void TarnOldModelUpdateHandler::createExtraExpenseAuditRows()
{
    if (oldTable(ptnExtraExpense) && !oldAuditTable(ptnExtraExpense))
        createAuditRows(newTable(ptnExtraExpense), newAuditTable(ptnExtraExpense), pfnExtraExpenseID);
    // The remarks need an audit row to go into, so this follows the creation above. It runs as
    // well when the old file brought its own audit rows.
    copyAuditFieldsFromSubmitted(ptnExtraExpense, {pfnRemark}, pfnExtraExpenseID);
}
