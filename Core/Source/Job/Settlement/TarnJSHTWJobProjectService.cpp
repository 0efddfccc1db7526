/*
 * Keeps the bid's resources in step with those of a unit by hanging four triggers on the unit's
 * resource table: insert, delete, change of a watched field, and change of a quantity field.
 * initOberseverFields() extends the list of watched fields, initResTrigger() creates the triggers,
 * and the attach and detach methods register and unregister them. The model is handed raw pointers
 * while this object owns the triggers, so they must be detached before they are destroyed.
 */
#include "TarnJSHTWJobProjectService.h"

#include "QuillShareTriggerUtils.h"
#include "TarnJSResourceTriggers.h"
#include "TarnProjectServicePlugins.h"

namespace {

using Triggers = QuillShareTriggerUtils;

// clang-format off
const QStringList kWatchedFields = {
    pfn_SS_ResID, pfn_SS_Code, pfn_SS_Description, pfn_SS_Spec, pfn_SS_Unit, pfn_SS_CostTypeID, pfn_SS_Quantity,
    pfn_SS_MarketRate, pfn_SS_Balance, pfn_SS_BalanceAmount, pfn_SS_BalanceQuantity, pfn_SS_IsProvisional,
    pfn_SS_MarketAmount, pfn_SS_BudgetRate, pfn_SS_SupplyTypeID, pfn_SS_SaveCostRatio,
    pfn_SS_JS_BasePeriodRateFloatingRate, pfn_SS_JS_B, pfn_SS_JS_Ft, pfn_SS_JS_F0, pfn_SS_JS_MarketRateSource,
    pfn_SS_JS_BalanceRate, pfn_SS_JS_BalanceAmount, pfn_SS_JS_MarketRate, pfn_SS_JS_Amount, pfn_SS_JS_BasePeriodRate,
    pfn_SS_JS_RiskScopeHigh, pfn_SS_JS_RiskScopelow, pfn_SS_BalanceStyle, pfn_SS_OSMQuantity,
    pfn_SS_JS_AdjustMarketRate, pfn_SS_JS_JC_CostSet, pfn_SS_JS_RiskScopeRange, pfnAuditingDeltaRemark,
};
// clang-format on
const QStringList kWatchedVATFields = {pfn_SS_VATResFactor, pfn_SS_InputVATAmount, pfn_SS_JS_VATResFactor,
                                       pfn_SS_JS_VATResFactorAmount};
// These belong to a trigger of their own, apart from the _SS_ quantities in the watched list,
// which go to the field trigger.
const QStringList kQuantityFields = {pfnQuantity, pfnOSMQuantity};

} // namespace

// The triggers are registered by raw pointer, so the registrations have to go before the owning
// pointers do.
TarnJSHTWJobProjectService::~TarnJSHTWJobProjectService()
{
    resourceDetachEvents();
}

void TarnJSHTWJobProjectService::createServicePlugin()
{
    setServicePlugin(std::make_unique<TarnJSHTWJobProjectServicePlugin>(m_regionFacade));
}

ITarnJSHTWJobProjectServicePlugin* TarnJSHTWJobProjectService::getHTWJobProjectServicePlugin()
{
    return pluginAs<ITarnJSHTWJobProjectServicePlugin>();
}

// The base runs first and the module's own fields are appended to its list. The VAT fields are
// passed apart because watchAlso() adds them under one VAT mode alone.
void TarnJSHTWJobProjectService::initOberseverFields()
{
    JorvHTWJobProjectService::initOberseverFields();
    watchAlso(kWatchedFields, kWatchedVATFields);
}

void TarnJSHTWJobProjectService::initResTrigger()
{
    m_insertTrigger = std::make_unique<TarnJSHTWResourceServiceAfterInsertResRecord>(this);
    m_deleteTrigger = std::make_unique<TarnJSHTWResourceServiceAfterDeleteResRecord>(this);
    m_fieldTrigger = std::make_unique<TarnJSHTWResourceServiceAfterResFieldUpdate>(this);
    m_quantityTrigger = std::make_unique<QuillResOSMQuantityAfterFieldUpdate>(this);
}

// The four triggers are created together and destroyed together, so testing the field trigger
// answers for all of them. This lets a unit be detached and attached again, with new trigger
// objects each time.
void TarnJSHTWJobProjectService::resourceAttachEvents()
{
    // Detaching has destroyed them.
    if (!m_fieldTrigger)
        initResTrigger();
    Triggers::attachAfterInsertRecord(projModel(), dbnBusinessDB, ptnResource, m_insertTrigger.get());
    Triggers::attachAfterDeleteRecord(projModel(), dbnBusinessDB, ptnResource, m_deleteTrigger.get());
    attachToWatchedFields(m_fieldTrigger.get());
    for (const QString& field : kQuantityFields)
        Triggers::attachAfterFieldUpdate(projModel(), dbnBusinessDB, ptnResource, field, m_quantityTrigger.get());
}

void TarnJSHTWJobProjectService::resourceDetachEvents()
{
    Triggers::detachAfterInsertRecord(projModel(), dbnBusinessDB, ptnResource, m_insertTrigger.get());
    Triggers::detachAfterDeleteRecord(projModel(), dbnBusinessDB, ptnResource, m_deleteTrigger.get());
    detachFromWatchedFields(m_fieldTrigger.get());
    for (const QString& field : kQuantityFields)
        Triggers::detachAfterFieldUpdate(projModel(), dbnBusinessDB, ptnResource, field, m_quantityTrigger.get());

    // Resetting comes last, since the calls above need the very pointers that were registered. The
    // null field trigger is also what tells resourceAttachEvents() to create a new set.
    m_insertTrigger.reset();
    m_deleteTrigger.reset();
    m_fieldTrigger.reset();
    m_quantityTrigger.reset();
}
