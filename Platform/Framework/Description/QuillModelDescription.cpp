/*
 * Turns JSON descriptions into model rows and model rows back into JSON. Reading checks size, text
 * and syntax in that order; filling then goes from database to table, row and field, with a place
 * passed down so that a failure can say where it happened. References between tables are checked
 * in a second pass, after the tables are filled. Dumping walks the same levels and leaves out what
 * filling would restore as null.
 */
#include "NimbFileUtils.h"
#include "QuillDescription.h"
#include "QuillDescriptionPlace.h"
#include "QuillDescriptionText.h"
#include "VelaScopes.h"

#include <QHash>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Place = QuillDescriptionPlace;

const QString kFormulaKey = QStringLiteral("formula");
const QString kValueKey = QStringLiteral("value");

/// What is needed of a field for every row, asked of the schema once.
struct Column
{
    QString name;
    VelaFieldKind kind;
    VelaDataType type;
    bool isFormula;
    // Tells which fields of a new record must be set to null, and which nulls a dump of a property
    // table must spell out.
    bool hasDefault;
};

// A column's position serves as its field index elsewhere, so the order must stay that of
// fieldSchemas().
std::vector<Column> columnsOf(const VelaTableSchema& schema)
{
    std::vector<Column> columns;
    for (const VelaFieldSchema& field : schema.fieldSchemas()) {
        const bool hasDefault = field.fieldKind() != VelaFieldKind::Calculated && !field.defaultExpr().isEmpty();
        columns.push_back({field.fieldName(), field.fieldKind(), field.dataType(), field.isFormula(), hasDefault});
    }
    return columns;
}

