#pragma once

// What a pricing engine would need to keep the approved side stable: rate locks, and the `_SD_` values that remember
// what the approved file held.

#include "TarnTypes.h"

class TarnDynamicCalcUtils
{
public:
    static void copySDPrefixFromSDModel(const VelaModel& target, const VelaModel& approved);
    static void copySDPrefixFromSDRecord(const VelaRecord& target, const VelaRecord& approved);
    /// True for an audit model that has no `_SD_` values yet.
    static bool isNeedCopySDInfo(const VelaModel& model);

    // A rate is locked where the approved file locked it, a title also under a locked title; `lockAll` locks every
    // item. A measure item calculates dynamically unless it is locked.
    static void batchSetLockRate(const VelaModel& target, const VelaModel& approved, bool lockAll);
    static constexpr bool kLockAsApproved = false;
    static void batchSetLockRateBQItemTitle(const VelaTable& titles);
    static void setLockRateBQItem(const VelaRecord& target, const VelaRecord& approved);
    static void setLockRateMeasureItem(const VelaRecord& target, const VelaRecord& approved, bool lockAll);

    static void setTransData(const VelaModel& model, TarnTransData transData, const QString& path);
    static void dealDynamicCalcTarn4toTarn5(const VelaModel& oldModel, const VelaModel& newModel);

    // For rows that have just come back as audited-out rows.
    static void dealDeleteBQItemBQRateLockedStatus(const VelaRecord& item);
    /// True for a budget audit whose `AuditingProcess` has reached the settlement (2).
    static bool isYarvProAndJSAuditingProcess(const VelaModel& model);
    static void doAfterDeleteMeasureItem(const VelaRecord& item);

    // For a unit that joins an open audit project: it takes the bid's stage and level, and its process records.
    static void changeAuditingProcess(const VelaModel& bid, const VelaModel& unit);
    static void syncAuditingProcessBidToJob(const VelaModel& bid, const VelaModel& unit);
};
