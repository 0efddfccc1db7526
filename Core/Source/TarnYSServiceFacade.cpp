/*
 * Makes the budget-audit module's services, readers and data providers, passing on the context and
 * plug-in facades that this facade holds. Each call returns a new object, and the facade keeps no
 * pointer to it.
 */
#include "TarnYSServiceFacade.h"

#include "TarnYSBidDataProvider.h"
#include "TarnYSBidProjectReaderWriter.h"
#include "TarnYSBidService.h"
#include "TarnYSJobDataProvider.h"
#include "TarnYSJobProjectReaderWriter.h"
#include "TarnYSJobService.h"

IQuillJobService* TarnYSServiceFacade::createJobService(VelaRecord jobNode, IQuillService* owner)
{
    return new TarnYSJobService(this, m_context, owner, m_pluginFacades, std::move(jobNode));
}

IQuillJobProjectReader* TarnYSServiceFacade::createJobProjectReader()
{
    // The reader shares the facade's hook host instead of getting one of its own.
    return new TarnYSJobProjectReader(getNewJobService(), m_context, m_pluginFacades);
}

IQuillBidService* TarnYSServiceFacade::createBidService()
{
    // Unlike a job service, a bid service is made without an owner.
    return new TarnYSBidService(this, m_context, nullptr, m_pluginFacades);
}

IQuillBidProjectReader* TarnYSServiceFacade::createBidProjectReader()
{
    return new TarnYSBidProjectReader(this, getNewJobService(), m_context, m_pluginFacades);
}

IQuillJobDataProvider* TarnYSServiceFacade::createJobDataProvider(const QString& path, bool ownFolder, int jobID)
{
    // The provider works from its arguments alone and gets neither context nor plug-ins.
    return new TarnYSJobDataProvider(path, ownFolder, jobID);
}

IQuillBidDataProvider* TarnYSServiceFacade::createBidDataProvider()
{
    return new TarnYSBidDataProvider;
}
