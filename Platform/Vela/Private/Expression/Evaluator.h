#pragma once

#include "Expression.h"
#include "Query.h"

namespace vela {

/// A text that reads the model is parsed once for it. A failure names the table.
std::shared_ptr<const Expression> parsed(const TableSchemaData& schema, const QString& text);

/// On `record`, if there is one; throws when it cannot.
Value evaluate(const TableSchemaData& schema, RecordData* record, const QString& text);
Rows rowsPassing(TableData& table, const Node& filter, Take take);

/// The plain value of a field of any kind but a nested table. A formula that cannot be evaluated gives its last value,
/// and such a calculated field null; one that depends on itself throws.
Value valueOf(RecordData& record, const FieldSchemaData& field);
/// As valueOf(), but a cycle is no error either: for copying and saving. A result too large for a number still throws,
/// since the last value is then no sound figure to keep.
Value lastValueOf(RecordData& record, const FieldSchemaData& field);
/// What a formula holds now, even if it no longer evaluates: the value that a new formula of the field starts from.
Value presentValueOf(RecordData& record, const FieldSchemaData& field);
/// True of a formula or calculated field that cannot be evaluated, depends on itself or overflows.
bool cannotEvaluate(RecordData& record, const FieldSchemaData& field);

} // namespace vela
