#pragma once

// Writes the submitted side of single rows of an audit model. The callers decide which rows pair; these operations see
// to it that no submitted row, and none of the rows below it, is lost or linked twice.

#include "TarnTypes.h"

class TarnNewItemSyncronizer
{
public:
    /// Fills the twins of `target`, the link among them, from a row of the submitted model. Nothing else.
    static void copyFieldsFromSH(const VelaRecord& target, const VelaRecord& submitted);
    /// Makes or refreshes the audit row of `target`, when its table has an audit table.
    static void dealAuditingDBData(const VelaRecord& target, const VelaRecord& submitted, bool withContractValues);

    // Twins whose values the submitted model keeps in other tables: a measure item's formula row, and the resource of
    // a norm item or a material detail.
    static void copyFieldsFromSHFromFormulaEstiItemInfo(const VelaRecord& target, const VelaRecord& submitted);
    static void copyFieldsFromSHFromNormItemInfo(const VelaRecord& target, const VelaRecord& submitted, int estiType,
                                                 bool estiByMarketRate);
    /// The moves from a submitted resource into the twins of a material detail.
    static VelaCopyPlan getResCopyFieldList(const VelaTable& details, const VelaTable& submittedDetails);
    static void copyFieldsFromSHFromLMMDetailInfo(const VelaRecord& target, const VelaRecord& submitted,
                                                  const VelaCopyPlan& resourceFields, bool estiByMarketRate);

    /// Pairs the rows of two tables by a key field, each row once, and appends the submitted rows that are left to
    /// `unmatched` (which may be null). With `asTree` rows pair level by level.
    static void doMatchData_Normal(const VelaTable& approved, const VelaTable& submitted, const QString& keyField,
                                   VelaRecordList* unmatched, bool asTree);
    static VelaRecord newProvisionalAmountDetailItem_SH(const VelaTable& approved, const VelaRecord& submitted);
};
