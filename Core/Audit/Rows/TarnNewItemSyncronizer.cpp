/*
 * Writes the submitted side of rows into the audit model, mostly by handing the work to
 * TarnRowMerge. Copy operations fill twins from a submitted row or from the formula or resource
 * row that belongs to it; match operations join two known rows; add operations choose a
 * TarnRowPlace and make a row there. The list operations at the end, all but one, choose a key,
 * let matchByKey() pair what it can, and then add the rest or hand it back. The class keeps no
 * state of its own: results live in the records, and copy plans are cached by table schemas.
 */
#include "TarnNewItemSyncronizer.h"

#include "QuillRowUtils.h"
#include "TarnAuditingDBUtils.h"
#include "TarnNewItemTitleFunctions.h"
#include "TarnPlanCache.h"
#include "TarnRowMerge.h"

namespace {

// A neighbour wins over the title: `title` and `tableName` count only when `neighbour` is empty.
VelaRecord addItem(const QString& tableName, const VelaRecord& neighbour, const VelaRecord& submitted, bool after,
                   const VelaRecord& title)
{
    return TarnRowMerge::add(neighbour ? TarnRowPlace::beside(neighbour, submitted, after)
                                       : TarnRowPlace::under(title, tableName),
                             submitted);
}

void addAll(const TarnRowPlace& place, const VelaRecordList& submitted)
{
    for (const VelaRecord& row : submitted)
        TarnRowMerge::add(place, row);
}

bool isTotalRow(const VelaRecord& row)
{
    return valueIfPresent(row, pfnGrossRateTypeID).toInt() == kTotalGrossRateType;
}

} // namespace

void TarnNewItemSyncronizer::copyFieldsFromSH(const VelaRecord& target, const VelaRecord& submitted)
{
    // With either record empty the target stays as it is.
    if (target && submitted)
        target.copyFrom(submitted, TarnTablePlan::of(target, submitted)->twins);
}

void TarnNewItemSyncronizer::dealAuditingDBData(const VelaRecord& target, const VelaRecord&, bool withContractValues)
{
    // The audit row is refreshed from `target`, so the twins must be in place first. A table
    // without an audit table yields no audit record, and then the contract values are skipped too,
    // since they need both rows.
    const VelaRecord audit = TarnAuditingDBUtils::refreshAudiRec(target);
    if (audit && withContractValues)
        TarnAuditingDBHTUtils::dealAuditingDBHTData(target, audit, TarnAuditingDBHTUtils::kOverwrite);
}

void TarnNewItemSyncronizer::copySHDataToNewRec(const VelaRecord& added, const VelaRecord& submitted)
{
    TarnRowMerge::describeAsAdded(added, submitted);
}

void TarnNewItemSyncronizer::clearRecordInfo_SH(const VelaRecord& approved)
{
    // The fields are chosen by name prefix, not by a copy plan, since there is no submitted table
    // here to make a plan from. Calculated fields are passed over, as their value comes from other
    // fields.
    for (const VelaFieldSchema& field : approved.schema().fieldSchemas()) {
        if (field.fieldName().startsWith(c_sSSPrefix) && field.fieldKind() != VelaFieldKind::Calculated)
            approved.setIsNull(field.index());
    }
    // Comes after the loop, so that the audit row is refreshed from the emptied fields.
    TarnAuditingDBUtils::refreshAudiRec(approved);
}

void TarnNewItemSyncronizer::copyFieldsFromSHFromFormulaEstiItemInfo(const VelaRecord& target,
                                                                     const VelaRecord& submitted)
{
    // The plan is made for the formula row's own schema, not for that of `submitted`, because the
    // values come from there. Without a formula row the twins keep what they have.
    if (const VelaRecord formula = formulaRowOf(submitted))
        target.copyFrom(formula, cachedPlan<TarnBorrowedTwins>(target.schema(), formula.schema())->moves);
}

