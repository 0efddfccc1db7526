#pragma once

#include "ITarnProjectService.h"
#include "NimbStrUtils.h"

#include <QMultiHash>

/// The names that only the delete cache has.
namespace TarnDeleteCache {
inline const QString LogTable = QStringLiteral("DeleteLog");
inline const QString CacheID = QStringLiteral("CacheID");
inline const QString DataBaseName = QStringLiteral("DataBaseName");
inline const QString TableName = QStringLiteral("TableName");
inline const QString ForeignKeyValue = QStringLiteral("ForeignKeyValue");
inline const QString RecNo = QStringLiteral("RecNo");
/// The key of a cache table of nested rows, whose own IDs repeat from owner to owner.
inline const QString CacheRowID = QStringLiteral("CacheRowID");
/// A row without a submitted side has these fields cached under this prefix, having no other name to come back with.
inline const QString OwnNamePrefix = QStringLiteral("_Own_");
inline const QStringList NameFields = {pfnCode, pfnDescription};

inline bool isBusinessRow(const VelaRecord& row)
{
    return sameText(row.database().name(), dbnBusinessDB);
}
} // namespace TarnDeleteCache

/// The rows that a command has deleted, in a model of their own: one table for each table that they came from, under
/// its full name, and a log of their order. A business row is kept without its approved values.
class TarnDeleteCacheData
{
public:
    /// Where a row stood that was deleted for good after `logCount` rows had been cached.
    struct Gap
    {
        int logCount;
        VelaTable table;
        int position;
    };

    /// `owner` may be null.
    explicit TarnDeleteCacheData(ITarnProjectService* owner);

    const VelaModel& model() const { return m_model; }
    const std::vector<Gap>& gaps() const { return m_gaps; }

    /// Returns whether the row is in the cache now.
    bool cache(const VelaRecord& record);
    void noteGap(const VelaRecord& record);
    void reset();

private:
    static VelaModel createCacheModel();
    bool holdsRowOwnedBy(const VelaRecord& record) const;
    VelaTable createCacheTable(const VelaRecord& record);
    bool passesFieldFilter(const VelaFieldSchema& field, bool isBusiness) const;
    void addExtraField(const VelaTableSchema& schema, const VelaTable& source) const;
    VelaRecord copyRecord(const VelaTable& cacheTable, const VelaRecord& record) const;
    void keepOwnName(const VelaRecord& copy, const VelaRecord& record) const;

    ITarnProjectService* m_owner;
    VelaModel m_model;
    VelaTable m_log;
    /// By the full name of a table: the cache tables, with their fields, whose rows belong to rows of that table.
    QMultiHash<QString, QPair<VelaTable, QString>> m_ownedRows;
    std::vector<Gap> m_gaps;
};
