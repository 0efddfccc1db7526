#pragma once

#include "TarnMatchKeys.h"
#include "TarnTablePlan.h"

#include <deque>

/// Where an added row goes.
struct TarnRowPlace
{
    static constexpr int kAtEnd = -1;

    VelaTable table;
    QVariant ownerID = {};
    QVariant parentID = {};
    int position = kAtEnd;

    /// In `tableName`, under a title or an item. Without a table when `owner` is empty.
    static TarnRowPlace under(const VelaRecord& owner, const QString& tableName);
    /// At the top level of the tree that `neighbour` stands in, under the same title.
    static TarnRowPlace beside(const VelaRecord& neighbour, const VelaRecord& submitted, bool after);
    static constexpr bool kAfter = true;
};

/// Brings one submitted row, and all rows below it, into an audit model. A submitted row that stands there already is
/// left where it is, and an approved row never gives up the partner that it has.
class TarnRowMerge
{
public:
    static void match(const VelaRecord& approved, const VelaRecord& submitted);
    /// Returns the row that stands for `submitted`; an empty one when the place has no table.
    static VelaRecord add(const TarnRowPlace& place, const VelaRecord& submitted);
    /// match() for the rows that have no partner yet; returns the submitted ones that found none.
    static VelaRecordList matchByKey(const VelaTable& table, VelaRecordList approved, VelaRecordList submitted,
                                     const TarnKeyOf& keyOf);

    /// Makes a new record an audited-out row that shows what `submitted` is.
    static void describeAsAdded(const VelaRecord& added, const VelaRecord& submitted);

    /// The rows that have no parent.
    static VelaRecordList roots(VelaRecordList rows);
    static bool hasRowsBelow(const VelaRecord& row);

private:
    struct Pair
    {
        VelaRecord approved;
        VelaRecord submitted;
        bool isAdded;
    };

    TarnRowMerge() = default;

    void queueAdded(const TarnRowPlace& place, const VelaRecord& submitted);
    void run();
    void mergeRowsBelow(const Pair& pair, const TarnTablePlan& plan);
    void mergeOwnedRows(const Pair& pair, const QString& tableName, const QString& ownerKey);
    void mergeLevel(const TarnRowPlace& place, VelaRecordList approved, VelaRecordList submitted);

    /// A queue in place of recursion: the depth of a tree is up to the file.
    std::deque<Pair> m_pending;
};
