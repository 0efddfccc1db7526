#pragma once

// Writes the submitted side of single rows of an audit model. The callers decide which rows pair; these operations see
// to it that no submitted row, and none of the rows below it, is lost or linked twice.

#include "TarnTypes.h"

class TarnNewItemSyncronizer
{
public:
    /// Fills the twins of `target`, the link among them, from a row of the submitted model. Nothing else.
    static void copyFieldsFromSH(const VelaRecord& target, const VelaRecord& submitted);
    /// After copyFieldsFromSH(): makes or refreshes the audit row of `target`, when its table has an audit table.
    static void dealAuditingDBData(const VelaRecord& target, const VelaRecord& submitted, bool withContractValues);
    static constexpr bool kWithContractValues = true;
    static constexpr bool kWithoutContractValues = false;
    /// Makes a record that is not in its table yet the audited-out row of `submitted`: twins and descriptive fields.
    static void copySHDataToNewRec(const VelaRecord& added, const VelaRecord& submitted);
    /// Takes the submitted side off a row and off its audit row.
    static void clearRecordInfo_SH(const VelaRecord& approved);

    // Twins whose values the submitted model keeps in other tables: a measure item's formula row, and the resource of
    // a norm item or a material detail.
    static void copyFieldsFromSHFromFormulaEstiItemInfo(const VelaRecord& target, const VelaRecord& submitted);
    /// A norm item stores its own rate, so the way of pricing changes nothing here.
    static void copyFieldsFromSHFromNormItemInfo(const VelaRecord& target, const VelaRecord& submitted,
                                                 int estiType = EstiType::Bill, bool estiByMarketRate = true);
    /// The moves that copyFieldsFromSH() makes between the rows of two tables.
    static VelaCopyPlan getSSCopyFieldList(const VelaTable& target, const VelaTable& submitted);
    /// The moves from a submitted resource into the twins of a material detail.
    static VelaCopyPlan getResCopyFieldList(const VelaTable& details, const VelaTable& submittedDetails);
    static void copyFieldsFromSHFromLMMDetailInfo(const VelaRecord& target, const VelaRecord& submitted,
                                                  const VelaCopyPlan& resourceFields, bool estiByMarketRate);

    // The match operations fill the twins, the link and the audit row, link the row's titles, and then pair or add the
    // rows below: sub-rows, norm items, material details and nested rows. A submitted row that is linked already stays
    // where it is; when the approved row has another partner, the submitted one is added beside it.
    //
    // They share one rule: the table of the rows tells what lies below them, so each is the same call. The callers,
    // and the suite, name them by the kind of row.
    static void matchBQItem_SH(const VelaRecord& approved, const VelaRecord& submitted);
    static void matchNormItem_SH(const VelaRecord& approved, const VelaRecord& submitted);
    static void matchMeasureItem_SH(const VelaRecord& approved, const VelaRecord& submitted);
    /// For day-work items and their titles; the rows under a title are left to the caller.
    static void matchDayWorkItem_SH(const VelaRecord& approved, const VelaRecord& submitted);
    static void matchExtraExpenseDict_SH(const VelaRecord& approved, const VelaRecord& submitted);
    static void matchExtraExpenseItem_SH(const VelaRecord& approved, const VelaRecord& submitted);
    static void matchResItem_SH(const VelaRecord& approved, const VelaRecord& submitted);

    // The add operations make an audited-out row, with all rows below it, and return it: the submitted side is filled,
    // the descriptive fields are shown, nothing is approved. For a submitted row that is linked already they return its
    // partner; without a table or a title to add to, an empty record.
    /// Before or after `neighbour` or, when that is empty, under `title`.
    static constexpr bool kAfterNeighbour = true;
    static constexpr bool kBeforeNeighbour = false;
    static VelaRecord newBQItem_SH(const VelaRecord& neighbour, const VelaRecord& submitted, bool afterNeighbour,
                                   const VelaRecord& title);
    static VelaRecord newNormItem_SH(const VelaRecord& neighbour, const VelaRecord& submitted, bool afterNeighbour,
                                     const VelaRecord& title);
    /// With `multiTrade` the row remembers the trade of its submitted title.
    static VelaRecord newMeasureItem_SH(const VelaRecord& title, const VelaRecord& submitted, bool multiTrade);
    static VelaRecord newOtherItem_SH(const VelaRecord& title, const VelaRecord& submitted);
    static VelaRecord newOtherHSEItem_SH(const VelaRecord& title, const VelaRecord& submitted);
    static VelaRecord newDayWorkItem_SH(const VelaRecord& title, const VelaRecord& submitted);
    static VelaRecord newOverallServiceCost_SH(const VelaRecord& title, const VelaRecord& submitted);
    static VelaRecord newExtraExpenseItem_SH(const VelaTable& approved, const VelaRecord& title,
                                             const VelaRecord& submitted);
    /// `number` counts the added rows from 1; it names one that has no description.
    static VelaRecord newExtraExpenseDict_SH(const VelaTable& approved, const VelaRecord& submitted, int number);
    static VelaRecord newProvisionalAmountDetailItem_SH(const VelaTable& approved, const VelaRecord& submitted);
    static VelaRecord newResItem_SH(const VelaTable& approved, const VelaRecord& submitted);
    static VelaRecord newTaxItem_SH(const VelaTable& approved, const VelaRecord& submitted);
    static VelaRecord newEngiEquip_SH(const VelaTable& approved, const VelaRecord& submitted);

    /// Pairs the top-level rows of two tables by a key field, trimmed, each row once, and appends the submitted ones
    /// that are left to `unmatched` (which may be null). Sub-rows go with their parents, so that no amount changes its
    /// level. With `asTree` a row that has rows below it pairs only with another such row.
    static void doMatchData_Normal(const VelaTable& approved, const VelaTable& submitted, const QString& keyField,
                                   VelaRecordList* unmatched, bool asTree);
    // Values of `asTree`.
    static constexpr bool kAsTree = true;
    static constexpr bool kAsList = false;

    // These pair what they can and add the rest. A table that is missing on either side leaves them nothing to do.
    /// The total rows pair whatever they are called, the others by description.
    static void doCompareMatchData_SummaryTable(const VelaTable& approved, const VelaTable& submitted);
    /// Rows that agree in `keyField` and description pair first.
    static void doMatchData_InputVATSummary(const VelaTable& approved, const VelaTable& submitted,
                                            const QString& linkField, const QString& keyField);
    static void doMatchData_OverallServiceCostItemWithTitle(const VelaRecordList& approvedItems,
                                                            const VelaRecordList& submittedItems,
                                                            const VelaRecord& serviceCost);
    static void doMatchData_OverallServiceItemNoMatchTitle(const VelaTable& approvedItems,
                                                           const VelaRecordList& submittedItems,
                                                           const VelaRecord& serviceCost);
};
