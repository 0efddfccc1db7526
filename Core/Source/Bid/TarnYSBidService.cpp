/*
 * Chooses the concrete classes behind the budget audit's bid project by naming each to an
 * inherited ensure helper.
 */
#include "TarnYSBidService.h"

#include "TarnYSBidPreviewService.h"
#include "TarnYSBidProjectService.h"

IQuillBidCostService* TarnYSBidServiceContainer::getBidCostService()
{
    return ensureCostService<TarnYSBidCostService>();
}

IQuillBidPreviewService* TarnYSBidServiceContainer::getBidPreviewService()
{
    return ensurePreviewService<TarnYSBidPreviewService>();
}

IQuillBidProjectService* TarnYSBidService::getBidProjectService()
{
    return ensureProjectService<TarnYSBidProjectService>();
}

IQuillBidServiceContioner* TarnYSBidService::getBidServiceContainer()
{
    return ensureContainer<TarnYSBidServiceContainer>();
}

ITarnYSBidServiceContainer* TarnYSBidService::getYSBidServiceContainer()
{
    // The base getter returns the plain interface, so the audit one needs a cast, which gives null
    // if an override supplies a container without that interface.
    return dynamic_cast<ITarnYSBidServiceContainer*>(getBidServiceContainer());
}

ITarnYSBidProjectService* TarnYSBidService::getYSBidProjectService()
{
    return dynamic_cast<ITarnYSBidProjectService*>(getBidProjectService());
}
