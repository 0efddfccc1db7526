/*
 * Replays a delete cache into the project within one transaction. Business rows come first and
 * audit rows second, both from the newest log entry to the oldest, because positions were recorded
 * as the deletions went on. For each entry restoreRow() finds the copy, its target table and a row
 * that may still stand under the same ID, then inserts a new row and fills it in. The business
 * pass records changed IDs in m_renumbered, and the audit pass reads them to find its business
 * rows, so the two passes can't be swapped.
 */
#include "TarnRestoreCacheDataClass.h"

#include "NimbReversed.h"
#include "NimbStrUtils.h"
#include "QuillRowUtils.h"
#include "TarnAuditingDBUtils.h"
#include "TarnDeleteHandleUtils.h"
#include "TarnDynamicCalcUtils.h"
#include "TarnUtils.h"
#include "VelaScopes.h"

using namespace TarnDeleteCache;

namespace {

/// What an audited-out row shows of its submitted side.
const QStringList kDescriptiveFields = {pfnCode, pfn_Code,      pfnDescription, pfnUnit,
                                        pfnSpec, pfnSequenceNo, pfnFileCode};
const QStringList kTablesWithSeqNo = {ptnDomesticEquipment, ptnEquipmentPurchaseSummary, ptnForeignEquipment};

/// The audit table of nested rows has their table's full name behind this.
const QString kNestedAuditPrefix = QStringLiteral("Audi");
const QStringList kNestedAuditTables = {ptnAudiTradeSummary_SummaryDetail,
                                        ptnAudiBQTradeSummary_SummaryDetail,
                                        ptnAudiBidNode_BuildingIncentiveFee,
                                        ptnAudiBidNode_BuildingProvisionalAmountDetail,
                                        ptnAudiBidNode_BuildingProjectProvisionalResDetail,
                                        ptnAudiBidNode_BuildingProjectSettlement};

bool logsBusinessRow(const VelaRecord& logRow)
{
    return sameText(logRow.asString(DataBaseName), dbnBusinessDB);
}

/// The row of `table` whose ID `cached` holds under the name of the table's key.
VelaRecord findNamedRow(const VelaTable& table, const VelaRecord& cached)
{
    const QVariant id = table ? valueIfPresent(cached, table.schema().primaryKey()) : QVariant();
    return id.isValid() ? table.findByID(id.toInt()) : VelaRecord();
}

/// True when the deletion was cancelled or rolled back: a second row would count its submitted side twice.
bool isTheSameRow(const VelaRecord& standing, const VelaRecord& cached)
{
    // The caller has already matched the IDs. Two rows that both lack a link value compare equal
    // too, and are taken for the same row.
    const QString link = linkFieldOf(standing.table());
    return valueIfPresent(standing, link) == valueIfPresent(cached, link);
}

void insertAt(const VelaRecord& row, int position)
{
    // A position past the end means appending: 9 in a table of 4 rows becomes 4, and a negative
    // one becomes 0.
    row.table().insert(std::clamp(position, 0, row.table().recordCount()), row);
}

void takeFromTwin(const VelaRecord& row, const QString& field)
{
    const VelaField plain = row.findField(field);
    if (!plain || plain.fieldKind() == VelaFieldKind::Calculated)
        return;
    // Without a twin the plain field keeps the value it has.
    if (const VelaField twin = row.findField(ssName(field)))
        plain.setValue(twin.value());
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the row, and the cached copy that it takes its name from
void takeOwnName(const VelaRecord& row, const VelaRecord& cached)
{
    for (const QString& field : NameFields) {
        // Fills only a field that is still null, so a name taken from the submitted side wins.
        // This has to run after copySSFieldsToPlain().
        if (const QVariant name = valueIfPresent(cached, OwnNamePrefix + field); name.isValid() && row.isNull(field))
            row.setValue(field, name);
    }
}

void finishBillItem(const VelaRecord& item)
{
    item.setExpression(pfnQuantityExpr, QStringLiteral("0"));
    item.setAsInteger(pfnBQItemType, item.asInteger(pfn_SS_BQItemType));
    item.setAsString(pfnAddiCode, item.asString(pfn_SS_AddiCode));
    TarnDynamicCalcUtils::dealDeleteBQItemBQRateLockedStatus(item);
}

void finishMeasureItem(const VelaRecord& item)
{
    ensureFormulaRow(item);
    TarnDeleteMeasureItemUtils::setDeleteRecordEstiStyle(item);
    if (TarnDynamicCalcUtils::isYarvProAndJSAuditingProcess(item.model()) &&
        valueIfPresent(item, pfnDynamicCalc).toBool())
        TarnDynamicCalcUtils::doAfterDeleteMeasureItem(item);
}

} // namespace

TarnRestoreCacheDataClass::TarnRestoreCacheDataClass(VelaModel project, const TarnDeleteCacheData& cache,
                                                     ITarnProjectService* owner)
    : m_project(std::move(project)), m_cache(cache), m_owner(owner),
      m_estimate(dynamic_cast<ITarnBEBidProjectService*>(owner))
{
    // The cast gives null for a null owner as well as for one that is not a unit's service, and
    // the plugin then stays null.
    if (auto* job = dynamic_cast<ITarnJobProjectService*>(owner))
        m_jobPlugin = job->getTarnJobProjectServicePlugin();
}

void TarnRestoreCacheDataClass::restoreInTransaction()
{
    const VelaLockObserversScope observersLocked(m_project);
    VelaTransactionScope transaction(m_project);
    {
        // Events resume at the end of this block, before the commit, while the observers stay
        // locked until the transaction scope is gone. If restoreRecords() throws, the commit is
        // never reached.
        const VelaPauseEventsScope eventsPaused(m_project);
        restoreRecords();
    }
    transaction.commit();
}

void TarnRestoreCacheDataClass::restoreRecords()
{
    TarnNormRestore::execResumeNormInfos(m_cache.model(), m_project, m_owner);
    const VelaRecordList log = businessTable(m_cache.model(), LogTable).records();
    restoreBusinessRows(log);

    // Last, since an audit row comes back only for a business row that stands.
    for (const VelaRecord& logRow : NimbReversed(log)) {
        if (!logsBusinessRow(logRow))
            restoreRow(logRow);
    }
}

// Backwards, so that each row finds the position it was deleted from. For that the rows that are gone for good have
// stand-ins until the end.
void TarnRestoreCacheDataClass::restoreBusinessRows(const VelaRecordList& log)
{
    VelaRecordList standIns;
    auto gap = m_cache.gaps().rbegin();
    for (int i = log.count() - 1; i >= 0; --i) {
        for (; gap != m_cache.gaps().rend() && gap->logCount > i; ++gap) {
            if (const VelaField owner = gap->table.ownerField(); !owner || !owner.record().isDeleted())
                insertAt(standIns.emplace_back(gap->table.newRecord()), gap->position);
        }
        // Audit entries are passed over but still counted in i, because the gaps were counted
        // against the whole log.
        if (logsBusinessRow(log[i]))
            restoreRow(log[i]);
    }
    m_project.batchRemoveRecord(standIns);
}

void TarnRestoreCacheDataClass::restoreRow(const VelaRecord& logRow)
{
    const VelaRecord cached = m_cache.model()
                                  .findTable(logRow.asString(DataBaseName), logRow.asString(TableName))
                                  .findByID(logRow.asInteger(ForeignKeyValue));
    const VelaTable target = cached && canRestore(cached) ? findTargetTable(cached) : VelaTable();
    if (!target)
        return;
    const VelaRecord standing = findNamedRow(target, cached);
    if (standing && isTheSameRow(standing, cached))
        return;

    const VelaRecord row = target.newRecord();
    // Read before assign(), so that the new row's own ID is still at hand if another row has taken
    // the cached one. Suppose the cached ID is 15, a different row stands under 15 and the new row
    // began as 40: it goes back as 40, and 15 to 40 is noted for its audit row.
    const int freshID = row.id();
    row.assign(cached);
    if (isBusinessRow(row) && sameText(target.name(), ptnLMMDetail)) {
        setIfPresent(row, pfnFactor1, 0.0);
        if (standing) {
            m_renumbered[target.fullName()].insert(cached.id(), freshID);
            row.setID(freshID);
        }
    }
    // An audit row goes back under the row that it was made for, whatever ID that row came back with.
    if (const VelaRecord business = isBusinessRow(row) ? VelaRecord() : businessRowOf(cached)) {
        const QString key = business.table().schema().primaryKey();
        if (row.asInteger(key) != business.id())
            row.setAsInteger(key, business.id());
    }
    TarnUtils::setRecordGUID(row);
    TarnUtils::setIsRealDel(row, true);
    insertAt(row, cached.asInteger(RecNo));

    if (isBusinessRow(row)) {
        // The submitted values come first, then the row's own names for what is still null, and
        // the follow-up work last, so that it sees the finished row.
        copySSFieldsToPlain(row);
        takeOwnName(row, cached);
        afterRestoreRecord(row);
    }
}

bool TarnRestoreCacheDataClass::canRestore(const VelaRecord& cached) const
{
    if (isBusinessRow(cached))
        return true;
    const VelaRecord businessRow = businessRowOf(cached);
    // An audit row is refused when its business row already has one, which keeps the pair one to
    // one.
    return businessRow && !TarnAuditingDBUtils::getAudiRecByBusRec(businessRow, TarnAuditingDBUtils::kFindOnly);
}

VelaTable TarnRestoreCacheDataClass::businessTableOf(const VelaRecord& cachedAuditRow) const
{
    const QString name = cachedAuditRow.table().fullName();
    // Cutting off the four letters of the prefix turns a name like "AudiX_Y" into "X_Y". Other
    // audit tables share their name with the business table.
    return kNestedAuditTables.contains(name) ? findNestedTable(name.mid(kNestedAuditPrefix.size()), cachedAuditRow)
                                             : businessTable(m_project, name);
}

VelaRecord TarnRestoreCacheDataClass::businessRowOf(const VelaRecord& cachedAuditRow) const
{
    const VelaTable business = businessTableOf(cachedAuditRow);
    const QVariant id = business ? valueIfPresent(cachedAuditRow, business.schema().primaryKey()) : QVariant();
    if (!id.isValid())
        return {};
    const auto renumbered = m_renumbered.constFind(business.fullName());
    // An ID that was not renumbered falls back to itself: with 15 to 40 noted, 15 finds row 40 and
    // 16 finds row 16.
    return business.findByID(renumbered == m_renumbered.cend() ? id.toInt()
                                                               : renumbered->value(id.toInt(), id.toInt()));
}

VelaTable TarnRestoreCacheDataClass::findTargetTable(const VelaRecord& cached) const
{
    const QString name = cached.table().fullName();
    return cached.hasField(CacheRowID) ? findNestedTable(name, cached)
                                       : m_project.findTable(cached.database().name(), name);
}

VelaTable TarnRestoreCacheDataClass::findNestedTable(const QString& fullName, const VelaRecord& cached) const
{
    // The part before the first underscore names the owner's table and all the rest is the field,
    // so "X_Y_Z" means field "Y_Z" of a row in X. The cached copy holds the owner's ID under the
    // name of that table's key. The owner has to stand by now, or the nested row is skipped.
    const VelaRecord owner = findNamedRow(businessTable(m_project, fullName.section(u'_', 0, 0)), cached);
    const QString field = fullName.section(u'_', 1);
    return owner.hasField(field) ? owner.asTable(field) : VelaTable();
}

void TarnRestoreCacheDataClass::afterRestoreRecord(const VelaRecord& row) const
{
    if (row.table().isSelfName(ptnFBFXBQItem))
        finishBillItem(row);
    else if (row.table().isSelfName(ptnCSXMMeasureItem))
        finishMeasureItem(row);

    TarnChangeExplain::execAppendExplain(row, m_owner);
    // Null unless the restore was started for a unit whose service has a plugin.
    if (m_jobPlugin)
        m_jobPlugin->doAfterRestoreDeletedRecord(row);
    if (m_estimate)
        m_estimate->fillForeignEquipmentDetail(row);
}

void TarnRestoreCacheDataClass::copySSFieldsToPlain(const VelaRecord& row)
{
    for (const QString& field : kDescriptiveFields)
        takeFromTwin(row, field);
    if (kTablesWithSeqNo.contains(row.table().fullName(), Qt::CaseInsensitive))
        takeFromTwin(row, pfnSeqNo);
}
