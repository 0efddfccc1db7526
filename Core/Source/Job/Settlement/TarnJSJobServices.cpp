/*
 * Creates the settlement project services and containers on demand through the ensure helpers, and
 * ties the contract amount trigger to the lifetime of the job service trigger.
 */
#include "TarnJSJobServices.h"

#include "TarnJSHTNJobProjectService.h"
#include "TarnJSHTWJobProjectService.h"

// The cast is to a reference, so a job that is not an IJorvJobProjectService throws std::bad_cast
// before anything is attached.
TarnJSHTNJobServiceTrigger::TarnJSHTNJobServiceTrigger(IQuillJobProjectService* job, IQuillProjectService* owner,
                                                       IQuillJobServiceContainer* container)
    : JorvHTNJobSeriverTrigger(job, owner, container), m_contractAmount(&dynamic_cast<IJorvJobProjectService&>(*job))
{
    m_contractAmount.attach();
}

// Runs before the member and the base are destroyed, so the model is not left with a pointer to a
// dead trigger.
TarnJSHTNJobServiceTrigger::~TarnJSHTNJobServiceTrigger()
{
    m_contractAmount.detach();
}

IQuillJobProjectService* TarnJSHTNJobService::getJobProjectService()
{
    return ensureProjectService<TarnJSHTNJobProjectService>();
}

IQuillJobServiceContainer* TarnJSHTNJobService::getJobServiceContainer()
{
    return ensureContainer<TarnJSHTNJobServiceContainer>();
}

ITarnJSHTNJobProjectService* TarnJSHTNJobService::getHTNJobProjectService()
{
    return dynamic_cast<ITarnJSHTNJobProjectService*>(getJobProjectService());
}

IQuillJobProjectService* TarnJSHTWJobService::getJobProjectService()
{
    return ensureProjectService<TarnJSHTWJobProjectService>();
}

IQuillJobServiceContainer* TarnJSHTWJobService::getJobServiceContainer()
{
    return ensureContainer<TarnJSHTWJobServiceContainer>();
}

ITarnJSHTWJobProjectService* TarnJSHTWJobService::getHTWJobProjectService()
{
    return dynamic_cast<ITarnJSHTWJobProjectService*>(getJobProjectService());
}
