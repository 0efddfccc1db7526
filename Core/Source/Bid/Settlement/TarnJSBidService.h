#pragma once

#include "ITarnJSService.h"
#include "JorvServices.h"

class TarnJSBidPreviewService : public JorvBidPreviewService, public ITarnJSBidPreviewServie
{
public:
    explicit TarnJSBidPreviewService(IQuillBidProjectService* bid);

    QString getPreviewTemplatePath() override;

protected:
    void LoadBidCostData() override;
    bool checkNodeType(NodeType) override { return true; }
};

class TarnJSBidServiceContainer : public JorvBidServiceContainer, public virtual ITarnJSBidServiceContainer
{
public:
    using JorvBidServiceContainer::JorvBidServiceContainer;

    IQuillBidPreviewService* getBidPreviewService() override;
};

/// One open construction project of the settlement audit.
class TarnJSBidService : public JorvBidService, public virtual ITarnJSBidService
{
public:
    using JorvBidService::JorvBidService;

    IQuillBidProjectService* getBidProjectService() override;
    IQuillBidServiceContioner* getBidServiceContainer() override;

    ITarnProjectService* getTarnProjectService() override { return getJSBidProjectService(); }
    ITarnBidProjectService* getTarnBidProjectService() override { return getJSBidProjectService(); }
    ITarnJSBidServiceContainer* getJSBidServiceContainer() override;
    ITarnJSBidProjectService* getJSBidProjectService() override;
};
