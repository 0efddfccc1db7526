#pragma once

#include "Edit.h"

namespace vela {

/// With its defaults and a fresh ID.
RecordData& newRecord(TableData& table);
/// Gives a record the defaults of a new one, without events.
void resetToDefaults(Edit& edit, RecordData& record);
/// What a new record's field starts with, when that does not depend on the model; else null.
Value fixedDefault(const FieldSchemaData& field);

void assign(Edit& edit, RecordData& target, RecordData& source);
void copyByPlan(Edit& edit, RecordData& target, RecordData& source, const VelaCopyPlan& plan);
void appendCopy(Edit& edit, TableData& table, RecordData& source);

/// Throws unless the field holds values that can be written.
void requireStoredValue(const FieldSchemaData& field);
/// Writes a fitted value to any such field, the key included.
void writeField(Edit& edit, RecordData& record, const FieldSchemaData& field, Value value);

/// The formula of a field, or its plain value written as one.
QString expressionOf(RecordData& record, const FieldSchemaData& field);

} // namespace vela
