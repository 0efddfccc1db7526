#include "TarnJSBidProjectService.h"

#include "TarnJSBidSyncUtils.h"
#include "TarnJSFuncDataService.h"
#include "TarnProjectServicePlugins.h"

IQuillFuncDataService* TarnJSBidProjectService::getFuncDataService()
{
    return ensureSubService<TarnJSFuncDataService>(m_funcDataService, m_regionFacade, this);
}

IQuillProjectServicePlugin* TarnJSBidProjectService::createServicePlugin()
{
    return setServicePlugin(std::make_unique<TarnJSBidProjectServicePlugin>(m_regionFacade));
}

void TarnJSBidProjectService::syncQuillModelToBid(const QuillSyncJobResToBidParam& param, const QString& optionFields,
                                                  const QString& summaryFields, IQuillBidProjectService*,
                                                  IQuillBidResourceService*)
{
    TarnBidSyncUtils::syncTarnModelToBidWithoutBidService(param.node, param.unit, optionFields, summaryFields,
                                                          param.type, TarnProductType::Settlement);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): fixed signature
void TarnJSBidProjectService::syncJobResourceTableToBid(VelaModel bid, VelaModel unit, int nodeID, bool withinContract,
                                                        const QString& fields)
{
    if (const VelaRecord node = businessTable(bid, ptnBidNode).findByID(nodeID))
        TarnJSBidSyncUtils::syncTarnJSModelResTblToBid(node, unit, fields, {}, withinContract);
}

ITarnJSBidProjectServicePlugin* TarnJSBidProjectService::getJSBidProjectServicePlugin()
{
    return pluginAs<ITarnJSBidProjectServicePlugin>();
}

void TarnJSBidProjectService::innerDataProvider(IQuillJobService* job, const QString& sourceFile, int nodeID, int)
{
    JorvBidProjectService::innerDataProvider(job, sourceFile, nodeID, kNoSourceNode);
    storeJobClassificationHash(job);
}
