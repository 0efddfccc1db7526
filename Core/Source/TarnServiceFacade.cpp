/*
 * Creates each module facade on first request and returns the same one from then on. The
 * `pluginFacades` of that first call is the one that counts; a later call with another pointer
 * does not change the facade.
 */
#include "TarnServiceFacade.h"

#include "TarnBEServiceFacade.h"
#include "TarnJSServiceFacade.h"
#include "TarnYSServiceFacade.h"

TarnServiceFacade::~TarnServiceFacade()
{
    // Outside plug-ins are unloaded in this order.
    m_budget.reset();
    // Without these resets, members would go in reverse order of declaration: estimate,
    // settlement, budget.
    m_settlement.reset();
    m_estimate.reset();
}

ITarnYSServiceFacade* TarnServiceFacade::getYSServiceFacade(NimbPluginFacades* pluginFacades)
{
    if (!m_budget)
        m_budget = std::make_unique<TarnYSServiceFacade>(m_context, pluginFacades);
    return m_budget.get();
}

ITarnJSServiceFacade* TarnServiceFacade::getJSServiceFacade(NimbPluginFacades* pluginFacades)
{
    if (!m_settlement)
        m_settlement = std::make_unique<TarnJSServiceFacade>(m_context, pluginFacades);
    return m_settlement.get();
}

ITarnBEServiceFacade* TarnServiceFacade::getBEServiceFacade(NimbPluginFacades* pluginFacades)
{
    if (!m_estimate)
        m_estimate = std::make_unique<TarnBEServiceFacade>(m_context, pluginFacades);
    return m_estimate.get();
}
