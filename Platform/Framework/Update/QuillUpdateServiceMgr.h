#pragma once

#include "IQuillUpdateService.h"

class IQuillContextService;

/// Picks the upgrade service for a provider; by itself, those that carry a plain project into the current templates.
/// It borrows what it is given, and so do its services.
class QuillUpdateServiceMgr
{
public:
    QuillUpdateServiceMgr(IQuillContextService* context, NimbPluginFacades* pluginFacades,
                          IQuillDataProvider* provider);
    virtual ~QuillUpdateServiceMgr() = default;

    /// A new service, which the caller owns: the bid's or the unit's, as the provider is.
    virtual IQuillUpdateService* getUpdateService();

protected:
    virtual IQuillUpdateService* createJobUpdateService();
    virtual IQuillUpdateService* createBidUpdateService();
    /// Null when the provider is of the other kind.
    virtual IQuillJobDataProvider* getJobDataProvider();
    virtual IQuillBidDataProvider* getBidDataProvider();

    IQuillContextService* const m_context;
    NimbPluginFacades* const m_pluginFacades;
    IQuillDataProvider* const m_provider;
};
