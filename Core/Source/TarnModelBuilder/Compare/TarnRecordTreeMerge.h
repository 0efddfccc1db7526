#pragma once

#include "TarnSides.h"
#include "TarnTypes.h"

#include <QHash>
#include <QSet>

/// Merges the rows of a bid-level table level by level. A submitted row fills the twins of its match, or is inserted
/// as an audited-out row at the place that mirrors its own. One object serves one table, and takes each row once.
class TarnRecordTreeMerge
{
public:
    enum class MatchBy { Description, BidNode };

    explicit TarnRecordTreeMerge(VelaTable table) : m_table(std::move(table)) {}

    /// Merges a whole table by description; nothing happens when either is missing.
    static void mergeTables(const TarnSides<VelaTable>& tables);

    /// Merges the rows of one level, and below them their children. The first row without a match goes in after
    /// `position`.
    void mergeRecordTree(const TarnSides<VelaRecordList>& level, const VelaRecord& parent, int position,
                         MatchBy matchBy);

private:
    /// The approved rows of one level by the key that a submitted row must have to match them, in level order.
    using Candidates = QHash<QString, QList<VelaRecord>>;

    QString descriptionKey(const VelaRecord& row) const;
    QString approvedKey(const VelaRecord& row, MatchBy matchBy) const;
    VelaRecord findMatchedRecord(Candidates& candidates, const VelaRecord& submitted, MatchBy matchBy) const;
    VelaRecord findRecordByDescription(Candidates& candidates, const VelaRecord& submitted) const;
    VelaRecord findSummaryNodeRecord(Candidates& candidates, const VelaRecord& submitted) const;
    /// Takes candidates off the front until one is found that no earlier submitted row took.
    VelaRecord takeFirstUnused(QList<VelaRecord>& candidates) const;
    VelaRecord insertSubmittedRow(const VelaRecord& submitted, const VelaRecord& parent, int anchor) const;
    static void setPlainFromSS(const VelaRecord& row);

    VelaTable m_table;
    QHash<int, VelaRecord> m_counterparts; ///< by submitted ID
    QSet<int> m_usedIDs;
};
