#pragma once

// A service trigger keeps other models in step with a project's own. It detaches itself when it is destroyed, which
// must be before its project service is.

#include "IQuillServiceContainer.h"

/// Keeps the function data's nodes those of the bid.
class QuillBidServiceTrigger : private IQuillAfterChangePlugin
{
public:
    explicit QuillBidServiceTrigger(IQuillBidProjectService* bid) : m_bid(bid) {}
    ~QuillBidServiceTrigger() override;
    Q_DISABLE_COPY_MOVE(QuillBidServiceTrigger)

    void attachTriggers();

private:
    void onAfterChange() override;

    IQuillBidProjectService* m_bid;
};

/// Carries a unit into its bid after each change, and attaches the project service's own handlers.
class QuillJobServiceTrigger : private IQuillAfterChangePlugin
{
public:
    /// `owner` is null for a stand-alone unit.
    QuillJobServiceTrigger(IQuillJobProjectService* job, IQuillProjectService* owner,
                           IQuillJobServiceContainer* container);
    ~QuillJobServiceTrigger() override;
    Q_DISABLE_COPY_MOVE(QuillJobServiceTrigger)

    virtual void attachTriggers();
    virtual void attachSyncTriggers();
    virtual void detachSyncTriggers();

protected:
    virtual void syncToBid();

    IQuillJobProjectService* const m_job;

private:
    void onAfterChange() override;

    IQuillBidProjectService* const m_bid;
    IQuillJobServiceContainer* const m_container;
    bool m_attached = false;
};