void TarnNewItemSyncronizer::copyFieldsFromSHFromNormItemInfo(const VelaRecord& target, const VelaRecord& submitted,
                                                              int, bool)
{
    // The cost type is the one twin taken from the resource. Without a resource it keeps its old
    // value; the two unnamed parameters have no effect.
    if (const VelaRecord resource = resourceOf(submitted))
        setIfPresent(target, pfn_SS_CostTypeID, resource.value(pfnCostTypeID));
}

VelaCopyPlan TarnNewItemSyncronizer::getSSCopyFieldList(const VelaTable& target, const VelaTable& submitted)
{
    return cachedPlan<TarnTablePlan>(target.schema(), submitted.schema())->twins;
}

VelaCopyPlan TarnNewItemSyncronizer::getResCopyFieldList(const VelaTable& details, const VelaTable& submittedDetails)
{
    // The resources are looked up in the database of the submitted details. The plan depends on
    // the two tables alone, so a caller can get it once and pass it to
    // copyFieldsFromSHFromLMMDetailInfo() for each detail; without a resource table it is empty.
    const VelaTable resources = submittedDetails.database().findTable(ptnResource);
    return resources ? cachedPlan<TarnBorrowedTwins>(details.schema(), resources.schema())->moves : VelaCopyPlan();
}

void TarnNewItemSyncronizer::copyFieldsFromSHFromLMMDetailInfo(const VelaRecord& target, const VelaRecord& submitted,
                                                               const VelaCopyPlan& resourceFields,
                                                               bool estiByMarketRate)
{
    const VelaRecord resource = resourceOf(submitted);
    if (!resource)
        return;
    // The copy must come first, since the plan may write the market rate as well. With a market
    // rate of 12 and a budget rate of 10, pfn_SS_MarketRate ends as 10 when `estiByMarketRate` is
    // false.
    target.copyFrom(resource, resourceFields);
    if (!estiByMarketRate)
        setIfPresent(target, pfn_SS_MarketRate, resource.value(pfnBudgetRate));
}

void TarnNewItemSyncronizer::matchBQItem_SH(const VelaRecord& approved, const VelaRecord& submitted)
{
    TarnRowMerge::match(approved, submitted);
}

void TarnNewItemSyncronizer::matchNormItem_SH(const VelaRecord& approved, const VelaRecord& submitted)
{
    TarnRowMerge::match(approved, submitted);
}

void TarnNewItemSyncronizer::matchMeasureItem_SH(const VelaRecord& approved, const VelaRecord& submitted)
{
    TarnRowMerge::match(approved, submitted);
}

void TarnNewItemSyncronizer::matchDayWorkItem_SH(const VelaRecord& approved, const VelaRecord& submitted)
{
    TarnRowMerge::match(approved, submitted);
}

void TarnNewItemSyncronizer::matchExtraExpenseDict_SH(const VelaRecord& approved, const VelaRecord& submitted)
{
    TarnRowMerge::match(approved, submitted);
}

void TarnNewItemSyncronizer::matchExtraExpenseItem_SH(const VelaRecord& approved, const VelaRecord& submitted)
{
    TarnRowMerge::match(approved, submitted);
}

void TarnNewItemSyncronizer::matchResItem_SH(const VelaRecord& approved, const VelaRecord& submitted)
{
    TarnRowMerge::match(approved, submitted);
}

VelaRecord TarnNewItemSyncronizer::newBQItem_SH(const VelaRecord& neighbour, const VelaRecord& submitted,
                                                bool afterNeighbour, const VelaRecord& title)
{
    return addItem(ptnFBFXBQItem, neighbour, submitted, afterNeighbour, title);
}

VelaRecord TarnNewItemSyncronizer::newNormItem_SH(const VelaRecord& neighbour, const VelaRecord& submitted,
                                                  bool afterNeighbour, const VelaRecord& title)
{
    return addItem(ptnFBFXNormItem, neighbour, submitted, afterNeighbour, title);
}

