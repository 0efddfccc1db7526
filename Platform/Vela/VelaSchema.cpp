/*
 * Reads and changes the descriptions of tables and their fields. Display attributes are read and
 * set under a short `Locked`, while structural changes first check for the schema mode and keep
 * the same lock until they are done. Setting a default, the trimming or a master also calls
 * `changed()` on the table's schema; captions, display names and the required and read-only marks
 * do not. `setDefaultExpr` is the one method here that can write to rows, and therefore the one
 * that opens an `Edit`.
 */
#include "VelaSchema.h"

#include "Copying.h"
#include "Handles.h"

using namespace vela;

namespace {

void requireSchemaMode(const TableSchemaData& schema)
{
    // Qualified to reach the model's check of the same name; this overload only adds the table's
    // full name for the message.
    vela::requireSchemaMode(*schema.model, QStringLiteral("table %1").arg(schema.fullName));
}

} // namespace

QString VelaFieldSchema::fieldName() const
{
    // Name, kind and type are read without a `Locked`; no method of this class changes them.
    return dataOf(d).name;
}

int VelaFieldSchema::index() const
{
    return Locked(d)->index;
}

VelaFieldKind VelaFieldSchema::fieldKind() const
{
    return dataOf(d).kind;
}

VelaDataType VelaFieldSchema::dataType() const
{
    return dataOf(d).type;
}

bool VelaFieldSchema::isFormula() const
{
    return dataOf(d).isFormula();
}

QString VelaFieldSchema::displayName() const
{
    return Locked(d)->displayName;
}

void VelaFieldSchema::setDisplayName(const QString& name) const
{
    Locked(d)->displayName = name;
}

QString VelaFieldSchema::defaultExpr() const
{
    return Locked(d)->defaultExpr;
}

void VelaFieldSchema::setDefaultExpr(const QString& expression) const
{
    FieldSchemaData& field = dataOf(d);
    Edit edit(*field.model);
    // Must be stored before the loop below, because `fixedDefault` is given the field and not the
    // expression.
    field.defaultExpr = expression;
    field.schema->changed();
    // The record of a property table is older than any of its fields, and would never get their defaults.
    if (field.schema->kind != VelaTableKind::Property)
        return;
    // The first table is enough, since a property table takes no second record.
    for (RecordData* record : field.schema->tables.front()->rows.all()) {
        // A cell that is already there is kept, even if it came from an earlier default. Only
        // missing ones are filled, and without events.
        if (!record->cells.find(field.slot))
            edit.write(*record, field, fixedDefault(field), Edit::Events::None);
    }
    edit.publish();
}

bool VelaFieldSchema::isRequired() const
{
    return Locked(d)->required;
}

void VelaFieldSchema::setRequired(bool required) const
{
    Locked(d)->required = required;
}

bool VelaFieldSchema::isReadOnly() const
{
    return Locked(d)->readOnly;
}

void VelaFieldSchema::setReadOnly(bool readOnly) const
{
    Locked(d)->readOnly = readOnly;
}

void VelaFieldSchema::setTrimmed(bool trimmed) const
{
    const Locked field(d);
    // The lock is held over both lines, so the flag and the `changed()` call go together.
    field->trimmed = trimmed;
    field->schema->changed();
}

QList<VelaEnumCaption> VelaFieldSchema::captions() const
{
    return Locked(d)->captions;
}

void VelaFieldSchema::setCaptions(const QList<VelaEnumCaption>& captions) const
{
    Locked(d)->captions = captions;
}

QString VelaFieldSchema::masterTableName() const
{
    return Locked(d)->masterTable;
}

QString VelaFieldSchema::masterDatabaseName() const
{
    return Locked(d)->masterDatabase;
}

bool VelaFieldSchema::isOwnedByMaster() const
{
    return Locked(d)->ownedByMaster;
}

void VelaFieldSchema::setMaster(const QString& tableName, bool owns, const QString& databaseName) const
{
    const Locked field(d);
    requireSchemaMode(*field->schema);
    if (field->kind != VelaFieldKind::ForeignKey)
        fail(*field, QStringLiteral("it is no foreign key"));
    // Both checks come before the first assignment, so a refused call leaves all three attributes
    // as they were.
    field->masterTable = tableName;
    field->masterDatabase = databaseName;
    field->ownedByMaster = owns;
    field->schema->changed();
}

