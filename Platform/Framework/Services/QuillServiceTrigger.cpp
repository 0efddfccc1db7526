/*
 * Registers triggers among a project service's after-change plug-ins, from where a bid's change
 * updates the function data and a unit's change updates its bid and then its saved preview.
 */
#include "QuillServiceTrigger.h"

QuillBidServiceTrigger::~QuillBidServiceTrigger()
{
    m_bid->getAfterChangePlugins()->removeAll(this);
}

void QuillBidServiceTrigger::attachTriggers()
{
    if (!m_bid->getAfterChangePlugins()->contains(this))
        m_bid->getAfterChangePlugins()->append(this);
}

void QuillBidServiceTrigger::onAfterChange()
{
    m_bid->getFuncDataService()->getFuncBidService()->syncBidNodes(businessTable(m_bid->getProjModel(), ptnBidNode));
}

QuillJobServiceTrigger::QuillJobServiceTrigger(IQuillJobProjectService* job, IQuillProjectService* owner,
                                               IQuillJobServiceContainer* container)
    : m_job(job), m_bid(dynamic_cast<IQuillBidProjectService*>(owner)), m_container(container)
{}

QuillJobServiceTrigger::~QuillJobServiceTrigger()
{
    // Named with its class because an override in a derived class can no longer be reached from
    // this destructor.
    QuillJobServiceTrigger::detachSyncTriggers();
    if (m_attached)
        m_job->detachTriggers();
}

void QuillJobServiceTrigger::attachTriggers()
{
    attachSyncTriggers();
    // The exchange lets repeated calls attach the job's own handlers only once.
    if (!std::exchange(m_attached, true))
        m_job->attachTriggers();
}

void QuillJobServiceTrigger::attachSyncTriggers()
{
    // Both conditions matter: syncToBid() uses m_bid unchecked, so a unit without a bid or node
    // must not be registered.
    if (m_bid && m_job->getBidNodeRecord() && !m_job->getAfterChangePlugins()->contains(this))
        m_job->getAfterChangePlugins()->append(this);
}

void QuillJobServiceTrigger::detachSyncTriggers()
{
    m_job->getAfterChangePlugins()->removeAll(this);
}

void QuillJobServiceTrigger::syncToBid()
{
    m_bid->syncJobToBid(m_job, m_job->getBidNodeRecord());
}

void QuillJobServiceTrigger::onAfterChange()
{
    syncToBid();
    m_container->getJobPreviewService()->doSavePreview();
}
