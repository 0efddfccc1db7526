/*
 * Provides the titles that audit items stand under. forceTitle() finds a table's collecting title
 * or makes it, so that repeated calls return the same row. linkTitles() starts at the titles of
 * two paired items and walks up both sides together, recording which submitted title an approved
 * one answers to.
 */
#include "TarnNewItemTitleFunctions.h"

#include "QuillRowUtils.h"
#include "TarnNewItemSyncronizer.h"
#include "TarnUtils.h"

namespace {

// Also the search key of forceTitle(): with another text, titles already stored would not be found
// and second ones would be made.
const QString kCollectingTitle = QStringLiteral("仅送审项目");

VelaRecord forceTitle(const VelaTable& titles, const QVariant& extraExpenseID = {})
{
    if (!titles)
        return {};
    for (const VelaRecord& title : titles.findAll(pfnDescription, kCollectingTitle)) {
        if (valueIfPresent(title, pfnExtraExpenseID) == extraExpenseID)
            return title;
    }
    VelaRecord title = titles.newRecord();
    title.setAsString(pfnDescription, kCollectingTitle);
    setIfPresent(title, pfn_SS_Description, kCollectingTitle);
    setIfPresent(title, pfnExtraExpenseID, extraExpenseID);
    TarnUtils::setRecordGUID(title);
    TarnUtils::setIsRealDel(title, true);
    // Appended last, when the names, the GUID and the mark are set.
    titles.append(title);
    return title;
}

/// An item that has moved to another title must not make partners of two titles that each have their own.
bool belongTogether(const VelaRecord& approved, const VelaRecord& submitted)
{
    const QVariant approvedName = approved.value(pfnDescription);
    const QVariant submittedName = submitted.value(pfnDescription);
    // Different names still pair when neither occurs in the other table: approved Walls and
    // submitted Roof then count as one title under two names.
    return approvedName == submittedName || (!submitted.table().locate(pfnDescription, approvedName) &&
                                             !approved.table().locate(pfnDescription, submittedName));
}

} // namespace

VelaRecord TarnNewItemTitleFunctions::forceNewBQItemTitle(const VelaTable& titles)
{
    return forceTitle(titles);
}

VelaRecord TarnNewItemTitleFunctions::forceNewNormItemTitle(const VelaTable& titles)
{
    return forceTitle(titles);
}

VelaRecord TarnNewItemTitleFunctions::forceNewMeasureItemTitle(const VelaTable& titles)
{
    return forceTitle(titles);
}

VelaRecord TarnNewItemTitleFunctions::forceNewOtherItemTitle(const VelaTable& titles)
{
    return forceTitle(titles);
}

VelaRecord TarnNewItemTitleFunctions::forceNewDayWorkItemTitle(const VelaTable& titles)
{
    return forceTitle(titles);
}

VelaRecord TarnNewItemTitleFunctions::forceOverallServiceCostTitle(const VelaTable& titles)
{
    return forceTitle(titles);
}

VelaRecord TarnNewItemTitleFunctions::forceNewExtraExpenseTitle(const VelaTable& titles, int extraExpenseID)
{
    // Without the field the ID is left out, because no stored title could match it and each call
    // would add another one.
    return forceTitle(titles, titles.hasField(pfnExtraExpenseID) ? extraExpenseID : QVariant());
}

void TarnNewItemTitleFunctions::linkTitles(VelaRecord approved, VelaRecord submitted)
{
    if (!approved)
        return;
    const VelaTable titles = approved.table();
    const QString link = linkFieldOf(titles);
    if (!titles.hasField(link) || !approved.isNull(link) || isAuditedOut(approved))
        return;

    // A title at level 2 gives up to three rounds, a flat table one; the first linked title ends
    // the walk. `level` is tested first, so the link is not read past the top.
    for (int level = approved.hasField(pfnPID) ? approved.level() : 0; level >= 0 && approved.isNull(link); --level) {
        // A title that fails this test keeps an empty link, so a later pair of items can still
        // link it.
        if (submitted && !titles.locate(link, submitted.id()) && belongTogether(approved, submitted))
            TarnNewItemSyncronizer::copyFieldsFromSH(approved, submitted);
        else
            setIfPresent(approved, pfn_SS_Description, approved.value(pfnDescription));
        approved = parentOf(approved);
        submitted = parentOf(submitted);
    }
}
