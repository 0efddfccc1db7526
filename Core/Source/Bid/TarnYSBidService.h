/*
 * Declares the budget audit's bid service and its container, which put audit versions in place of
 * the inherited cost, preview and project services. The inline getters go through
 * getYSBidProjectService(), which casts the result of getBidProjectService(), so a subclass that
 * overrides the latter changes what they return as well.
 */
#pragma once

#include "ITarnService.h"
#include "QuillService.h"

class TarnYSBidServiceContainer : public QuillBidServiceContioner, public virtual ITarnYSBidServiceContainer
{
public:
    using QuillBidServiceContioner::QuillBidServiceContioner;

    IQuillBidCostService* getBidCostService() override;
    IQuillBidPreviewService* getBidPreviewService() override;
};

/// One open construction project of the budget audit, and the base of the estimate audit's.
class TarnYSBidService : public QuillBidService, public virtual ITarnYSBidService
{
public:
    using QuillBidService::QuillBidService;

    IQuillBidProjectService* getBidProjectService() override;
    IQuillBidServiceContioner* getBidServiceContainer() override;

    ITarnProjectService* getTarnProjectService() override { return getYSBidProjectService(); }
    ITarnBidProjectService* getTarnBidProjectService() override { return getYSBidProjectService(); }
    ITarnYSBidServiceContainer* getYSBidServiceContainer() override;
    ITarnYSBidProjectService* getYSBidProjectService() override;
};
