/*
 * Passes the events of building and checking audits on to plug-ins, with one list of plug-ins for
 * each event. The lists are filled in the constructor and emptied in the destructor, so plug-ins
 * can be called for as long as the host lives. Each `on` method hands its own arguments to `fire`,
 * which calls the plug-ins of that list in turn. Answers come back through reference parameters,
 * so with an empty list the caller keeps the value that it started with.
 */
#include "TarnNewJobService.h"

#include "ITarnServiceFacade.h"

namespace {

// The arguments are bound as references and never forwarded as temporaries. Where a hook takes a
// reference, each plug-in therefore sees what the one before it left, and the caller sees the
// final state. No result is looked at between calls, so a plug-in cannot stop the round short of
// throwing.
template <typename Plugin, typename Hook, typename... Arguments>
void fire(const NimbVector<Plugin*>& plugins, Hook hook, Arguments&... arguments)
{
    forEachGrowing(plugins, [&](Plugin* plugin) { (plugin->*hook)(arguments...); });
}

} // namespace

TarnNewJobService::TarnNewJobService(IQuillServiceFacade* facade, IQuillContextService* context,
                                     NimbPluginFacades* pluginFacades)
    : m_facade(facade), m_pluginFacades(pluginFacades), m_context(context)
{
    // Last, because `load` hands out `this`: a plug-in that asks for the context or the project
    // type while loading finds the members set.
    loadPlugins();
}

TarnNewJobService::~TarnNewJobService()
{
    // Done in the destructor's body, while the members still exist, so a plug-in that is being let
    // go can still reach its host.
    unloadPlugins();
}

void TarnNewJobService::loadPlugins()
{
    m_plugins.load(m_pluginFacades, this);
}

void TarnNewJobService::unloadPlugins()
{
    m_plugins.unload();
}

int TarnNewJobService::getProjectType()
{
    // The kind of the facade decides. Any facade that is not a `ITarnJSServiceFacade`, and a null
    // one too, counts as the other type.
    return dynamic_cast<ITarnJSServiceFacade*>(m_facade) ? c_nTarnJSProjType : c_nTarnYSProjType;
}

IQuillContextService* TarnNewJobService::getContextService()
{
    return m_context;
}

// The submitted bid comes first here, while `onBeforeDealCompareResult` takes the new bid first.
// Both are `VelaModel`, so the compiler does not notice a swap.
void TarnNewJobService::onAfterCopyMatchedNodeTables(VelaModel submittedBid, VelaModel newBid)
{
    fire(m_afterCopyMatchedNodeTables, &ITarnAfterCopyMatchedNodeTablesPlugin::onAfterCopyMatchedNodeTables,
         submittedBid, newBid);
}

void TarnNewJobService::onAfterBuildJobModel(VelaRecord node, VelaModel source, VelaModel newModel,
                                             TarnProductType product)
{
    fire(m_afterBuildJobModel, &ITarnAfterBuildJobModelPlugin::onAfterBuildJobModel, node, source, newModel, product);
}

void TarnNewJobService::onAfterSyncJobToBid(VelaRecord node, VelaModel unit, TarnProductType product)
{
    fire(m_afterSyncJobToBid, &ITarnAfterSyncJobToBidPlugin::onAfterSyncJobToBid, node, unit, product);
}

// The two field collections are shared by all plug-ins of the list. A plug-in should add to them
// and not assign afresh, or it drops what earlier ones put in.
void TarnNewJobService::onBeforeClearSDValues(VelaRecord node, VelaModel unit, VelaTable table, QStringList& keptFields,
                                              TarnFieldSet& exemptFields)
{
    fire(m_beforeClearSDValues, &ITarnBeforeClearSDValuesPlugin::onBeforeClearSDValues, node, unit, table, keptFields,
         exemptFields);
}

void TarnNewJobService::onQueryClearTableNames(QStringList& clearedTables, QStringList& referencedTables)
{
    fire(m_queryClearTableNames, &ITarnQueryClearTableNamesPlugin::onQueryClearTableNames, clearedTables,
         referencedTables);
}

