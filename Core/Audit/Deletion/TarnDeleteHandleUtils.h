#pragma once

// Which deleted rows come back as audited-out rows, and the finishing touches for those that do.

#include "ITarnProjectService.h"

class TarnDeleteHandleUtils
{
public:
    /// Full names, of business and of audit tables. The list lives as long as the process.
    static const QStringList& getNeedCacheTables(ITarnProjectService* owner);
    /// For a business row of such a table: true when it has a submitted side of its own, or audited-out rows rely on
    /// it.
    static bool needCacheDataCenter(const VelaRecord& record, ITarnProjectService* owner);
};

class TarnDeleteMeasureItemUtils
{
public:
    /// Prices the item the way that its submitted side was priced; only an item priced by formula keeps a formula row.
    static void setDeleteRecordEstiStyle(const VelaRecord& item);
};

class TarnChangeExplain
{
public:
    /// Ends the row's change remark with the mark of a struck-out item, once.
    static void execAppendExplain(const VelaRecord& row, ITarnProjectService* owner);
};

/// An audited-out norm item still says which norm it was: what it lacks of that is taken from its submitted side.
class TarnNormRestore
{
public:
    /// For the norm items that wait in a delete cache.
    static void execResumeNormInfos(const VelaModel& cache, const VelaModel& project, ITarnProjectService* owner);
    /// For the audited-out norm items below bill or measure items, which may have been deleted and restored since.
    static void execResumeNormInfos(const VelaRecordList& items, ITarnProjectService* owner);
};
