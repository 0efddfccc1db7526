#pragma once

#include "TarnTypes.h"

/// The audit database: one row for each row of the business table of the same name.
class TarnAuditingDBUtils
{
public:
    /// Empty when there is none, unless `create` asks for one to be made.
    static VelaRecord getAudiRecByBusRec(const VelaRecord& business, bool create);
    static constexpr bool kCreateMissing = true;
    static constexpr bool kFindOnly = false;
    /// Makes the audit row, or brings it in step with the row's twins; in a within-contract unit its contract values
    /// too. Empty for a table that has no audit table.
    static VelaRecord refreshAudiRec(const VelaRecord& business);

    /// Gives every business row of the model that lacks an audit row one, filled from its twins.
    static void dealAuditingDBData(const VelaModel& model, bool isBid);
    // Values of `isBid`.
    static constexpr bool kBidModel = true;
    static constexpr bool kUnitModel = false;
    /// The same for a unit that has no submitted side.
    static void batchInsAuditingDetailRec(const VelaModel& model);
    /// The same for one table, or for the nested rows that `audit` serves; `withContractValues` also fills the
    /// contract twins, and `refresh` does so for the audit rows that were there too.
    static void dealGeneralAuditingDBData(const VelaTable& business, const VelaTable& audit, bool withContractValues,
                                          bool refresh);
    // Values of `withContractValues` and of `refresh`.
    static constexpr bool kWithContractValues = true;
    static constexpr bool kWithoutContractValues = false;
    static constexpr bool kRefresh = true;
    static constexpr bool kAddOnly = false;
    static void dealAuditingDBDetailData(const VelaDatabase& business, const VelaTable& audit, bool withContractValues);
};

/// The contract values (`HT_…`) of the audit rows of a settlement unit.
class TarnAuditingDBHTUtils
{
public:
    /// kWithinContract for a within-contract unit of a settlement audit, another value for every other model.
    static int getjobJSHTType(const VelaModel& unit);
    /// The names of an audit table's contract values, in schema order. The table may be missing.
    static QStringList getHTFields(const VelaTable& audit);
    static void clearAuditingHTData(const VelaModel& unit);
    /// The contract values start as the submitted ones; an audited-out row has none. Without `overwrite` only those
    /// that are null are filled.
    static void dealAuditingDBHTData(const VelaRecord& business, const VelaRecord& audit, bool overwrite);
    static constexpr bool kOverwrite = true;
    static constexpr bool kFillNullOnly = false;
};

class TarnResourceUtils
{
public:
    /// No editor hands this ID out, so the placeholder is still known after a copy through a plain template.
    static constexpr int kEmptyResID = -1;

    /// The placeholder resource that audited-out material details point at; made when it is missing.
    /// Empty for a database without resources.
    static VelaRecord findEmptyRecord(const VelaDatabase& business);
    static bool isEmptyRecord(const VelaRecord& resource);
};
