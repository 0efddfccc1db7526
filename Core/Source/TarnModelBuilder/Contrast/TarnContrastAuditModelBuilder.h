#pragma once

#include "TarnContrastAuditBaseModelBuilder.h"
#include "TarnSides.h"

class TarnKeyMap;

/// Folds a submitted unit into the audit model of the approved one, table by table. It decides which rows pair and
/// where the others go; TarnNewItemSyncronizer writes them. One builder serves one merge.
class TarnContrastAuditModelBuilder : public TarnContrastAuditBaseModelBuilder
{
public:
    TarnContrastAuditModelBuilder(IQuillContextService* context, ITarnNewJobService* hookHost, TarnProductType product)
        : TarnContrastAuditBaseModelBuilder(context, hookHost, product)
    {}
    virtual ~TarnContrastAuditModelBuilder() = default;

    /// An empty `submitted` is loaded from `submittedPath`. Afterwards that handle is empty; after a failure it still
    /// holds the model, and `approved` is as it was.
    void buildContrastModel(const VelaModel& approved, VelaModel& submitted, const QString& submittedPath);

private:
    /// Both models, which give the same table of both.
    struct Models : TarnSides<VelaModel>
    {
        TarnSides<VelaTable> tables(const QString& name) const
        {
            return {.approved = businessTable(approved, name), .submitted = businessTable(submitted, name)};
        }
    };

    void matchTables(const Models& models);
    static void copyJSOptionSS(const Models& models);

    // …Items.cpp
    static void matchFBFXItems(const Models& models);
    static void matchFBFXBQItem(const Models& models);
    static void matchFBFXNormItem(const Models& models);
    static void sortTitleTree(const VelaTable& titles, const VelaTable& items);

    // …Resource.cpp
    static void matchResource(const Models& models);

    // …DayWork.cpp
    void matchDayWorkItemTitle(const Models& models);
    void matchDayWorkTitles(const Models& models, TarnKeyMap& candidates, const VelaRecordList& titles) const;
    static void matchDayWorkItem(const Models& models);
    QString makeDayWorkItemKey(const VelaRecord& title) const;

    // …ExtraExpense.cpp
    static void matchQTXMExtraExpenseDict(const Models& models);
    static void matchExtraExpenseItems(const Models& models, const QString& tableName);
    static void matchExtraExpenseItemGroup(const Models& models, const QString& tableName, const VelaRecord& dictRow);

    // …OtherItems.cpp
    static void matchOtherItem(const Models& models);
    static void matchOtherHSE(const Models& models);
    static void matchDetailTable(const Models& models, const QString& tableName);
    void matchOverallServiceCost(const Models& models) const;
    static void matchOverallServiceCostItem(const Models& models);

    // …Summary.cpp
    static void matchSummary(const Models& models);
    static void matchTradeSummary(const Models& models);
    static void matchBQTradeSummary(const Models& models);
    static void matchProjectIndexInfo(const Models& models);
    static void matchCostIndex(const Models& models);
    static void matchProjectAttr(const Models& models);
    static void matchFeeTables(const Models& models);
    static void matchHSEFees(const Models& models);
    static void matchTradeLevyFees(const Models& models);
    static void matchAdjustTradeLevyFees(const Models& models);
    static void matchAdjustTradeHSEFees1(const Models& models);
    static void matchUtilities(const Models& models);
    static void matchInputVATSummary(const Models& models);
    static void matchTaxItem(const Models& models);
    static void matchVATFeesDetail(const Models& models);
    static void matchEngineeringEquipment(const Models& models);
};
