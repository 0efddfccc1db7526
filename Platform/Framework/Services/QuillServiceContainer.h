/*
 * Creates the smaller services of a bid or a unit on first request and keeps them until the
 * container goes. A getter names the default class to an `ensure` template, which builds the
 * service, loads the region's plug-in into it and stores it. The unit's trigger is different: each
 * request replaces it, and it can be dropped ahead of the rest. The project service is borrowed
 * and has to outlive the container.
 */
#pragma once

// The framework's base service containers, one for a bid and one for a unit project, from which each module derives its
// own.

#include "QuillBatchReplaceService.h"
#include "QuillPreviewService.h"
#include "QuillServiceTrigger.h"

/// A module derives from it and names its own classes to the two `ensure` operations.
class QuillBaseBidServiceContioner : public virtual IQuillBidServiceContioner
{
public:
    QuillBaseBidServiceContioner(IQuillBidService* service, IQuillBidProjectService* project,
                                 INimbBizServiveRegionPluginFacade* regionFacade);

    IQuillBidCostService* getBidCostService() override { return ensureCostService<QuillBidCostService>(); }
    IQuillProjectInfoService* getProjectInfoService() override { return &m_projectInfo; }

protected:
    // The first call decides the class: once the slot is filled, a call with another `Service`
    // returns the object that is there.
    template <typename Service>
    IQuillBidCostService* ensureCostService()
    {
        return ensureSubService<Service>(m_cost, m_regionFacade, m_project);
    }

    template <typename Service>
    IQuillBidPreviewService* ensurePreviewService()
    {
        if (!m_preview) {
            m_preview = std::make_unique<Service>(m_project);
            // Must stand between construction and plug-in loading, which is why ensureSubService()
            // is not used here. The virtual getter makes the cost service if needed, in the
            // module's own class when it is overridden.
            m_preview->init(getBidCostService(), getProjectInfoService());
            m_preview->LoadServicePlugin(m_regionFacade);
        }
        return m_preview.get();
    }

private:
    IQuillBidProjectService* const m_project;
    INimbBizServiveRegionPluginFacade* const m_regionFacade;
    QuillProjectInfoService m_projectInfo;
    std::unique_ptr<QuillBidCostService> m_cost;
    // Holds on to what init() was given, so it is declared after the cost service and destroyed
    // before it.
    std::unique_ptr<QuillBidPreviewService> m_preview;
};

class QuillBaseJobServiceContainer : public virtual IQuillJobServiceContainer
{
public:
    QuillBaseJobServiceContainer(IQuillJobService* service, IQuillJobProjectService* project,
                                 INimbBizServiveRegionPluginFacade* regionFacade);

    void detachTrigger() override { m_trigger.reset(); }
    QuillJobServiceTrigger* createJobServiceTrigger() override { return replaceTrigger<QuillJobServiceTrigger>(); }
    IQuillBatchReplaceService* getBatchReplaceService() override;
    IQuillJobPreviewService* getJobPreviewService() override;
    IQuillReuseClipboardService* getReuseClipboadrService() override { return &m_reuseClipboard; }

protected:
    template <typename Trigger>
    QuillJobServiceTrigger* replaceTrigger()
    {
        // The new trigger is built before the old one is destroyed, and the old one's destructor
        // detaches the job's handlers. The new trigger must therefore be attached only after this
        // returns, or its handlers would be taken off again.
        m_trigger = std::make_unique<Trigger>(m_project, m_project->getOwner(), this);
        return m_trigger.get();
    }

    template <typename Service>
    IQuillBatchReplaceService* ensureBatchReplaceService()
    {
        return ensureSubService<Service>(m_batchReplace, m_regionFacade, m_service);
    }

    template <typename Service>
    IQuillJobPreviewService* ensurePreviewService()
    {
        return ensureSubService<Service>(m_preview, m_regionFacade, m_project);
    }

private:
    IQuillJobService* const m_service;
    IQuillJobProjectService* const m_project;
    INimbBizServiveRegionPluginFacade* const m_regionFacade;
    QuillReuseClipboardService m_reuseClipboard;
    std::unique_ptr<QuillBatchReplaceService> m_batchReplace;
    std::unique_ptr<QuillJobPreviewService> m_preview;
    // Declared last and so destroyed first, while the preview service that its handler uses still
    // exists.
    std::unique_ptr<QuillJobServiceTrigger> m_trigger;
};

// The budget product's containers need nothing more.
using QuillBidServiceContioner = QuillBaseBidServiceContioner;
using QuillJobServiceContainer = QuillBaseJobServiceContainer;
