/*
 * Pairs each hook of the audit build, copy, compare and check steps with a vector of the plug-ins
 * that serve it: callers fire the `on...` method, and the matching getter exposes the vector. The
 * hooks return void, so a verdict or an adjusted list comes back through a reference parameter.
 * The vectors, the borrowed facade and context pointers and the loaded plug-ins live side by side
 * in one object, so the vectors' entries are usable only as long as this service is.
 */
#pragma once

#include "ITarnNewJobService.h"
#include "NimbLoadedPlugins.h"

class IQuillServiceFacade;

/// The hook host of one module facade. It borrows everything that it is given and owns the plug-ins that it loads.
class TarnNewJobService : public ITarnNewJobService
{
public:
    // The caller keeps all three objects alive until this service is destroyed, because only their
    // addresses are held.
    TarnNewJobService(IQuillServiceFacade* facade, IQuillContextService* context, NimbPluginFacades* pluginFacades);
    ~TarnNewJobService() override;

    // Both links are null here, so code that walks from a service to its project service or owner
    // has to test the result first.
    INimbService* getNimbProjectService() override { return nullptr; }
    INimbService* getNimbOwner() override { return nullptr; }

    void onAfterCopyMatchedNodeTables(VelaModel submittedBid, VelaModel newBid) override;
    // Like the other plug-in getters, this returns the address of the member itself: it is never
    // null, changes made through it take effect on the live list, and the caller must not delete
    // it.
    NimbVector<ITarnAfterCopyMatchedNodeTablesPlugin*>* getAfterCopyMatchedNodeTablesPlugins() override
    {
        return &m_afterCopyMatchedNodeTables;
    }
    // TarnCompareThread passes the submitted model as `source` and the merged audit unit as
    // `newModel`, and fires the hook only after the merge.
    void onAfterBuildJobModel(VelaRecord node, VelaModel source, VelaModel newModel, TarnProductType product) override;
    NimbVector<ITarnAfterBuildJobModelPlugin*>* getAfterBuildJobModelPlugins() override
    {
        return &m_afterBuildJobModel;
    }
    void onAfterSyncJobToBid(VelaRecord node, VelaModel unit, TarnProductType product) override;
    NimbVector<ITarnAfterSyncJobToBidPlugin*>* getAfterSyncJobToBidPlugins() override { return &m_afterSyncJobToBid; }
    // `keptFields` and `exemptFields` are in-out: the caller fills in its defaults and reads both
    // after the call. `unit` can be an empty handle, which is what TarnCompareThread passes.
    void onBeforeClearSDValues(VelaRecord node, VelaModel unit, VelaTable table, QStringList& keptFields,
                               TarnFieldSet& exemptFields) override;
    NimbVector<ITarnBeforeClearSDValuesPlugin*>* getBeforeClearSDValuesPlugins() override
    {
        return &m_beforeClearSDValues;
    }
    // Both lists arrive with the caller's default names, so a hook can add tables to them or take
    // tables out.
    void onQueryClearTableNames(QStringList& clearedTables, QStringList& referencedTables) override;
    NimbVector<ITarnQueryClearTableNamesPlugin*>* getQueryClearTableNamesPlugins() override
    {
        return &m_queryClearTableNames;
    }
    // The path and the ID are copies, so only `message` and `ok` carry a result back to the
    // caller.
    void onCheckBeforeRead(QString path, QString classificationID, QString& message, bool& ok) override;
    NimbVector<ITarnCheckBeforeReadPlugin*>* getCheckBeforeReadPlugins() override { return &m_checkBeforeRead; }
    // The submitted model comes first here, but onAfterContrastAudit takes the approved one first.
    // Both have the same type, so swapped arguments still compile.
    void onBeforeCheckAuditPair(VelaModel submitted, VelaModel approved, bool& ok) override;
    NimbVector<ITarnBeforeCheckAuditPairPlugin*>* getBeforeCheckAuditPairPlugins() override
    {
        return &m_beforeCheckAuditPair;
    }
    void onCheckBeforeReadContrast(QString submittedPath, QString approvedPath, IQuillBidDataProvider* provider,
                                   bool& ok) override;
    NimbVector<ITarnCheckBeforeReadContrastPlugin*>* getCheckBeforeReadContrastPlugins() override
    {
        return &m_checkBeforeReadContrast;
    }
    // The new bid comes first here and second in onAfterCopyMatchedNodeTables; check the order
    // when copying a call from one to the other.
    void onBeforeDealCompareResult(VelaModel newBid, VelaModel submittedBid) override;
    NimbVector<ITarnBeforeDealCompareResultPlugin*>* getBeforeDealCompareResultPlugins() override
    {
        return &m_beforeDealCompareResult;
    }
    int getProjectType() override;
    NimbVector<ITarnQueryBeginUpdateOnSyncPlugin*>* getQueryBeginUpdateOnSyncPlugins() override
    {
        return &m_queryBeginUpdateOnSync;
    }
    void onQueryBeginUpdateOnSync(bool& answer) override;
    NimbVector<ITarnQueryCollectResCorrelationsPlugin*>* getQueryCollectResCorrelationsPlugins() override
    {
        return &m_queryCollectResCorrelations;
    }
    void onQueryCollectResCorrelations(bool& answer) override;
    NimbVector<ITarnAfterBuildBidModelPlugin*>* getAfterCopyBidModelPlugins() override { return &m_afterCopyBidModel; }
    // The models come by non-const reference, so this hook can replace the caller's handles, which
    // the hooks that take a VelaModel by value cannot do.
    void onAfterCopyBidModel(VelaModel& newBid, VelaModel& sourceBid, TarnProductType product) override;
    NimbVector<ITarnAfterContrastAuditPlugin*>* getAfterContrastAuditPlugins() override
    {
        return &m_afterContrastAudit;
    }
    void onAfterContrastAudit(VelaModel approved, VelaModel submitted, TarnProductType product) override;
    void onAfterBidCompare(VelaModel& newBid, VelaModel& sourceBid, TarnProductType product) override;
    // Shares its plug-in interface with getAfterCopyBidModelPlugins but has a vector of its own. A
    // plug-in added to the wrong one compiles and is then listed for the other event.
    NimbVector<ITarnAfterBuildBidModelPlugin*>* getAfterBidComparePlugins() override { return &m_afterBidCompare; }
    NimbVector<ITarnBeforeCopyBidModelPlugin*>* getBeforeCopyBidModelPlugins() override
    {
        return &m_beforeCopyBidModel;
    }
    void onBeforeCopyBidModel(VelaModel& newBid, VelaModel& sourceBid, TarnProductType product) override;
    void onBeforeBuildJobModel(VelaRecord node, VelaModel source, VelaModel newModel, TarnProductType product) override;
    NimbVector<ITarnBeforeBuildJobModelPlugin*>* getBeforeBuildJobModelPlugins() override
    {
        return &m_beforeBuildJobModel;
    }
    IQuillContextService* getContextService() override;
    void onQueryMatchDataFlag(VelaModel approved, QString tableName, bool& flag) override;
    NimbVector<ITarnQueryMatchDataFlagPlugin*>* getQueryMatchDataFlagPlugins() override
    {
        return &m_queryMatchDataFlag;
    }

private:
    void loadPlugins();
    void unloadPlugins();

