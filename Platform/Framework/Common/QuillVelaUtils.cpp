/*
 * Loads and saves models and moves data between them, from a single field up to a whole model.
 * Copying a model pairs the databases by name or alias, then replaces rows table by table; a field
 * copy instead looks at the target's schema to choose between value, formula and null. The search
 * for invalid formulas walks the same databases and tables, but goes down into nested tables too.
 */
#include "QuillVelaUtils.h"

#include "NimbFileUtils.h"
#include "VelaModelFile.h"
#include "VelaScopes.h"

namespace {

// The conversion is run for its flag alone. Text "12.5" gives false; "abc" and an empty text give
// true. A null or a real number is not of the string type and gives false.
bool isTextThatIsNoNumber(const QVariant& value)
{
    bool isNumber = false;
    return value.type() == QVariant::String && (value.toDouble(&isNumber), !isNumber);
}

bool holdsNumbers(const VelaFieldSchema& field)
{
    const VelaDataType type = field.dataType();
    return type == VelaDataType::Integer || type == VelaDataType::Enum || type == VelaDataType::Float;
}

} // namespace

VelaModel QuillShareVelaUtils::loadVelaModel(const QString& path, QuillLoadFlags)
{
    return VelaModelFile::load(path);
}

VelaModel QuillShareVelaUtils::loadIfExists(const QString& path, QuillLoadFlags flags)
{
    return fileExists(path) ? loadVelaModel(path, flags) : VelaModel();
}

void QuillShareVelaUtils::copyFieldValue(const VelaField& target, const VelaField& source, bool withFormula)
{
    const VelaFieldSchema schema = target.schema();
    if (schema.fieldKind() == VelaFieldKind::Calculated || schema.fieldKind() == VelaFieldKind::NestedTable)
        return;
    // A formula is copied only between two formula fields. In other pairings the plain value is
    // copied, even when the caller asked for the formula.
    if (withFormula && schema.isFormula() && source.schema().isFormula()) {
        target.record().copyFrom(source.record(), {{target.index(), source.index(), VelaFieldCopy::What::Formula}});
        return;
    }
    const QVariant value = source.value();
    // The target's type decides: "abc" becomes null in a float field but stays "abc" in a text
    // field, while "12" is passed on as it is.
    target.setValue(holdsNumbers(schema) && isTextThatIsNoNumber(value) ? QVariant() : value);
}

void QuillShareVelaUtils::copyFieldValue(const VelaRecord& target, const VelaRecord& source, const QString& targetField,
                                         const QString& sourceField, bool withFormula)
{
    const VelaField to = target.findField(targetField);
    const VelaField from = source.findField(sourceField);
    if (to && from)
        copyFieldValue(to, from, withFormula);
}

VelaField QuillShareVelaUtils::findPropTableField(const VelaModel& model, const QString& database, const QString& table,
                                                  const QString& field)
{
    return VelaPropTable(model.findTable(database, table)).findField(field);
}

void QuillVelaUtils::saveModelToFile(const VelaModel& model, const QString& path)
{
    VelaModelFile::save(model, path);
}

void QuillVelaUtils::replaceRows(const VelaTable& target, const VelaTable& source)
{
    // Without the identity test, a table copied onto itself would be cleared before its rows were
    // read.
    if (!target || !source || target == source)
        return;
    // A property table keeps its one record, which the append below overwrites; other tables must
    // lose their own rows first.
    if (target.tableKind() != VelaTableKind::Property)
        target.clear();
    target.appendFrom(source);
}

void QuillVelaUtils::appendWithNewID(const VelaTable& table, const VelaRecord& source)
{
    const VelaRecord row = table.newRecord();
    // The fresh ID has to be read before assign(), which brings the source's ID along; setID()
    // then puts it back.
    const int id = row.id();
    row.assign(source);
    row.setID(id);
    table.append(row);
}

VelaDatabase QuillVelaUtils::findCounterpart(const VelaModel& source, const VelaDatabase& database)
{
    const VelaDatabase named = source.find(database.name());
    return named || database.aliasName().isEmpty() ? named : source.find(database.aliasName());
}

void QuillVelaUtils::copyModelTables(const VelaModel& source, const VelaModel& target)
{
    const VelaModeScope bulk(target, VelaMode::Bulk);
    for (const VelaDatabase& database : target.databases()) {
        const VelaDatabase counterpart = findCounterpart(source, database);
        // Where the source has no such table, replaceRows() gets an empty one and returns before
        // it clears anything, so the target keeps its rows.
        for (const VelaTable& table : database.tables())
            replaceRows(table, counterpart.findTable(table.fullName()));
    }
}

namespace {

// Adds to `found` rather than returning a list, so that the recursion keeps row and field order.
// An entry from a nested table carries that table's name and row ID, not those of the row around
// it.
void collectInvalidFormulas(const VelaTable& table, QList<QuillInvalidFormula>& found)
{
    const QList<VelaFieldSchema> fields = table.schema().fieldSchemas();
    for (const VelaRecord& row : table.records()) {
        for (const VelaFieldSchema& field : fields) {
            if (field.fieldKind() == VelaFieldKind::NestedTable)
                collectInvalidFormulas(row.asTable(field.index()), found);
            else if (field.isFormula() && row.isInvalid(field.index()))
                found.append({table.fullName(), row.id(), field.fieldName(), row.expression(field.index())});
        }
    }
}

} // namespace

QList<QuillInvalidFormula> QuillVelaUtils::invalidFormulas(const VelaModel& model)
{
    QList<QuillInvalidFormula> found;
    for (const VelaDatabase& database : model.databases()) {
        for (const VelaTable& table : database.tables())
            collectInvalidFormulas(table, found);
    }
    return found;
}
