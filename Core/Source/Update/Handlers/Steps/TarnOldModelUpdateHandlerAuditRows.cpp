#include "NimbReversed.h"
#include "QuillVelaUtils.h"
#include "TarnOldModelUpdateHandler.h"
#include "TarnUpdateRows.h"

#include <QSet>

namespace {

/// From this audit level on, each round of an audit added rows of its own.
constexpr int kFirstRepeatedLevel = 2;

struct AuditKey
{
    QString table;
    QString field;
    QString ownerField = {}; ///< for a nested row, whose ID is unique only under its owner
};

const AuditKey kDedupKeys[] = {{ptnFBFXBQItem, pfnBQItemID},
                               {ptnFBFXNormItem, pfnNormItemID},
                               {ptnFBFXLMMDetail, pfnLMMDetailID},
                               {ptnCSXMMeasureItem, pfnMeasureItemID},
                               {ptnCSXMNormItem, pfnNormItemID},
                               {ptnCSXMLMMDetail, pfnLMMDetailID},
                               {ptnOtherItem, pfnOtherItemID},
                               {ptnQTXMExtraExpenseItem, pfnExtraExpenseItemID},
                               {ptnDayWorkItem, pfnDayWorkItemID},
                               {ptnResource, pfnResID},
                               {ptnSummary, pfnSummaryID},
                               {ptnExtraExpense, pfnExtraExpenseID},
                               {ptnTradeSummary_SummaryDetail, pfnSummaryID, pfnTradeSummaryID},
                               {ptnBQTradeSummary_SummaryDetail, pfnSummaryID, pfnTradeSummaryID}};

void keepLastOfEachKey(const VelaTable& audit, const AuditKey& key)
{
    if (!audit.hasField(key.field))
        return;
    const VelaRecordList rows = audit.records();
    QSet<QPair<int, int>> seen;
    VelaRecordList superseded;
    for (const VelaRecord& row : NimbReversed(rows)) {
        const QPair<int, int> business{valueIfPresent(row, key.ownerField).toInt(), row.asInteger(key.field)};
        if (seen.contains(business))
            superseded.push_back(row);
        else
            seen.insert(business);
    }
    audit.model().batchRemoveRecord(superseded);
}

bool holdsStoredValue(VelaFieldKind kind)
{
    return kind == VelaFieldKind::Data || kind == VelaFieldKind::Memo || kind == VelaFieldKind::TextFormula;
}

} // namespace

void TarnOldModelUpdateHandler::dedupAuditingDB()
{
    if (valueIfPresent(optionsOf(m_oldModel), pfnSHLevel).toInt() < kFirstRepeatedLevel)
        return;
    for (const AuditKey& key : kDedupKeys)
        keepLastOfEachKey(newAuditTable(key.table), key);
}

void TarnOldModelUpdateHandler::fillAuditRecordFromBusiness(const VelaRecord& business, const VelaRecord& audit)
{
    constexpr bool kWithFormula = true;
    for (const VelaFieldSchema& field : audit.schema().fieldSchemas()) {
        if (!holdsStoredValue(field.fieldKind()))
            continue;
        const QString name = field.fieldName();
        QuillShareVelaUtils::copyFieldValue(audit, business, name,
                                            business.hasField(ssName(name)) ? ssName(name) : name, kWithFormula);
    }
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the plain table and the audit rows made of it
void TarnOldModelUpdateHandler::createAuditRows(const VelaTable& business, const VelaTable& audit, const QString& key)
{
    if (!audit)
        return;
    for (const VelaRecord& row : business.records()) {
        const VelaRecord added = audit.newRecord();
        added.setAsInteger(key, row.id());
        fillAuditRecordFromBusiness(row, added);
        audit.append(added);
    }
}

void TarnOldModelUpdateHandler::addMissingAuditRows(const VelaTable& business, const VelaTable& audit)
{
    if (!business || business.recordCount() == audit.recordCount())
        return;
    const QString key = business.schema().primaryKey();
    if (!audit.hasField(key))
        return;
    VelaRecordList added;
    for (const VelaRecord& row : business.records()) {
        if (!audit.locate(key, row.id()))
            added.emplace_back(audit.newRecord()).setAsInteger(key, row.id());
    }
    audit.appendFrom(added);
}

void TarnOldModelUpdateHandler::restoreAuditFormulas(const QString& tableName, const QString& oldName)
{
    copyRows(newAuditTable(tableName), byID(oldAuditTable(oldName)), {{pfnBaseAmountExpr, pfnBaseAmount}});
}
