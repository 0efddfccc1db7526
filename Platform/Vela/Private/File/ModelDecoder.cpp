/*
 * Rebuilds a model from its CBOR form in a single forward pass, writing straight into the
 * ModelData it is given. Each read method takes one item or array and leaves the reader behind it,
 * so the methods call one another in the order of the format: variables, databases, tables,
 * schemas, rows. enterArray() and leaveArray() frame every array and check its length, and
 * require() turns any mismatch into an exception. m_texts collects the texts as they appear, so a
 * read that is skipped or swapped would also shift the meaning of later text numbers.
 */
#include "ModelCodec.h"

#include <QCborStreamReader>
#include <QVarLengthArray>

#include <bit>
#include <cmath>
#include <limits>

namespace vela {

namespace {

// Both limits are 64 bits wide, so that kGreatestInteger + 1 does not overflow.
constexpr qint64 kLeastInteger = std::numeric_limits<int>::min();
constexpr qint64 kGreatestInteger = std::numeric_limits<int>::max();

/// Trusts nothing: no length is believed beyond the bytes that are left, and tables nest no deeper than their schemas.
class Decoder
{
public:
    Decoder(ModelData& model, const QByteArray& cbor) : m_model(model), m_size(cbor.size()), m_reader(cbor) {}

    void readModel()
    {
        enterArray();
        require(readText() == QLatin1String(kFormatName), "it has the wrong signature");
        if (const int version = readInteger(); version != kFormatVersion)
            fail(QStringLiteral("the model has format version %1, which this program cannot read").arg(version));
        readList([&] {
            enterArray();
            // Read into a local first: C++ does not fix the order in which the arguments of a call
            // are evaluated, so two reads in one call could swap name and expression. The other
            // methods do the same.
            const QString name = readText();
            m_model.setVariable(name, readText());
            leaveArray();
        });
        readList([&] { readDatabase(); });
        leaveArray();
        require(m_reader.currentOffset() == m_size, "something follows its end");
    }

private:
    void readDatabase()
    {
        enterArray();
        const QString name = readText();
        DatabaseData& database = m_model.addDatabase(name, readText());
        readList([&] { readTable(database); });
        leaveArray();
    }

    void readTable(DatabaseData& database)
    {
        enterArray();
        const QString name = readText();
        const QString nameSpace = readText();
        TableData& table = database.addTable(name, static_cast<VelaTableKind>(readInteger()), nameSpace);
        readSchema(*table.schema);
        // Stands after readSchema(), since the second name is read there.
        database.enterNames(table);
        readRows(table);
        require(!table.isProperty() || table.rows.size() == 1, "a property table has not exactly one record");
        leaveArray();
    }

    void readSchema(TableSchemaData& schema)
    {
        enterArray();
        schema.secondName = readText();
        schema.displayName = readText();
        readList([&] { readField(schema); });
        leaveArray();
    }

    void readField(TableSchemaData& schema)
    {
        enterArray();
        const QString name = readText();
        const auto kind = static_cast<VelaFieldKind>(readInteger());
        FieldSchemaData& field = schema.addField(kind, name, static_cast<VelaDataType>(readInteger()));
        // Takes the bits from the lowest up: 5 is binary 101 and sets `required` and `trimmed`,
        // but not `readOnly`.
        for (int flags = readInteger(); const auto flag : kFieldFlags) {
            field.*flag = flags & 1;
            flags >>= 1;
        }
        require(!field.ownedByMaster || kind == VelaFieldKind::ForeignKey,
                "a field that is no foreign key has an owner");
        field.displayName = readText();
        field.defaultExpr = readText();
        field.masterTable = readText();
        field.masterDatabase = readText();
        readList([&] {
            enterArray();
            // Two reads are in order here, as a braced list is evaluated from left to right.
            field.captions.append({readInteger(), readText()});
            leaveArray();
        });
        // Only a nested table has this last entry; for other fields leaveArray() refuses one.
        if (field.nested)
            readSchema(*field.nested);
        leaveArray();
    }

