/*
 * Copies rows that are about to be deleted into a model of their own, from which a restore can
 * rebuild them. cache() decides whether a row qualifies, creates the cache table when the first
 * row for it arrives, copies the row and logs the copy. Gaps are recorded against the length of
 * that log, so reset() has to empty both together. Nested rows go into flat tables beside the
 * others, with the ID of their owner added.
 */
#include "TarnDeleteCacheData.h"

#include "NimbStrUtils.h"
#include "TarnAuditingDBUtils.h"
#include "TarnDeleteHandleUtils.h"
#include "VelaScopes.h"

#include <algorithm>

using namespace TarnDeleteCache;

namespace {

/// The approved values that an audited-out row keeps.
const QStringList kKeptFields = {pfnIsVisible, pfn_GrossRateTempletID, pfnExtraExpenseID, pfnHashCodeInNormDB,
                                 pfnOtherHSETitleID};

/// One more for each of these business tables, by short name.
const QList<QPair<QString, QString>> kExtraFields = {{ptnNormItem, pfnNormItemType},
                                                     {ptnResource, pfnOriginalResID},
                                                     {ptnSummary, pfnTradeSummaryID},
                                                     {ptnMeasureItemTitle, pfnTradeSummaryID},
                                                     {ptnMeasureItem, pfnAutoTradeSummaryID}};

/// Empty unless the row is a nested one.
VelaRecord ownerOf(const VelaRecord& record)
{
    return record.table().ownerField().record();
}

void ensureDataField(const VelaTableSchema& schema, const QString& name, VelaDataType type = VelaDataType::Integer)
{
    if (!schema.hasField(name))
        schema.addField(VelaFieldKind::Data, name, type);
}

// A nested row counts as cached only if a copy matches both its own ID and its owner's: with row 3
// of owner 7 in the cache, row 3 of owner 8 is still new.
bool isCached(const VelaTable& cacheTable, const VelaRecord& record)
{
    const VelaRecord owner = ownerOf(record);
    if (!owner)
        return static_cast<bool>(cacheTable.findByID(record.id()));
    return std::ranges::any_of(cacheTable.findAll(record.schema().primaryKey(), record.id()), [&](const auto& copy) {
        return copy.asInteger(owner.schema().primaryKey()) == owner.id();
    });
}

/// An audited-out row must not count as a use of its resource.
void detachFromResource(const VelaRecord& copy, const VelaRecord& record)
{
    const QString name = record.table().name();
    if ((sameText(name, ptnLMMDetail) || sameText(name, ptnNormItem)) && record.masterRecord(pfnResID))
        setIfPresent(copy, pfnResID, TarnResourceUtils::findEmptyRecord(record.database()).id());
}

} // namespace

TarnDeleteCacheData::TarnDeleteCacheData(ITarnProjectService* owner)
    : m_owner(owner), m_model(createCacheModel()), m_log(businessTable(m_model, LogTable))
{}

bool TarnDeleteCacheData::cache(const VelaRecord& record)
{
    const QString tableName = record.table().fullName();
    const VelaDatabase database = m_model.find(record.database().name());
    if (!database || !TarnDeleteHandleUtils::getNeedCacheTables(m_owner).contains(tableName))
        return false;
    const bool isBusiness = isBusinessRow(record);
    // The last test searches the copies made so far, so a row is kept for the sake of its owned
    // rows only if these were handed in before it.
    if (isBusiness && !TarnDeleteHandleUtils::needCacheDataCenter(record, m_owner) && !holdsRowOwnedBy(record))
        return false;

    VelaTable cacheTable = database.findTable(tableName);
    if (!cacheTable)
        cacheTable = createCacheTable(record);
    else if (isCached(cacheTable, record))
        return true;

    const VelaRecord copy = copyRecord(cacheTable, record);
    if (isBusiness)
        detachFromResource(copy, record);
    if (isBusiness && !valueIfPresent(record, linkFieldOf(record.table())).isValid())
        keepOwnName(copy, record);
    return true;
}

void TarnDeleteCacheData::noteGap(const VelaRecord& record)
{
    if (isBusinessRow(record) && businessTable(m_model, record.table().fullName()))
        m_gaps.push_back({m_log.recordCount(), record.table(), record.recNo()});
}

void TarnDeleteCacheData::reset()
{
    // The entries hold handles to cache tables that are removed below, so they have to go along
    // with them.
    m_ownedRows.clear();
    m_gaps.clear();
    m_model.fetchCommand();

    const VelaModeScope schemaMode(m_model, VelaMode::Schema);
    m_log.clear();
    for (const VelaDatabase& database : m_model.databases()) {
        for (const VelaTable& table : database.tables()) {
            // The log table is emptied but stays in the model, because m_log goes on pointing at
            // it.
            if (table != m_log)
                database.removeTable(table);
        }
    }
}

VelaModel TarnDeleteCacheData::createCacheModel()
{
    VelaModel model = VelaModel::create();
    const VelaModeScope schemaMode(model, VelaMode::Schema);
    const VelaTableSchema log = model.addDatabase(dbnBusinessDB).addTable(LogTable).schema();
    model.addDatabase(dbnAuditingDB);
    log.addField(VelaFieldKind::Key, CacheID);
    log.addField(VelaFieldKind::Data, DataBaseName, VelaDataType::Text);
    log.addField(VelaFieldKind::Data, TableName, VelaDataType::Text);
    log.addField(VelaFieldKind::Data, ForeignKeyValue);
    return model;
}

