#pragma once

#include "INimbService.h"
#include "ITarnHookPlugins.h"

class IQuillContextService;

/// A module's hook host. A plug-in appends itself to the lists that it cares about; the lists do not own it.
/// There is no lock: register before a build starts. The hooks of a unit build (before and after the build, after the
/// contrast, the clearing of approved values and the match flag) are fired from several threads at once.
class ITarnNewJobService : public INimbService
{
public:
    virtual void onAfterCopyMatchedNodeTables(VelaModel submittedBid, VelaModel newBid) = 0;
    virtual NimbVector<ITarnAfterCopyMatchedNodeTablesPlugin*>* getAfterCopyMatchedNodeTablesPlugins() = 0;
    virtual void onAfterBuildJobModel(VelaRecord node, VelaModel source, VelaModel newModel,
                                      TarnProductType product) = 0;
    virtual NimbVector<ITarnAfterBuildJobModelPlugin*>* getAfterBuildJobModelPlugins() = 0;
    virtual void onAfterSyncJobToBid(VelaRecord node, VelaModel unit, TarnProductType product) = 0;
    virtual NimbVector<ITarnAfterSyncJobToBidPlugin*>* getAfterSyncJobToBidPlugins() = 0;
    virtual void onBeforeClearSDValues(VelaRecord node, VelaModel unit, VelaTable table, QStringList& keptFields,
                                       TarnFieldSet& exemptFields) = 0;
    virtual NimbVector<ITarnBeforeClearSDValuesPlugin*>* getBeforeClearSDValuesPlugins() = 0;
    virtual void onQueryClearTableNames(QStringList& clearedTables, QStringList& referencedTables) = 0;
    virtual NimbVector<ITarnQueryClearTableNamesPlugin*>* getQueryClearTableNamesPlugins() = 0;
    virtual void onCheckBeforeRead(QString path, QString classificationID, QString& message, bool& ok) = 0;
    virtual NimbVector<ITarnCheckBeforeReadPlugin*>* getCheckBeforeReadPlugins() = 0;
    virtual void onBeforeCheckAuditPair(VelaModel submitted, VelaModel approved, bool& ok) = 0;
    virtual NimbVector<ITarnBeforeCheckAuditPairPlugin*>* getBeforeCheckAuditPairPlugins() = 0;
    virtual void onCheckBeforeReadContrast(QString submittedPath, QString approvedPath, IQuillBidDataProvider* provider,
                                           bool& ok) = 0;
    virtual NimbVector<ITarnCheckBeforeReadContrastPlugin*>* getCheckBeforeReadContrastPlugins() = 0;
    virtual void onBeforeDealCompareResult(VelaModel newBid, VelaModel submittedBid) = 0;
    virtual NimbVector<ITarnBeforeDealCompareResultPlugin*>* getBeforeDealCompareResultPlugins() = 0;
    virtual int getProjectType() = 0;
    virtual NimbVector<ITarnQueryBeginUpdateOnSyncPlugin*>* getQueryBeginUpdateOnSyncPlugins() = 0;
    virtual void onQueryBeginUpdateOnSync(bool& answer) = 0;
    virtual NimbVector<ITarnQueryCollectResCorrelationsPlugin*>* getQueryCollectResCorrelationsPlugins() = 0;
    virtual void onQueryCollectResCorrelations(bool& answer) = 0;
    virtual NimbVector<ITarnAfterBuildBidModelPlugin*>* getAfterCopyBidModelPlugins() = 0;
    virtual void onAfterCopyBidModel(VelaModel& newBid, VelaModel& sourceBid, TarnProductType product) = 0;
    virtual NimbVector<ITarnAfterContrastAuditPlugin*>* getAfterContrastAuditPlugins() = 0;
    virtual void onAfterContrastAudit(VelaModel approved, VelaModel submitted, TarnProductType product) = 0;
    virtual void onAfterBidCompare(VelaModel& newBid, VelaModel& sourceBid, TarnProductType product) = 0;
    virtual NimbVector<ITarnAfterBuildBidModelPlugin*>* getAfterBidComparePlugins() = 0;
    virtual NimbVector<ITarnBeforeCopyBidModelPlugin*>* getBeforeCopyBidModelPlugins() = 0;
    virtual void onBeforeCopyBidModel(VelaModel& newBid, VelaModel& sourceBid, TarnProductType product) = 0;
    virtual void onBeforeBuildJobModel(VelaRecord node, VelaModel source, VelaModel newModel,
                                       TarnProductType product) = 0;
    virtual NimbVector<ITarnBeforeBuildJobModelPlugin*>* getBeforeBuildJobModelPlugins() = 0;
    virtual IQuillContextService* getContextService() = 0;
    virtual void onQueryMatchDataFlag(VelaModel approved, QString tableName, bool& flag) = 0;
    virtual NimbVector<ITarnQueryMatchDataFlagPlugin*>* getQueryMatchDataFlagPlugins() = 0;
};
