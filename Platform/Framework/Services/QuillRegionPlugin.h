#pragma once

#include "IQuillProjectService.h"

#include <memory>

/// The plug-in that the region's library made for one service, if it made one.
class QuillRegionPlugin
{
public:
    QuillRegionPlugin() = default;
    ~QuillRegionPlugin() { unload(); }
    Q_DISABLE_COPY_MOVE(QuillRegionPlugin)

    /// `facade` may be null.
    void load(INimbBizServiveRegionPluginFacade* facade, INimbService* service)
    {
        unload();
        m_plugin.reset(facade ? facade->createServicePlugin(service, service->getNimbOwner()) : nullptr);
        if (m_plugin)
            m_plugin->load();
    }

    void unload()
    {
        if (const auto plugin = std::move(m_plugin))
            plugin->unload();
    }

    template <typename Interface>
    Interface* as() const
    {
        return dynamic_cast<Interface*>(m_plugin.get());
    }

private:
    std::unique_ptr<INimbServicePlugin> m_plugin;
};

/// The base of a project service's own plug-in. That is always there, and passes each question on to the region's
/// plug-in when this implements the question's interface.
class QuillProjectServicePlugin : public virtual IQuillProjectServicePlugin
{
public:
    explicit QuillProjectServicePlugin(INimbBizServiveRegionPluginFacade* regionFacade) : m_facade(regionFacade) {}

    void doRegisterRegionPlugin(IQuillProjectService* service) { m_region.load(m_facade, service); }
    void unRegisterRegionPlugin() { m_region.unload(); }

protected:
    QuillRegionPlugin m_region;

private:
    INimbBizServiveRegionPluginFacade* m_facade;
};

/// The base of the smaller services of a project.
class QuillSubService : public INimbService
{
public:
    explicit QuillSubService(IQuillProjectService* project) : m_project(project) {}

    INimbService* getNimbProjectService() override { return m_project; }
    INimbService* getNimbOwner() override { return m_project; }

    void LoadServicePlugin(INimbBizServiveRegionPluginFacade* regionFacade)
    {
        m_regionFacade = regionFacade;
        m_region.load(regionFacade, this);
    }

protected:
    IQuillProjectService* const m_project;
    INimbBizServiveRegionPluginFacade* m_regionFacade = nullptr;
    QuillRegionPlugin m_region;
};

/// Fills an empty slot with a new `Service` that has the region's plug-in. Returns what the slot holds.
template <typename Service, typename Slot, typename... Args>
Slot* ensureSubService(std::unique_ptr<Slot>& slot, INimbBizServiveRegionPluginFacade* regionFacade, Args... args)
{
    if (!slot) {
        slot = std::make_unique<Service>(args...);
        slot->LoadServicePlugin(regionFacade);
    }
    return slot.get();
}
