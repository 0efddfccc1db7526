/*
 * Merges submitted rows into the approved tables, so that a submitted row either fills the twins
 * of an approved partner or becomes an added, audited-out row. `match` and `add` start with one
 * pair in the `m_pending` queue, and `run` works through it. Finishing a pair can queue the pairs
 * one level below, so the merge goes down the levels without recursion. Rows already linked are
 * left out of new pairings, which lets a merge be repeated without doubling rows.
 */
#include "TarnRowMerge.h"

#include "QuillBidSyncUtils.h"
#include "QuillRowUtils.h"
#include "TarnAuditingDBUtils.h"
#include "TarnNewItemSyncronizer.h"
#include "TarnNewItemTitleFunctions.h"
#include "TarnPlanCache.h"
#include "TarnUtils.h"

namespace {

using Kind = TarnTablePlan::Kind;
using Syncronizer = TarnNewItemSyncronizer;

QVariant ownerIDOf(const VelaRecord& row, const TarnTablePlan& plan)
{
    return plan.ownerKey.isEmpty() ? QVariant() : row.value(plan.ownerKey);
}

/// Takes out the rows that stand in a pair already.
void keepFree(const VelaTable& table, VelaRecordList& approved, VelaRecordList& submitted)
{
    const QString link = table ? linkFieldOf(table) : QString();
    if (!table.hasField(link))
        return;
    // An approved row is taken when its link is filled, a submitted one when some row of the table
    // links to its ID.
    std::erase_if(approved, [&](const VelaRecord& row) { return !row.isNull(link); });
    std::erase_if(submitted, [&](const VelaRecord& row) { return bool(table.locate(link, row.id())); });
}

// The link field of an approved row holds the ID of its submitted partner; a table without such a
// field never has one to find.
VelaRecord partnerIn(const VelaTable& table, const VelaRecord& submitted, const TarnTablePlan& plan)
{
    return plan.link.isEmpty() ? VelaRecord() : table.locate(plan.link, submitted.id());
}

// Details are compared by the root code of their resource, not by its ID, since the two sides come
// from different models.
QString makeMaterialDetailKey(const VelaRecord& detail)
{
    return QuillResourceUtils::getRootCode(valueIfPresent(detail.masterRecord(pfnResID), pfnCode).toString());
}

TarnKeyOf keyOfRowsBelow(Kind kind)
{
    if (kind == Kind::NormItem)
        return makeNormItemKey;
    return kind == Kind::MaterialDetail ? makeMaterialDetailKey : makeDescriptionKey;
}

void fillTwinsFromOtherTables(const VelaRecord& approved, const VelaRecord& submitted, Kind kind)
{
    // Only measure items estimated by formula have values to fetch here; those of other styles
    // keep what the twins copy gave them.
    if (kind == Kind::MeasureItem && submitted.asInteger(pfnEstiStyle) == EstiStyle::Formula) {
        Syncronizer::copyFieldsFromSHFromFormulaEstiItemInfo(approved, submitted);
    } else if (kind == Kind::NormItem) {
        Syncronizer::copyFieldsFromSHFromNormItemInfo(approved, submitted);
    } else if (kind == Kind::MaterialDetail) {
        Syncronizer::copyFieldsFromSHFromLMMDetailInfo(
            approved, submitted, Syncronizer::getResCopyFieldList(approved.table(), submitted.table()),
            estimatesByMarketRate(submitted.model()));
    }
}

void linkTitles(const VelaRecord& approved, const VelaRecord& submitted, const TarnTablePlan& plan)
{
    if (!plan.ownerIsTitle)
        return;
    // A submitted table without the owner field yields a null title, and the approved title is
    // still passed on.
    TarnNewItemTitleFunctions::linkTitles(approved.masterRecord(plan.ownerKey),
                                          submitted.hasField(plan.ownerKey) ? submitted.masterRecord(plan.ownerKey)
                                                                            : VelaRecord());
}

} // namespace

TarnRowPlace TarnRowPlace::under(const VelaRecord& owner, const QString& tableName)
{
    // A null owner gives a place without a table, for which `add` returns a null record.
    return owner ? TarnRowPlace{owner.database().findTable(tableName), owner.id()} : TarnRowPlace{};
}

