/*
 * Gives callers access to a row's fields, its place in the table and its place in the parent tree.
 * Reads hold a `Locked` on the record while they look up the field and compute the result. Field
 * writes all pass through `writeMade`, which opens an `Edit`, checks the row and the field, makes
 * the fitted value, stores it and publishes. Copies from another record go through `copyInto`,
 * which opens the `Edit` on both models. The tree methods share `childrenBelow`, so that a cycle
 * ends in an error and not in an endless walk.
 */
#include "VelaRecord.h"

#include "Copying.h"
#include "Deleting.h"
#include "Evaluator.h"
#include "Handles.h"

#include <cmath>

using namespace vela;

namespace {

using Data = std::shared_ptr<RecordData>;

// An index becomes its digits, so field 3 reads as "3" in the message; without a record there is
// no schema to turn it into a name.
QString nameOf(const VelaFieldRef& field)
{
    return field.name() ? *field.name() : QString::number(field.index());
}

/// An empty handle has no table to name, so the field is the only clue.
void requireRecord(const Data& data, const VelaFieldRef& field)
{
    if (!data)
        fail(QStringLiteral("field %1: the record does not exist").arg(nameOf(field)));
}

// The `Value` is returned by value, so callers convert it to a text or number after the lock has
// been released.
Value read(const Data& data, const VelaFieldRef& field)
{
    requireRecord(data, field);
    const Locked record(data);
    return valueOf(*record, record->schema().field(field));
}

/// `make` gives the fitted value for the record and field.
template <typename Make>
void writeMade(const Data& data, const VelaFieldRef& ref, Make&& make)
{
    // Must come first, because the next line dereferences the pointer.
    requireRecord(data, ref);
    RecordData& record = *data;
    Edit edit(*record.model);
    const FieldSchemaData& field = record.schema().field(ref);
    // Only deleted rows are refused here; a new row that is not yet in its table can be written
    // like a standing one.
    if (record.state == RecordData::State::Deleted)
        fail(field, QStringLiteral("row %1 is deleted and cannot be changed").arg(record.id));
    requireWritable(*record.table);
    requireStoredValue(field);
    // `make` runs before `writeField` is entered, so a value that it refuses leaves the field as
    // it was.
    writeField(edit, record, field, make(record, field));
    edit.publish();
}

// An empty optional means that the input cannot be stored at all, and fails. An optional that
// holds a null `Value` is a proper write of null, and goes on to be fitted.
Value fittedOrRefused(const FieldSchemaData& field, std::optional<Value> value)
{
    if (!value)
        fail(field, QStringLiteral("the value is neither a finite number, a boolean nor a text"));
    return fitted(field, std::move(*value));
}

void write(const Data& data, const VelaFieldRef& ref, std::optional<Value> value)
{
    // The lambda moves `value` out, which is sound only because `writeMade` calls it once at most.
    writeMade(data, ref,
              [&](RecordData&, const FieldSchemaData& field) { return fittedOrRefused(field, std::move(value)); });
}

/// Without `lastValue`, the field's present value is the one to keep.
void writeFormula(const Data& data, const VelaFieldRef& ref, const QString& formula, const QVariant* lastValue)
{
    writeMade(data, ref, [&](RecordData& record, const FieldSchemaData& field) {
        if (!field.isFormula())
            fail(field, QStringLiteral("it is no formula field"));
        // A text of white space alone counts as empty: the field gets a null and no formula.
        if (QStringView(formula).trimmed().isEmpty())
            return Value();
        // A given last value passes the same fitting as a plain write, so an unusable one fails
        // the whole call. Otherwise the present value is taken here, while the old formula is
        // still in place.
        return Value::ofFormula(formula, lastValue ? fittedOrRefused(field, Value::fromVariant(*lastValue))
                                                   : presentValueOf(record, field));
    });
}

// The source may belong to another model, so the edit is given both. Only the target has to be
// writable, and `publish()` is reached only if `copy` did not fail.
template <typename Copy>
void copyInto(const Data& target, const Data& source, Copy&& copy)
{
    Edit edit(*dataOf(target).model, dataOf(source).model);
    requireWritable(*target);
    copy(edit);
    edit.publish();
}

/// Each row has one parent, so the only cycle that can be met below a record runs through that record.
Rows childrenBelow(RecordData& parent, const RecordData& top)
{
    // If row 5 has parent 7 and row 7 has parent 5, a walk from 5 finds 7, then meets 5 among the
    // children of 7 and fails. A row that is its own parent fails at the first step.
    Rows children = childrenOf(parent);
    if (std::ranges::find(children, top.id, &RecordData::id) != children.end())
        failParentCycle(top.schema(), top.id);
    return children;
}

} // namespace