// JSON numbers are doubles, so 3.0 passes as 3, while 3.5 and 2147483648 fail. The range is tested
// before the cast, which would be undefined outside it. Null fails as well; callers that accept
// null must handle it first.
int toInteger(const QJsonValue& value, const Place& place)
{
    const double number = value.toDouble();
    if (!value.isDouble() || number != std::trunc(number) || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        place.fail("expected an integer");
    return static_cast<int>(number);
}

QVariant toValue(const QJsonValue& value, VelaDataType type, const Place& place)
{
    // Null is accepted for every type, before the type is looked at. An undefined value comes from
    // a formula object without a `value` key.
    if (value.isNull() || value.isUndefined())
        return {};
    switch (type) {
    case VelaDataType::Integer:
    case VelaDataType::Enum:
        return toInteger(value, place);
    case VelaDataType::Float:
        if (!value.isDouble() || !std::isfinite(value.toDouble()))
            place.fail("expected a number");
        return value.toDouble();
    case VelaDataType::Boolean:
        if (!value.isBool())
            place.fail("expected true or false");
        return value.toBool();
    case VelaDataType::Text:
    case VelaDataType::LongText:
        break;
    }
    if (!value.isString())
        place.fail("expected a text");
    return value.toString();
}

void fillFormula(const VelaRecord& record, int field, VelaDataType type, const QJsonObject& formula, const Place& place)
{
    const QJsonValue text = formula.value(kFormulaKey);
    // The expected size depends on whether `value` is there, which refuses unknown keys:
    // {"formula": "A", "x": 1} has two entries where one is allowed.
    if (!text.isString() || formula.size() != (formula.contains(kValueKey) ? 2 : 1))
        place.fail(R"(expected {"formula": "…", "value": …})");
    try {
        // Checked before it is stored, and caught here, so that the message names the formula's
        // own place and not just the table.
        record.table().checkExpression(text.toString());
    } catch (const VelaException& failure) {
        Place(place, kFormulaKey).fail(failure.message());
    }
    record.setExpression(field, text.toString(), toValue(formula.value(kValueKey), type, Place(place, kValueKey)));
}

// Refuses rows whose parent links form a loop. IDs must be unique by now, since they map to
// positions. A null parent, or one that is not among the rows, ends the walk.
void checkTree(const VelaRecordList& records, int parentField, const Place& place)
{
    QHash<int, int> positions;
    for (int i = 0; i < records.count(); ++i)
        positions.insert(records[i].id(), i);

    // Each row is marked with the row whose walk to the root reached it first; a walk that meets its own mark loops.
    std::vector<int> reachedFrom(records.size(), -1);
    for (int start = 0; start < records.count(); ++start) {
        int at = start;
        // An earlier start's mark also ends the walk, as that walk was already found to have no
        // loop; so a row is marked once and the time stays linear. With row 0 under row 1 and row
        // 1 under row 0, the first walk marks both with 0, returns to row 0 and finds its own
        // mark.
        while (at >= 0 && reachedFrom[at] < 0) {
            reachedFrom[at] = start;
            at = records[at].isNull(parentField) ? -1 : positions.value(records[at].asInteger(parentField), -1);
        }
        if (at >= 0 && reachedFrom[at] == start)
            Place(place, at).fail(records[at].field(parentField).fieldName() + " cycle: the row lies below itself");
    }
}

// Fills one table from an array of rows. A nested table gets a filler of its own, so the recursion
// follows the nesting of the description.
class TableFiller
{
public:
    explicit TableFiller(const VelaTable& table)
        : m_table(table), m_schema(table.schema()), m_columns(columnsOf(m_schema))
    {}

    void fill(const QJsonArray& rows, const Place& place) const
    {
        // An empty array clears a table of rows but leaves the record of a one-record table as it
        // is.
        if (m_schema.tableKind() == VelaTableKind::Rows)
            replaceRows(rows, place);
        else if (rows.size() > 1)
            place.fail("the table has one record only");
        else if (!rows.isEmpty())
            fillRecord(m_table.record(0), rows.first(), Place(place, 0));
    }

private:
    // Builds the records apart from the table and appends them once their IDs and parent links are
    // checked. Rows without an ID are numbered after the highest one given: 5, none, 3, none
    // become 5, 6, 3, 7.
    void replaceRows(const QJsonArray& rows, const Place& place) const
    {
        m_table.clear();
        VelaRecordList records;
        VelaRecordList unnumbered;
        QSet<int> ids;
        int lastID = 0;
        for (int i = 0; i < rows.size(); ++i) {
            const Place row(place, i);
            const VelaRecord record = records.emplace_back(newNullRecord());
            if (!fillRecord(record, rows.at(i), row)) {
                unnumbered.push_back(record);
                continue;
            }
            if (ids.contains(record.id()))
                row.fail(QStringLiteral("repeated ID %1").arg(record.id()));
            ids.insert(record.id());
            lastID = std::max(lastID, record.id());
        }

        // Written as a subtraction because the sum could overflow. With the highest ID one below
        // the limit, one unnumbered row still fits and two fail.
        if (lastID > std::numeric_limits<int>::max() - unnumbered.count())
            place.fail("no IDs are left for the rows without one");
        for (const VelaRecord& record : unnumbered)
            record.setID(++lastID);

        // Only a key into the table itself can make a tree. This waits until the missing IDs are
        // assigned, because the check finds parents by ID.
        for (const VelaFieldSchema& field : m_schema.fieldSchemas()) {
            if (field.fieldKind() == VelaFieldKind::ForeignKey && field.masterDatabaseName().isEmpty() &&
                m_schema.isSelfName(field.masterTableName()))
                checkTree(records, field.index(), place);
        }
        m_table.appendFrom(records);
    }

    /// What a row leaves out is null, whatever the field's default.
    VelaRecord newNullRecord() const
    {
        VelaRecord record = m_table.newRecord();
        for (int i = 0; i < std::ssize(m_columns); ++i) {
            if (m_columns[i].hasDefault)
                record.setIsNull(i);
        }
        return record;
    }

    /// Returns whether the row gave its ID.
    bool fillRecord(const VelaRecord& record, const QJsonValue& description, const Place& place) const
    {
        const QJsonObject row = place.object(description);
        std::vector<bool> isFilled(m_columns.size());
        bool hasID = false;
        for (auto entry = row.begin(); entry != row.end(); ++entry) {
            const QString name = entry.key();
            const Place field(place, name);
            const int index = m_schema.indexOf(name);
            if (index < 0)
                field.fail("unknown field");
            // A JSON object cannot repeat a key, so this compares field indexes: it catches two
            // different keys that the schema resolves to the same field.
            if (isFilled[index])
                field.fail("the field is listed twice");
            isFilled[index] = true;
            hasID = hasID || m_columns[index].kind == VelaFieldKind::Key;
            fillField(record, index, entry.value(), field);
        }
        return hasID;
    }

    void fillField(const VelaRecord& record, int index, const QJsonValue& value, const Place& place) const
    {
        // A key takes an integer and never null. A formula field takes either a formula object or
        // a plain value. A calculated field's value is still checked for its type, then dropped.
        const Column& column = m_columns[index];
        if (column.kind == VelaFieldKind::Key)
            record.setID(toInteger(value, place));
        else if (column.kind == VelaFieldKind::NestedTable)
            TableFiller(record.asTable(index)).fill(place.rows(value), place);
        else if (column.isFormula && value.isObject())
            fillFormula(record, index, column.type, value.toObject(), place);
        else if (const QVariant converted = toValue(value, column.type, place);
                 column.kind != VelaFieldKind::Calculated) // a dump shows calculated values; they compute themselves
            record.setValue(index, converted);
    }

    const VelaTable m_table;
    // Must stay declared before `m_columns`, which is initialised from it.
    const VelaTableSchema m_schema;
    const std::vector<Column> m_columns;
};

void fillDatabase(const VelaDatabase& database, const QJsonObject& tables, const Place& place)
{
    QList<VelaTable> filled;
    for (auto entry = tables.begin(); entry != tables.end(); ++entry) {
        const Place tablePlace(place, entry.key());
        const VelaTable table = database.findTable(entry.key());
        if (!table)
            tablePlace.fail("unknown table");
        // Compares tables and not keys, since two names may lead to the same table, and the second
        // would replace the rows of the first.
        if (filled.contains(table))
            tablePlace.fail("the table is listed twice");
        filled.append(table);
        // An error that the model itself raises is given the table's place and becomes the same
        // kind of exception as the other failures.
        try {
            TableFiller(table).fill(tablePlace.rows(entry.value()), tablePlace);
        } catch (const VelaException& failure) {
            tablePlace.fail(failure.message());
        }
    }
}

/// Whether `field` points into another table of the row's database, whose rows can be looked for. A key into the
/// row's own table makes a tree, whose top rows may name a parent outside it. A key into another database is an audit
/// record's, which goes on naming a row that the audit has deleted. A master table that the model lacks, as an older
/// template may, holds none.
bool pointsIntoAnotherTable(const VelaTable& table, const VelaFieldSchema& field)
{
    const QString master = field.masterTableName();
    if (!field.masterDatabaseName().isEmpty() || table.schema().isSelfName(master))
        return false;
    return bool(table.database().findTable(master));
}

/// A foreign key into another table must name a row that exists; null names none. Run once every table is filled, since
/// a row may point into a table that the description lists after its own.
void checkReferences(const VelaTable& table, const Place& place)
{
    const QList<VelaFieldSchema> fields = table.schema().fieldSchemas();
    QList<VelaFieldSchema> keys;
    QList<VelaFieldSchema> nested;
    for (const VelaFieldSchema& field : fields) {
        if (field.fieldKind() == VelaFieldKind::ForeignKey && pointsIntoAnotherTable(table, field))
            keys.append(field);
        else if (field.fieldKind() == VelaFieldKind::NestedTable)
            nested.append(field);
    }
    // Spares reading the records of a table that has nothing to check.
    if (keys.isEmpty() && nested.isEmpty())
        return;
    const VelaRecordList records = table.records();
    for (int i = 0; i < records.count(); ++i) {
        const VelaRecord& record = records[i];
        for (const VelaFieldSchema& key : keys) {
            if (!record.isNull(key.index()) && !record.masterRecord(key.index()))
                Place(Place(place, i), key.fieldName())
                    .fail(QStringLiteral("no row of %1 has ID %2")
                              .arg(key.masterTableName())
                              .arg(record.asInteger(key.index())));
        }
        // The place of the row is a temporary to which the inner place points. It lives until the
        // end of this statement, so it must not be moved out of the call into an inner place that
        // outlives it.
        for (const VelaFieldSchema& field : nested)
            checkReferences(record.asTable(field.index()), Place(Place(place, i), field.fieldName()));
    }
}

// Declared ahead because describeField() and describeTable() call each other for nested tables.
QJsonArray describeTable(const VelaTable& table);

/// Null for a value that depends on itself: a dump is how one finds out what is wrong with such a model.
QJsonValue describeValue(const VelaRecord& record, int field)
{
    try {
        return QJsonValue::fromVariant(record.value(field));
    } catch (const VelaException&) {
        return {};
    }
}

// Gives null for what may be left out, an empty nested table included; describeTable() decides
// whether that null is written.
QJsonValue describeField(const VelaRecord& record, int field, const Column& column)
{
    if (column.kind == VelaFieldKind::NestedTable) {
        const QJsonArray rows = describeTable(record.asTable(field));
        return rows.isEmpty() ? QJsonValue() : rows;
    }
    // Formula and calculated fields go on even when null: a formula without a value still has an
    // expression to write, and a calculated value has to be asked for.
    if (!column.isFormula && column.kind != VelaFieldKind::Calculated && record.isNull(field))
        return {};

    QJsonValue value = describeValue(record, field);
    const QString formula = column.isFormula ? record.expression(field) : QString();
    if (formula.isEmpty())
        return value;
    QJsonObject described{{kFormulaKey, formula}};
    // A null value is left out, which fillFormula() reads back as null. A field with both gives,
    // for example, {"formula": "A*2", "value": 6}.
    if (!value.isNull())
        described.insert(kValueKey, value);
    return described;
}

QJsonArray describeTable(const VelaTable& table)
{
    if (!table.recordCount())
        return {};

    const std::vector<Column> columns = columnsOf(table.schema());
    // A one-record table keeps the template's value of a field that is left out, so there a null must be said.
    const bool keepsDefaults = table.tableKind() == VelaTableKind::Property;
    QJsonArray rows;
    for (const VelaRecord& record : table.records()) {
        QJsonObject row;
        for (int i = 0; i < std::ssize(columns); ++i) {
            const QJsonValue value = describeField(record, i, columns[i]);
            // In a table of rows a missing field is read back as null, so nulls are dropped there.
            // In a property table, a null is written where the field has a default, or the
            // template's value would remain.
            if (!value.isNull() || (keepsDefaults && columns[i].hasDefault))
                row.insert(columns[i].name, value);
        }
        rows.append(row);
    }
    return rows;
}

} // namespace

