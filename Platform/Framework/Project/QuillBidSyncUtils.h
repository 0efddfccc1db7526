#pragma once

// What a unit project contributes to its bid: its total, its resources and its cost indexes.

#include "QuillTypes.h"

#include <functional>

/// Drops the noise that adding binary fractions leaves beyond the fifteenth digit.
double withoutNoise(double sum);

class QuillShareJobInfoUtils
{
public:
    /// The unit's `EstiType`; 0 when it has none.
    static int getEstiType(const VelaModel& unit);
    /// `identBQEsti` or `identNormEsti`; empty for a unit that is priced in no known way.
    static QString getTemplateIdent(const VelaModel& unit);

    /// The `amountField` of the total row of the unit's summary; when that is null, the sum of the same field over the
    /// unit's top-level items.
    static double getTotal(const VelaModel& unit, const QString& amountField = pfnAmount);
};

class QuillShareBidSyncUtils
{
public:
    /// Makes or updates the row of the bid's summary that stands for a node directly under the root. Other nodes have
    /// none, nor has a building's editor unit: the total row adds those itself.
    static void syncSummaryTable(const VelaRecord& node);
    /// Lets a summary row stand for a node: with its ID, its amount and the first free cost code.
    static void linkSummaryRow(const VelaRecord& row, const VelaRecord& node);
};

class QuillBidSyncUtils
{
public:
    static double sumOfChildren(const VelaRecord& node, const QString& amountField);
    /// Writes `amount` to the node's `amountField`, and to each node above it the sum of its children.
    /// Returns the node on that way that lies directly under the root, or the root itself.
    static VelaRecord rollUpAmount(const VelaRecord& node, const QString& amountField, double amount);

    /// Carries a unit's total, and a settlement's contract amount, into its node, the nodes above it and the bid's
    /// summary.
    static void syncJobAmountToBid(const VelaRecord& node, const VelaModel& unit);

    /// Writes the unit's cost indexes to the node's `CostList`.
    static void syncCostIndex(const VelaModel& unit, const VelaRecord& node);
    /// "ID=value;ID=value" over the unit's cost indexes.
    static QString costListOf(const VelaModel& unit, const QString& valueField);
};

/// The bid's `Resource` table holds a copy of each resource of each unit, named by `BidNodeID` and `JobResID`.
class QuillBidResUtils
{
public:
    /// Brings the unit's rows there in step with its present resources, but for those that `isLeftOut`.
    static void syncJobResourceToBid(const VelaModel& bid, const VelaModel& unit, int nodeID,
                                     const std::function<bool(const VelaRecord&)>& isLeftOut = {});
    /// Removes the copies of the resources that the unit no longer has.
    static void removeOrphanedCopies(const VelaModel& bid, const VelaModel& unit, int nodeID);
    /// Brings the copy of one resource in step, making it when it is missing.
    static void syncResourceToBid(const VelaModel& bid, const VelaRecord& resource, int nodeID);
    /// The bid's copy of a unit's resource; empty when it has none.
    static VelaRecord findBidResource(const VelaModel& bid, int nodeID, int jobResID);
    static void clearJobResFromBid(const VelaModel& bid, int nodeID);
    /// Orders the rows by unit and deals their IDs out anew, so nothing may point at them yet.
    static void orderByUnit(const VelaModel& bid);
};

class QuillResourceUtils
{
public:
    /// A resource's code without the suffix ("@2", "#1") that tells its variants apart.
    static QString getRootCode(const QString& code);
    /// Appends the full name of `resources` and of each table of its database that points into it.
    static void collectCorrelations(const VelaTable& resources, QStringList& tableNames);
};
