#include "TarnBEBidService.h"

#include "TarnBEBidProjectService.h"

QString TarnBEBidCostService::getBidCostAnalysisVelaFilePath()
{
    return regionalTemplateOrDefault(withSlashes(QStringLiteral("Bid\\bidCost.VELA")));
}

IQuillBidCostService* TarnBEBidServiceContainer::getBidCostService()
{
    return ensureCostService<TarnBEBidCostService>();
}

IQuillBidPreviewService* TarnBEBidServiceContainer::getBidPreviewService()
{
    return ensurePreviewService<TarnBEBidPreviewService>();
}

IQuillBidProjectService* TarnBEBidService::getBidProjectService()
{
    return ensureProjectService<TarnBEBidProjectService>();
}

IQuillBidServiceContioner* TarnBEBidService::getBidServiceContainer()
{
    return ensureContainer<TarnBEBidServiceContainer>();
}

ITarnBEBidServiceContainer* TarnBEBidService::getBEBidServiceContainer()
{
    return dynamic_cast<ITarnBEBidServiceContainer*>(getBidServiceContainer());
}

ITarnBEBidProjectService* TarnBEBidService::getBEBidProjectService()
{
    return dynamic_cast<ITarnBEBidProjectService*>(getBidProjectService());
}