TarnRowPlace TarnRowPlace::beside(const VelaRecord& neighbour, const VelaRecord& submitted, bool after)
{
    // The place names no parent, so the new row will be a root and has to be positioned by the
    // neighbour's topmost ancestor. A neighbour at level 2 climbs twice; if the ancestor has
    // record number 4, the position is 5 with `after` and 4 without.
    VelaRecord top = neighbour;
    for (int level = top.hasField(pfnPID) ? top.level() : 0; level > 0; --level)
        top = parentOf(top);
    return {.table = top.table(),
            .ownerID = ownerIDOf(top, *TarnTablePlan::of(top, submitted)),
            .position = top.recNo() + (after ? 1 : 0)};
}

void TarnRowMerge::match(const VelaRecord& approved, const VelaRecord& submitted)
{
    const auto plan = TarnTablePlan::of(approved, submitted);
    const VelaRecord partner = partnerIn(approved.table(), submitted, *plan);
    // The submitted row already belongs to another approved row, and a second link would break the
    // one-to-one pairing. If the partner is `approved` itself, the merge goes on and refreshes its
    // twins.
    if (partner && partner != approved)
        return;

    TarnRowMerge merge;
    // Here `approved` is linked to a different submitted row, so this one gets a row of its own
    // behind it instead of overwriting that link.
    const bool isTaken = !partner && !plan->link.isEmpty() && !approved.isNull(plan->link);
    if (isTaken)
        merge.queueAdded(TarnRowPlace::beside(approved, submitted, TarnRowPlace::kAfter), submitted);
    else
        merge.m_pending.push_back({.approved = approved, .submitted = submitted, .isAdded = false});
    merge.run();
}

VelaRecord TarnRowMerge::add(const TarnRowPlace& place, const VelaRecord& submitted)
{
    if (!place.table)
        return {};
    const auto plan = cachedPlan<TarnTablePlan>(place.table.schema(), submitted.schema());
    // A repeated call returns the existing row as it is, without merging it again.
    if (VelaRecord partner = partnerIn(place.table, submitted, *plan))
        return partner;

    TarnRowMerge merge;
    merge.queueAdded(place, submitted);
    // The handle is taken before `run`, which empties the queue.
    VelaRecord added = merge.m_pending.front().approved;
    merge.run();
    return added;
}

VelaRecordList TarnRowMerge::matchByKey(const VelaTable& table, VelaRecordList approved, VelaRecordList submitted,
                                        const TarnKeyOf& keyOf)
{
    keepFree(table, approved, submitted);
    // The rows returned found no partner by key. Unlike `mergeLevel`, this leaves it to the caller
    // whether to add them.
    return pairByKey(std::move(approved), submitted, keyOf, match);
}

void TarnRowMerge::describeAsAdded(const VelaRecord& added, const VelaRecord& submitted)
{
    const auto plan = TarnTablePlan::of(added, submitted);
    added.copyFrom(submitted, plan->shown);
    // The GUID and the audited-out mark come after the copy, so that no copied field can replace
    // them.
    TarnUtils::setRecordGUID(added);
    TarnUtils::setIsRealDel(added, true);

    // A real resource would count the row into the approved resource totals.
    if (plan->kind == Kind::MaterialDetail || (plan->kind == Kind::NormItem && !submitted.isNull(pfnResID))) {
        if (const VelaRecord placeholder = TarnResourceUtils::findEmptyRecord(added.database()))
            added.setAsInteger(pfnResID, placeholder.id());
    }
    // The twins are read from the submitted row, so they show its values and not the placeholder
    // set above.
    added.copyFrom(submitted, plan->twins);
}

VelaRecordList TarnRowMerge::roots(VelaRecordList rows)
{
    // Child rows are left out because `mergeRowsBelow` reaches them through their parent; listing
    // them here too would offer them for pairing twice, and at the wrong level.
    std::erase_if(rows, [](const VelaRecord& row) { return bool(parentOf(row)); });
    return rows;
}

bool TarnRowMerge::hasRowsBelow(const VelaRecord& row)
{
    // Service cost items stand in a table of their own, so the tree test below would miss them.
    if (row.table().isSelfName(ptnOverallServiceCost))
        return bool(row.database().findTable(ptnOverallServiceCostItem).locate(pfnOverallServiceCostID, row.id()));
    return row.hasField(pfnPID) && !row.isLeaf();
}

