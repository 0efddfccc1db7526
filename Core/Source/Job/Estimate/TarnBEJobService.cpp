/*
 * Supplies the estimate audit's unit with its own project service, container and plugin, by naming
 * the concrete types to helpers inherited from the budget audit's classes.
 */
#include "TarnBEJobService.h"

#include "TarnProjectServicePlugins.h"

void TarnBEJobProjectService::createServicePlugin()
{
    setServicePlugin(std::make_unique<TarnBEJobProjectServicePlugin>(m_regionFacade));
}

ITarnBEJobProjectServicePlugin* TarnBEJobProjectService::getBEJobProjectServicePlugin()
{
    return pluginAs<ITarnBEJobProjectServicePlugin>();
}

IQuillJobProjectService* TarnBEJobService::getJobProjectService()
{
    return ensureProjectService<TarnBEJobProjectService>();
}

IQuillJobServiceContainer* TarnBEJobService::getJobServiceContainer()
{
    return ensureContainer<TarnBEJobServiceContainer>();
}

ITarnBEJobProjectService* TarnBEJobService::getBEJobProjectService()
{
    // Null if an override of getJobProjectService() returns a service without this interface.
    return dynamic_cast<ITarnBEJobProjectService*>(getJobProjectService());
}
