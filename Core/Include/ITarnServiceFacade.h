#pragma once

#include "IQuillServiceFacade.h"

class ITarnYSServiceFacade : public virtual IQuillServiceFacade
{};

class ITarnJSServiceFacade : public virtual IQuillServiceFacade
{
public:
    /// A new outside-contract unit, owned by the caller, whose model is an audit of the source's.
    virtual IQuillJobService* newHTWJobServiceFromJob(IQuillJobService* source) = 0;
};

class ITarnBEServiceFacade : public virtual IQuillServiceFacade
{};

/// The layer's root object. It creates nothing itself, and owns the module facades that it hands out. Each is made at
/// the first request and keeps the plug-in list (which may be null) of that request.
class ITarnServiceFacade : public virtual IQuillServiceFacade
{
public:
    virtual ITarnYSServiceFacade* getYSServiceFacade(NimbPluginFacades* pluginFacades) = 0;
    virtual ITarnJSServiceFacade* getJSServiceFacade(NimbPluginFacades* pluginFacades) = 0;
    virtual ITarnBEServiceFacade* getBEServiceFacade(NimbPluginFacades* pluginFacades) = 0;
};
