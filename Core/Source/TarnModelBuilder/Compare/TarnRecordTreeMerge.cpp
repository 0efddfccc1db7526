/*
 * Walks the submitted rows of a table in order and gives each a counterpart in the approved table,
 * either a matched row or a newly inserted one. Candidates are indexed by key for each level, and
 * the children of a row are then merged below its counterpart. The object remembers counterparts
 * and used rows across levels and calls, so mergeRecordTree may meet the same row again without
 * handling it twice.
 */
#include "TarnRecordTreeMerge.h"

#include "QuillVelaUtils.h"
#include "TarnBidSyncUtils.h"
#include "TarnNewItemSyncronizer.h"
#include "TarnUtils.h"
#include "VelaView.h"

#include <algorithm>

namespace {

// An inserted row has no approved values, so these plain fields are filled from its own submitted
// twins.
const QStringList kShownFields{pfnDescription, pfnUnit, pfnWorkScope, pfnSequenceNo};

VelaRecordList topLevelRows(const VelaTable& table)
{
    VelaRecordList rows;
    const VelaDataSource tree({table.createStaticView()});
    for (const VelaRowNode* node : tree.rootRowNode().children)
        rows.push_back(node->record);
    return rows;
}

} // namespace

void TarnRecordTreeMerge::mergeTables(const TarnSides<VelaTable>& tables)
{
    if (tables.approved && tables.submitted.recordCount() > 0)
        TarnRecordTreeMerge(tables.approved)
            .mergeRecordTree({.approved = topLevelRows(tables.approved), .submitted = topLevelRows(tables.submitted)},
                             {}, 0, MatchBy::Description);
}

void TarnRecordTreeMerge::mergeRecordTree(const TarnSides<VelaRecordList>& level, const VelaRecord& parent,
                                          int position, MatchBy matchBy)
{
    // The index is complete before the first insertion, so rows added at this level never become
    // candidates in it.
    Candidates candidates;
    for (const VelaRecord& row : level.approved) {
        if (const QString key = approvedKey(row, matchBy); !key.isEmpty())
            candidates[key].append(row);
    }

    // Held as a record and not as a number, because insertions further down can shift positions;
    // the number is asked for only when a row goes in.
    VelaRecord previous;
    for (const VelaRecord& row : level.submitted) {
        // The summary's lists hold the rows of all levels, so a row may have been reached through its parent.
        if (const VelaRecord done = m_counterparts.value(row.id())) {
            // Still moves the anchor on, so that the next unmatched row lands behind this one.
            previous = done;
            continue;
        }
        VelaRecord current = findMatchedRecord(candidates, row, matchBy);
        if (current)
            TarnNewItemSyncronizer::copyFieldsFromSH(current, row);
        else
            current = insertSubmittedRow(row, parent, previous ? previous.recNo() : position);
        TarnNewItemSyncronizer::dealAuditingDBData(current, row, TarnNewItemSyncronizer::kWithoutContractValues);
        // Both entries are made before the descent, so the merge of the children already sees this
        // pair as taken.
        m_counterparts.insert(row.id(), current);
        m_usedIDs.insert(current.id());

        // The children start from the position of their parent's counterpart, so the first
        // unmatched child is inserted right behind it.
        if (m_table.hasField(pfnPID) && row.hasField(pfnPID) && !row.isLeaf())
            mergeRecordTree({.approved = current.children(), .submitted = row.children()}, current, current.recNo(),
                            matchBy);
        previous = current;
    }
}

// A leaf of item type 0 described as "Steel" gives "0|0|steel", and a parent row gives
// "1|0|steel". Case is ignored, but a parent never matches a leaf. The key is never empty, even
// without a description.
QString TarnRecordTreeMerge::descriptionKey(const VelaRecord& row) const
{
    const bool isParent = m_table.hasField(pfnPID) && row.hasField(pfnPID) && !row.isLeaf();
    return QStringLiteral("%1|%2|").arg(isParent).arg(valueIfPresent(row, pfnSummaryItemType).toInt()) +
           valueIfPresent(row, pfnDescription).toString().toCaseFolded();
}

/// Empty for a row that nothing can match.
QString TarnRecordTreeMerge::approvedKey(const VelaRecord& row, MatchBy matchBy) const
{
    if (matchBy == MatchBy::Description)
        return descriptionKey(row);
    // Goes through the approved row's bid node to the submitted node paired with it. If that node
    // holds submitted ID 12, the key is "12" and meets the submitted row whose pfnBidNodeID is 12.
    // An unpaired node gives an empty key, and the row is no candidate.
    return valueIfPresent(row.masterRecord(pfnBidNodeID), pfn_SS_BidNodeID).toString();
}

VelaRecord TarnRecordTreeMerge::findMatchedRecord(Candidates& candidates, const VelaRecord& submitted,
                                                  MatchBy matchBy) const
{
    return matchBy == MatchBy::Description ? findRecordByDescription(candidates, submitted)
                                           : findSummaryNodeRecord(candidates, submitted);
}

VelaRecord TarnRecordTreeMerge::findRecordByDescription(Candidates& candidates, const VelaRecord& submitted) const
{
    return takeFirstUnused(candidates[descriptionKey(submitted)]);
}

VelaRecord TarnRecordTreeMerge::findSummaryNodeRecord(Candidates& candidates, const VelaRecord& submitted) const
{
    return takeFirstUnused(candidates[submitted.asString(pfnBidNodeID)]);
}

VelaRecord TarnRecordTreeMerge::takeFirstUnused(QList<VelaRecord>& candidates) const
{
    // A candidate found to be used is dropped for good, which does no harm as used rows are never
    // released.
    while (!candidates.isEmpty()) {
        if (VelaRecord candidate = candidates.takeFirst(); !m_usedIDs.contains(candidate.id()))
            return candidate;
    }
    return {};
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the row to copy, and the one it goes under
VelaRecord TarnRecordTreeMerge::insertSubmittedRow(const VelaRecord& submitted, const VelaRecord& parent,
                                                   int anchor) const
{
    VelaRecord row = m_table.newRecord();
    // Fills the twins that setPlainFromSS reads next, so these two steps cannot change places.
    TarnNewItemSyncronizer::copyFieldsFromSH(row, submitted);
    setPlainFromSS(row);
    if (m_table.isSelfName(ptnSummary) && row.hasField(pfnBidNodeID))
        TarnBidSyncUtils::setSummaryNodeCostCode(row);
    if (parent)
        row.setAsInteger(pfnPID, parent.id());
    TarnUtils::setIsRealDel(row, true);
    if (valueIfPresent(submitted, pfnSummaryItemType).toInt() == SummaryItemType::Node)
        setIfPresent(row, pfnSummaryItemType, SummaryItemType::Node);
    // An anchor of 2 in five rows gives position 3, and the cap keeps an anchor at the end within
    // the table. In an empty table, anchor 0 gives min(1, 0) = 0.
    m_table.insert(std::min(anchor + 1, m_table.recordCount()), row);
    return row;
}

void TarnRecordTreeMerge::setPlainFromSS(const VelaRecord& row)
{
    for (const QString& field : kShownFields)
        QuillShareVelaUtils::copyFieldValue(row, row, field, ssName(field));
}
