/*
 * Derives the estimate audit's unit service, project service and container from the budget
 * audit's. The unit service decides which of the other two is created, and the project service
 * which plugin is installed.
 */
#pragma once

#include "ITarnBEService.h"
#include "TarnYSJobProjectService.h"
#include "TarnYSJobService.h"

class TarnBEJobProjectService : public TarnYSJobProjectService, public virtual ITarnBEJobProjectService
{
public:
    using TarnYSJobProjectService::TarnYSJobProjectService;

    void createServicePlugin() override;
    ITarnBEJobProjectServicePlugin* getBEJobProjectServicePlugin() override;
};

// Adds nothing to its base, but gives the estimate a container type of its own.
class TarnBEJobServiceContainer : public TarnYSJobServiceContainer
{
public:
    using TarnYSJobServiceContainer::TarnYSJobServiceContainer;
};

/// One open unit of the estimate audit.
class TarnBEJobService : public TarnYSJobService, public virtual ITarnBEJobService
{
public:
    using TarnYSJobService::TarnYSJobService;

    IQuillJobProjectService* getJobProjectService() override;
    IQuillJobServiceContainer* getJobServiceContainer() override;

    ITarnBEJobProjectService* getBEJobProjectService() override;
};
