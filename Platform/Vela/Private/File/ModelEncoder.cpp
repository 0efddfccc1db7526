#include "ModelCodec.h"

#include "Evaluator.h"

#include <QCborStreamWriter>
#include <QIODevice>
#include <QVarLengthArray>

namespace vela {

namespace {

/// The writer hands over a few bytes at a time, for which a QBuffer is several times slower.
class Sink : public QIODevice
{
public:
    Sink() { open(WriteOnly | Unbuffered); }

    bool isSequential() const override { return true; }
    const std::string& bytes() const { return m_bytes; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        m_bytes.append(data, size);
        return size;
    }

private:
    std::string m_bytes;
};

class Encoder
{
public:
    explicit Encoder(QIODevice& device) : m_writer(&device) {}

    void writeModel(const ModelData& model)
    {
        m_writer.startArray(4);
        writeText(QLatin1String(kFormatName));
        m_writer.append(kFormatVersion);
        writeList(model.variables, [&](const auto& entry) {
            m_writer.startArray(2);
            writeText(entry.second.name);
            writeText(entry.second.formula.text);
            m_writer.endArray();
        });
        writeList(model.databases, [&](const DatabaseData& database) { writeDatabase(database); });
        m_writer.endArray();
    }

private:
    template <typename List, typename Write>
    void writeList(const List& list, Write&& write)
    {
        m_writer.startArray(list.size());
        for (const auto& item : list)
            write(item);
        m_writer.endArray();
    }

    void writeDatabase(const DatabaseData& database)
    {
        m_writer.startArray(3);
        writeText(database.name);
        writeText(database.aliasName);
        writeList(database.tables, [&](const TableData* table) { writeTable(*table); });
        m_writer.endArray();
    }

    void writeTable(const TableData& table)
    {
        m_writer.startArray(5);
        writeText(table.schema->name);
        writeText(table.schema->nameSpace);
        m_writer.append(static_cast<int>(table.schema->kind));
        writeSchema(*table.schema);
        writeRows(table);
        m_writer.endArray();
    }

    void writeSchema(const TableSchemaData& schema)
    {
        m_writer.startArray(3);
        writeText(schema.secondName);
        writeText(schema.displayName);
        writeList(schema.fields, [&](const FieldSchemaData* field) { writeField(*field); });
        m_writer.endArray();
    }

    void writeField(const FieldSchemaData& field)
    {
        int flags = 0;
        for (int bit = 0; const auto flag : kFieldFlags)
            flags |= int{field.*flag} << bit++;

        m_writer.startArray(kFieldEntries + (field.nested ? 1 : 0));
        writeText(field.name);
        m_writer.append(static_cast<int>(field.kind));
        m_writer.append(static_cast<int>(field.type));
        m_writer.append(flags);
        writeText(field.displayName);
        writeText(field.defaultExpr);
        writeText(field.masterTable);
        writeText(field.masterDatabase);
        writeList(field.captions, [&](const VelaEnumCaption& caption) {
            m_writer.startArray(2);
            m_writer.append(caption.value);
            writeText(caption.caption);
            m_writer.endArray();
        });
        if (field.nested)
            writeSchema(*field.nested);
        m_writer.endArray();
    }

    void writeRows(const TableData& table)
    {
        m_writer.startArray(1 + table.rows.size());
        m_writer.append(table.nextID);
        for (RecordData* record : table.rows.all())
            writeRow(*record);
        m_writer.endArray();
    }

    void writeRow(RecordData& record)
    {
        const TableSchemaData& schema = record.schema();
        QVarLengthArray<quint64, 8> presence(presenceCount(schema));
        std::ranges::fill(presence, 0);
        // Fields rather than cells, since evaluating a formula can give the record a cell for a nested table.
        QVarLengthArray<const FieldSchemaData*, 128> fields;
        for (const Cell& cell : record.cells) {
            const FieldSchemaData* field = schema.fieldsBySlot[cell.slot];
            if (!field || (field->nested && cell.table()->nextID == 1 && cell.table()->rows.size() == 0))
                continue;
            presence[field->index / kFieldsPerPresence] |= quint64{1} << field->index % kFieldsPerPresence;
            fields.append(field);
        }

        m_writer.startArray(1 + presence.size() + fields.size());
        m_writer.append(record.id);
        for (const quint64 bits : presence)
            m_writer.append(bits);
        for (const FieldSchemaData* field : fields)
            writeCell(record, *field);
        m_writer.endArray();
    }

    void writeCell(RecordData& record, const FieldSchemaData& field)
    {
        const Value& cell = *record.cells.find(field.slot);
        if (field.nested) {
            writeRows(*cell.table());
        } else if (cell.isFormula()) {
            m_writer.startArray(2);
            writeText(cell.formula().text);
            writePlain(lastValueOf(record, field));
            m_writer.endArray();
        } else {
            writePlain(cell);
        }
    }

    void writePlain(const Value& value)
    {
        switch (value.type()) {
        case Value::Type::Boolean:
            return m_writer.append(value.toBoolean());
        case Value::Type::Integer:
            return m_writer.append(value.toInteger());
        case Value::Type::Float:
            return m_writer.append(value.toFloat());
        case Value::Type::Text:
            return writeText(value.text());
        default:
            return m_writer.appendNull();
        }
    }

    void writeText(const QString& text)
    {
        const auto [entry, isFirst] = m_textNumbers.try_emplace(text, static_cast<int>(m_textNumbers.size()));
        if (isFirst)
            m_writer.append(QStringView(text));
        else
            m_writer.append(entry->second);
    }

    QCborStreamWriter m_writer;
    std::unordered_map<QString, int> m_textNumbers;
};

} // namespace

QByteArray encodeModel(ModelData& model)
{
    Sink sink;
    Encoder(sink).writeModel(model);
    if (sink.bytes().size() > kMaxEncodedSize)
        fail(QStringLiteral("the model is too large for a file"));
    return QByteArray::fromStdString(sink.bytes());
}

} // namespace vela
