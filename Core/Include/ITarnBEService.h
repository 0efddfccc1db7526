#pragma once

// What the services of the estimate audit convert to, beside all that the budget audit's do.

#include "ITarnService.h"

class ITarnBEJobProjectService : public virtual ITarnYSJobProjectService
{
public:
    virtual ITarnBEJobProjectServicePlugin* getBEJobProjectServicePlugin() = 0;
};

class ITarnBEBidServiceContainer : public virtual ITarnYSBidServiceContainer
{};

class ITarnBEBidService : public virtual ITarnBidService
{
public:
    virtual ITarnBEBidServiceContainer* getBEBidServiceContainer() = 0;
    virtual ITarnBEBidProjectService* getBEBidProjectService() = 0;
};

class ITarnBEJobService : public virtual ITarnYSJobService
{
public:
    virtual ITarnBEJobProjectService* getBEJobProjectService() = 0;
};

class ITarnBEBidPreviewServie : public virtual IQuillBidPreviewService
{};
