#pragma once

#include "TarnTypes.h"

/// Carries the resources of a settlement audit's units into their bid.
///
/// A copy that the bid lacks is made whole; one that it has takes only what is named. Where an operation has the two
/// texts, they list with commas further fields to take, of the resource and of its audit row. With `withinContract`
/// the copy takes the audit row's contract values (`HT_…`) too.
class TarnJSBidSyncUtils
{
public:
    /// False for an empty record and for the placeholder resource.
    static bool isCanSyncJobResourceToBid(const VelaRecord& resource);

    /// A resource that has just been added.
    static void syncJobResourceToBid(const VelaModel& bid, const VelaRecord& resource, int nodeID,
                                     const QString& fields, const QString& auditFields);
    /// One field of a resource. Without `addIfMissing` a resource that has no copy gets none.
    static void syncJobResourceToBidAfterUpdate(const VelaModel& bid, const VelaModel& unit, int nodeID,
                                                const VelaField& field, bool withinContract, const QString& fields,
                                                const QString& auditFields, bool addIfMissing);
    /// The same when it is the resource's audit row that has changed.
    static void syncJobResourceToBidAfterUpdate(const VelaModel& bid, const VelaModel& unit, int nodeID,
                                                const VelaRecord& resource, bool withinContract, const QString& fields,
                                                const QString& auditFields, bool addIfMissing);
    /// The copy goes with the resource, so the last three arguments have nothing to act on.
    static void syncJobResourceToBidAfterDelete(const VelaModel& bid, const VelaModel& unit, int nodeID,
                                                const VelaRecord& resource, bool withinContract, const QString& fields,
                                                const QString& auditFields);

    /// Every resource of the unit; the copies of those that it no longer has go.
    static void syncTarnJSModelResTblToBid(const VelaRecord& node, const VelaModel& unit, const QString& fields,
                                           const QString& auditFields, bool withinContract);
    // Values of `withinContract`: whether the contract values of the audit rows go along.
    static constexpr bool kWithContractValues = true;
    static constexpr bool kWithoutContractValues = false;
    /// A within-contract unit's resources whole, contract values included; any other unit is left alone.
    static void syncJobModelResHTToBid(const VelaRecord& node, const VelaModel& unit);
};
