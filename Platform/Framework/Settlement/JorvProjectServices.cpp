#include "JorvProjectServices.h"

#include "QuillShareTriggerUtils.h"

namespace {

/// What the bid sums, prices or tells its resources apart by.
const QStringList kWatchedFields = {pfnCode,         pfnDescription,   pfnSpec,           pfnUnit,
                                    pfnCostTypeID,   pfnRemark,        pfnQuantity,       pfnBudgetRate,
                                    pfnMarketRate,   pfnMarketAmount,  pfnBalance,        pfnBalanceAmount,
                                    pfnSupplyTypeID, pfnOSMQuantity,   pfnIsProvisional,  "JS_MarketRate",
                                    "JS_Amount",     "JS_BalanceRate", "JS_BalanceAmount"};

} // namespace

void JorvJobProjectService::setAfterExecute(const QString& command)
{
    QuillBaseJobProjectService::setAfterExecute(command);
    // A command that was rolled back has changed nothing here, but its triggers have been at the bid.
    if (m_bidIsUnchecked && !isInCommand())
        syncToBid();
}

void JorvJobProjectService::attachTriggers()
{
    // First, while the list still names the fields that the present triggers are on.
    resourceDetachEvents();
    initOberseverFields();
    initResTrigger();
    resourceAttachEvents();
}

void JorvJobProjectService::editBid(const std::function<void(const VelaRecord&)>& edit)
{
    if (IJorvBidProjectService* bid = settlementBid()) {
        m_bidIsUnchecked = true;
        bid->followJob([&] { edit(getBidNodeRecord()); });
    }
}

void JorvJobProjectService::syncToBid()
{
    editBid([this](const VelaRecord& node) {
        IJorvBidProjectService* bid = settlementBid();
        const bool withinContract = valueIfPresent(node, pfnJS_HTType).toInt() == kWithinContract;
        bid->syncQuillModelToBid({node, getProjModel(), QuillJobToBidType::Totals}, {}, {}, bid,
                                 bid->getBidResourceService());
        bid->syncJobResourceTableToBid(node.model(), getProjModel(), node.id(), withinContract,
                                       m_watchedFields.join(u','));
    });
    m_bidIsUnchecked = false;
}

void JorvJobProjectService::initOberseverFields()
{
    m_watchedFields = kWatchedFields;
}

void JorvJobProjectService::attachToWatchedFields(IVelaAfterUpdateFieldEvent* trigger)
{
    for (const QString& field : std::as_const(m_watchedFields))
        QuillShareTriggerUtils::attachAfterFieldUpdate(projModel(), dbnBusinessDB, ptnResource, field, trigger);
}

void JorvJobProjectService::detachFromWatchedFields(IVelaAfterUpdateFieldEvent* trigger)
{
    for (const QString& field : std::as_const(m_watchedFields))
        QuillShareTriggerUtils::detachAfterFieldUpdate(projModel(), dbnBusinessDB, ptnResource, field, trigger);
}

IJorvBidProjectService* JorvJobProjectService::settlementBid()
{
    return getBidNodeRecord() ? dynamic_cast<IJorvBidProjectService*>(getOwner()) : nullptr;
}