    // The vectors hold plain pointers, so removing an entry does not free the plug-in.
    NimbVector<ITarnAfterCopyMatchedNodeTablesPlugin*> m_afterCopyMatchedNodeTables;
    NimbVector<ITarnAfterBuildJobModelPlugin*> m_afterBuildJobModel;
    NimbVector<ITarnAfterSyncJobToBidPlugin*> m_afterSyncJobToBid;
    NimbVector<ITarnBeforeClearSDValuesPlugin*> m_beforeClearSDValues;
    NimbVector<ITarnQueryClearTableNamesPlugin*> m_queryClearTableNames;
    NimbVector<ITarnCheckBeforeReadPlugin*> m_checkBeforeRead;
    NimbVector<ITarnBeforeCheckAuditPairPlugin*> m_beforeCheckAuditPair;
    NimbVector<ITarnCheckBeforeReadContrastPlugin*> m_checkBeforeReadContrast;
    NimbVector<ITarnBeforeDealCompareResultPlugin*> m_beforeDealCompareResult;
    NimbVector<ITarnQueryBeginUpdateOnSyncPlugin*> m_queryBeginUpdateOnSync;
    NimbVector<ITarnQueryCollectResCorrelationsPlugin*> m_queryCollectResCorrelations;
    NimbVector<ITarnAfterBuildBidModelPlugin*> m_afterCopyBidModel;
    NimbVector<ITarnAfterContrastAuditPlugin*> m_afterContrastAudit;
    NimbVector<ITarnAfterBuildBidModelPlugin*> m_afterBidCompare;
    NimbVector<ITarnBeforeCopyBidModelPlugin*> m_beforeCopyBidModel;
    NimbVector<ITarnBeforeBuildJobModelPlugin*> m_beforeBuildJobModel;
    NimbVector<ITarnQueryMatchDataFlagPlugin*> m_queryMatchDataFlag;
    IQuillServiceFacade* m_facade;
    NimbPluginFacades* m_pluginFacades;
    IQuillContextService* m_context;
    // Being declared last, this member is destroyed first, while the vectors above still exist.
    NimbLoadedPlugins m_plugins;
};
