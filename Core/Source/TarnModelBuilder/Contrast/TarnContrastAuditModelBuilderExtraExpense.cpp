/*
 * Pairs the rows of the extra-expense dictionary, then the items that belong to them. Dictionary
 * rows pair by description first and by type after that. The items of a dictionary row are
 * compared only with those of the submitted row it is linked to, so matchQTXMExtraExpenseDict()
 * has to run before matchExtraExpenseItems() for tables that hang on the dictionary. The table
 * ptnExtraExpense has no dictionary and is treated as one group.
 */
#include "NimbStrUtils.h"
#include "TarnContrastAuditModelBuilder.h"
#include "TarnMatchKeys.h"
#include "TarnNewItemSyncronizer.h"
#include "TarnNewItemTitleFunctions.h"

namespace {

using Syncronizer = TarnNewItemSyncronizer;

/// Only dictionary rows of these types have items.
const QString kDictFilter = QStringLiteral("Type in [1, 2]");

VelaRecordList dictRowsOf(const VelaModel& model)
{
    return businessTable(model, ptnQTXMExtraExpenseDict).createRecordList(kDictFilter);
}

bool hasExtraExpenseDictRows(const VelaModel& model)
{
    return bool(businessTable(model, ptnQTXMExtraExpenseDict).locateEx(kDictFilter));
}

void pairByDescription(VelaRecordList& approved, VelaRecordList& submitted)
{
    // Both lists are searched from the end, so equal descriptions pair last with last, and erasing
    // a row does not shift those still to be visited. Approved A, B, A against submitted A, A
    // leaves only B.
    for (int i = approved.count() - 1; i >= 0; --i) {
        const QString description = approved[i].asString(pfnDescription);
        const auto partner = std::find_if(submitted.rbegin(), submitted.rend(), [&](const VelaRecord& row) {
            return sameText(row.asString(pfnDescription), description);
        });
        if (partner == submitted.rend())
            continue;
        Syncronizer::matchExtraExpenseDict_SH(approved[i], *partner);
        // A reverse iterator's base() points one element past its own, hence the step before it.
        // The row is matched first, as erasing it ends the iterator.
        submitted.erase(std::next(partner).base());
        approved.erase(approved.begin() + i);
    }
}

void pairExtraExpenseDictRows(const VelaTable& dictionary, VelaRecordList approved, VelaRecordList submitted)
{
    pairByDescription(approved, submitted);
    // What is left was renamed, if anything: the rows of one type pair in their order.
    const auto typeOf = [](const VelaRecord& row) { return row.asString(pfnType); };
    // Counts the added rows only: two rows left over get 1 and 2.
    int number = 0;
    for (const VelaRecord& row :
         pairByKey(std::move(approved), submitted, typeOf, Syncronizer::matchExtraExpenseDict_SH))
        Syncronizer::newExtraExpenseDict_SH(dictionary, row, ++number);
}

VelaRecordList itemsOfDictRow(const VelaTable& items, int extraExpenseID)
{
    // The ID is compared on the item's title, reached through the link field, not on the item
    // itself.
    return items.createRecordList(
        QStringLiteral("(~%1.%2 = %3)").arg(pfnExtraExpenseTitleID, pfnExtraExpenseID, intToStr(extraExpenseID)));
}

} // namespace

void TarnContrastAuditModelBuilder::matchQTXMExtraExpenseDict(const Models& models)
{
    const VelaTable dictionary = businessTable(models.approved, ptnQTXMExtraExpenseDict);
    if (dictionary && hasExtraExpenseDictRows(models.submitted))
        pairExtraExpenseDictRows(dictionary, dictRowsOf(models.approved), dictRowsOf(models.submitted));
}

void TarnContrastAuditModelBuilder::matchExtraExpenseItems(const Models& models, const QString& tableName)
{
    if (sameText(tableName, ptnExtraExpense))
        return matchExtraExpenseItemGroup(models, tableName, {});
    for (const VelaRecord& dictRow : dictRowsOf(models.approved)) {
        // A missing link would read as 0, which is a valid ID.
        if (!dictRow.isNull(pfn_SS_ExtraExpenseID))
            matchExtraExpenseItemGroup(models, tableName, dictRow);
    }
}

void TarnContrastAuditModelBuilder::matchExtraExpenseItemGroup(const Models& models, const QString& tableName,
                                                               const VelaRecord& dictRow)
{
    const auto items = models.tables(tableName);
    if (!items.both())
        return;
    const auto titles = models.tables(dictRow ? ptnQTXMExtraExpenseTitle : ptnExtraExpenseTitle);
    // Sorting comes before the rows are listed, so that they pair and are added in tree order.
    // Repeated calls for further dictionary rows find the submitted tables in order already.
    sortTitleTree(titles.submitted, items.submitted);
    if (!dictRow)
        sortTitleTree(titles.approved, items.approved);

    // The two models number their dictionary rows separately. A row with ID 3 that is linked to
    // submitted row 7 compares approved items of 3 with submitted items of 7.
    const int dictID = dictRow ? dictRow.asInteger(pfnExtraExpenseID) : 0;
    const VelaRecordList unmatched = pairByKey(
        dictRow ? itemsOfDictRow(items.approved, dictID) : items.approved.records(),
        dictRow ? itemsOfDictRow(items.submitted, dictRow.asInteger(pfn_SS_ExtraExpenseID)) : items.submitted.records(),
        makeDescriptionKey, Syncronizer::matchExtraExpenseItem_SH);
    if (unmatched.empty())
        return;
    // Reached only with rows to place, so no title is requested for an empty group.
    const VelaRecord title = TarnNewItemTitleFunctions::forceNewExtraExpenseTitle(titles.approved, dictID);
    for (const VelaRecord& item : unmatched)
        Syncronizer::newExtraExpenseItem_SH(items.approved, title, item);
}