void QuillDescription::fillModel(const VelaModel& model, const QJsonObject& description, const QString& where)
{
    const Place place(where);
    {
        // The inner block ends the bulk mode before the references are checked, as the check needs
        // the look-ups by key.
        const VelaModeScope bulkMode(model, VelaMode::Bulk);
        for (auto entry = description.begin(); entry != description.end(); ++entry) {
            const Place databasePlace(place, entry.key());
            const VelaDatabase database = model.find(entry.key());
            if (!database)
                databasePlace.fail("unknown database");
            fillDatabase(database, databasePlace.object(entry.value()), databasePlace);
        }
    }
    // The look-ups by key are made when the bulk mode ends.
    for (auto entry = description.begin(); entry != description.end(); ++entry) {
        const Place databasePlace(place, entry.key());
        // Names and shapes need no second check: the first pass has already thrown for an unknown
        // database or table and for a value that is no object.
        const VelaDatabase database = model.find(entry.key());
        const QJsonObject tables = entry.value().toObject();
        for (auto table = tables.begin(); table != tables.end(); ++table)
            checkReferences(database.findTable(table.key()), Place(databasePlace, table.key()));
    }
}

// Uses the names by which fillModel() finds databases and tables, so a dump can serve as a
// description.
QJsonObject QuillDescription::describeModel(const VelaModel& model)
{
    QJsonObject databases;
    for (const VelaDatabase& database : model.databases()) {
        QJsonObject tables;
        for (const VelaTable& table : database.tables())
            tables.insert(table.fullName(), describeTable(table));
        databases.insert(database.name(), tables);
    }
    return databases;
}

QJsonObject QuillDescription::read(const QString& path)
{
    // A text array of Qt holds less than 2 GiB, and the reader makes several times as much of what it reads.
    if (fileSize(path) > kLargestDescription)
        throw QuillException(path + QStringLiteral(": the description is too large: over 1 GiB"));
    const QByteArray text = readInputFile(path);
    // Must come before the parser, which would keep just the last of two equal keys and so hide
    // the repetition.
    checkDescriptionText(text, path);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        const int line = text.left(error.offset).count('\n') + 1;
        throw QuillException(QStringLiteral("%1: line %2: %3").arg(path, QString::number(line), error.errorString()));
    }
    // Valid JSON may also be an array at the top, which has no database names to fill from.
    if (!document.isObject())
        throw QuillException(path + ": a description is a JSON object");
    return document.object();
}
