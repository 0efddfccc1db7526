#pragma once

#include "TarnDeleteCacheData.h"

/// Listens to the deletions in one project model, and puts the rows back as audited-out rows when it is told to.
/// Main thread only.
class TarnDeleteHandleCenter : public VelaBeforeDeleteRecordImpl
{
public:
    TarnDeleteHandleCenter(ITarnProjectService* owner, VelaModel project);
    ~TarnDeleteHandleCenter() override;
    Q_DISABLE_COPY_MOVE(TarnDeleteHandleCenter)

    /// Both empty the cache. The centre listens from start() to stop().
    void start();
    void stop();

    /// Does nothing while the model replays a command.
    void doBeforeDeleteRecord(VelaRecord& record) override;
    void handleBeforeDeleteRecord(const VelaRecord& record) { m_cache.cache(record); }
    void resetCache() { m_cache.reset(); }
    VelaModel getCacheModel() const { return m_cache.model(); }

    /// One transaction, after which the cache is empty. After a failure project and cache are as they were.
    void restore(ITarnProjectService* owner);

private:
    VelaModel m_project;
    TarnDeleteCacheData m_cache;
};