    void readRows(TableData& table)
    {
        enterArray();
        // One more than the greatest ID is allowed, for a table whose last ID is 2147483647.
        table.nextID = readInteger(1, kGreatestInteger + 1);
        while (m_reader.hasNext())
            readRow(table);
        leaveArray();
    }

    void readRow(TableData& table)
    {
        const Fields& fields = table.schema->fields;
        const qint64 length = enterArray();
        RecordData& record = table.makeRecord();
        table.changeID(record, readInteger());
        table.link(record, table.rows.size());
        // While a row is being read, the model names the record that is still incomplete and the
        // first slot without its value.
        markUnread(&record, 0);

        QVarLengthArray<quint64, 8> presence(presenceCount(*table.schema));
        for (quint64& bits : presence)
            bits = readUnsigned();
        // Sized by the values that the row claims, after its ID and presence numbers, but by no
        // more than the table has fields. It is clamped since a damaged length can even fall below
        // zero.
        record.cells.reserve(std::clamp<qint64>(length - 1 - presence.size(), 0, std::ssize(fields)));
        for (size_t first = 0; quint64 bits : presence) {
            // Clearing the lowest set bit each time visits just the fields that have a value, in
            // field order: 20 is binary 10100 and gives 2, then 4. In the second number, bit 0 is
            // field 64.
            for (; bits != 0; bits &= bits - 1) {
                const size_t index = first + std::countr_zero(bits);
                require(index < fields.size(), "a row has more values than its table has fields");
                // Set again for every cell, because the rows of a nested table move the mark to
                // their own records and clear it when they are done.
                markUnread(&record, fields[index]->slot);
                readCell(record, *fields[index]);
            }
            first += kFieldsPerPresence;
        }
        markUnread(nullptr, 0);
        leaveArray();
    }

    void markUnread(const RecordData* record, int slot)
    {
        m_model.unreadRecord = record;
        m_model.firstUnreadSlot = slot;
    }

    void readCell(RecordData& record, FieldSchemaData& field)
    {
        require(!field.isKey() && !field.isCalculated(), "a field that stores nothing has a value");
        if (field.nested)
            readRows(record.nested(field));
        else if (field.isFormula() && m_reader.isArray())
            record.cells.exchange(field.slot, readFormula(field));
        else
            record.cells.exchange(field.slot, readPlain(field));
    }

    Value readFormula(const FieldSchemaData& field)
    {
        enterArray();
        QString text = readText();
        // The null has to be passed over by hand, since readPlain() accepts none: elsewhere a null
        // is a missing presence bit, not an item.
        Value last = m_reader.isNull() ? passing(Value()) : readPlain(field);
        Value value = Value::ofFormula(std::move(text), std::move(last));
        // Without a third entry this is false and nothing is passed. Any entry other than `true`
        // stays unread, and leaveArray() then refuses it.
        value.formula().settled = m_reader.isTrue() && passing(true);
        leaveArray();
        return value;
    }

    Value readPlain(const FieldSchemaData& field)
    {
        switch (storedType(field.type)) {
        case Value::Type::Boolean:
            require(m_reader.isBool(), "a boolean is missing");
            return Value(passing(m_reader.toBool()));
        case Value::Type::Integer:
            return Value(readInteger());
        case Value::Type::Float:
            // An integer is refused here even if its value would fit.
            require(m_reader.isDouble() && std::isfinite(m_reader.toDouble()), "a number is missing");
            return Value(passing(m_reader.toDouble()));
        default:
            return Value(readText());
        }
    }

