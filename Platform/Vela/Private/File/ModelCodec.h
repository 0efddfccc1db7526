#pragma once

// The CBOR inside a model file. Every bracket below is an array of known length.
//
//   model    = ["vela", version, [[name, expression]...], [database...]]
//   database = [name, alias name, [table...]]
//   table    = [name, namespace, kind, schema, rows]
//   schema   = [second name, display name, [field...]]
//   field    = [name, kind, type, flags, display name, default, master table, master database,
//               [[value, caption]...], and for a nested table its schema]
//   rows     = [next ID, row...]
//   row      = [ID, presence..., value...]
//
// `presence` is one unsigned number for every 64 fields, with a bit for each that is not null; their values follow in
// field order. A value has its field's type, or is the rows of a nested table, or is [formula, last value or null];
// that has `true` as a third entry when the formula is constant, and so need not be worked out again.
// A text is written once: from then on its number, counted from 0 in order of appearance, stands for it.

#include "Data.h"

#include <string_view>

namespace vela {

inline constexpr char kFormatName[] = "vela";
inline constexpr int kFormatVersion = 1;
inline constexpr int kFieldsPerPresence = 64;
inline constexpr int kFieldEntries = 9;
inline constexpr size_t kMaxEncodedSize = size_t{1} << 30;

/// The flags of a field, from the lowest bit up.
inline constexpr bool FieldSchemaData::*kFieldFlags[] = {&FieldSchemaData::required, &FieldSchemaData::readOnly,
                                                         &FieldSchemaData::trimmed, &FieldSchemaData::ownedByMaster};

inline size_t presenceCount(const TableSchemaData& schema)
{
    return (schema.fields.size() + kFieldsPerPresence - 1) / kFieldsPerPresence;
}

QByteArray encodeModel(ModelData& model);
/// Into a model without databases.
void decodeModel(ModelData& model, const QByteArray& cbor);

/// The CBOR of a model, a piece at a time.
class CborPieces
{
public:
    virtual ~CborPieces() = default;
    /// The next bytes; none at the end.
    virtual std::string_view next() = 0;
};

/// Whether the model has a database of this name, found as a model finds it: without regard to case. Nothing is
/// built: the rows are passed over, and the scan stops at the database, or at the name of the last one. What is
/// damaged before that throws.
bool holdsDatabase(CborPieces& cbor, const QString& name);

} // namespace vela
