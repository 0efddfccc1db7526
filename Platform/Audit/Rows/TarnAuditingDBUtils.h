#pragma once

#include "TarnTypes.h"

/// The audit database: one row for each row of the business table of the same name.
class TarnAuditingDBUtils
{
public:
    /// Empty when there is none, unless `create` asks for one to be made.
    static VelaRecord getAudiRecByBusRec(const VelaRecord& business, bool create);

    /// Gives every business row of the model that lacks an audit row one, filled from its twins.
    static void dealAuditingDBData(const VelaModel& model, bool isBid);
    /// The same for a unit that has no submitted side.
    static void batchInsAuditingDetailRec(const VelaModel& model);
    /// The same for one table, or for the nested rows that `audit` serves; `withContractValues` also fills the
    /// contract twins, and `refresh` does so for the audit rows that were there too.
    static void dealGeneralAuditingDBData(const VelaTable& business, const VelaTable& audit, bool withContractValues,
                                          bool refresh);
    static void dealAuditingDBDetailData(const VelaDatabase& business, const VelaTable& audit, bool withContractValues);
};

/// The contract values (`HT_…`) of the audit rows of a settlement unit.
class TarnAuditingDBHTUtils
{
public:
    /// kWithinContract for a within-contract unit of a settlement audit, another value for every other model.
    static int getjobJSHTType(const VelaModel& unit);
    static void clearAuditingHTData(const VelaModel& unit);
    /// Without `overwrite` only the contract values that are null are filled.
    static void dealAuditingDBHTData(const VelaRecord& business, const VelaRecord& audit, bool overwrite);
};

class TarnResourceUtils
{
public:
    /// The placeholder resource that audited-out material details point at; made when it is missing.
    /// Empty for a database without resources.
    static VelaRecord findEmptyRecord(const VelaDatabase& business);
    static bool isEmptyRecord(const VelaRecord& resource);
};