    QString readText()
    {
        // A number stands for an earlier text: once two texts have been read, 1 is the second and
        // 2 is an error.
        if (m_reader.isUnsignedInteger()) {
            const quint64 number = readUnsigned();
            require(number < m_texts.size(), "a text is used before it is given");
            return m_texts[number];
        }
        require(m_reader.isString(), "a text is missing");
        // The length is checked before the buffer is made, so a damaged one cannot ask for more
        // memory than the input has bytes.
        QVarLengthArray<char, 512> utf8(boundedLength());
        // The text is one chunk; the second call passes its end.
        require(m_reader.readStringChunk(utf8.data(), utf8.size()).status == QCborStreamReader::Ok &&
                    m_reader.readStringChunk(utf8.data(), 0).status == QCborStreamReader::EndOfString,
                "a text is cut short");
        QString text = QString::fromUtf8(utf8.data(), utf8.size());
        // Qt drops a leading byte order mark, but here it is part of the text.
        if (std::string_view(utf8.data(), utf8.size()).starts_with("\xEF\xBB\xBF"))
            text.prepend(QChar::ByteOrderMark);
        // Kept in the order of reading, which is what the numbers count.
        return m_texts.emplace_back(std::move(text));
    }

    quint64 readUnsigned()
    {
        require(m_reader.isUnsignedInteger(), "an integer is missing");
        return passing(m_reader.toUnsignedInteger());
    }

    qint64 readInteger(qint64 least, qint64 greatest)
    {
        require(m_reader.isInteger(), "an integer is missing");
        const bool negative = m_reader.isNegativeInteger();
        const quint64 size =
            negative ? static_cast<quint64>(m_reader.toNegativeInteger()) : m_reader.toUnsignedInteger();
        // Checked before the cast, so that the negation below cannot overflow. Qt gives the size
        // of a negative integer, where 0 stands for -2^64, hence the refusal of a negative 0. A
        // size of 2^31 passes for the sake of -2147483648; the next check applies the caller's own
        // range.
        require(size <= kGreatestInteger + 1 && (size > 0 || !negative), "an integer is out of range");
        const qint64 value = negative ? -static_cast<qint64>(size) : static_cast<qint64>(size);
        require(value >= least && value <= greatest, "an integer is out of range");
        return passing(value);
    }

    int readInteger() { return static_cast<int>(readInteger(kLeastInteger, kGreatestInteger)); }

    /// Moves on from the item that gave `value`.
    template <typename T>
    T passing(T value)
    {
        // `value` was read before this call, so moving on does not lose it. An error met here
        // shows up at the next check of a type or in leaveArray().
        m_reader.next();
        return value;
    }

    template <typename Read>
    void readList(Read&& read)
    {
        // `read` has to consume at least one item or throw, or the loop would not end.
        enterArray();
        while (m_reader.hasNext())
            read();
        leaveArray();
    }

    qint64 boundedLength()
    {
        // One test serves texts and arrays, as each entry of an array takes at least one byte.
        // Items of unknown length are refused.
        require(m_reader.isLengthKnown() &&
                    m_reader.length() <= static_cast<quint64>(m_size - m_reader.currentOffset()),
                "a length reaches beyond its end");
        return static_cast<qint64>(m_reader.length());
    }

    qint64 enterArray()
    {
        require(m_reader.isArray(), "a list is missing");
        const qint64 length = boundedLength();
        require(m_reader.enterContainer(), "a list is cut short");
        return length;
    }

    void leaveArray()
    {
        // Finds entries left over. A missing entry has already failed the type check of the method
        // that wanted it.
        require(m_reader.lastError() == QCborError::NoError && !m_reader.hasNext(), "a list has the wrong length");
        m_reader.leaveContainer();
    }

    // Takes a plain literal, so that no QString is built for the checks that pass, which run for
    // each item.
    static void require(bool condition, const char* problem)
    {
        if (!condition) [[unlikely]]
            fail(QStringLiteral("the model is damaged: %1").arg(QLatin1String(problem)));
    }

    ModelData& m_model;
    const qint64 m_size;
    QCborStreamReader m_reader;
    std::vector<QString> m_texts;
};

} // namespace

// The model is filled while reading, so after an exception it holds whatever came before the
// damage.
void decodeModel(ModelData& model, const QByteArray& cbor)
{
    Decoder(model, cbor).readModel();
}

} // namespace vela
