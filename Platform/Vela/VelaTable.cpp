/*
 * Searches, fills, orders and evaluates a table through a shared handle. The searches come down to
 * `find`, for one field's value, or `filtered`, for an expression; both collect rows, which the
 * callers turn into record handles. Methods that change the rows open an `Edit`, check that the
 * table is writable, make the change and publish it. Property tables are a special case
 * throughout: they keep their one record, so adding to or clearing such a table changes that
 * record's fields instead.
 */
#include "VelaTable.h"

#include "Copying.h"
#include "Evaluator.h"
#include "Handles.h"

using namespace vela;

namespace {

using Data = std::shared_ptr<TableData>;

Rows find(const Data& data, const QString& field, const QVariant& value, Take take)
{
    if (!data)
        return {};
    // A variant that cannot become a `Value` matches no row, whereas writing it to a field is
    // refused. The field is still looked up before the empty result is returned.
    const std::optional<Value> sought = Value::fromVariant(value);
    const Locked table(data);
    const FieldSchemaData& schema = table->schema->field(field);
    return sought ? rowsWithValue(*table, schema, *sought, take) : Rows();
}

// An empty filter has to let every row pass, because `records()` relies on it.
Rows filtered(const Data& data, const QString& filter, Take take)
{
    return data ? rowsPassing(*Locked(data), filter, take) : Rows();
}

VelaRecord firstOf(const Rows& rows)
{
    return handleOf<VelaRecord>(rows.empty() ? nullptr : rows.front());
}

void insertNew(Edit& edit, TableData& table, RecordData& record, int position)
{
    requireWritable(table);
    if (table.isProperty())
        fail(*table.schema, QStringLiteral("a property table takes no second record"));
    // A row that already stands, was deleted or was made for another table is refused;
    // `appendFrom` copies such rows instead.
    if (record.table != &table || record.state != RecordData::State::New)
        fail(*table.schema, QStringLiteral("only a new record of this table can be inserted"));
    // The position may equal the size, which means the end: with 3 rows, 0 to 3 are allowed here,
    // but `record()` takes only 0 to 2.
    if (position < 0 || position > table.rows.size())
        fail(*table.schema, QStringLiteral("there is no position %1").arg(position));
    edit.insert(record, position);
    edit.publish();
}

} // namespace

VelaTableSchema VelaTable::schema() const
{
    return d ? VelaTableSchema({d, d->schema}) : VelaTableSchema();
}

VelaDatabase VelaTable::database() const
{
    return d ? VelaDatabase({d, d->schema->database}) : VelaDatabase();
}

VelaModel VelaTable::model() const
{
    return d ? VelaModel({d, d->model}) : VelaModel();
}

VelaField VelaTable::ownerField() const
{
    // A table that is not nested has no owner, and gives an empty field.
    return d && d->owner ? VelaField(VelaRecord({d, d->owner}), Locked(d)->ownerField->index) : VelaField();
}

int VelaTable::recordCount() const
{
    return d ? Locked(d)->rows.size() : 0;
}

VelaRecord VelaTable::record(int position) const
{
    const Locked table(d);
    if (position < 0 || position >= table->rows.size())
        fail(*table->schema, QStringLiteral("there is no row at position %1").arg(position));
    return VelaRecord({d, table->rows.at(position)});
}

VelaRecordList VelaTable::records() const
{
    return createRecordList({});
}

VelaRecordList VelaTable::createRecordList(const QString& filter) const
{
    return handlesOf<VelaRecordList>(filtered(d, filter, Take::All));
}

VelaRecord VelaTable::findByID(int id) const
{
    RecordData* record = d ? Locked(d)->findByID(id) : nullptr;
    return record ? VelaRecord({d, record}) : VelaRecord();
}

VelaRecordList VelaTable::findAll(const QString& field, const QVariant& value) const
{
    return handlesOf<VelaRecordList>(find(d, field, value, Take::All));
}

