/*
 * Creates the services, readers and data providers of the estimate audit, passing on the facade's
 * context and plugin facades to those that take them. Each call returns a new object by raw
 * pointer and keeps no reference to it here.
 */
#include "TarnBEServiceFacade.h"

#include "TarnBEBidProjectReader.h"
#include "TarnBEBidService.h"
#include "TarnBEJobProjectReader.h"
#include "TarnBEJobService.h"

IQuillJobService* TarnBEServiceFacade::createJobService(VelaRecord jobNode, IQuillService* owner)
{
    return new TarnBEJobService(this, m_context, owner, m_pluginFacades, std::move(jobNode));
}

IQuillJobProjectReader* TarnBEServiceFacade::createJobProjectReader()
{
    return new TarnBEJobProjectReader(getNewJobService(), m_context, m_pluginFacades);
}

IQuillBidService* TarnBEServiceFacade::createBidService()
{
    // The null stands where a unit's service receives its owner.
    return new TarnBEBidService(this, m_context, nullptr, m_pluginFacades);
}

IQuillBidProjectReader* TarnBEServiceFacade::createBidProjectReader()
{
    return new TarnBEBidProjectReader(this, getNewJobService(), m_context, m_pluginFacades);
}

IQuillJobDataProvider* TarnBEServiceFacade::createJobDataProvider(const QString& path, bool ownFolder, int jobID)
{
    return new TarnBEJobDataProvider(path, ownFolder, jobID);
}

IQuillBidDataProvider* TarnBEServiceFacade::createBidDataProvider()
{
    return new TarnBEBidDataProvider;
}
