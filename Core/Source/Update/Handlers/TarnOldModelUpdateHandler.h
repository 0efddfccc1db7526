#pragma once

#include "TarnTypes.h"
#include "TarnUpdateRows.h"

#include <QMap>
#include <QStringList>

class IQuillUpdateProgressPlugin;

/// Finishes a unit that was rebuilt from one of generation 4: fills in the submitted values and audit rows that the old
/// generation kept elsewhere, or only in the editor copy. Its steps are in Steps/, by topic.
///
/// Only the new model is written. A missing table, row or field skips what needs it; a failure leaves the steps before
/// it applied, so the caller brackets execute().
class TarnOldModelUpdateHandler
{
public:
    /// `submitted` is the editor copy and may be empty. `progress` is borrowed and may be null.
    TarnOldModelUpdateHandler(VelaModel oldModel, VelaModel newModel, VelaModel submitted,
                              IQuillUpdateProgressPlugin* progress, const QString& installPath);
    virtual ~TarnOldModelUpdateHandler() = default;
    Q_DISABLE_COPY_MOVE(TarnOldModelUpdateHandler)

    virtual void execute();

protected:
    virtual void dealOption();
    virtual void markUpdateFromOld(const VelaPropTable& options);
    void dealTableSSFields(const QString& tableName);

    VelaTable oldTable(const QString& name) const { return businessTable(m_oldModel, name); }
    VelaTable newTable(const QString& name) const { return businessTable(m_newModel, name); }
    VelaTable submittedTable(const QString& name) const { return businessTable(m_submitted, name); }
    VelaTable oldAuditTable(const QString& name) const { return auditingTable(m_oldModel, name); }
    VelaTable newAuditTable(const QString& name) const { return auditingTable(m_newModel, name); }

    // Copies that many steps share. `link` names a submitted row; `key` names the business row of an audit row.
    static bool lacksSSFields(const VelaTable& table, const QStringList& fields);
    bool needsSubmittedLink(const QString& tableName) const;
    bool hasOldOptionTable() const;
    void copyTable(const QString& oldName, const QString& newName);
    /// Nothing happens when the old table had all the twins already.
    void copySSFieldsFromSubmitted(const QString& tableName, const QStringList& fields, const QString& link);
    void copySummaryDetailSSFieldsFromSubmitted(const QString& tableName, const VelaRecord& parent,
                                                const QStringList& fields, const QString& link);
    void copyAuditFieldsFromSubmitted(const QString& tableName, const QStringList& fields, const QString& key);
    void copyAuditFieldsFromSubmittedByKey(const QString& tableName, const QStringList& fields, const QString& key);
    void copySSFieldsToAudit(const QString& tableName, const QStringList& fields, const QString& key);
    void copyFieldsFromOldByLink(const QString& tableName, const QStringList& fields, const QString& link);
    static void copyFieldsByLink(const VelaTable& target, const VelaTable& source, const QStringList& fields,
                                 const QString& link);
    /// Of the other items.
    void copySubmittedNotSumToAmount();
    /// An old row left some of what the audit shows of its submitted side out; its partner in the editor copy fills
    /// those twins that are still empty, and no other.
    static void fillShownSSFields(const VelaTable& table, const TarnPartners& partners);
    void fillShownSSFieldsFromSubmitted(const QString& tableName, const QString& link);

    // Descriptive data, of bids as well as units.
    void dealAuditingProcessInfo();
    void dealProjectInfo();

    VelaModel m_oldModel;
    VelaModel m_newModel;
    VelaModel m_submitted;

private:
    using ResourceIDs = QMap<QString, int>;

    /// Where the bar stands once each group of steps is done, in percent.
    enum class Done : int {
        BillItems = 20,
        NormItems = 30,
        MaterialDetails = 40,
        MeasureItems = 45,
        MeasureNormItems = 50,
        MeasureMaterialDetails = 55,
        OtherItems = 60,
        Resources = 65,
        Summaries = 75,
        Indexes = 85,
        Rest = 90,
    };

    void reportProgress(Done done);

