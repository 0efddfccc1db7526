/*
 * Wires up the two base containers and gives the unit container's getters their default classes,
 * which a module can replace by overriding them.
 */
#include "QuillServiceContainer.h"

// The bid service is not kept, because the services made here are built on the project service
// alone.
QuillBaseBidServiceContioner::QuillBaseBidServiceContioner(IQuillBidService*, IQuillBidProjectService* project,
                                                           INimbBizServiveRegionPluginFacade* regionFacade)
    : m_project(project), m_regionFacade(regionFacade), m_projectInfo(project)
{}

QuillBaseJobServiceContainer::QuillBaseJobServiceContainer(IQuillJobService* service, IQuillJobProjectService* project,
                                                           INimbBizServiveRegionPluginFacade* regionFacade)
    : m_service(service), m_project(project), m_regionFacade(regionFacade)
{}

IQuillBatchReplaceService* QuillBaseJobServiceContainer::getBatchReplaceService()
{
    return ensureBatchReplaceService<QuillBatchReplaceService>();
}

IQuillJobPreviewService* QuillBaseJobServiceContainer::getJobPreviewService()
{
    return ensurePreviewService<QuillJobPreviewService>();
}
