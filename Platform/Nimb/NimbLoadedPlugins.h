#pragma once

#include "INimbService.h"

#include <memory>
#include <vector>

/// The plug-ins that a service got from the host's facades. They are unloaded and deleted in the order of their making.
class NimbLoadedPlugins
{
public:
    NimbLoadedPlugins() = default;
    ~NimbLoadedPlugins() { unload(); }
    Q_DISABLE_COPY_MOVE(NimbLoadedPlugins)

    /// Asks each facade for a plug-in and loads it at once. `facades` may be null.
    void load(const NimbPluginFacades* facades, INimbService* service)
    {
        if (!facades)
            return;
        forEachGrowing(*facades, [&](INimbServicePluginFacade* facade) {
            if (INimbServicePlugin* plugin = facade->createServicePlugin(service, nullptr)) {
                m_plugins.emplace_back(plugin);
                plugin->load();
            }
        });
    }

    void unload()
    {
        for (auto& plugin : m_plugins) {
            plugin->unload();
            plugin.reset();
        }
        m_plugins.clear();
    }

private:
    std::vector<std::unique_ptr<INimbServicePlugin>> m_plugins;
};
