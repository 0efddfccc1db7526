#include "QuillServiceFacade.h"

#include "QuillBaseJobProjectReader.h"
#include "QuillBidDataProvider.h"
#include "QuillBidProjectReader.h"
#include "QuillJobDataProvider.h"
#include "QuillProjectWriter.h"

QuillBaseServiceFacade::QuillBaseServiceFacade(IQuillContextService* context, NimbPluginFacades* pluginFacades)
    : m_context(context), m_pluginFacades(pluginFacades)
{}

IQuillNewBidWizardService* QuillBaseServiceFacade::createNewBidWizardService(NimbPluginFacades*)
{
    return nullptr;
}

IQuillNewJobWizardService* QuillBaseServiceFacade::createNewJobWizardService(NimbPluginFacades*)
{
    return nullptr;
}

IQuillJobService* QuillBaseServiceFacade::createJobService(VelaRecord, IQuillService*)
{
    return nullptr;
}

IQuillJobProjectReader* QuillBaseServiceFacade::createJobProjectReader()
{
    return new QuillBaseJobProjectReader(m_context, m_pluginFacades);
}

IQuillJobProjectWriter* QuillBaseServiceFacade::createJobProjectWriter()
{
    return new QuillJobProjectWriter;
}

IQuillBidService* QuillBaseServiceFacade::createBidService()
{
    return nullptr;
}

IQuillBidProjectReader* QuillBaseServiceFacade::createBidProjectReader()
{
    return new QuillBidProjectReader(m_context, m_pluginFacades);
}

IQuillBidProjectWriter* QuillBaseServiceFacade::createBidProjectWriter()
{
    return new QuillBidProjectWriter;
}

IQuillJobDataProvider* QuillBaseServiceFacade::createJobDataProvider(const QString& path, bool ownFolder, int jobID)
{
    return new QuillJobDataProvider(path, ownFolder, jobID);
}

IQuillBidDataProvider* QuillBaseServiceFacade::createBidDataProvider()
{
    return new QuillBidDataProvider;
}
