/*
 * Attaches and detaches a caller's event handlers on the schema of a table or field that is found
 * by name in a model. Every method does nothing when the table, the field or the event is missing,
 * so callers need not test what a model holds. Nothing here records what was attached: a detach
 * must be given the same names and the same event as its attach.
 */
#include "QuillShareTriggerUtils.h"

namespace {

VelaTableSchema findSchema(const VelaModel& model, const QString& database, const QString& table)
{
    const VelaTable found = model.findTable(database, table);
    // The empty schema for a missing table counts as false in the callers' tests.
    return found ? found.schema() : VelaTableSchema();
}

} // namespace

void QuillShareTriggerUtils::attachAfterFieldUpdate(const VelaModel& model, const QString& database,
                                                    const QString& table, const QString& field,
                                                    IVelaAfterUpdateFieldEvent* event)
{
    // findFieldSchema is called even on the empty schema of a missing table, and the test then
    // relies on its giving an empty field schema.
    if (const VelaFieldSchema schema = findSchema(model, database, table).findFieldSchema(field); schema && event)
        schema.afterUpdateEventList().attach(event);
}

void QuillShareTriggerUtils::detachAfterFieldUpdate(const VelaModel& model, const QString& database,
                                                    const QString& table, const QString& field,
                                                    IVelaAfterUpdateFieldEvent* event)
{
    if (const VelaFieldSchema schema = findSchema(model, database, table).findFieldSchema(field); schema && event)
        schema.afterUpdateEventList().detach(event);
}

void QuillShareTriggerUtils::attachAfterInsertRecord(const VelaModel& model, const QString& database,
                                                     const QString& table, IVelaAfterInsertRecordEvent* event)
{
    // Insert events hang on the table's schema, so no field is named.
    if (const VelaTableSchema schema = findSchema(model, database, table); schema && event)
        schema.afterInsertEventList().attach(event);
}

void QuillShareTriggerUtils::detachAfterInsertRecord(const VelaModel& model, const QString& database,
                                                     const QString& table, IVelaAfterInsertRecordEvent* event)
{
    if (const VelaTableSchema schema = findSchema(model, database, table); schema && event)
        schema.afterInsertEventList().detach(event);
}

void QuillShareTriggerUtils::attachAfterDeleteRecord(const VelaModel& model, const QString& database,
                                                     const QString& table, IVelaAfterDeleteRecordEvent* event)
{
    if (const VelaTableSchema schema = findSchema(model, database, table); schema && event)
        schema.afterDeleteEventList().attach(event);
}

void QuillShareTriggerUtils::detachAfterDeleteRecord(const VelaModel& model, const QString& database,
                                                     const QString& table, IVelaAfterDeleteRecordEvent* event)
{
    // Takes the event off the delete list alone; an object that also listens for inserts needs a
    // detach of its own there.
    if (const VelaTableSchema schema = findSchema(model, database, table); schema && event)
        schema.afterDeleteEventList().detach(event);
}