VelaTable VelaRecord::table() const
{
    // The new pointer refers to the table but shares ownership with `d`, so the table handle keeps
    // alive whatever this record handle does. The schema, database and model handles below are
    // built the same way.
    return d ? VelaTable({d, d->table}) : VelaTable();
}

VelaTableSchema VelaRecord::schema() const
{
    return d ? VelaTableSchema({d, &d->schema()}) : VelaTableSchema();
}

VelaDatabase VelaRecord::database() const
{
    return d ? VelaDatabase({d, d->schema().database}) : VelaDatabase();
}

VelaModel VelaRecord::model() const
{
    return d ? VelaModel({d, d->model}) : VelaModel();
}

int VelaRecord::id() const
{
    return Locked(d)->id;
}

void VelaRecord::setID(int id) const
{
    Edit edit(*dataOf(d).model);
    requireWritable(*d);
    edit.setID(*d, id);
    edit.publish();
}

int VelaRecord::recNo() const
{
    const Locked record(d);
    // `stands()` is asked first, since only a row in the table has a position to look up.
    return record->stands() ? record->table->rows.positionOf(*record) : -1;
}

bool VelaRecord::isDeleted() const
{
    return Locked(d)->state == RecordData::State::Deleted;
}

int VelaRecord::tag() const
{
    return Locked(d)->tag;
}

void VelaRecord::setTag(int tag) const
{
    // Set under the lock without an `Edit`, so nothing is published.
    Locked(d)->tag = tag;
}

bool VelaRecord::hasField(const QString& name) const
{
    return d && Locked(d)->schema().fieldsByName.find(name);
}

int VelaRecord::fieldCount() const
{
    return d ? static_cast<int>(Locked(d)->schema().fields.size()) : 0;
}

VelaField VelaRecord::field(const VelaFieldRef& field) const
{
    requireRecord(d, field);
    // The reference is turned into an index at once, because a `VelaFieldRef` only borrows the
    // name and must not outlive the call.
    return {*this, Locked(d)->schema().field(field).index};
}

VelaField VelaRecord::findField(const QString& name) const
{
    // An empty handle gives an empty schema, whose `indexOf` is -1 too, so this needs no check of
    // `d`.
    const int index = schema().indexOf(name);
    return index < 0 ? VelaField() : VelaField(*this, index);
}

bool VelaRecord::isNull(const VelaFieldRef& field) const
{
    requireRecord(d, field);
    const Locked record(d);
    const FieldSchemaData& schema = record->schema().field(field);
    if (!schema.nested)
        return valueOf(*record, schema).isNull();
    // A nested field counts as null both when the record has no table for it and when that table
    // has no rows.
    const TableData* nested = record->findNested(schema);
    return !nested || nested->rows.size() == 0;
}

QVariant VelaRecord::value(const VelaFieldRef& field) const
{
    return read(d, field).toVariant();
}

QString VelaRecord::asString(const VelaFieldRef& field) const
{
    return read(d, field).toText();
}

int VelaRecord::asInteger(const VelaFieldRef& field) const
{
    return read(d, field).toInteger();
}

double VelaRecord::asFloat(const VelaFieldRef& field) const
{
    return read(d, field).toFloat();
}

bool VelaRecord::asBoolean(const VelaFieldRef& field) const
{
    return read(d, field).toBoolean();
}

VelaTable VelaRecord::asTable(const VelaFieldRef& field) const
{
    requireRecord(d, field);
    const Locked record(d);
    FieldSchemaData& schema = record->schema().field(field);
    if (!schema.nested)
        fail(schema, QStringLiteral("it is no nested table"));
    return VelaTable({d, &record->nested(schema)});
}

void VelaRecord::setIsNull(const VelaFieldRef& field) const
{
    // A null `Value` still fills the optional, so it is written and not refused.
    write(d, field, Value());
}

void VelaRecord::setValue(const VelaFieldRef& field, const QVariant& value) const
{
    write(d, field, Value::fromVariant(value));
}

void VelaRecord::setAsString(const VelaFieldRef& field, const QString& value) const
{
    write(d, field, Value(value));
}

void VelaRecord::setAsInteger(const VelaFieldRef& field, int value) const
{
    write(d, field, Value(value));
}

