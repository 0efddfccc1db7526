/*
 * Holds the rows of one table and keeps three views of them in step: the order, the map by ID and
 * the value indexes. A record belongs to these views only between link() and unlink(); before and
 * after that its cells and ID can change without touching them. Indexes appear on the first search
 * of a field and are then maintained by link(), unlink() and exchange(). Changes to rows raise the
 * model's version.
 */
#include "Data.h"

#include <limits>

namespace vela {

namespace {

[[noreturn]] void failRepeatedID(const TableData& table, int id)
{
    fail(*table.schema, QStringLiteral("the ID %1 is there already").arg(id));
}

ValueIndex* indexOn(TableData& table, int slot)
{
    const auto index = std::ranges::find(table.indexes, slot, &ValueIndex::slot);
    return index == table.indexes.end() ? nullptr : &*index;
}

} // namespace

TableData* RecordData::findNested(const FieldSchemaData& field) const
{
    const Value* cell = cells.find(field.slot);
    return cell ? cell->table() : nullptr;
}

TableData& RecordData::nested(FieldSchemaData& field)
{
    if (TableData* existing = findNested(field))
        return *existing;
    // The table is made on first use. Its schema's list and the cell both get a pointer to it,
    // while the model's store holds the object.
    TableData& made = model->tableStore.emplace_back(TableData{model, field.nested, this, &field});
    field.nested->tables.push_back(&made);
    cells.exchange(field.slot, Value(&made));
    return made;
}

void ValueIndex::add(RecordData& record)
{
    Group& group = groups[record.cells.get(slot)];
    // The end is only a hint; it makes insertion cheap when rows come in table order, as they do
    // while an index is built.
    group.insert(group.end(), &record);
}

void ValueIndex::remove(RecordData& record)
{
    // The group is found by the value in the cell now, so this must run before the cell changes.
    const auto group = groups.find(record.cells.get(slot));
    group->second.erase(&record);
    if (group->second.empty())
        groups.erase(group);
}

RecordData* TableData::findByID(int id) const
{
    const auto row = rowsByID.find(id);
    return row == rowsByID.end() ? nullptr : row->second;
}

const ValueIndex::Group* TableData::findIndexed(const FieldSchemaData& field, const Value& value)
{
    ValueIndex* index = indexOn(*this, field.slot);
    if (!index) {
        index = &indexes.emplace_back(ValueIndex{field.slot});
        for (RecordData* record : rows.all())
            index->add(*record);
    }
    const auto group = index->groups.find(value);
    return group == index->groups.end() ? nullptr : &group->second;
}

RecordData& TableData::makeRecord()
{
    return model->recordStore.emplace_back(RecordData{model, this});
}

int TableData::takeID()
{
    // nextID is wider than int, so after the greatest int is handed out it can stand one above it
    // and be refused here.
    if (nextID > std::numeric_limits<int>::max())
        fail(*schema, QStringLiteral("there are no IDs left"));
    return static_cast<int>(nextID++);
}

void TableData::changeID(RecordData& record, int id)
{
    if (record.stands() && record.id != id) {
        // The new ID is entered before the old one is dropped, so a repeated ID throws while the
        // record is still under its old one.
        if (!rowsByID.emplace(id, &record).second)
            failRepeatedID(*this, id);
        rowsByID.erase(record.id);
    }
    record.id = id;
    // Setting ID 10 by hand moves nextID to at least 11, so takeID() does not give it out again.
    nextID = std::max(nextID, qint64{id} + 1);
    ++model->version;
}

Value TableData::exchange(RecordData& record, int slot, Value value)
{
    ValueIndex* index = record.stands() ? indexOn(*this, slot) : nullptr;
    if (index)
        index->remove(record);
    Value previous = record.cells.exchange(slot, std::move(value));
    if (index)
        index->add(record);
    ++model->version;
    return previous;
}

void TableData::link(RecordData& record, int position)
{
    if (!rowsByID.emplace(record.id, &record).second)
        failRepeatedID(*this, record.id);
    // The row needs its place before it enters the indexes, because RowOrder compares rows by
    // place.
    rows.insert(position, record);
    record.state = RecordData::State::Standing;
    for (ValueIndex& index : indexes)
        index.add(record);
    ++model->version;
}

int TableData::unlink(RecordData& record)
{
    // The reverse of link(): the indexes come first, while the record still has its place, which
    // rows.remove() clears.
    for (ValueIndex& index : indexes)
        index.remove(record);
    rowsByID.erase(record.id);
    record.state = RecordData::State::Deleted;
    ++model->version;
    return rows.remove(record);
}

void TableData::reorder(const Rows& order)
{
    // The groups were ordered by the old places, so they are dropped and built again on the next
    // search. The new order must name each standing row once: rowsByID is not touched, and a row
    // left out would keep a place in a chunk that is gone.
    indexes.clear();
    rows = {};
    for (RecordData* record : order)
        rows.insert(rows.size(), *record);
    ++model->version;
}

} // namespace vela
