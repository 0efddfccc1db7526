#pragma once

#include "Data.h"

namespace vela {

enum class Take { First, All };

/// In table order.
Rows rowsWithValue(TableData& table, const FieldSchemaData& field, const Value& value, Take take = Take::All);
Rows rowsPassing(TableData& table, const QString& filter, Take take = Take::All);

/// Stable, by keys such as "Code DESC, Rate" or "@Tag".
void sortRows(Rows& rows, const TableSchemaData& schema, const QString& keys);

RecordData* masterOf(RecordData& record, const FieldSchemaData& foreignKey);

/// The tree that `PID` makes; a table without that field has only roots.
RecordData* parentOf(RecordData& record);
Rows childrenOf(RecordData& record, Take take = Take::All);
[[noreturn]] void failParentCycle(const TableSchemaData& schema, int id);

} // namespace vela
