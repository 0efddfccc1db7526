#include "ModelLayout.h"
#include "NimbException.h"
#include "QuillDescription.h"
#include "VelaScopes.h"

namespace {

void addFields(const VelaTableSchema& schema, const TableLayout& table)
{
    for (const FieldLayout& field : table.fields) {
        const VelaFieldSchema added = schema.addField(field.kind, field.name, field.type);
        if (field.nested) {
            addFields(added.nestedSchema(), *field.nested);
            continue;
        }
        added.setRequired(field.isRequired);
        added.setCaptions(field.captions);
        if (!field.expression.isEmpty())
            added.setDefaultExpr(field.expression);
        if (field.kind == VelaFieldKind::ForeignKey)
            added.setMaster(field.masterTable, field.isOwnedByMaster, field.masterDatabase);
    }
}

void addTables(const VelaModel& model, const ModelLayout& layout)
{
    const VelaModeScope schemaMode(model, VelaMode::Schema);
    for (const DatabaseLayout& database : layout.databases) {
        const VelaDatabase added = model.addDatabase(database.name);
        for (const TableLayout& table : database.tables) {
            const VelaTableSchema schema = added.addTable(table.name, table.kind, table.nameSpace).schema();
            if (!table.secondName.isEmpty())
                schema.setSecondName(table.secondName);
            addFields(schema, table);
        }
    }
}

void checkMasters(const VelaTable& table)
{
    for (const VelaFieldSchema& field : table.schema().fieldSchemas()) {
        if (field.fieldKind() != VelaFieldKind::ForeignKey)
            continue;
        const QString database = field.masterDatabaseName();
        if (!table.model().findTable(database.isEmpty() ? table.database().name() : database, field.masterTableName()))
            throw NimbException(table.fullName() + '.' + field.fieldName() + " points into no table");
    }
}

void addRows(const VelaModel& model, const ModelLayout& layout)
{
    for (const DatabaseLayout& database : layout.databases) {
        QJsonObject tables;
        for (const TableLayout& table : database.tables)
            tables.insert(table.fullName, table.rows);
        QuillDescription::fillModel(model, {{database.name, tables}});
    }
}

} // namespace

VelaModel buildModel(const ModelLayout& layout)
{
    VelaModel model = VelaModel::create();
    addTables(model, layout);
    for (const VelaDatabase& database : model.databases())
        std::ranges::for_each(database.tables(), checkMasters);
    for (auto variable = layout.variables.begin(); variable != layout.variables.end(); ++variable)
        model.setVariable(variable.key(), variable.value());
    addRows(model, layout);
    return model;
}
