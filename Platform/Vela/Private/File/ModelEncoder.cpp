/*
 * Turns a model into one CBOR array of bytes. encodeModel runs an Encoder over a Sink: the Encoder
 * walks variables, databases, tables, schemas and rows in a fixed order, while the Sink gathers
 * the bytes up to kMaxEncodedSize. A text goes out in full once and after that as its number from
 * TextNumbers, so the order of writing is part of the format. Each array states its length before
 * its items, and the two must agree. Formulas are evaluated on the way, so the model's lock must
 * be held throughout.
 */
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
    const QByteArray& bytes() const { return m_bytes; }
    bool overflowed() const { return m_overflowed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // Once set, the flag stays, so that a small piece after the overflow cannot be appended
        // behind a gap.
        m_overflowed |= static_cast<size_t>(m_bytes.size() + size) > kMaxEncodedSize;
        if (!m_overflowed)
            m_bytes.append(data, static_cast<int>(size));
        // Reports success even past the limit: the writer carries on, and encodeModel asks
        // overflowed() at the end.
        return size;
    }

private:
    QByteArray m_bytes;
    bool m_overflowed = false;
};

/// Numbers texts in order of appearance. A flat table, since a large model has a million texts and a node for each
/// would cost more than all the rest of the saving.
class TextNumbers
{
public:
    /// Nothing for a text that is new, and has its number from now on.
    std::optional<int> numberOf(const QString& text)
    {
        // With a seed, Qt uses the processor's CRC instruction.
        const uint hash = qHash(text, 1);
        size_t i = hash & mask();
        // Ends at a free entry, which exists because at least half of the table is kept free. A
        // text whose place is taken moves on to the next entry, from the last one back to the
        // first.
        for (; m_entries[i].number != kFree; i = (i + 1) & mask()) {
            // Comparing the hashes first spares most comparisons of whole texts.
            if (m_entries[i].hash == hash && m_texts[m_entries[i].number] == text)
                return m_entries[i].number;
        }
        m_entries[i] = {hash, static_cast<int>(m_texts.size())};
        m_texts.push_back(text);
        // The 129th text takes the table from 256 entries to 1024.
        if (m_texts.size() * 2 > m_entries.size())
            grow();
        return std::nullopt;
    }

private:
    static constexpr int kFree = -1;

    struct Entry
    {
        uint hash = 0;
        int number = kFree;
    };

    size_t mask() const { return m_entries.size() - 1; }

    // Growing fourfold keeps the size a power of two, which mask() relies on. The stored hashes
    // give the new places without reading a text, and the numbers stay as they were.
    void grow()
    {
        for (const Entry& entry : std::exchange(m_entries, std::vector<Entry>(m_entries.size() * 4))) {
            if (entry.number == kFree)
                continue;
            size_t i = entry.hash & mask();
            while (m_entries[i].number != kFree)
                i = (i + 1) & mask();
            m_entries[i] = entry;
        }
    }

    std::vector<Entry> m_entries = std::vector<Entry>(256);
    std::vector<QString> m_texts;
};

// Serves for one model only: the text numbers run on, so a second model would refer to texts of
// the first.
class Encoder
{
public:
    explicit Encoder(QIODevice& device) : m_writer(&device) {}

    void writeModel(const ModelData& model)
    {
        m_writer.startArray(4);
        // As the first text this takes number 0, and a reader that counts texts has to count it
        // too.
        writeText(QLatin1String(kFormatName));
        m_writer.append(kFormatVersion);
        writeList(model.variables, [&](const auto& entry) {
            m_writer.startArray(2);
            // The map's key is only the folded name, so the name comes from the variable itself.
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
        // The name comes first so that holdsDatabase can stop there, without reading the tables of
        // the last database.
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

    // Serves tables and nested schemas alike. It leaves out name, namespace and kind, which
    // writeTable puts before it for a table.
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
        // The bits follow the order of kFieldFlags, so reordering that list changes the format.
        // With just its first and third flags set, the result is 1 + 4 = 5.
        for (int bit = 0; const auto flag : kFieldFlags)
            flags |= int{field.*flag} << bit++;

        // The nested schema is an optional last entry, and the length alone tells whether it is
        // there.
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

    // Also writes nested tables, by way of writeCell. The next ID leads the list, so a table
    // without rows still gives a list of one.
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
            // Skips what a removed field left behind, and nested tables that are as good as new.
            // One that has lost its rows but has given out IDs is still written, to keep its
            // nextID.
            if (!field || (field->nested && cell.table()->nextID == 1 && cell.table()->rows.size() == 0))
                continue;
            // The bits go by index, as slots keep gaps where fields were removed.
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
        // Looked up afresh, since evaluating an earlier formula may have added a cell and moved
        // the others. The field was gathered from these cells, hence no check for nullptr.
        const Value& cell = *record.cells.find(field.slot);
        if (field.nested) {
            writeRows(*cell.table());
        } else if (cell.isFormula()) {
            const Formula& formula = cell.formula();
            writeFormula(formula, lastValueOf(record, field));
        } else {
            writePlain(cell);
        }
    }

    void writeFormula(const Formula& formula, const Value& last)
    {
        // A constant formula has a third entry, true; for others the shorter length says it.
        m_writer.startArray(formula.isConstant() ? 3 : 2);
        writeText(formula.text);
        writePlain(last);
        if (formula.isConstant())
            m_writer.append(true);
        m_writer.endArray();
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
        // Asking for the number also assigns one to a new text, so this must run exactly once for
        // each text written, empty ones included.
        if (const std::optional<int> number = m_textNumbers.numberOf(text))
            m_writer.append(*number);
        else
            m_writer.append(QStringView(text));
    }

    QCborStreamWriter m_writer;
    TextNumbers m_textNumbers;
};

} // namespace

QByteArray encodeModel(ModelData& model)
{
    Sink sink;
    Encoder(sink).writeModel(model);
    // Checked only after the whole model is written; the bytes gathered by then are incomplete and
    // are dropped.
    if (sink.overflowed())
        fail(QStringLiteral("the model is too large for a file"));
    return sink.bytes();
}

} // namespace vela