// A title or an item that the auditor added must come back too when submitted rows stood below it.
bool TarnDeleteCacheData::holdsRowOwnedBy(const VelaRecord& record) const
{
    // Each pair is a cache table and its foreign key to this table. If a cached row holds 12 in
    // that field, the row with ID 12 is its owner.
    return std::ranges::any_of(m_ownedRows.values(record.table().fullName()), [&](const auto& owned) {
        return static_cast<bool>(owned.first.locate(owned.second, record.id()));
    });
}

VelaTable TarnDeleteCacheData::createCacheTable(const VelaRecord& record)
{
    const VelaModeScope schemaMode(m_model, VelaMode::Schema);
    const VelaTable source = record.table();
    const VelaRecord owner = ownerOf(record);
    const bool isBusiness = isBusinessRow(record);
    const VelaDatabase database = m_model.find(record.database().name());
    VelaTable table = owner ? database.addTable(source.fullName())
                            : database.addTable(source.name(), source.tableKind(), source.schema().nameSpace());

    const VelaTableSchema schema = table.schema();
    schema.addField(VelaFieldKind::Data, RecNo);
    for (const VelaFieldSchema& field : source.schema().fieldSchemas()) {
        if (!passesFieldFilter(field, isBusiness))
            continue;
        // The own key of a nested row is stored as plain data; CacheRowID, added below, is the key
        // of such a table.
        const bool isKey = field.fieldKind() == VelaFieldKind::Key && !owner;
        schema.addField(isKey ? VelaFieldKind::Key : VelaFieldKind::Data, field.fieldName(), field.dataType());
        // Remembers which field leads to the owning row, for holdsRowOwnedBy() to search. It has
        // passed the filter, so the cache table does have it.
        if (isBusiness && !owner && field.fieldKind() == VelaFieldKind::ForeignKey && field.isOwnedByMaster())
            m_ownedRows.insert(field.masterTableName(), {table, field.fieldName()});
    }

    if (owner) {
        schema.addField(VelaFieldKind::Key, CacheRowID);
        ensureDataField(schema, owner.schema().primaryKey());
    } else if (isBusiness) {
        addExtraField(schema, source);
    }
    ensureDataField(schema, pfnIsRealDel, VelaDataType::Boolean);
    schema.findFieldSchema(pfnIsRealDel).setDefaultExpr(QStringLiteral("true"));
    return table;
}

bool TarnDeleteCacheData::passesFieldFilter(const VelaFieldSchema& field, bool isBusiness) const
{
    const QString name = field.fieldName();
    // Tested before the prefix and the kind, so that neither can shut these fields out.
    if (isBusiness && kKeptFields.contains(name))
        return true;
    if (name.startsWith(c_sHTPrefix))
        return false;

    switch (field.fieldKind()) {
    case VelaFieldKind::Calculated:
    case VelaFieldKind::NestedTable:
        return false;
    case VelaFieldKind::Key:
        return true;
    case VelaFieldKind::ForeignKey:
        // Apart from pfnPID, a business row keeps a foreign key only if the table it points to is
        // itself one that gets cached.
        return !isBusiness || sameText(name, pfnPID) ||
               TarnDeleteHandleUtils::getNeedCacheTables(m_owner).contains(field.masterTableName());
    default:
        return !isBusiness || name.startsWith(c_sSSPrefix);
    }
}

void TarnDeleteCacheData::addExtraField(const VelaTableSchema& schema, const VelaTable& source) const
{
    for (const auto& [table, field] : kExtraFields) {
        if (sameText(source.name(), table))
            ensureDataField(schema, field);
    }
    if (!sameText(source.name(), ptnLMMDetail))
        return;

    // Stays false without an owner or a plugin, so the extra column is there only when a plugin
    // asks for it.
    bool need = false;
    if (ITarnProjectServicePlugin* plugin = m_owner ? m_owner->getTarnProjectServicePlugin() : nullptr)
        plugin->isNeedCacheField(ptnLMMDetail, pfnIsPreDeleted, need);
    if (need)
        ensureDataField(schema, pfnIsPreDeleted, VelaDataType::Boolean);
}

VelaRecord TarnDeleteCacheData::copyRecord(const VelaTable& cacheTable, const VelaRecord& record) const
{
    VelaRecord copy = cacheTable.newRecord();
    copy.assign(record);
    // The position at the moment of deletion, after earlier deletions have moved the rows up. It
    // therefore holds good only when the log is replayed backwards.
    copy.setAsInteger(RecNo, record.recNo());
    if (const VelaRecord owner = ownerOf(record))
        copy.setAsInteger(owner.schema().primaryKey(), owner.id());
    else if (cacheTable.isSelfName(ptnResource) && isBusinessRow(record))
        copy.setAsInteger(pfnOriginalResID, record.id());
    copy.setAsBoolean(pfnIsRealDel, true);
    cacheTable.append(copy);

    const VelaRecord entry = m_log.newRecord();
    entry.setAsString(DataBaseName, cacheTable.database().name());
    entry.setAsString(TableName, cacheTable.fullName());
    // For a nested row this is its CacheRowID, not the ID that it had under its owner.
    entry.setAsInteger(ForeignKeyValue, copy.id());
    m_log.append(entry);
    return copy;
}

void TarnDeleteCacheData::keepOwnName(const VelaRecord& copy, const VelaRecord& record) const
{
    for (const QString& field : NameFields) {
        if (!record.hasField(field))
            continue;
        // The column is added by the first row that needs it, since the cache table may have been
        // created for a row that has a submitted side.
        if (!copy.hasField(OwnNamePrefix + field)) {
            const VelaModeScope schemaMode(m_model, VelaMode::Schema);
            ensureDataField(copy.schema(), OwnNamePrefix + field, VelaDataType::Text);
        }
        copy.setValue(OwnNamePrefix + field, record.value(field));
    }
}
