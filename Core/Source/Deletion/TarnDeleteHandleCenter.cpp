/*
 * Feeds the project's deletions into the cache between start() and stop(), and hands that cache to
 * a restore run on request.
 */
#include "TarnDeleteHandleCenter.h"

#include "TarnRestoreCacheDataClass.h"

TarnDeleteHandleCenter::TarnDeleteHandleCenter(ITarnProjectService* owner, VelaModel project)
    : m_project(std::move(project)), m_cache(owner)
{}

TarnDeleteHandleCenter::~TarnDeleteHandleCenter()
{
    m_project.beforeDeleteEventList().detach(this);
}

void TarnDeleteHandleCenter::start()
{
    m_cache.reset();
    m_project.beforeDeleteEventList().attach(this);
}

void TarnDeleteHandleCenter::stop()
{
    m_cache.reset();
    m_project.beforeDeleteEventList().detach(this);
}

void TarnDeleteHandleCenter::doBeforeDeleteRecord(VelaRecord& record)
{
    if (record.model().doCommandMode() == VelaCommandMode::None && !m_cache.cache(record))
        m_cache.noteGap(record);
}

void TarnDeleteHandleCenter::restore(ITarnProjectService* owner)
{
    // The cache is emptied only once the run has returned, so an exception from it leaves the rows
    // there for another try.
    TarnRestoreCacheDataClass(m_project, m_cache, owner).restoreInTransaction();
    m_cache.reset();
}