    // Audit rows.
    void dedupAuditingDB();
    static void fillAuditRecordFromBusiness(const VelaRecord& business, const VelaRecord& audit);
    static void createAuditRows(const VelaTable& business, const VelaTable& audit, const QString& key);
    static void addMissingAuditRows(const VelaTable& business, const VelaTable& audit);
    /// Generation 4 kept an audit row's formula as a text under the name that now holds its value.
    void restoreAuditFormulas(const QString& tableName, const QString& oldName);

    // Bill items, norm items and material details.
    void updateFBFXBQItem();
    void updateFBFXNormItem();
    void convertFBFXNormItemRows();
    void fillAuditFBFXNormRates();
    void copyFBFXNormItemSSFields();
    void updateFBFXNormItemManDay();
    static void updateQuantityExpr(const VelaRecord& row, const VelaRecord& oldRow);
    static void copySHNormRate(const VelaRecord& oldRow, const VelaRecord& row);
    static void fillSSCostTypeID(const VelaRecord& oldRow, const VelaRecord& row);
    void updateFBFXLMMDetail();
    void updateLMMDetail(const QString& tableName);
    void fillLMMDetailSSCostType(const QString& tableName, const VelaRecord& row);
    void setAuditLMMMarketRate(const QString& tableName);

    // Measure items.
    void updateCSXMMeasureItem();
    void convertCSXMMeasureItemRows();
    static void unlockMeasureBQRate(const VelaRecord& item);
    void fillMeasureSSEstiStyle(const VelaRecord& item);
    /// Puts the row's submitted formula into words, with the codes of `codes`.
    static void fillSSBaseAmountRemark(const VelaRecord& row, const VelaTable& codes);
    void updateAuditCSXMMeasureItem();
    void fillMeasureSSCodes();
    void updateCSXMNormItem();
    static void updateCSXMNormQuantityExpr(const VelaRecord& row, const VelaRecord& oldRow,
                                           const VelaTable& oldMeasureItems);
    void copyCSXMAuditNormRates();
    void copyCSXMAuditNormRatesFromSubmitted();
    void updateCSXMLMMDetail();

    // Other items and the lists that back them.
    void updateOtherItem();
    void markSSNotSumToAmount();
    void updateExtraExpenseItems();
    void copyExtraExpenseItemSSExpr();
    void copyExtraExpenseItemRemarks();
    static void fillExtraExpenseAuditBaseAmountExpr(const VelaTable& business, const VelaTable& audit);
    void matchProvisionalDetails();
    void matchSubmittedDetailRows(const QString& tableName);
    void updateDayWorkItem();
    void copyDayWorkSSRatio();
    void updateAuditDayWorkItem();
    void updateExtraExpense();
    static void createExtraExpenseItemAuditRows(const VelaTable& business, const VelaTable& audit);
    void createExtraExpenseAuditRows();

    // Resources.
    void copySubmittedResourceFields();
    void updateResourceAmounts();
    void linkSubmittedResources();
    void mapSubmittedResourcesByCode(ResourceIDs& ids) const;
    void copyResourceFieldsFromSubmitted(const VelaRecord& audit);
    void linkLMMDetailResources(const ResourceIDs& ids, const QString& tableName);
    void addSubmittedMixResDetails();

    // Summaries and indexes.
    void updateSummary();
    /// An empty handle stands for the unit's own summary.
    void convertSummaryTable(const VelaTable& table);
    void updateAuditSummary();
    void updateTradeSummaries();
    void updateTradeSummary(const QString& tableName);
    void updateAuditTradeSummaryDetail();
    void updateCostIndex();
    void fillCostIndexFromTitles(const VelaTable& indexes);
    void copySubmittedCostIndex();
    void updateProjectIndexInfo();
    void fillIndexFromOldIndexInfo();
    void fillTotalCostIndexTexts(const VelaTable& indexes);

    // Project information and attributes.
    void addAuditInfoToProjectInfo(const VelaRecord& title);
    void dealProjectAttr();
    void matchProjectAttrWithSubmitted();
    void copyAuditProjectAttrContent();

    IQuillUpdateProgressPlugin* m_progress;
    QString m_installPath;
};