VelaRecord TarnNewItemSyncronizer::newMeasureItem_SH(const VelaRecord& title, const VelaRecord& submitted,
                                                     bool multiTrade)
{
    // For a submitted row that is linked already, `added` is its present partner, which then gets
    // the trade as well. The trade is read from the title of the submitted row, not from `title`.
    VelaRecord added = TarnRowMerge::add(TarnRowPlace::under(title, ptnCSXMMeasureItem), submitted);
    if (multiTrade)
        setIfPresent(added, pfnAutoTradeSummaryID,
                     valueIfPresent(submitted.masterRecord(pfnMeasureItemTitleID), pfnTradeSummaryID));
    return added;
}

VelaRecord TarnNewItemSyncronizer::newOtherItem_SH(const VelaRecord& title, const VelaRecord& submitted)
{
    return TarnRowMerge::add(TarnRowPlace::under(title, ptnOtherItem), submitted);
}

VelaRecord TarnNewItemSyncronizer::newOtherHSEItem_SH(const VelaRecord& title, const VelaRecord& submitted)
{
    return TarnRowMerge::add(TarnRowPlace::under(title, ptnOtherHSE), submitted);
}

VelaRecord TarnNewItemSyncronizer::newDayWorkItem_SH(const VelaRecord& title, const VelaRecord& submitted)
{
    return TarnRowMerge::add(TarnRowPlace::under(title, ptnDayWorkItem), submitted);
}

VelaRecord TarnNewItemSyncronizer::newOverallServiceCost_SH(const VelaRecord& title, const VelaRecord& submitted)
{
    return TarnRowMerge::add(TarnRowPlace::under(title, ptnOverallServiceCost), submitted);
}

VelaRecord TarnNewItemSyncronizer::newExtraExpenseItem_SH(const VelaTable& approved, const VelaRecord& title,
                                                          const VelaRecord& submitted)
{
    // An empty title gives an empty ID instead of stopping the add, so the table alone then says
    // where the row goes.
    return TarnRowMerge::add({approved, title ? title.id() : QVariant()}, submitted);
}

VelaRecord TarnNewItemSyncronizer::newExtraExpenseDict_SH(const VelaTable& approved, const VelaRecord& submitted,
                                                          int number)
{
    VelaRecord added = TarnRowMerge::add({approved}, submitted);
    // Tested on the new row, after its descriptive fields are filled. A description of blanks
    // counts as none, because the key is trimmed; with `number` 3 the row is then called 送审费用3.
    if (makeDescriptionKey(added).isEmpty())
        setIfPresent(added, pfnDescription, QStringLiteral("送审费用%1").arg(number));
    return added;
}

VelaRecord TarnNewItemSyncronizer::newProvisionalAmountDetailItem_SH(const VelaTable& approved,
                                                                     const VelaRecord& submitted)
{
    // Of the detail lists only the service costs stand under titles.
    if (approved.isSelfName(ptnOverallServiceCost)) {
        // The titles come from the same database as `approved`. The first row that needs the
        // collecting title causes it to be made, and later ones find it again.
        const VelaTable titles = approved.database().findTable(ptnOverallServiceCostTitle);
        return newOverallServiceCost_SH(TarnNewItemTitleFunctions::forceOverallServiceCostTitle(titles), submitted);
    }
    return TarnRowMerge::add({approved}, submitted);
}

// The place is the table alone, without a title or a neighbour; tax items and equipment are added
// in the same way.
VelaRecord TarnNewItemSyncronizer::newResItem_SH(const VelaTable& approved, const VelaRecord& submitted)
{
    return TarnRowMerge::add({approved}, submitted);
}

VelaRecord TarnNewItemSyncronizer::newTaxItem_SH(const VelaTable& approved, const VelaRecord& submitted)
{
    return TarnRowMerge::add({approved}, submitted);
}

VelaRecord TarnNewItemSyncronizer::newEngiEquip_SH(const VelaTable& approved, const VelaRecord& submitted)
{
    return TarnRowMerge::add({approved}, submitted);
}

