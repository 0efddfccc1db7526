#pragma once

// What the services of the module facades, and the smaller services that they hand out, convert to.

#include "IQuillService.h"
#include "ITarnProjectService.h"

class ITarnService
{
public:
    virtual ~ITarnService() = default;
    virtual ITarnProjectService* getTarnProjectService() = 0;
};

class ITarnBidService : public virtual IQuillBidService, public virtual ITarnService
{
public:
    virtual ITarnBidProjectService* getTarnBidProjectService() = 0;
};

class ITarnJobService : public virtual IQuillJobService, public virtual ITarnService
{
public:
    virtual ITarnJobProjectService* getTarnJobProjectService() = 0;
};

class ITarnYSBidServiceContainer : public virtual IQuillBidServiceContioner
{};

class ITarnYSBidService : public virtual ITarnBidService
{
public:
    virtual ITarnYSBidServiceContainer* getYSBidServiceContainer() = 0;
    virtual ITarnYSBidProjectService* getYSBidProjectService() = 0;
};

class ITarnYSJobService : public virtual ITarnJobService
{
public:
    virtual ITarnYSJobProjectService* getYSJobProjectService() = 0;
};

class ITarnYSBidPreviewServie
{
public:
    virtual ~ITarnYSBidPreviewServie() = default;
    /// Loading the preview goes back to the project's own node.
    virtual void setBidNodeRecord(VelaRecord node) = 0;
    virtual QString getPreviewTemplatePath() = 0;
};

class ITarnReplaceBQItemPlugin
{
public:
    virtual ~ITarnReplaceBQItemPlugin() = default;
    /// May change `model`, which holds the rows that are about to replace a bill item. `ok` is not read.
    virtual void execute(VelaModel model, bool& ok) = 0;
};

class ITarnYSBatchReplaceService
{
public:
    virtual ~ITarnYSBatchReplaceService() = default;
    /// Borrowed; may be null.
    virtual void setReplaceBQItemPlugin(ITarnReplaceBQItemPlugin* plugin) = 0;
};
