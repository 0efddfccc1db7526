/*
 * Brings the audit tables of a converted model in line with its business tables. An audit row
 * names its business row through a key field holding that row's ID, and the functions work through
 * this link. They drop older duplicates, create and fill audit rows, add those that are missing
 * and carry amount fields over from the old audit tables.
 */
#include "NimbReversed.h"
#include "QuillVelaUtils.h"
#include "TarnOldModelUpdateHandler.h"
#include "TarnUpdateRows.h"

#include <QSet>

namespace {

/// From this audit level on, each round of an audit added rows of its own.
constexpr int kFirstRepeatedLevel = 2;

// Paired by position: an audit table whose rows each belong to one business row, and the field that names that row.
const QStringList c_slAuditingDBDedupTables = {
    ptnFBFXBQItem, ptnFBFXNormItem,         ptnFBFXLMMDetail, ptnCSXMMeasureItem, ptnCSXMNormItem, ptnCSXMLMMDetail,
    ptnOtherItem,  ptnQTXMExtraExpenseItem, ptnDayWorkItem,   ptnResource,        ptnSummary,      ptnExtraExpense};
// Read with the same index as the list above, so a table added there needs its field at the same
// position here.
const QStringList c_slAuditingDBDedupKeyFields = {
    pfnBQItemID,    pfnNormItemID,         pfnLMMDetailID,   pfnMeasureItemID, pfnNormItemID, pfnLMMDetailID,
    pfnOtherItemID, pfnExtraExpenseItemID, pfnDayWorkItemID, pfnResID,         pfnSummaryID,  pfnExtraExpenseID};
/// Nested summary rows, whose IDs are unique only under their trade summary.
const QStringList kNestedDedupTables = {ptnTradeSummary_SummaryDetail, ptnBQTradeSummary_SummaryDetail};

/// `ownerField`, when given, tells apart the nested rows of one ID.
void keepLastOfEachKey(const VelaTable& audit, const QString& field, const QString& ownerField = {})
{
    if (!audit.hasField(field))
        return;
    const VelaRecordList rows = audit.records();
    QSet<QPair<int, int>> seen;
    VelaRecordList superseded;
    // Goes from the last row to the first, so the latest row of a key is met first and stays. With
    // the keys 7, 9, 7 the last 7 and the 9 are kept, and the first 7 is superseded.
    for (const VelaRecord& row : NimbReversed(rows)) {
        // With an owner field, summary 3 under trade summary 1 and summary 3 under trade summary 2
        // give the pairs (1, 3) and (2, 3), and both rows stay.
        const QPair<int, int> business{valueIfPresent(row, ownerField).toInt(), row.asInteger(field)};
        if (seen.contains(business))
            superseded.push_back(row);
        else
            seen.insert(business);
    }
    // Removed in one batch after the walk, so no row is deleted while the list is being judged.
    audit.model().batchRemoveRecord(superseded);
}

bool holdsStoredValue(VelaFieldKind kind)
{
    return kind == VelaFieldKind::Data || kind == VelaFieldKind::Memo || kind == VelaFieldKind::TextFormula;
}

} // namespace

void TarnOldModelUpdateHandler::dedupAuditingDB()
{
    // Levels 0 and 1 end here. A model without the field counts as 0 and is left alone too.
    if (valueIfPresent(optionsOf(m_oldModel), pfnSHLevel).toInt() < kFirstRepeatedLevel)
        return;
    for (int i = 0; i < c_slAuditingDBDedupTables.size(); ++i)
        keepLastOfEachKey(newAuditTable(c_slAuditingDBDedupTables.at(i)), c_slAuditingDBDedupKeyFields.at(i));
    for (const QString& nested : kNestedDedupTables)
        keepLastOfEachKey(newAuditTable(nested), pfnSummaryID, pfnTradeSummaryID);
}

// Driven by the audit row's schema: fields of a kind that holdsStoredValue rejects are skipped,
// and business fields without an audit counterpart are not looked at.
void TarnOldModelUpdateHandler::fillAuditRecordFromBusiness(const VelaRecord& business, const VelaRecord& audit)
{
    constexpr bool kWithFormula = true;
    for (const VelaFieldSchema& field : audit.schema().fieldSchemas()) {
        if (!holdsStoredValue(field.fieldKind()))
            continue;
        const QString name = field.fieldName();
        // If the business row has a field under the ssName form, that one is the source; otherwise
        // it is the field of the same name. Formulas are copied along with the values.
        QuillShareVelaUtils::copyFieldValue(audit, business, name,
                                            business.hasField(ssName(name)) ? ssName(name) : name, kWithFormula);
    }
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the plain table and the audit rows made of it
void TarnOldModelUpdateHandler::createAuditRows(const VelaTable& business, const VelaTable& audit, const QString& key)
{
    if (!audit)
        return;
    // Makes one audit row per business row without looking for existing ones, so a second call on
    // the same tables would double them.
    for (const VelaRecord& row : business.records()) {
        const VelaRecord added = audit.newRecord();
        added.setAsInteger(key, row.id());
        fillAuditRecordFromBusiness(row, added);
        audit.append(added);
    }
}

void TarnOldModelUpdateHandler::addMissingAuditRows(const VelaTable& business, const VelaTable& audit)
{
    // Equal row counts end the work before any lookup.
    if (!business || business.recordCount() == audit.recordCount())
        return;
    const QString key = business.schema().primaryKey();
    if (!audit.hasField(key))
        return;
    VelaRecordList added;
    for (const VelaRecord& row : business.records()) {
        // With five business rows and audit rows for four of them, the fifth is not located and
        // gets a new row. That row carries the key alone; unlike createAuditRows, nothing else is
        // filled in.
        if (!audit.locate(key, row.id()))
            added.emplace_back(audit.newRecord()).setAsInteger(key, row.id());
    }
    audit.appendFrom(added);
}

void TarnOldModelUpdateHandler::restoreAuditFormulas(const QString& tableName, const QString& oldName)
{
    // Rows are matched by their ID. The old table has a name parameter of its own, so it can be
    // called differently from the new one.
    copyRows(newAuditTable(tableName), byID(oldAuditTable(oldName)), {{pfnBaseAmountExpr, pfnBaseAmount}});
}
