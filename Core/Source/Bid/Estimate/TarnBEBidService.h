#pragma once

#include "ITarnBEService.h"
#include "TarnYSBidPreviewService.h"
#include "TarnYSBidService.h"

class TarnBEBidCostService : public TarnYSBidCostService
{
public:
    using TarnYSBidCostService::TarnYSBidCostService;

    QString getBidCostAnalysisVelaFilePath() override;
};

class TarnBEBidPreviewService : public TarnYSBidPreviewService, public virtual ITarnBEBidPreviewServie
{
public:
    using TarnYSBidPreviewService::TarnYSBidPreviewService;
};

class TarnBEBidServiceContainer : public TarnYSBidServiceContainer, public virtual ITarnBEBidServiceContainer
{
public:
    using TarnYSBidServiceContainer::TarnYSBidServiceContainer;

    IQuillBidCostService* getBidCostService() override;
    IQuillBidPreviewService* getBidPreviewService() override;
};

/// One open construction project of the estimate audit.
class TarnBEBidService : public TarnYSBidService, public virtual ITarnBEBidService
{
public:
    using TarnYSBidService::TarnYSBidService;

    IQuillBidProjectService* getBidProjectService() override;
    IQuillBidServiceContioner* getBidServiceContainer() override;

    ITarnBEBidServiceContainer* getBEBidServiceContainer() override;
    ITarnBEBidProjectService* getBEBidProjectService() override;
};
