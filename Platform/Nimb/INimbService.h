#pragma once

#include "NimbList.h"

/// Something that outside plug-ins can attach themselves to; they find out what it is by a dynamic cast.
class INimbService
{
public:
    virtual ~INimbService() = default;
    virtual INimbService* getNimbProjectService() = 0;
    virtual INimbService* getNimbOwner() = 0;
};

class INimbServicePlugin
{
public:
    virtual ~INimbServicePlugin() = default;
    virtual void load() = 0;
    virtual void unload() = 0;
};

/// The host's handle on one outside plug-in library.
class INimbServicePluginFacade
{
public:
    virtual ~INimbServicePluginFacade() = default;
    /// A new plug-in for the service, owned by the caller; null when the library has none for it.
    virtual INimbServicePlugin* createServicePlugin(INimbService* service, INimbService* owner) = 0;
};

using NimbPluginFacades = NimbList<INimbServicePluginFacade*>;