void TarnRowMerge::queueAdded(const TarnRowPlace& place, const VelaRecord& submitted)
{
    const VelaRecord added = place.table.newRecord();
    const auto plan = TarnTablePlan::of(added, submitted);
    if (!plan->ownerKey.isEmpty())
        added.setValue(plan->ownerKey, place.ownerID);
    if (plan->isTree)
        added.setValue(pfnPID, place.parentID);
    describeAsAdded(added, submitted);
    place.table.insert(place.position == TarnRowPlace::kAtEnd ? place.table.recordCount() : place.position, added);
    // The formula row is made once the item is in its table and before `run` fetches the formula
    // values.
    if (plan->kind == Kind::MeasureItem)
        ensureFormulaRow(added);
    // `describeAsAdded` has filled the twins already, and the flag keeps `run` from copying them
    // again.
    m_pending.push_back({.approved = added, .submitted = submitted, .isAdded = true});
}

void TarnRowMerge::run()
{
    // The front pair is removed only after its turn, because the body holds a reference to it
    // while more pairs are queued at the back.
    for (; !m_pending.empty(); m_pending.pop_front()) {
        const Pair& pair = m_pending.front();
        const auto plan = TarnTablePlan::of(pair.approved, pair.submitted);
        if (!pair.isAdded)
            pair.approved.copyFrom(pair.submitted, plan->twins);
        fillTwinsFromOtherTables(pair.approved, pair.submitted, plan->kind);
        // The refresh follows both steps that fill twins, so it works on the complete submitted
        // side.
        TarnAuditingDBUtils::refreshAudiRec(pair.approved);
        linkTitles(pair.approved, pair.submitted, *plan);
        mergeRowsBelow(pair, *plan);
    }
}

void TarnRowMerge::mergeRowsBelow(const Pair& pair, const TarnTablePlan& plan)
{
    const auto& [approved, submitted, isAdded] = pair;
    switch (plan.kind) {
    case Kind::Title: // What stands under a title may pair with rows under any other.
        return;
    case Kind::BillItem:
        mergeOwnedRows(pair, ptnFBFXNormItem, pfnBQItemID);
        break;
    case Kind::MeasureItem:
        mergeOwnedRows(pair, ptnCSXMNormItem, pfnMeasureItemID);
        break;
    case Kind::NormItem:
        mergeOwnedRows(pair, approved.schema().nameSpace() + ptnLMMDetail, pfnNormItemID);
        break;
    case Kind::ServiceCost: // A pair's items wait: the pair is split again when only one side has any.
        if (isAdded)
            mergeOwnedRows(pair, ptnOverallServiceCostItem, pfnOverallServiceCostID);
        break;
    case Kind::MaterialDetail:
    case Kind::Other:
        break;
    }

    // An approved leaf is no obstacle: its list of children is empty, so the submitted children
    // are added under it. They share its owner and take it as parent.
    if (plan.isTree && !submitted.isLeaf())
        mergeLevel({approved.table(), ownerIDOf(approved, plan), approved.id()}, approved.children(),
                   submitted.children());
    for (const QString& field : plan.nestedTables) {
        const VelaTable nested = approved.asTable(field);
        // The place has neither owner nor parent, as the nested table already belongs to the
        // approved row. Deeper rows follow through the tree step above.
        mergeLevel({nested}, roots(nested.records()), roots(submitted.asTable(field).records()));
    }
}

void TarnRowMerge::mergeOwnedRows(const Pair& pair, const QString& tableName, const QString& ownerKey)
{
    const VelaTable source = pair.submitted.database().findTable(tableName);
    // Without rows or the owner field, the submitted side has nothing to contribute, and the
    // approved rows stay as they are.
    if (source.recordCount() == 0 || !source.hasField(ownerKey))
        return;
    VelaRecordList submitted = roots(source.findAll(ownerKey, pair.submitted.id()));
    const TarnRowPlace place = TarnRowPlace::under(pair.approved, tableName);
    if (!submitted.empty() && place.table)
        mergeLevel(place, roots(place.table.findAll(ownerKey, pair.approved.id())), std::move(submitted));
}

void TarnRowMerge::mergeLevel(const TarnRowPlace& place, VelaRecordList approved, VelaRecordList submitted)
{
    keepFree(place.table, approved, submitted);
    // This also protects the call to `front` below. Approved rows without a partner are not
    // touched.
    if (submitted.empty())
        return;
    const Kind kind = cachedPlan<TarnTablePlan>(place.table.schema(), submitted.front().schema())->kind;
    const auto queue = [this](const VelaRecord& row, const VelaRecord& partner) {
        m_pending.push_back({.approved = row, .submitted = partner, .isAdded = false});
    };
    // With approved keys A and B and submitted keys B and C, B is queued as a pair, C is added at
    // `place` and A stays alone.
    for (const VelaRecord& row : pairByKey(std::move(approved), submitted, keyOfRowsBelow(kind), queue))
        queueAdded(place, row);
}
