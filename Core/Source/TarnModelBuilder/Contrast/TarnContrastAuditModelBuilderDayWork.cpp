/*
 * Pairs the day-work titles and items of the two models by one of two routes. Where the approved
 * title table has the field pfn_SS_DayWorkItemTitleID, titles pair first by a compound key and
 * items pair within each couple; titles left over are added with their items, and items without a
 * title come last. Where that field is absent, items pair by description alone. The first route
 * rests on the link in that field: partnerOf() reads it to tell which submitted titles are placed,
 * so a title is linked before its sub-titles are handled.
 */
#include "NimbStrUtils.h"
#include "QuillRowUtils.h"
#include "TarnContrastAuditModelBuilder.h"
#include "TarnMatchKeys.h"
#include "TarnNewItemSyncronizer.h"
#include "TarnNewItemTitleFunctions.h"

namespace {

using Syncronizer = TarnNewItemSyncronizer;

/// Of boolToStr(): a figure, not a word, in the key.
constexpr bool kAsFigure = false;

VelaRecord partnerOf(const VelaTable& approvedTitles, const VelaRecord& submitted)
{
    // The parent of a top-level title is an empty record, which has no partner and no ID to look
    // up.
    return submitted ? approvedTitles.locate(pfn_SS_DayWorkItemTitleID, submitted.id()) : VelaRecord();
}

VelaRecordList itemsOf(const VelaRecord& title)
{
    return title.database().findTable(ptnDayWorkItem).findAll(pfnDayWorkItemTitleID, title.id());
}

void matchDayWorkItemsOfTitle(VelaRecordList approved, const VelaRecordList& submitted, const VelaRecord& title)
{
    // pairByKey() hands back the submitted items that found no partner; these go under the
    // approved title.
    for (const VelaRecord& item :
         pairByKey(std::move(approved), submitted, makeDescriptionKey, Syncronizer::matchDayWorkItem_SH))
        Syncronizer::newDayWorkItem_SH(title, item);
}

/// `parent`, if any, owns the new row through `parentLink`.
VelaRecord appendSubmittedRow(const VelaTable& table, const VelaRecord& submitted, const QString& parentLink,
                              const VelaRecord& parent)
{
    VelaRecord added = table.newRecord();
    if (parent)
        added.setAsInteger(parentLink, parent.id());
    Syncronizer::copySHDataToNewRec(added, submitted);
    table.append(added);
    // Links the new row to its submitted one. addDayWorkTitle() relies on this: the next title
    // down finds its new parent through partnerOf().
    Syncronizer::matchDayWorkItem_SH(added, submitted);
    return added;
}

void addDayWorkItemsToNewTitle(const VelaTable& items, const VelaRecordList& submitted, const VelaRecord& title)
{
    for (const VelaRecord& item : submitted)
        appendSubmittedRow(items, item, pfnDayWorkItemTitleID, title);
}

/// Adds a title that has no partner, and first those above it that have none: they may stand later in their table.
void addDayWorkTitle(const VelaTable& approvedTitles, const VelaRecord& submitted)
{
    VelaRecordList missing;
    VelaRecord title = submitted;
    // Climbs from the title to the nearest ancestor that has a partner. A title on level 2 with no
    // partner at all above it collects three rows, for levels 2, 1 and 0. If an earlier call
    // already added the title as an ancestor, nothing is collected.
    for (int level = title.hasField(pfnPID) ? title.level() : 0; level >= 0 && !partnerOf(approvedTitles, title);
         --level)
        missing.push_back(std::exchange(title, parentOf(title)));

    // The climb collected the lowest title first, but a parent must exist before its child can
    // point to it.
    std::ranges::reverse(missing);
    for (const VelaRecord& row : missing) {
        const VelaRecord added =
            appendSubmittedRow(approvedTitles, row, pfnPID, partnerOf(approvedTitles, parentOf(row)));
        addDayWorkItemsToNewTitle(approvedTitles.database().findTable(ptnDayWorkItem), itemsOf(row), added);
    }
}

/// The titles bring their own items; a submitted one whose title is not in its file goes under the approved title of
/// unplaced rows.
void addUntitledDayWorkItems(const TarnSides<VelaModel>& models)
{
    const VelaTable submittedItems = businessTable(models.submitted, ptnDayWorkItem);
    // Without the link field no item can name its title, so each of them counts as untitled.
    const bool hasTitles = submittedItems.hasField(pfnDayWorkItemTitleID);
    VelaRecordList untitled;
    std::ranges::copy_if(submittedItems.records(), std::back_inserter(untitled), [&](const VelaRecord& item) {
        return !hasTitles || !item.masterRecord(pfnDayWorkItemTitleID);
    });
    if (untitled.empty())
        return;
    const VelaRecord title =
        TarnNewItemTitleFunctions::forceNewDayWorkItemTitle(businessTable(models.approved, ptnDayWorkItemTitle));
    for (const VelaRecord& item : untitled)
        Syncronizer::newDayWorkItem_SH(title, item);
}

} // namespace