VelaTableSchema VelaFieldSchema::nestedSchema() const
{
    // `nested` is null for a field of another kind, which gives an empty handle.
    return handleOf<VelaTableSchema>(dataOf(d).nested);
}

VelaEventList<IVelaAfterUpdateFieldEvent> VelaFieldSchema::afterUpdateEventList() const
{
    // The handle points at the list inside this field's data, so the list is this field's own and
    // not shared with the table's other fields.
    return handleOf<VelaEventList<IVelaAfterUpdateFieldEvent>>(&dataOf(d).afterUpdate);
}

QString VelaTableSchema::name() const
{
    // An empty handle answers with an empty text here and in the next two methods, where the
    // display name below needs a schema.
    return d ? d->name : QString();
}

QString VelaTableSchema::nameSpace() const
{
    return d ? d->nameSpace : QString();
}

QString VelaTableSchema::fullName() const
{
    return d ? d->fullName : QString();
}

bool VelaTableSchema::isSelfName(const QString& name) const
{
    return d && Locked(d)->isSelfName(name);
}

void VelaTableSchema::setSecondName(const QString& name) const
{
    const Locked schema(d);
    requireSchemaMode(*schema);
    schema->secondName = name;
    // Comes after the assignment, so that the database finds the new name when it is told.
    schema->database->renamed();
}

QString VelaTableSchema::displayName() const
{
    const Locked schema(d);
    return schema->displayName.isEmpty() ? schema->fullName : schema->displayName;
}

void VelaTableSchema::setDisplayName(const QString& name) const
{
    Locked(d)->displayName = name;
}

VelaTableKind VelaTableSchema::tableKind() const
{
    // An empty handle also reports `Rows`, so the kind alone does not prove that there is a table.
    return d ? d->kind : VelaTableKind::Rows;
}

QString VelaTableSchema::primaryKey() const
{
    const FieldSchemaData* key = d ? Locked(d)->key : nullptr;
    // A table without a key field has a null `key`, which reads as an empty name.
    return key ? key->name : QString();
}

int VelaTableSchema::fieldCount() const
{
    return d ? static_cast<int>(Locked(d)->fields.size()) : 0;
}

VelaFieldSchema VelaTableSchema::fieldSchema(int index) const
{
    return handleOf<VelaFieldSchema>(&Locked(d)->field(index));
}

QList<VelaFieldSchema> VelaTableSchema::fieldSchemas() const
{
    return d ? handlesOf<QList<VelaFieldSchema>>(Locked(d)->fields) : QList<VelaFieldSchema>();
}

VelaFieldSchema VelaTableSchema::findFieldSchema(const QString& name) const
{
    // An empty handle and an unknown name both end as a null pointer, and so as an empty result.
    return handleOf<VelaFieldSchema>(d ? Locked(d)->fieldsByName.find(name) : nullptr);
}

bool VelaTableSchema::hasField(const QString& name) const
{
    // Index 0 is a real field, so the test is for not negative. An empty handle gives -1 and thus
    // false.
    return indexOf(name) >= 0;
}

int VelaTableSchema::indexOf(const QString& name) const
{
    if (!d)
        return -1;
    // Taken only after the test of `d`, since there is nothing to lock behind an empty handle.
    const Locked schema(d);
    const FieldSchemaData* field = schema->fieldsByName.find(name);
    return field ? field->index : -1;
}

VelaFieldSchema VelaTableSchema::addField(VelaFieldKind kind, const QString& name, VelaDataType type) const
{
    // Held from the mode check until the field has been added and its handle made.
    const Locked schema(d);
    requireSchemaMode(*schema);
    return handleOf<VelaFieldSchema>(&schema->addField(kind, name, type));
}

void VelaTableSchema::removeField(const QString& name) const
{
    const Locked schema(d);
    requireSchemaMode(*schema);
    schema->removeField(schema->field(name));
}

quint64 VelaTableSchema::stamp() const
{
    // An empty handle gives 0, so a cache can ask for the stamp without testing the handle first.
    return d ? Locked(d)->stamp : 0;
}

VelaEventList<IVelaAfterInsertRecordEvent> VelaTableSchema::afterInsertEventList() const
{
    return handleOf<VelaEventList<IVelaAfterInsertRecordEvent>>(&dataOf(d).afterInsert);
}

VelaEventList<IVelaAfterDeleteRecordEvent> VelaTableSchema::afterDeleteEventList() const
{
    return handleOf<VelaEventList<IVelaAfterDeleteRecordEvent>>(&dataOf(d).afterDelete);
}
