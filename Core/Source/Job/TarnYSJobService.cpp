/*
 * Puts the budget audit's own services in place of the framework's: the job service creates its
 * project service and container on request, and the container does the same for batch replacement,
 * preview and trigger.
 */
#include "TarnYSJobService.h"

#include "TarnServiceTriggers.h"
#include "TarnYSBatchReplaceService.h"
#include "TarnYSJobProjectService.h"

TarnYSJobPreviewService::TarnYSJobPreviewService(IQuillJobProjectService* job) : QuillJobPreviewService(job)
{
    // Assigned in the body because the member is inherited and cannot stand in the initialiser
    // list.
    m_previewFile = std::make_unique<TarnBuilderPreviewFile>();
}

QuillJobServiceTrigger* TarnYSJobServiceContainer::createJobServiceTrigger()
{
    return replaceTrigger<TarnJobServiceTrigger>();
}

IQuillBatchReplaceService* TarnYSJobServiceContainer::getBatchReplaceService()
{
    return ensureBatchReplaceService<TarnYSBatchReplaceService>();
}

IQuillJobPreviewService* TarnYSJobServiceContainer::getJobPreviewService()
{
    return ensurePreviewService<TarnYSJobPreviewService>();
}

IQuillJobProjectService* TarnYSJobService::getJobProjectService()
{
    return ensureProjectService<TarnYSJobProjectService>();
}

IQuillJobServiceContainer* TarnYSJobService::getJobServiceContainer()
{
    return ensureContainer<TarnYSJobServiceContainer>();
}

ITarnYSJobProjectService* TarnYSJobService::getYSJobProjectService()
{
    // Goes through the virtual getter, so a derived service's own project service is found; null
    // if that lacks the interface.
    return dynamic_cast<ITarnYSJobProjectService*>(getJobProjectService());
}
