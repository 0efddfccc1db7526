#pragma once

#include "TarnDeleteCacheData.h"

/// One run that puts the rows of a delete cache back into the project. It takes no row out of the cache, so that a run
/// that fails can be made again.
class TarnRestoreCacheDataClass
{
public:
    TarnRestoreCacheDataClass(VelaModel project, const TarnDeleteCacheData& cache, ITarnProjectService* owner);

    void restoreInTransaction();

private:
    void restoreRecords();
    void restoreBusinessRows(const VelaRecordList& log);
    void restoreRow(const VelaRecord& logRow);
    bool canRestore(const VelaRecord& cached) const;
    VelaTable businessTableOf(const VelaRecord& cachedAuditRow) const;
    VelaRecord businessRowOf(const VelaRecord& cachedAuditRow) const;
    VelaTable findTargetTable(const VelaRecord& cached) const;
    VelaTable findNestedTable(const QString& fullName, const VelaRecord& cached) const;
    void afterRestoreRecord(const VelaRecord& row) const;
    static void copySSFieldsToPlain(const VelaRecord& row);

    const VelaModel m_project;
    const TarnDeleteCacheData& m_cache;
    ITarnProjectService* const m_owner;
    ITarnJobProjectServicePlugin* m_jobPlugin = nullptr;
    ITarnBEBidProjectService* const m_estimate;
    /// The rows that came back under a fresh ID, since a standing row holds their old one: by table, old ID to new.
    QHash<QString, QHash<int, int>> m_renumbered;
};
