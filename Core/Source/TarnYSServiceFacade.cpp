#include "TarnYSServiceFacade.h"

#include "TarnYSBidDataProvider.h"
#include "TarnYSBidProjectReaderWriter.h"
#include "TarnYSJobDataProvider.h"
#include "TarnYSJobProjectReaderWriter.h"

TarnNewJobService* TarnYSServiceFacade::getNewJobService()
{
    if (!m_hookHost)
        m_hookHost = std::make_unique<TarnNewJobService>(this, m_context, m_pluginFacades);
    return m_hookHost.get();
}

IQuillJobProjectReader* TarnYSServiceFacade::createJobProjectReader()
{
    return new TarnYSJobProjectReader(getNewJobService(), m_context, m_pluginFacades);
}

IQuillBidProjectReader* TarnYSServiceFacade::createBidProjectReader()
{
    return new TarnYSBidProjectReader(this, getNewJobService(), m_context, m_pluginFacades);
}

IQuillJobDataProvider* TarnYSServiceFacade::createJobDataProvider(const QString& path, bool ownFolder, int jobID)
{
    return new TarnYSJobDataProvider(path, ownFolder, jobID);
}

IQuillBidDataProvider* TarnYSServiceFacade::createBidDataProvider()
{
    return new TarnYSBidDataProvider;
}
