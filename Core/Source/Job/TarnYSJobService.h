/*
 * Declares the service tree of an open budget-audit unit, in which the job service leads to the
 * project service and to a container for the others. The overrides keep the framework's return
 * types, so framework code gets the audit's versions without knowing them.
 */
#pragma once

#include "ITarnService.h"
#include "QuillService.h"

class TarnYSJobPreviewService : public QuillJobPreviewService
{
public:
    explicit TarnYSJobPreviewService(IQuillJobProjectService* job);
};

class TarnYSJobServiceContainer : public QuillJobServiceContainer
{
public:
    using QuillJobServiceContainer::QuillJobServiceContainer;

    QuillJobServiceTrigger* createJobServiceTrigger() override;
    IQuillBatchReplaceService* getBatchReplaceService() override;
    IQuillJobPreviewService* getJobPreviewService() override;
};

/// One open unit of the budget audit, and the base of the estimate audit's.
class TarnYSJobService : public QuillJobService, public virtual ITarnYSJobService
{
public:
    using QuillJobService::QuillJobService;

    IQuillJobProjectService* getJobProjectService() override;
    IQuillJobServiceContainer* getJobServiceContainer() override;

    // Both audit getters rest on getYSJobProjectService(), so overriding that one changes all
    // three consistently.
    ITarnProjectService* getTarnProjectService() override { return getYSJobProjectService(); }
    ITarnJobProjectService* getTarnJobProjectService() override { return getYSJobProjectService(); }
    ITarnYSJobProjectService* getYSJobProjectService() override;
};
