#pragma once

// What the services of the settlement audit convert to. Its units lie within the contract (HTN) or outside it (HTW).

#include "IJorvProjectService.h"
#include "ITarnService.h"

class ITarnJSBidProjectService : public virtual ITarnBidProjectService, public virtual IJorvBidProjectService
{
public:
    virtual ITarnJSBidProjectServicePlugin* getJSBidProjectServicePlugin() = 0;
};

class ITarnJSHTNJobProjectService : public virtual IJorvHTNJobProjectService,
                                    public virtual ITarnLMMDetailOperator,
                                    public virtual ITarnTransSSSDOperator,
                                    public virtual ITarnJobProjectService
{
public:
    virtual ITarnJSHTNJobProjectServicePlugin* getHTNJobProjectServicePlugin() = 0;
};

class ITarnJSHTWJobProjectService : public virtual IJorvHTWJobProjectService,
                                    public virtual ITarnLMMDetailOperator,
                                    public virtual ITarnTransSSSDOperator,
                                    public virtual ITarnJobProjectService
{
public:
    virtual ITarnJSHTWJobProjectServicePlugin* getHTWJobProjectServicePlugin() = 0;
};

class ITarnJSBidServiceContainer : public virtual IQuillBidServiceContioner
{};

class ITarnJSBidService : public virtual ITarnBidService
{
public:
    virtual ITarnJSBidServiceContainer* getJSBidServiceContainer() = 0;
    virtual ITarnJSBidProjectService* getJSBidProjectService() = 0;
};

class ITarnJSHTNJobService : public virtual ITarnJobService
{
public:
    virtual ITarnJSHTNJobProjectService* getHTNJobProjectService() = 0;
};

class ITarnJSHTWJobService : public virtual ITarnJobService
{
public:
    virtual ITarnJSHTWJobProjectService* getHTWJobProjectService() = 0;
};

class ITarnJSBidPreviewServie
{
public:
    virtual ~ITarnJSBidPreviewServie() = default;
    virtual QString getPreviewTemplatePath() = 0;
};