void TarnNewItemSyncronizer::doMatchData_Normal(const VelaTable& approved, const VelaTable& submitted,
                                                const QString& keyField, VelaRecordList* unmatched, bool asTree)
{
    // The sign keeps rows with and without sub-rows apart: key 5 becomes "+5" for a row that has
    // rows below it and "-5" for one that has none. When `asTree` is false every row gets the
    // minus, and the shape has no say.
    const auto keyOf = [&](const VelaRecord& row) {
        const QChar shape = asTree && TarnRowMerge::hasRowsBelow(row) ? u'+' : u'-';
        return QString(shape + valueIfPresent(row, keyField).toString().trimmed());
    };
    const VelaRecordList left = TarnRowMerge::matchByKey(approved, TarnRowMerge::roots(approved.records()),
                                                         TarnRowMerge::roots(submitted.records()), keyOf);
    // Appending lets a caller gather the leftovers of several tables in one list. Unlike the
    // operations below, this one adds nothing to `approved` for them.
    if (unmatched)
        unmatched->insert(unmatched->end(), left.begin(), left.end());
}

void TarnNewItemSyncronizer::doCompareMatchData_SummaryTable(const VelaTable& approved, const VelaTable& submitted)
{
    // Total rows share the empty key. The underscore keeps the others off it: a row without a
    // description has the key "_", and one called Tax has "_Tax".
    const auto keyOf = [](const VelaRecord& row) {
        return isTotalRow(row) ? QString() : QString(u'_' + makeDescriptionKey(row));
    };
    // matchByKey() has returned before addAll() starts, so a row just added cannot become the
    // partner of another submitted row.
    addAll({approved}, TarnRowMerge::matchByKey(approved, TarnRowMerge::roots(approved.records()),
                                                TarnRowMerge::roots(submitted.records()), keyOf));
}

void TarnNewItemSyncronizer::doMatchData_InputVATSummary(const VelaTable& approved, const VelaTable& submitted,
                                                         const QString& linkField, const QString& keyField)
{
    // Without the link field a pair could not be recorded, so nothing is matched or added.
    if (!approved.hasField(linkField))
        return;
    // The key alone would pair strangers when the two files number their rows differently.
    const auto keyOf = [&](const VelaRecord& row) {
        return QString(row.asString(keyField) + u'_' + makeDescriptionKey(row));
    };
    // The strict pass goes first. With approved rows 1 Steel and 2 Steel and a submitted 2 Steel,
    // the key "2_Steel" finds the second row, where the description alone would take the first.
    const VelaRecordList left = TarnRowMerge::matchByKey(approved, approved.records(), submitted.records(), keyOf);
    // This pass is for rows whose `keyField` differs but whose description agrees. It is given all
    // approved rows again, but of the submitted ones just those still left; what it leaves in turn
    // is added.
    addAll({approved}, TarnRowMerge::matchByKey(approved, approved.records(), left, makeDescriptionKey));
}

void TarnNewItemSyncronizer::doMatchData_OverallServiceCostItemWithTitle(const VelaRecordList& approvedItems,
                                                                         const VelaRecordList& submittedItems,
                                                                         const VelaRecord& serviceCost)
{
    // One place serves both steps: the items are matched in its table, and the leftovers are added
    // under the same service cost.
    const TarnRowPlace place = TarnRowPlace::under(serviceCost, ptnOverallServiceCostItem);
    addAll(place, TarnRowMerge::matchByKey(place.table, approvedItems, submittedItems, makeDescriptionKey));
}

void TarnNewItemSyncronizer::doMatchData_OverallServiceItemNoMatchTitle(const VelaTable& approvedItems,
                                                                        const VelaRecordList& submittedItems,
                                                                        const VelaRecord& serviceCost)
{
    // No key is compared here: every submitted row is added, with the ID of `serviceCost` to place
    // it.
    addAll({approvedItems, serviceCost.id()}, submittedItems);
}
