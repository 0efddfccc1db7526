/*
 * Copies records field by field, and gives new or reset records their defaults. Fields are paired
 * by name through a mapping cached on the target's schema, or by the caller's plan in
 * copyByPlan(). Either way, the values of plain fields are first fitted to their targets and
 * collected, and only then written through the Edit. Nested tables follow by recursion:
 * assignFields() hands them to replaceNested(), which calls appendCopy() for each source row, and
 * that comes back to assignFields().
 */
#include "Copying.h"

#include "Evaluator.h"

#include <QVarLengthArray>

namespace vela {

namespace {

constexpr size_t kMaxMappings = 32;

/// Writes are worked out before the first is made, so that a value that does not fit leaves the record as it was.
struct PendingWrite
{
    const FieldSchemaData* field;
    Value value;
};
using PendingWrites = QVarLengthArray<PendingWrite, 64>;

// Text of nothing but spaces counts as no default. A calculated field is left out because its
// defaultExpr holds the formula that calculates it, as expressionOf() shows.
bool hasDefault(const FieldSchemaData& field)
{
    return !field.isKey() && !field.isCalculated() && !field.nested &&
           !QStringView(field.defaultExpr).trimmed().isEmpty();
}

const Defaults& defaultsOf(TableSchemaData& schema)
{
    if (!schema.defaults) {
        Defaults defaults;
        for (FieldSchemaData* field : schema.fields) {
            if (!hasDefault(*field))
                continue;
            // A formula field's default is fixed even if its result varies, since the cell stores
            // the text and not a result. A plain field's default is fixed only when its expression
            // is constant; any other is evaluated anew for each record.
            if (field->isFormula() || parsed(schema, field->defaultExpr)->constant)
                defaults.fixed.exchange(field->slot, fixedDefault(*field));
            else
                defaults.computed.push_back(field);
        }
        // Stored only when complete: if an expression fails to parse or evaluate above, the schema
        // keeps no half-built defaults and the next call starts again.
        schema.defaults = std::move(defaults);
    }
    return *schema.defaults;
}

void fillDefaults(RecordData& record)
{
    const Defaults& defaults = defaultsOf(record.schema());
    // Replaces all the cells that the record had. The fixed defaults go in first, so that the
    // computed ones, evaluated against this same record in the order of the schema's fields, can
    // see them and each other's earlier results.
    record.cells = defaults.fixed;
    for (const FieldSchemaData* field : defaults.computed) {
        Value value = fitted(*field, evaluate(record.schema(), &record, field->defaultExpr));
        record.table->exchange(record, field->slot, std::move(value));
    }
}

FieldMapping makeMapping(const TableSchemaData& target, const TableSchemaData& source)
{
    // Sized by slots, since both lists are indexed by slot; an entry without a partner is null.
    FieldMapping mapping{Fields(source.fieldsBySlot.size()), Fields(target.fieldsBySlot.size())};
    for (FieldSchemaData* from : source.fields) {
        FieldSchemaData* to = target.fieldsByName.find(from->name);
        // The last test compares only whether each field is nested, so a nested table never pairs
        // with a plain field, while two nested tables pair whatever their own fields are.
        if (!to || to->isCalculated() || from->isCalculated() || !to->nested != !from->nested)
            continue;
        // The target's key stays out of the slot lists, as an ID is set by setID() and not written
        // as a cell. A source key may still pair with a plain target field.
        if (to->isKey()) {
            mapping.sourceOfKey = from;
        } else {
            mapping.targetOfSourceSlot[from->slot] = to;
            mapping.sourceOfTargetSlot[to->slot] = from;
        }
    }
    return mapping;
}

const FieldMapping& mappingOf(TableSchemaData& target, const TableSchemaData& source)
{
    auto& mappings = target.mappingsByStamp;
    if (const auto known = mappings.find(source.stamp); known != mappings.end())
        return known->second;
    // The 33rd source schema empties the whole map before it is added, so a returned reference
    // must not be kept across later calls for the same target.
    if (mappings.size() == kMaxMappings)
        mappings.clear();
    return mappings.emplace(source.stamp, makeMapping(target, source)).first->second;
}

/// The ID that a copy of `source` takes; nothing when it keeps its own.
std::optional<int> copiedID(TableSchemaData& target, RecordData& source)
{
    if (!target.key)
        return source.id;
    const FieldSchemaData* from = mappingOf(target, source.schema()).sourceOfKey;
    // An unpaired key or a null value gives no ID: appendCopy() then takes a fresh one, and
    // assign() leaves the target's as it is.
    const Value id = from ? fitted(*target.key, lastValueOf(source, *from)) : Value();
    return id.isNull() ? std::nullopt : std::optional(id.toInteger());
}

/// `cell` is what the source holds. A formula stays one if the target can hold it.
Value copiedCell(const FieldSchemaData& to, RecordData& source, const FieldSchemaData& from, const Value& cell)
{
    if (!cell.isFormula())
        return fitted(to, cell);
    Value last = fitted(to, lastValueOf(source, from));
    if (!to.isFormula())
        return last;
    Value copy = Value::ofFormula(cell.formula().text, std::move(last));
    // With another type or trimming, fitting may have changed the last value, so the copy does not
    // count as settled even when its formula is constant.
    copy.formula().settled = cell.formula().isConstant() && to.type == from.type && to.trimmed == from.trimmed;
    return copy;
}

void replaceNested(Edit& edit, RecordData& target, FieldSchemaData& to, const TableData* source)
{
    const Rows rows = source ? source->rows.all() : Rows();
    if (TableData* present = target.findNested(to))
        edit.removeAll(*present);
    // The target's table is asked for only when there is a row to append; a null or empty source
    // just leaves the old rows removed.
    for (RecordData* row : rows)
        appendCopy(edit, target.nested(to), *row);
}

void assignFields(Edit& edit, RecordData& target, RecordData& source)
{
    const TableSchemaData& sourceSchema = source.schema();
    const FieldMapping& mapping = mappingOf(target.schema(), sourceSchema);
    PendingWrites writes;
    std::vector<std::pair<FieldSchemaData*, const TableData*>> nested;

    // Clears what the source has as null: if the target holds A=1 and B=2 and the source only B=5,
    // A is written null here and B becomes 5 below. Target fields without a partner keep their
    // values.
    for (const Cell& cell : target.cells) {
        const FieldSchemaData* from = mapping.sourceOfTargetSlot[cell.slot];
        if (!from || from->isKey() || source.cells.find(from->slot))
            continue;
        FieldSchemaData* to = mapping.targetOfSourceSlot[from->slot];
        if (to->nested)
            nested.emplace_back(to, nullptr);
        else
            writes.append({to, Value()});
    }
    // The source's key value is its ID and not among its cells, so the loop below would miss it.
    if (const FieldSchemaData* to = sourceSchema.key ? mapping.targetOfSourceSlot[sourceSchema.key->slot] : nullptr)
        writes.append({to, fitted(*to, Value(source.id))});
    for (const Cell& cell : source.cells) {
        FieldSchemaData* to = mapping.targetOfSourceSlot[cell.slot];
        if (to && to->nested)
            nested.emplace_back(to, cell.table());
        else if (to)
            writes.append({to, copiedCell(*to, source, *sourceSchema.fieldsBySlot[cell.slot], cell)});
    }

    if (!target.stands())
        target.cells.makeRoomFor(writes.size());
    for (PendingWrite& write : writes)
        edit.write(target, *write.field, std::move(write.value));
    for (const auto& [to, rows] : nested)
        replaceNested(edit, target, *to, rows);
}

/// `cell` is what the source holds, if anything.
Value plannedValue(const FieldSchemaData& to, RecordData& source, const FieldSchemaData& from, const Value* cell,
                   VelaFieldCopy::What what)
{
    if (what == VelaFieldCopy::What::FormulaText) {
        QString text = expressionOf(source, from);
        return text.isEmpty() ? Value() : fitted(to, Value(std::move(text)));
    }
    // A formula cell is copied as a formula only when the plan asks for that; otherwise its last
    // value is taken, as it is for keys, calculated fields and nested tables.
    if (cell && !from.nested && (what == VelaFieldCopy::What::Formula || !cell->isFormula()))
        return copiedCell(to, source, from, *cell);
    return fitted(to, lastValueOf(source, from));
}

} // namespace

Value fixedDefault(const FieldSchemaData& field)
{
    if (!hasDefault(field))
        return {};
    if (field.isFormula())
        return Value::ofFormula(field.defaultExpr, {});
    if (!parsed(*field.schema, field.defaultExpr)->constant)
        return {};
    return fitted(field, evaluate(*field.schema, nullptr, field.defaultExpr));
}

RecordData& newRecord(TableData& table)
{
    RecordData& record = table.makeRecord();
    // The ID comes before the defaults, so that a computed default already sees it.
    record.id = table.takeID();
    fillDefaults(record);
    return record;
}

void resetToDefaults(Edit& edit, RecordData& record)
{
    // A scratch record with the same table and ID lets computed defaults come out as for a new
    // record, without reading the old values of the one being reset.
    RecordData pattern{record.model, record.table, record.id};
    fillDefaults(pattern);
    for (const FieldSchemaData* field : record.schema().fields) {
        if (!field->nested)
            edit.write(record, *field, pattern.cells.get(field->slot), Edit::Events::None);
        else if (TableData* nested = record.findNested(*field))
            edit.removeAll(*nested);
    }
}

void assign(Edit& edit, RecordData& target, RecordData& source)
{
    // Copying a record onto itself would remove its nested rows before they were copied.
    if (&target == &source)
        return;
    // A standing record keeps its ID. For any other, the ID is worked out before the fields are
    // written, so a key that does not fit fails first.
    const std::optional<int> id = target.stands() ? std::nullopt : copiedID(target.schema(), source);
    assignFields(edit, target, source);
    if (id)
        edit.setID(target, *id);
}

void appendCopy(Edit& edit, TableData& table, RecordData& source)
{
    const std::optional<int> id = copiedID(*table.schema, source);
    RecordData& record = table.makeRecord();
    edit.setID(record, id ? *id : table.takeID());
    // Defaults last only in fields that the source has no partner for; assignFields() overwrites
    // the others, with null where the source has none. The record joins the rows once it is
    // filled.
    fillDefaults(record);
    assignFields(edit, record, source);
    edit.insert(record, table.rows.size());
}

void copyByPlan(Edit& edit, RecordData& target, RecordData& source, const VelaCopyPlan& plan)
{
    const TableSchemaData& targetSchema = target.schema();
    const TableSchemaData& sourceSchema = source.schema();
    PendingWrites writes;
    SlotFilter written;
    for (const VelaFieldCopy& move : plan) {
        const FieldSchemaData& to = targetSchema.field(move.target);
        const FieldSchemaData& from = sourceSchema.field(move.source);
        requireStoredValue(to);
        const Value* cell = source.cells.find(from.slot);
        const bool fromNull = !cell && !from.isKey() && !from.isCalculated();
        // Null onto null needs no write, unless an earlier move of the plan may have filled the
        // slot: with A to X and then a null B to X, the second must still clear X. A key is not
        // skipped, so that writeField() can refuse the null.
        if (fromNull && !to.isKey() && !target.cells.find(to.slot) && !written.mayHold(to.slot))
            continue;
        writes.append({&to, plannedValue(to, source, from, cell, move.what)});
        written.add(to.slot);
    }
    target.cells.makeRoomFor(writes.size());
    for (PendingWrite& write : writes)
        writeField(edit, target, *write.field, std::move(write.value));
}

void requireStoredValue(const FieldSchemaData& field)
{
    if (field.isCalculated())
        fail(field, QStringLiteral("it is calculated and cannot be written"));
    if (field.nested)
        fail(field, QStringLiteral("it is a nested table and takes no value"));
}

void writeField(Edit& edit, RecordData& record, const FieldSchemaData& field, Value value)
{
    if (!field.isKey())
        edit.write(record, field, std::move(value));
    else if (value.isNull())
        fail(field, QStringLiteral("a key cannot be null"));
    else
        edit.setID(record, value.toInteger());
}

QString expressionOf(RecordData& record, const FieldSchemaData& field)
{
    if (field.isCalculated())
        return field.defaultExpr;
    const Value* cell = record.cells.find(field.slot);
    // A plain value is turned into expression text, so the answer can be used as a formula in
    // either case.
    return cell && cell->isFormula() ? cell->formula().text : valueOf(record, field).toExpression();
}

} // namespace vela