VelaRecord VelaTable::locate(const QString& field, const QVariant& value) const
{
    return firstOf(find(d, field, value, Take::First));
}

VelaRecord VelaTable::locateEx(const QString& filter) const
{
    return firstOf(filtered(d, filter, Take::First));
}

VelaRecord VelaTable::newRecord() const
{
    // No `Edit` is needed, since the table's rows stay as they are until the record is appended or
    // inserted.
    return VelaRecord({d, &vela::newRecord(*Locked(d))});
}

void VelaTable::append(const VelaRecord& record) const
{
    Edit edit(*dataOf(d).model);
    // The size is read after the edit has been opened, and names the position behind the last row.
    insertNew(edit, *d, dataOf(record.data()), d->rows.size());
}

void VelaTable::insert(int position, const VelaRecord& record) const
{
    Edit edit(*dataOf(d).model);
    insertNew(edit, *d, dataOf(record.data()), position);
}

void VelaTable::appendFrom(const VelaTable& source) const
{
    // `records()` makes a fixed list first, so a table can be appended to itself: 3 rows become 6
    // and the loop ends.
    appendFrom(source.records());
}

void VelaTable::appendFrom(const VelaRecordList& records) const
{
    if (records.empty())
        return;
    TableData& table = dataOf(d);
    // The single record takes over the fields of the first source record; further ones are
    // ignored.
    if (table.isProperty())
        return record(0).assign(records.front());
    for (const VelaRecord& handle : records) {
        RecordData& record = dataOf(handle.data());
        // Each record gets its own edit, because the list may mix records of several models. They
        // are also published one by one, so if the third fails, this loop leaves the first two in
        // place.
        Edit edit(*table.model, record.model);
        requireWritable(table);
        // A new record of this table goes in itself, and the caller's handle then refers to the
        // standing row. Others are copied.
        if (record.table == &table && record.state == RecordData::State::New)
            edit.insert(record, table.rows.size());
        else
            appendCopy(edit, table, record);
        edit.publish();
    }
}

void VelaTable::clear() const
{
    if (!d)
        return;
    Edit edit(*d->model);
    requireWritable(*d);
    // The record must stay: `insertNew` refuses property tables, so a removed one could not be put
    // back that way.
    if (d->isProperty()) {
        for (RecordData* record : d->rows.all())
            resetToDefaults(edit, *record);
    } else {
        edit.removeAll(*d);
    }
    edit.publish();
}

void VelaTable::sort(const QString& keys) const
{
    if (!d)
        return;
    Edit edit(*d->model);
    requireWritable(*d);
    // A copy is sorted and then handed over, so the table keeps its old order if `sortRows` fails
    // on the keys.
    Rows order = d->rows.all();
    sortRows(order, *d->schema, keys);
    edit.reorder(*d, order);
    edit.publish();
}

VelaView VelaTable::createView(const QString& filter) const
{
    if (!d)
        return {};
    // A malformed filter is reported here rather than when the view is first read.
    if (!filter.trimmed().isEmpty())
        parsed(*Locked(d)->schema, filter);
    // Only the table and the filter text are stored, no rows.
    return VelaView(std::make_shared<ViewData>(ViewData{d, filter}));
}

VelaView VelaTable::createStaticView(const QString& filter) const
{
    // The rows are picked now and stored with the view.
    return d ? VelaView(std::make_shared<ViewData>(ViewData{d, filter, filtered(d, filter, Take::All)})) : VelaView();
}

QVariant VelaTable::evalExpr(const QString& expression) const
{
    // There is no row to evaluate on, hence the null record.
    return evaluate(*Locked(d)->schema, nullptr, expression).toVariant();
}

void VelaTable::checkExpression(const QString& expression) const
{
    // The parsed result is dropped; only whether parsing fails matters, and nothing is evaluated.
    parsed(*Locked(d)->schema, expression);
}