void VelaRecord::setAsFloat(const VelaFieldRef& field, double value) const
{
    // Infinity and NaN become an empty optional, so that `fittedOrRefused` reports them with the
    // field.
    write(d, field, std::isfinite(value) ? std::optional(Value(value)) : std::nullopt);
}

void VelaRecord::setAsBoolean(const VelaFieldRef& field, bool value) const
{
    write(d, field, Value(value));
}

QString VelaRecord::expression(const VelaFieldRef& field) const
{
    requireRecord(d, field);
    const Locked record(d);
    return expressionOf(*record, record->schema().field(field));
}

void VelaRecord::setExpression(const VelaFieldRef& field, const QString& formula) const
{
    writeFormula(d, field, formula, nullptr);
}

void VelaRecord::setExpression(const VelaFieldRef& field, const QString& formula, const QVariant& lastValue) const
{
    writeFormula(d, field, formula, &lastValue);
}

bool VelaRecord::isInvalid(const VelaFieldRef& field) const
{
    requireRecord(d, field);
    const Locked record(d);
    const FieldSchemaData& schema = record->schema().field(field);
    const ModelData& model = *record->model;
    // With `firstUnreadSlot` at 4, slots 4 and up of that one record count as unread and slot 3
    // does not. The key field is exempt.
    const bool unread = model.unreadRecord == d.get() && schema.slot >= model.firstUnreadSlot && !schema.isKey();
    return unread || cannotEvaluate(*record, schema);
}

QVariant VelaRecord::evalExpr(const QString& expression) const
{
    const Locked record(d);
    return evaluate(record->schema(), &*record, expression).toVariant();
}

VelaRecord VelaRecord::masterRecord(const VelaFieldRef& foreignKey) const
{
    requireRecord(d, foreignKey);
    const Locked record(d);
    return handleOf<VelaRecord>(masterOf(*record, record->schema().field(foreignKey)));
}

VelaRecordList VelaRecord::children() const
{
    const Locked record(d);
    return handlesOf<VelaRecordList>(childrenBelow(*record, *record));
}

VelaRecordList VelaRecord::descendants() const
{
    const Locked top(d);
    Rows found;
    Rows waiting{&*top};
    while (!waiting.empty()) {
        RecordData* record = waiting.back();
        waiting.pop_back();
        // The walk starts with the top row on the stack, but a row is not its own descendant.
        if (record != &*top)
            found.push_back(record);
        const Rows children = childrenBelow(*record, *top);
        // Children are pushed last to first, so that the first is popped next. If A has children B
        // and C, and B has D, the result is B, D, C.
        waiting.insert(waiting.end(), children.rbegin(), children.rend());
    }
    return handlesOf<VelaRecordList>(found);
}

bool VelaRecord::isLeaf() const
{
    // One child settles the answer, so the search stops there. Cycles are not checked, so a row
    // that is its own parent is simply no leaf.
    return childrenOf(*Locked(d), Take::First).empty();
}

int VelaRecord::level() const
{
    const Locked record(d);
    int level = 0;
    for (RecordData* parent = parentOf(*record); parent; parent = parentOf(*parent)) {
        // Bounds the climb. In a table of 3 rows a standing row has level 2 at most, and a new one
        // below all three has 3, so a count of 4 proves a cycle.
        if (++level > record->table->rows.size())
            failParentCycle(record->schema(), record->id);
    }
    return level;
}

void VelaRecord::assign(const VelaRecord& source) const
{
    // The `vela::` is needed: inside this class a bare `assign` would find the member function.
    copyInto(d, source.d, [&](Edit& edit) { vela::assign(edit, *d, *source.d); });
}

void VelaRecord::copyFrom(const VelaRecord& source, const VelaCopyPlan& plan) const
{
    copyInto(d, source.d, [&](Edit& edit) { copyByPlan(edit, *d, *source.d, plan); });
}

void VelaRecord::Delete() const
{
    Edit edit(*dataOf(d).model);
    deleteWithOwned(edit, *d);
}

VelaFieldSchema VelaField::schema() const
{
    // A `VelaField` stores only its record and index, so its schema, name and kind are looked up
    // again at each call.
    return m_record.schema().fieldSchema(m_index);
}

QString VelaField::fieldName() const
{
    return Locked(m_record.data())->schema().field(m_index).name;
}

VelaFieldKind VelaField::fieldKind() const
{
    return Locked(m_record.data())->schema().field(m_index).kind;
}
