/*
 * Builds and changes the description of databases, tables and fields, and finds them by name.
 * Schemas, tables and fields are put into the model's stores, while the lists and name maps hold
 * pointers to them, so those objects must not move. Requests to add something are checked before
 * anything is altered, and a refusal is thrown through fail(). Changes to fields end in changed(),
 * which renews the stamp and drops what was derived from the old layout. Changes to the tables of
 * a database end in the model's schemaChanged().
 */
#include "Data.h"

#include "NimbStrUtils.h"

#include <atomic>

namespace vela {

namespace {

constexpr int kMaxNesting = 8;
constexpr int kMaxFields = 8192;

quint64 newStamp()
{
    static std::atomic<quint64> last = 0;
    // One counter serves all schemas, so two schemas do not share a stamp, and a changed schema
    // gets one not used before.
    return ++last;
}

bool isKnown(VelaFieldKind kind)
{
    return kind >= VelaFieldKind::Key && kind <= VelaFieldKind::NestedTable;
}

bool isKnown(VelaDataType type)
{
    using enum VelaDataType;
    return type == Text || type == Boolean || type == Integer || type == Enum || type == Float || type == LongText;
}

/// Keys are integers and a text formula gives a text, whatever type was asked for.
VelaDataType typeFor(VelaFieldKind kind, VelaDataType asked)
{
    const bool isKey = kind == VelaFieldKind::Key || kind == VelaFieldKind::ForeignKey;
    if (isKey && storedType(asked) != Value::Type::Integer)
        return VelaDataType::Integer;
    if (kind == VelaFieldKind::TextFormula && storedType(asked) != Value::Type::Text)
        return VelaDataType::Text;
    return asked;
}

TableSchemaData& addSchema(TableSchemaData schema)
{
    schema.stamp = newStamp();
    return schema.model->schemaStore.emplace_back(std::move(schema));
}

} // namespace

void fail(const QString& problem)
{
    throw VelaException(problem);
}

void fail(const TableSchemaData& schema, const QString& problem)
{
    fail(QStringLiteral("table %1: %2").arg(schema.fullName, problem));
}

void fail(const FieldSchemaData& field, const QString& problem)
{
    fail(QStringLiteral("table %1, field %2: %3").arg(field.schema->fullName, field.name, problem));
}

// Brings a value into the form the field stores, or throws. Null passes for any type, and a blank
// text becomes null in a field that does not store text.
Value fitted(const FieldSchemaData& field, Value value)
{
    if (value.type() != storedType(field.type)) {
        std::optional<Value> converted = value.convertedTo(field.type);
        if (!converted)
            fail(field, QStringLiteral("cannot hold the value \"%1\"").arg(value.toText()));
        value = std::move(*converted);
    }
    if (field.trimmed && value.isText())
        return Value(value.text().trimmed());
    return value;
}

bool TableSchemaData::isSelfName(const QString& candidate) const
{
    // The lengths are compared first, so qualifiedName() is asked for only when the candidate is
    // one character longer than fullName.
    return sameText(candidate, fullName) || (!secondName.isEmpty() && sameText(candidate, secondName)) ||
           (candidate.size() == fullName.size() + 1 && sameText(candidate, qualifiedName()));
}

FieldSchemaData& TableSchemaData::field(const QString& fieldName) const
{
    FieldSchemaData* found = fieldsByName.find(fieldName);
    if (!found)
        fail(*this, QStringLiteral("there is no field %1").arg(fieldName));
    return *found;
}

FieldSchemaData& TableSchemaData::field(int index) const
{
    if (index < 0 || index >= std::ssize(fields))
        fail(*this, QStringLiteral("there is no field with the index %1").arg(index));
    return *fields[index];
}

FieldSchemaData& TableSchemaData::addField(VelaFieldKind fieldKind, const QString& fieldName, VelaDataType type)
{
    // The first condition that holds throws. All checks stand before the first change, so a
    // refused field leaves the schema as it was.
    const auto refuseIf = [&](bool condition, const char* reason) {
        if (condition)
            fail(*this, QStringLiteral("cannot add the field \"%1\": %2").arg(fieldName, QLatin1String(reason)));
    };
    refuseIf(fieldName.isEmpty(), "it has no name");
    refuseIf(fieldsByName.find(fieldName) != nullptr, "it is there already");
    refuseIf(!isKnown(fieldKind) || !isKnown(type), "its kind or type is unknown");
    refuseIf(fieldKind == VelaFieldKind::Key && key, "the table has a key already");
    refuseIf(fieldKind == VelaFieldKind::NestedTable && nesting == kMaxNesting, "tables nest too deeply");
    refuseIf(fields.size() == kMaxFields, "the table has too many fields");

    // The index is the field's place in the list and shifts when an earlier field goes; the slot
    // is its place in a record's cells and stays. Slots are counted from fieldsBySlot, which never
    // shrinks, so the slot of a removed field is not given out again.
    FieldSchemaData& added = model->fieldStore.emplace_back(
        FieldSchemaData{model, this, fieldName, fieldKind, typeFor(fieldKind, type), static_cast<int>(fields.size()),
                        static_cast<int>(fieldsBySlot.size())});
    fields.push_back(&added);
    fieldsBySlot.push_back(&added);
    fieldsByName.insert(fieldName, &added);
    if (added.isKey())
        key = &added;
    // A nested table gets a schema of its own, one level deeper, but is not entered in the
    // database's name maps. The field "Lines" of "Order" gets the full name "Order_Lines".
    if (fieldKind == VelaFieldKind::NestedTable) {
        added.nested =
            &addSchema({model, database, VelaTableKind::Rows, fieldName, {}, fullName + u'_' + fieldName, nesting + 1});
    }
    changed();
    return added;
}

void TableSchemaData::removeField(FieldSchemaData& removed)
{
    std::erase(fields, &removed);
    // The slot is emptied and not erased, since records address cells by slot. If B goes from A,
    // B, C, then C moves to index 1 but keeps slot 2, and the next field gets slot 3.
    fieldsBySlot[removed.slot] = nullptr;
    removed.index = -1;
    if (key == &removed)
        key = nullptr;
    // The map cannot drop a single name, as a hole would cut the walk to names placed behind it,
    // so it is filled afresh.
    fieldsByName.clear();
    for (int index = 0; FieldSchemaData * kept : fields) {
        kept->index = index++;
        fieldsByName.insert(kept->name, kept);
    }
    changed();
}

void TableSchemaData::changed()
{
    // Whoever remembered the old stamp can tell that the schema is a different one now. The
    // defaults and mappings were made for the old fields and must go with it.
    stamp = newStamp();
    defaults.reset();
    mappingsByStamp.clear();
    model->schemaChanged();
}

TableData* DatabaseData::findTable(const QString& tableName) const
{
    TableData* table = tablesByName.find(tableName);
    // Second names are asked last, so a table's own name wins over another table's second name.
    return table ? table : tablesBySecondName.find(tableName);
}

TableData& DatabaseData::addTable(const QString& tableName, VelaTableKind kind, const QString& nameSpace)
{
    const QString fullName = nameSpace + tableName;
    const auto refuseIf = [&](bool condition, const char* reason) {
        if (condition)
            fail(QStringLiteral("cannot add the table \"%1\" to %2: %3").arg(fullName, name, QLatin1String(reason)));
    };
    refuseIf(tableName.isEmpty(), "it has no name");
    // The map also holds qualified names, so a new full name may not equal one of those either.
    refuseIf(tablesByName.find(fullName) != nullptr, "it is there already");
    refuseIf(kind != VelaTableKind::Rows && kind != VelaTableKind::Property, "its kind is unknown");

    TableSchemaData& schema = addSchema({model, this, kind, tableName, nameSpace, fullName});
    TableData& table = model->tableStore.emplace_back(TableData{model, &schema});
    schema.tables.push_back(&table);
    tables.push_back(&table);
    enterNames(table);
    model->schemaChanged();
    return table;
}

void DatabaseData::removeTable(TableData& table)
{
    // The table must leave the list first, because renamed() enters whatever the list still holds.
    // The object itself stays in the model's store, so pointers to it remain valid, and is marked
    // as removed.
    std::erase(tables, &table);
    table.removed = true;
    renamed();
}

void DatabaseData::enterNames(TableData& table)
{
    // insert() keeps the earlier entry when a name repeats, so among equal second names the table
    // that comes first in the list is found.
    tablesByName.insert(table.schema->fullName, &table);
    tablesByName.insert(table.schema->qualifiedName(), &table);
    if (!table.schema->secondName.isEmpty())
        tablesBySecondName.insert(table.schema->secondName, &table);
}

void DatabaseData::renamed()
{
    // The maps are rebuilt from the list, because an old name cannot be taken out by itself.
    tablesByName.clear();
    tablesBySecondName.clear();
    for (TableData* table : tables)
        enterNames(*table);
    model->schemaChanged();
}

DatabaseData& ModelData::addDatabase(const QString& name, const QString& aliasName)
{
    if (name.isEmpty() || databasesByName.find(name))
        fail(QStringLiteral("cannot add the database \"%1\": it needs a name of its own").arg(name));
    DatabaseData& database = databases.emplace_back(DatabaseData{this, name, aliasName});
    databasesByName.insert(name, &database);
    schemaChanged();
    return database;
}

void ModelData::setVariable(const QString& name, const QString& expression)
{
    // The folded name is the key, so "Rate" and "RATE" are one variable, and the later call
    // replaces the expression and the spelling kept beside it.
    variables.insert_or_assign(name.toCaseFolded(), Variable{name, {expression, {}}});
    ++version;
}

TableData* masterTableOf(TableData& table, const FieldSchemaData& foreignKey)
{
    const TableSchemaData& schema = *table.schema;
    const DatabaseData* database = foreignKey.masterDatabase.isEmpty()
                                       ? schema.database
                                       : table.model->databasesByName.find(foreignKey.masterDatabase);
    // A nested table that refers to its own schema means the rows under the same owner. It is
    // tested before the lookup by name, which would not find nested tables.
    if (table.owner && database == schema.database && schema.isSelfName(foreignKey.masterTable))
        return &table;
    return database ? database->findTable(foreignKey.masterTable) : nullptr;
}

} // namespace vela
