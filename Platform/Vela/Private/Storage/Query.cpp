/*
 * Answers questions about the rows of a table: which hold a value or pass a filter, how they sort,
 * and which rows they refer to. A search by value takes the cheapest way the field allows: the ID
 * map for a key, a scan for a computed field, the value index for the rest. The tree functions
 * build on the same searches, reading the parent's ID from the PID field. Rows are returned as
 * pointers to records that stay with their table.
 */
#include "Query.h"

#include "Evaluator.h"
#include "NimbStrUtils.h"

#include <QStringList>

#include <numeric>

namespace vela {

namespace {

struct SortKey
{
    std::vector<Value> values; ///< one for each row
    bool descending;
};

SortKey readSortKey(const Rows& rows, const TableSchemaData& schema, const QString& key)
{
    // simplified() reduces runs of spaces to one, so "  Code   DESC " still gives two words.
    const QStringList words = key.simplified().split(u' ');
    const bool descending = words.size() == 2 && sameText(words[1], QStringLiteral("DESC"));
    if (words.size() > 2 || (words.size() == 2 && !descending && !sameText(words[1], QStringLiteral("ASC"))))
        fail(schema, QStringLiteral("cannot sort by \"%1\"").arg(key));
    const FieldSchemaData* field = sameText(words[0], QStringLiteral("@Tag")) ? nullptr : &schema.field(words[0]);

    SortKey sortKey{{}, descending};
    sortKey.values.reserve(rows.size());
    // The values are read once for each row, in the order of rows, so that comparisons during the
    // sort need no further evaluation.
    for (RecordData* record : rows)
        sortKey.values.push_back(field ? valueOf(*record, *field) : Value(record->tag));
    return sortKey;
}

/// What the field would hold if it were equal to `value`; nothing when it never can be, as an integer and 1.5.
std::optional<Value> soughtValue(const FieldSchemaData& field, const Value& value)
{
    std::optional<Value> sought = value.convertedTo(field.type);
    // Conversion truncates, so 1.5 becomes 1; as 1 differs from 1.5, no integer field can equal
    // it.
    if (sought && sought->type() == Value::Type::Integer && sought->toFloat() != value.toFloat())
        return std::nullopt;
    return sought;
}

const FieldSchemaData* parentField(const RecordData& record)
{
    return record.schema().fieldsByName.find(QStringLiteral("PID"));
}

} // namespace

Rows rowsWithValue(TableData& table, const FieldSchemaData& field, const Value& value, Take take)
{
    if (field.nested)
        fail(field, QStringLiteral("a nested table has no value to look for"));
    const std::optional<Value> sought = soughtValue(field, value);
    if (!sought)
        return {};
    if (field.isKey()) {
        RecordData* record = sought->isNull() ? nullptr : table.findByID(sought->toInteger());
        return record ? Rows{record} : Rows{};
    }
    // These values are worked out by valueOf() and not looked up in an index, so the rows are
    // scanned. With Take::First the scan stops at the first hit.
    if (field.isFormula() || field.isCalculated()) {
        Rows found;
        table.rows.findIf([&](RecordData& record) {
            if (valueOf(record, field) == *sought)
                found.push_back(&record);
            return take == Take::First && !found.empty();
        });
        return found;
    }
    const ValueIndex::Group* group = table.findIndexed(field, *sought);
    if (!group)
        return {};
    // A group is erased when its last row leaves, so begin() has a row to give.
    return take == Take::First ? Rows{*group->begin()} : Rows(group->begin(), group->end());
}

Rows rowsPassing(TableData& table, const QString& filter, Take take)
{
    if (!QStringView(filter).trimmed().isEmpty())
        return rowsPassing(table, parsed(*table.schema, filter)->root, take);
    // An empty table falls through to all(), which then gives an empty list.
    if (take == Take::First && table.rows.size() > 0)
        return {table.rows.at(0)};
    return table.rows.all();
}

void sortRows(Rows& rows, const TableSchemaData& schema, const QString& keys)
{
    std::vector<SortKey> sortKeys;
    for (const QString& key : keys.trimmed().split(u',', Qt::SkipEmptyParts))
        sortKeys.push_back(readSortKey(rows, schema, key));

    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Indices are sorted instead of rows, because key.values is addressed by a row's original
    // position. Rows equal in all keys compare as false both ways and keep their order, under DESC
    // too.
    std::ranges::stable_sort(order, [&](int a, int b) {
        for (const SortKey& key : sortKeys) {
            if (const int sign = compareValues(key.values[a], key.values[b]))
                return key.descending ? sign > 0 : sign < 0;
        }
        return false;
    });

    // The copy is needed because the transform overwrites rows while it reads: for rows B, A and
    // order 1, 0 it writes A first, and B would be lost.
    const Rows unsorted = rows;
    std::ranges::transform(order, rows.begin(), [&](int index) { return unsorted[index]; });
}

RecordData* masterOf(RecordData& record, const FieldSchemaData& foreignKey)
{
    if (foreignKey.kind != VelaFieldKind::ForeignKey)
        fail(foreignKey, QStringLiteral("it is no foreign key"));
    const Value* id = record.cells.find(foreignKey.slot);
    const TableData* master = id ? masterTableOf(*record.table, foreignKey) : nullptr;
    return master ? master->findByID(id->toInteger()) : nullptr;
}

RecordData* parentOf(RecordData& record)
{
    const FieldSchemaData* field = parentField(record);
    // A table without the field and a row whose PID is null both end in a null id, which marks a
    // root.
    const Value id = field ? valueOf(record, *field) : Value();
    return id.isNull() ? nullptr : record.table->findByID(id.toInteger());
}

Rows childrenOf(RecordData& record, Take take)
{
    const FieldSchemaData* field = parentField(record);
    return field ? rowsWithValue(*record.table, *field, Value(record.id), take) : Rows();
}

void failParentCycle(const TableSchemaData& schema, int id)
{
    fail(schema, QStringLiteral("the PID of row %1 leads into a cycle").arg(id));
}

} // namespace vela
