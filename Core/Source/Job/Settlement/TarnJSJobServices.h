/*
 * Wires the settlement classes into the framework's job services for the two kinds of unit. A job
 * service hands out its project service and its container, and the container in turn creates the
 * job service trigger. For units within the contract that trigger also owns the contract amount
 * sync; for the others it adds nothing.
 */
#pragma once

#include "ITarnJSService.h"
#include "JorvServices.h"
#include "TarnJSHTNSyncHTTrigger.h"

/// Keeps the contract amount in step for as long as it lives.
class TarnJSHTNJobServiceTrigger : public JorvHTNJobSeriverTrigger
{
public:
    TarnJSHTNJobServiceTrigger(IQuillJobProjectService* job, IQuillProjectService* owner,
                               IQuillJobServiceContainer* container);
    ~TarnJSHTNJobServiceTrigger() override;

private:
    // Held by value, so it is created and destroyed with this object. The constructor attaches it
    // and the destructor detaches it.
    TarnJSHTNSyncHTTrigger m_contractAmount;
};

class TarnJSHTNJobServiceContainer : public JorvHTNJobServiceContainer
{
public:
    using JorvHTNJobServiceContainer::JorvHTNJobServiceContainer;

    // This override is what brings in the trigger with the contract amount sync; with the
    // inherited one, the node's amount would not follow the summary.
    QuillJobServiceTrigger* createJobServiceTrigger() override { return replaceTrigger<TarnJSHTNJobServiceTrigger>(); }
};

/// One open unit within the contract.
class TarnJSHTNJobService : public JorvHTNJobService, public virtual ITarnJSHTNJobService
{
public:
    using JorvHTNJobService::JorvHTNJobService;

    IQuillJobProjectService* getJobProjectService() override;
    IQuillJobServiceContainer* getJobServiceContainer() override;

    // This getter and the next return the same object as getHTNJobProjectService(), seen through
    // wider interfaces.
    ITarnProjectService* getTarnProjectService() override { return getHTNJobProjectService(); }
    ITarnJobProjectService* getTarnJobProjectService() override { return getHTNJobProjectService(); }
    ITarnJSHTNJobProjectService* getHTNJobProjectService() override;
};

// Adds no behaviour, but gives these units a trigger type of their own.
class TarnJSHTWJobServiceTrigger : public JorvHTWJobServiceTrigger
{
public:
    using JorvHTWJobServiceTrigger::JorvHTWJobServiceTrigger;
};

class TarnJSHTWJobServiceContainer : public JorvHTWJobServiceContainer
{
public:
    using JorvHTWJobServiceContainer::JorvHTWJobServiceContainer;

    QuillJobServiceTrigger* createJobServiceTrigger() override { return replaceTrigger<TarnJSHTWJobServiceTrigger>(); }
};

/// One open unit outside the contract.
class TarnJSHTWJobService : public JorvHTWJobService, public virtual ITarnJSHTWJobService
{
public:
    using JorvHTWJobService::JorvHTWJobService;

    IQuillJobProjectService* getJobProjectService() override;
    IQuillJobServiceContainer* getJobServiceContainer() override;

    ITarnProjectService* getTarnProjectService() override { return getHTWJobProjectService(); }
    ITarnJobProjectService* getTarnJobProjectService() override { return getHTWJobProjectService(); }
    ITarnJSHTWJobProjectService* getHTWJobProjectService() override;
};
