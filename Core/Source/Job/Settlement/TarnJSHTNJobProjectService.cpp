/*
 * Keeps two triggers attached to the resource data of a settlement unit: one for fields of the
 * audit table, one for the watched business fields. Attaching creates the triggers if needed and
 * registers them; detaching unregisters and then destroys them, so the pair can be run again. The
 * event lists are given raw pointers, which is why the order within each step matters.
 */
#include "TarnJSHTNJobProjectService.h"

#include "QuillShareTriggerUtils.h"
#include "TarnAuditingDBUtils.h"
#include "TarnProjectServicePlugins.h"

namespace {

// clang-format off
const QStringList kWatchedFields = {
    pfn_SS_ResID, pfn_SS_Code, pfn_SS_Description, pfn_SS_Spec, pfn_SS_Unit, pfn_SS_CostTypeID,
    pfn_SS_JS_AdjustQuantity, pfn_SS_MarketRate, pfn_SS_Balance, pfn_SS_BalanceAmount, pfn_SS_BalanceQuantity,
    pfn_SS_IsProvisional, pfn_SS_MarketAmount, pfn_SS_BudgetRate, pfn_SS_SupplyTypeID, pfn_SS_SaveCostRatio,
    pfn_SS_JS_BasePeriodRateFloatingRate, pfn_SS_JS_B, pfn_SS_JS_Ft, pfn_SS_JS_F0, pfn_SS_JS_MarketRateSource,
    pfn_SS_JS_BalanceRate, pfn_SS_JS_BalanceAmount, pfn_SS_JS_MarketRate, pfn_SS_JS_Amount, pfn_SS_JS_BasePeriodRate,
    pfn_SS_JS_RiskScopeHigh, pfn_SS_JS_RiskScopelow, pfn_SS_BalanceStyle, pfn_SS_OSMQuantity,
    pfn_SS_JS_AdjustMarketRate, pfn_SS_JS_RiskScopeRange, pfn_SS_JS_JC_CostSet, pfn_SS_JS_TaxRatio,
    pfn_SS_JS_MarketTaxRate, pfn_SS_Quantity, pfnJS_ContractQuantity, pfnJS_ContractRate, pfnJS_ContractAmount,
    pfnJS_ContractTaxRatio, pfnJS_ContractMarketTaxRate, pfnJS_ContractMarketTaxAmount, pfnJS_ContractPSCostRatio,
    pfnAuditingDeltaRemark,
};
// clang-format on
const QStringList kWatchedVATFields = {pfn_SS_JS_VATResFactor, pfn_SS_InputVATAmount, pfn_SS_JS_VATResFactorAmount};

} // namespace

TarnJSHTNJobProjectService::~TarnJSHTNJobProjectService()
{
    // The triggers hold a pointer to this object and have to be unregistered while it still
    // exists. Called from a destructor, this runs the version of this class, even for an object of
    // a derived one.
    resourceDetachEvents();
}

void TarnJSHTNJobProjectService::createServicePlugin()
{
    setServicePlugin(std::make_unique<TarnJSHTNJobProjectServicePlugin>(m_regionFacade));
}

ITarnJSHTNJobProjectServicePlugin* TarnJSHTNJobProjectService::getHTNJobProjectServicePlugin()
{
    return pluginAs<ITarnJSHTNJobProjectServicePlugin>();
}

void TarnJSHTNJobProjectService::initOberseverFields()
{
    JorvHTNJobProjectService::initOberseverFields();
    // Adds to the fields that the base has just set up, so the base call comes first.
    watchAlso(kWatchedFields, kWatchedVATFields);
}

void TarnJSHTNJobProjectService::initResTrigger()
{
    m_auditTrigger = std::make_unique<TarnJSResourceServiceAfterAuditiResFieldUpdate>(this);
    m_businessTrigger = std::make_unique<TarnJSResourceServiceAfterResFieldUpdate>(this);
}

void TarnJSHTNJobProjectService::resourceAttachEvents()
{
    // Detaching has destroyed them.
    if (!m_businessTrigger)
        initResTrigger();
    // The list is kept so that detaching covers exactly the fields that were attached, even if the
    // table's fields have changed since.
    m_htFields = TarnAuditingDBHTUtils::getHTFields(auditingTable(projModel(), ptnResource));
    for (const QString& field : std::as_const(m_htFields))
        QuillShareTriggerUtils::attachAfterFieldUpdate(projModel(), dbnAuditingDB, ptnResource, field,
                                                       m_auditTrigger.get());
    attachToWatchedFields(m_businessTrigger.get());
}

void TarnJSHTNJobProjectService::resourceDetachEvents()
{
    // Taking the list out leaves it empty, so a second detach finds no audit fields to work on.
    // The trigger may be destroyed only after this loop, which still needs its address.
    for (const QString& field : std::exchange(m_htFields, {}))
        QuillShareTriggerUtils::detachAfterFieldUpdate(projModel(), dbnAuditingDB, ptnResource, field,
                                                       m_auditTrigger.get());
    m_auditTrigger.reset();
    detachFromWatchedFields(m_businessTrigger.get());
    m_businessTrigger.reset();
}
