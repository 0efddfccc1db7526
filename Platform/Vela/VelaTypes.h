#pragma once

// The data engine: a model holds databases, a database tables, a table records.
//
// Every class of the engine is a handle: a cheap shared value that never dangles, and that keeps its model alive.
// A default-made handle is empty and tests false. Constness is the handle's, not the data's. Names are looked up
// without regard to case. Misuse is a VelaException that names table and field.
//
// Any one operation is safe while other threads use the same model; separate models share nothing mutable.

#include <QByteArray>
#include <QString>

#include <exception>
#include <memory>
#include <utility>

enum class VelaFieldKind {
    Key = 0,
    ForeignKey = 1,
    Data = 2,
    Memo = 3,        ///< data that may be long
    Formula = 4,     ///< each record has its own formula text and a value
    Calculated = 5,  ///< computed from the schema's expression; read-only and never copied
    TextFormula = 6, ///< a formula whose result is a text
    NestedTable = 7,
};

enum class VelaDataType { Text = 0, Boolean = 1, Integer = 2, Enum = 4, Float = 7, LongText = 10 };

enum class VelaTableKind {
    Rows = 0,
    Property = 1, ///< always has exactly one record
};

enum class VelaMode {
    Schema = 0, ///< tables and fields may be added and removed; no events, no undo
    Bulk = 1,   ///< no events, no undo
    Normal = 2,
};

/// The engine's failure. It is not of the NimbException family. what() gives message() in UTF-8.
class VelaException : public std::exception
{
public:
    explicit VelaException(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}

    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

class VelaDatabase;
class VelaField;
class VelaFieldSchema;
class VelaModel;
class VelaRecord;
class VelaRecordList;
class VelaTable;
class VelaTableSchema;
class VelaView;

/// What all handles share. Two handles are equal when they stand for the same thing.
template <typename Data>
class VelaHandle
{
public:
    VelaHandle() = default;
    explicit VelaHandle(std::shared_ptr<Data> data) : d(std::move(data)) {}

    explicit operator bool() const { return d != nullptr; }
    bool operator==(const VelaHandle&) const = default;

    /// For the engine only.
    const std::shared_ptr<Data>& data() const { return d; }

protected:
    std::shared_ptr<Data> d;
};

namespace vela {
struct CommandData;
struct DatabaseData;
struct FieldSchemaData;
struct ModelData;
struct RecordData;
struct TableData;
struct TableSchemaData;
struct ViewData;
} // namespace vela
