/*
 * Supplies the budget audit's own function data service and plug-in to the shared audit project
 * service, and clears basis data that the opened unit does not offer.
 */
#include "TarnYSJobProjectService.h"

#include "TarnBasisfileUtils.h"
#include "TarnProjectServicePlugins.h"
#include "TarnYSFuncDataService.h"

IQuillFuncDataService* TarnYSJobProjectService::getFuncDataService()
{
    return ensureSubService<TarnYSFuncDataService>(m_funcDataService, m_regionFacade, this);
}

void TarnYSJobProjectService::createServicePlugin()
{
    setServicePlugin(std::make_unique<TarnYSJobProjectServicePlugin>(m_regionFacade));
}

ITarnYSJobProjectServicePlugin* TarnYSJobProjectService::getYSJobProjectServicePlugin()
{
    return pluginAs<ITarnYSJobProjectServicePlugin>();
}

void TarnYSJobProjectService::doAfterOpenModel()
{
    // The shared opening work comes first; the basis step then uses the provider and model of the
    // opened unit.
    TarnAuditJobProjectService::doAfterOpenModel();
    TarnBasisfileUtils::clearBasisUnlessOffered(getJobProvider()->getVelaFilesPath(), getProjModel());
}
