/*
 * Declares static calls in attach/detach pairs for three events of a model: a field has been
 * updated, a record inserted, a record deleted. The model, the database name and the table name
 * pick the table, and the update pair takes a field name as well. Both halves of a pair have the
 * same parameters, so a caller can undo an attachment by repeating its arguments.
 */
#pragma once

#include "VelaModel.h"

/// Attaches and detaches handlers by name. A missing model, table, field or handler is passed over.
class QuillShareTriggerUtils
{
public:
    static void attachAfterFieldUpdate(const VelaModel& model, const QString& database, const QString& table,
                                       const QString& field, IVelaAfterUpdateFieldEvent* event);
    static void detachAfterFieldUpdate(const VelaModel& model, const QString& database, const QString& table,
                                       const QString& field, IVelaAfterUpdateFieldEvent* event);
    static void attachAfterInsertRecord(const VelaModel& model, const QString& database, const QString& table,
                                        IVelaAfterInsertRecordEvent* event);
    static void detachAfterInsertRecord(const VelaModel& model, const QString& database, const QString& table,
                                        IVelaAfterInsertRecordEvent* event);
    static void attachAfterDeleteRecord(const VelaModel& model, const QString& database, const QString& table,
                                        IVelaAfterDeleteRecordEvent* event);
    static void detachAfterDeleteRecord(const VelaModel& model, const QString& database, const QString& table,
                                        IVelaAfterDeleteRecordEvent* event);
};
