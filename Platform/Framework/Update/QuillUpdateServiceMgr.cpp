#include "QuillUpdateServiceMgr.h"

#include "QuillPlainUpdateServices.h"

QuillUpdateServiceMgr::QuillUpdateServiceMgr(IQuillContextService* context, NimbPluginFacades* pluginFacades,
                                             IQuillDataProvider* provider)
    : m_context(context), m_pluginFacades(pluginFacades), m_provider(provider)
{}

IQuillUpdateService* QuillUpdateServiceMgr::getUpdateService()
{
    return getBidDataProvider() ? createBidUpdateService() : createJobUpdateService();
}

IQuillUpdateService* QuillUpdateServiceMgr::createJobUpdateService()
{
    return new QuillJobUpdateService(m_context, m_pluginFacades, *getJobDataProvider());
}

IQuillUpdateService* QuillUpdateServiceMgr::createBidUpdateService()
{
    return new QuillBidUpdateService(m_context, m_pluginFacades, *getBidDataProvider());
}

IQuillJobDataProvider* QuillUpdateServiceMgr::getJobDataProvider()
{
    return dynamic_cast<IQuillJobDataProvider*>(m_provider);
}

IQuillBidDataProvider* QuillUpdateServiceMgr::getBidDataProvider()
{
    return dynamic_cast<IQuillBidDataProvider*>(m_provider);
}
