#pragma once

#include "ITarnServiceFacade.h"
#include "TarnNewJobService.h"

/// A product's facade as that of an audit module. All its readers and builders share one hook host, so they must not
/// outlive it.
template <typename Base, typename Interface>
class TarnModuleFacade : public Base, public virtual Interface
{
public:
    using Base::Base;

    /// Made, and offered to the host's plug-ins, at the first call.
    TarnNewJobService* getNewJobService()
    {
        if (!m_hookHost)
            m_hookHost = std::make_unique<TarnNewJobService>(this, this->m_context, this->m_pluginFacades);
        return m_hookHost.get();
    }

private:
    std::unique_ptr<TarnNewJobService> m_hookHost;
};
