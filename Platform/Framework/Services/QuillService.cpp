/*
 * Opens and closes bids and units. Opening makes the project service, hands it the provider and
 * models, and loads the host's plug-ins last; closing goes the other way, from plug-ins through
 * the container to the project service.
 */
#include "QuillService.h"

QuillService::QuillService(IQuillServiceFacade* facade, IQuillContextService* context, IQuillService* owner,
                           NimbPluginFacades* pluginFacades)
    : m_facade(facade), m_context(context), m_owner(owner), m_pluginFacades(pluginFacades)
{}

void QuillService::loadPlugin()
{
    freePlugin();
    m_plugins.load(m_pluginFacades, this);
}

void QuillService::freePlugin()
{
    m_plugins.unload();
}

INimbBizServiveRegionPluginFacade* QuillService::regionFacade() const
{
    // A null list becomes an empty temporary, which the range-for keeps alive, so the loop ends at
    // once and null is returned.
    for (INimbServicePluginFacade* facade : m_pluginFacades ? *m_pluginFacades : NimbPluginFacades()) {
        if (auto* region = dynamic_cast<INimbBizServiveRegionPluginFacade*>(facade))
            return region;
    }
    return nullptr;
}

QuillBaseBidService::~QuillBaseBidService()
{
    close();
}

void QuillBaseBidService::open(IQuillBidDataProvider* provider, VelaModel bid, VelaModel funcData,
                               const QString& localFilePath, QuillOpenOptions options)
{
    // Wrapped before anything can throw, so that an owned provider is deleted even if opening
    // fails.
    QuillProviderPtr<IQuillBidDataProvider> held(provider, {options.ownsProvider});
    // Called for its side effect: it has to fill m_project, which the next line dereferences.
    getBidProjectService();
    m_project->open(std::move(held), std::move(bid), std::move(funcData), localFilePath, options.isNewProject);
    loadPlugin();
}

void QuillBaseBidService::close()
{
    freePlugin();
    // The container was built with a bare pointer to the project service, so it goes before that
    // is closed.
    m_container.reset();
    if (m_project)
        m_project->close();
}

QuillBaseJobService::QuillBaseJobService(IQuillServiceFacade* facade, IQuillContextService* context,
                                         IQuillService* owner, NimbPluginFacades* pluginFacades, VelaRecord node)
    : QuillService(facade, context, owner, pluginFacades), m_node(std::move(node))
{}

QuillBaseJobService::~QuillBaseJobService()
{
    close();
}

void QuillBaseJobService::open(IQuillJobDataProvider* provider, VelaModel unit, const QString& localFilePath,
                               QuillOpenOptions options)
{
    QuillProviderPtr<IQuillJobDataProvider> held(provider, {options.ownsProvider});
    getJobProjectService();
    m_project->open(std::move(held), std::move(unit), localFilePath, options.isNewProject);
    getJobServiceContainer()->createJobServiceTrigger()->attachTriggers();
    loadPlugin();
}

void QuillBaseJobService::close()
{
    freePlugin();
    // The trigger goes while the container is still whole, since its change handler asks the
    // container for the preview service.
    if (m_container)
        m_container->detachTrigger();
    m_container.reset();
    if (m_project)
        m_project->close();
}