QString TarnContrastAuditModelBuilder::makeDayWorkItemKey(const VelaRecord& title) const
{
    // The parent's description keeps apart sub-titles that have the same name under different
    // parents.
    QString key = makeDescriptionKey(parentOf(title)) + makeDescriptionKey(title);
    if (m_dayWorkCanOperator)
        key += boolToStr(title.asBoolean(pfnCanOperator), kAsFigure);
    return key + intToStr(title.asInteger(pfnCostTypeID)) +
           valueIfPresent(title, pfnDayWorkGrossRateTempletID).toString();
}

void TarnContrastAuditModelBuilder::matchDayWorkItemTitle(const Models& models)
{
    const auto titles = models.tables(ptnDayWorkItemTitle);
    if (!titles.both() || !models.tables(ptnDayWorkItem).both() || !titles.approved.hasField(pfn_SS_DayWorkItemTitleID))
        return;
    // Set before the first key is made, and only if both tables have the field: otherwise the flag
    // would be in the keys of one side alone and nothing would pair.
    if (titles.approved.hasField(pfnCanOperator) && titles.submitted.hasField(pfnCanOperator))
        m_dayWorkCanOperator = true;

    // One map serves the whole recursion, so sub-titles and top-level titles draw on the same
    // approved rows.
    TarnKeyMap candidates(titles.approved.records(),
                          [this](const VelaRecord& title) { return makeDayWorkItemKey(title); });
    matchDayWorkTitles(models, candidates, titles.submitted.records());
    addUntitledDayWorkItems(models);
}

void TarnContrastAuditModelBuilder::matchDayWorkTitles(const Models& models, TarnKeyMap& candidates,
                                                       const VelaRecordList& titles) const
{
    const VelaTable approvedTitles = businessTable(models.approved, ptnDayWorkItemTitle);
    VelaRecordList unmatched;
    for (const VelaRecord& title : titles) {
        // A sub-title comes twice, under its parent and in its own turn. A second partner would double its items.
        if (partnerOf(approvedTitles, title))
            continue;
        const VelaRecord partner = candidates.take(makeDayWorkItemKey(title));
        if (!partner) {
            unmatched.push_back(title);
            continue;
        }
        // Comes before the recursion, since a sub-title that has to be added looks up the partner
        // of its parent.
        Syncronizer::matchDayWorkItem_SH(partner, title);
        if (title.hasField(pfnPID))
            matchDayWorkTitles(models, candidates, title.children());
        matchDayWorkItemsOfTitle(itemsOf(partner), itemsOf(title), partner);
    }
    // Waits until the whole list has been tried. addDayWorkTitle() also adds ancestors without a
    // partner, and one that stands later in the list might still have found its own.
    for (const VelaRecord& title : unmatched)
        addDayWorkTitle(approvedTitles, title);
}

void TarnContrastAuditModelBuilder::matchDayWorkItem(const Models& models)
{
    const auto items = models.tables(ptnDayWorkItem);
    const VelaTable titles = businessTable(models.approved, ptnDayWorkItemTitle);
    // The reverse of the field check in matchDayWorkItemTitle(), so the two routes never both
    // handle the items.
    if (!items.both() || titles.hasField(pfn_SS_DayWorkItemTitleID))
        return;

    VelaRecordList unmatched;
    Syncronizer::doMatchData_Normal(items.approved, items.submitted, pfnDescription, &unmatched, Syncronizer::kAsList);
    if (unmatched.empty())
        return;
    const VelaRecord title = TarnNewItemTitleFunctions::forceNewDayWorkItemTitle(titles);
    for (const VelaRecord& item : unmatched) {
        // Without a title to hold them, the rows go straight into the item table.
        if (title)
            Syncronizer::newDayWorkItem_SH(title, item);
        else
            Syncronizer::newProvisionalAmountDetailItem_SH(items.approved, item);
    }
}
