/*
 * Deletes a record together with what it owns, children before parents: the rows of its nested
 * tables, and the rows elsewhere whose owning foreign key holds its ID. deleteWithOwned walks the
 * ownership graph depth first on an explicit stack. rowsOwnedBy lists a record's rows once, when
 * the walk enters it, and isStillToDelete checks each listed row again when its turn comes,
 * because handlers run in between. The deleting mark on a record is seen by nested calls too and
 * keeps a cycle from being entered twice.
 */
#include "Deleting.h"

#include <QScopeGuard>

namespace vela {

namespace {

struct OwnedRow
{
    RecordData* record;
    const FieldSchemaData* foreignKey; ///< nullptr for a nested row
};

/// A record that waits for the rows that it owns to go.
struct Owner
{
    RecordData* record;
    std::vector<OwnedRow> owned;
    size_t next = 0;
};

void collectOwningKeys(const TableSchemaData& schema, const TableSchemaData& master, Fields& keys)
{
    for (FieldSchemaData* field : schema.fields) {
        if (field->nested) {
            collectOwningKeys(*field->nested, master, keys);
        } else if (field->ownedByMaster && master.isSelfName(field->masterTable)) {
            keys.push_back(field);
        }
    }
}

/// The owning foreign keys of the whole model that name the table; they may still mean another database.
const Fields& owningKeysOf(TableSchemaData& master)
{
    const ModelData& model = *master.model;
    // The list is rebuilt only when schemaVersion has moved on, so a change to fields or tables
    // that leaves the version alone would leave stale keys here.
    if (master.owningKeysVersion != model.schemaVersion) {
        master.owningKeys.clear();
        for (const DatabaseData& database : model.databases) {
            for (const TableData* table : database.tables)
                collectOwningKeys(*table->schema, master, master.owningKeys);
        }
        master.owningKeysVersion = model.schemaVersion;
    }
    return master.owningKeys;
}

void addRowsPointingAt(const RecordData& master, TableData& table, const FieldSchemaData& foreignKey,
                       std::vector<OwnedRow>& owned)
{
    // The name alone did not settle the database, so the key's actual master table is compared
    // here.
    if (table.rows.size() == 0 || !table.isAttached() || masterTableOf(table, foreignKey) != master.table)
        return;
    if (const ValueIndex::Group* group = table.findIndexed(foreignKey, Value(master.id))) {
        for (RecordData* record : *group)
            owned.push_back({record, &foreignKey});
    }
}

std::vector<OwnedRow> rowsOwnedBy(RecordData& record)
{
    std::vector<OwnedRow> owned;
    for (const Cell& cell : record.cells) {
        if (cell.type() != Value::Type::Table || !record.schema().fieldsBySlot[cell.slot])
            continue;
        for (RecordData* row : cell.table()->rows.all())
            owned.push_back({row, nullptr});
    }
    for (const FieldSchemaData* foreignKey : owningKeysOf(record.schema())) {
        // A key within the same schema counts only in the record's own table, not in other tables
        // that share the schema.
        if (foreignKey->schema == &record.schema()) {
            addRowsPointingAt(record, *record.table, *foreignKey, owned);
            continue;
        }
        for (TableData* table : foreignKey->schema->tables)
            addRowsPointingAt(record, *table, *foreignKey, owned);
    }
    return owned;
}

/// Handlers may have deleted the row or given it another owner meanwhile; in a cycle, it is on its way already.
bool isStillToDelete(const OwnedRow& row, const RecordData& owner)
{
    return row.record->stands() && !row.record->deleting && !row.record->table->isProperty() &&
           (!row.foreignKey || row.record->cells.get(row.foreignKey->slot) == Value(owner.id));
}

} // namespace

void deleteWithOwned(Edit& edit, RecordData& record)
{
    if (record.state == RecordData::State::Deleted || record.deleting)
        return;
    requireWritable(record);
    if (!record.stands())
        fail(record.schema(), QStringLiteral("row %1 is not in the table and cannot be deleted").arg(record.id));
    if (record.table->isProperty())
        fail(record.schema(), QStringLiteral("the record of a property table cannot be deleted"));

    // A stack of our own, since a chain of owners can be as long as its table.
    std::vector<Owner> owners;
    const auto unmark = qScopeGuard([&] {
        for (const Owner& owner : owners)
            owner.record->deleting = false;
    });
    const auto enter = [&](RecordData& entered) {
        owners.push_back({&entered, rowsOwnedBy(entered)});
        entered.deleting = true;
    };

    enter(record);
    while (!owners.empty()) {
        Owner& owner = owners.back();
        if (owner.next < owner.owned.size()) {
            // Copied, since enter may grow the stack and so move what owner refers to.
            const OwnedRow row = owner.owned[owner.next++];
            if (isStillToDelete(row, *owner.record))
                enter(*row.record);
            continue;
        }
        // With M owning A and B, and A owning A1, the order is A1, A, B, M. If B is refused, A1
        // and A are gone already, and B and M stay.
        if (owner.record->stands() && !edit.askBeforeDelete(*owner.record))
            return;
        edit.remove(*owner.record, Edit::Events::Fire);
        // The mark and the stack entry go before publish, whose handlers run unlocked and may act
        // on this record again.
        owner.record->deleting = false;
        owners.pop_back();
        edit.publish();
    }
}

} // namespace vela