// A refusal does not end the round: later plug-ins are still called with the same `ok` and
// `message`, and may overwrite both. The caller sets `ok` beforehand, as it comes back unchanged
// when no plug-in is listed.
void TarnNewJobService::onCheckBeforeRead(QString path, QString classificationID, QString& message, bool& ok)
{
    fire(m_checkBeforeRead, &ITarnCheckBeforeReadPlugin::onCheckBeforeRead, path, classificationID, message, ok);
}

void TarnNewJobService::onBeforeCheckAuditPair(VelaModel submitted, VelaModel approved, bool& ok)
{
    fire(m_beforeCheckAuditPair, &ITarnBeforeCheckAuditPairPlugin::onBeforeCheckAuditPair, submitted, approved, ok);
}

void TarnNewJobService::onCheckBeforeReadContrast(QString submittedPath, QString approvedPath,
                                                  IQuillBidDataProvider* provider, bool& ok)
{
    fire(m_checkBeforeReadContrast, &ITarnCheckBeforeReadContrastPlugin::onCheckBeforeReadContrast, submittedPath,
         approvedPath, provider, ok);
}

void TarnNewJobService::onBeforeDealCompareResult(VelaModel newBid, VelaModel submittedBid)
{
    fire(m_beforeDealCompareResult, &ITarnBeforeDealCompareResultPlugin::onBeforeDealCompareResult, newBid,
         submittedBid);
}

// The caller's starting value of `answer` is the default, and the last plug-in to write it
// decides.
void TarnNewJobService::onQueryBeginUpdateOnSync(bool& answer)
{
    fire(m_queryBeginUpdateOnSync, &ITarnQueryBeginUpdateOnSyncPlugin::onQueryBeginUpdateOnSync, answer);
}

void TarnNewJobService::onQueryCollectResCorrelations(bool& answer)
{
    fire(m_queryCollectResCorrelations, &ITarnQueryCollectResCorrelationsPlugin::onQueryCollectResCorrelations, answer);
}

// Uses the same plug-in method as `onAfterBidCompare`, but another list, so a plug-in hears of a
// plain build, a comparison or both according to where it is listed. The models are references to
// the caller's handles, which a hook can thus replace and not merely edit.
void TarnNewJobService::onAfterCopyBidModel(VelaModel& newBid, VelaModel& sourceBid, TarnProductType product)
{
    fire(m_afterCopyBidModel, &ITarnAfterBuildBidModelPlugin::onAfterBuildBidModel, newBid, sourceBid, product);
}

void TarnNewJobService::onAfterContrastAudit(VelaModel approved, VelaModel submitted, TarnProductType product)
{
    fire(m_afterContrastAudit, &ITarnAfterContrastAuditPlugin::onAfterContrastAudit, approved, submitted, product);
}

void TarnNewJobService::onAfterBidCompare(VelaModel& newBid, VelaModel& sourceBid, TarnProductType product)
{
    fire(m_afterBidCompare, &ITarnAfterBuildBidModelPlugin::onAfterBuildBidModel, newBid, sourceBid, product);
}

void TarnNewJobService::onBeforeCopyBidModel(VelaModel& newBid, VelaModel& sourceBid, TarnProductType product)
{
    fire(m_beforeCopyBidModel, &ITarnBeforeCopyBidModelPlugin::onBeforeCopyBidModel, newBid, sourceBid, product);
}

// Takes the same arguments in the same order as `onAfterBuildJobModel`, so a plug-in can pair the
// two calls by `node`.
void TarnNewJobService::onBeforeBuildJobModel(VelaRecord node, VelaModel source, VelaModel newModel,
                                              TarnProductType product)
{
    fire(m_beforeBuildJobModel, &ITarnBeforeBuildJobModelPlugin::onBeforeBuildJobModel, node, source, newModel,
         product);
}

// `flag` carries the caller's default in and the decision out, separately for each table name
// asked about.
void TarnNewJobService::onQueryMatchDataFlag(VelaModel approved, QString tableName, bool& flag)
{
    fire(m_queryMatchDataFlag, &ITarnQueryMatchDataFlagPlugin::onQueryMatchDataFlag, approved, tableName, flag);
}
