#pragma once

#include "VelaTypes.h"

#include <QList>
#include <QVariant>

#include <vector>

/// A field of a record, by name or by its index in the schema. Only for passing: it does not keep the name.
class VelaFieldRef
{
public:
    VelaFieldRef(const QString& name) : m_name(&name) {}
    VelaFieldRef(int index) : m_index(index) {}
    VelaFieldRef(const char* name) : m_own(QString::fromUtf8(name)), m_name(&m_own) {}
    Q_DISABLE_COPY_MOVE(VelaFieldRef)

    const QString* name() const { return m_name; }
    int index() const { return m_index; }

private:
    QString m_own;
    const QString* m_name = nullptr;
    int m_index = -1;
};

/// One move of VelaRecord::copyFrom(), between two field indexes.
struct VelaFieldCopy
{
    enum class What {
        Value,       ///< the source's value, null included; a formula target becomes that plain value
        FormulaText, ///< the source's formula, written as a text
        Formula,     ///< formula and value
    };
    int target;
    int source;
    What what = What::Value;
};
using VelaCopyPlan = std::vector<VelaFieldCopy>;

/// A row. It is new (made by VelaTable::newRecord() and not yet in the table), stands in its table, or is deleted;
/// a deleted record stays readable and refuses writes.
///
/// Values convert between the types as one would expect; a text that is no number cannot be written to a number field
/// (an empty one is null), nor can an infinity or NaN. Null reads as "", 0 or false and is an invalid QVariant.
/// An empty text is not null. Reading a text that is no number as a number gives 0.
class VelaRecord : public VelaHandle<vela::RecordData>
{
public:
    using VelaHandle::VelaHandle;

    VelaTable table() const;
    VelaTableSchema schema() const;
    VelaDatabase database() const;
    VelaModel model() const;

    /// The key field holds the ID. An ID that the table already has is refused when the record enters the table.
    int id() const;
    void setID(int id) const;
    /// The position in the table; -1 for a new or a deleted record.
    int recNo() const;
    bool isDeleted() const;
    /// A number for the caller's own use: not saved, not copied, not undone.
    int tag() const;
    void setTag(int tag) const;

    /// An empty record handle has no fields.
    bool hasField(const QString& name) const;
    int fieldCount() const;
    VelaField field(const VelaFieldRef& field) const;
    /// Empty when there is no such field.
    VelaField findField(const QString& name) const;

    bool isNull(const VelaFieldRef& field) const;
    QVariant value(const VelaFieldRef& field) const;
    QString asString(const VelaFieldRef& field) const;
    /// Truncates a floating-point value toward zero.
    int asInteger(const VelaFieldRef& field) const;
    double asFloat(const VelaFieldRef& field) const;
    bool asBoolean(const VelaFieldRef& field) const;
    VelaTable asTable(const VelaFieldRef& field) const;

    /// Writing a value to a formula field drops its formula. Writing the key field sets the ID.
    void setIsNull(const VelaFieldRef& field) const;
    void setValue(const VelaFieldRef& field, const QVariant& value) const;
    void setAsString(const VelaFieldRef& field, const QString& value) const;
    void setAsInteger(const VelaFieldRef& field, int value) const;
    void setAsFloat(const VelaFieldRef& field, double value) const;
    void setAsBoolean(const VelaFieldRef& field, bool value) const;

    /// The formula of a formula field; for one that holds a plain value, that value written as a formula.
    QString expression(const VelaFieldRef& field) const;
    /// From now on the field reads as the formula's current result; an empty text makes it null. A formula that cannot
    /// be evaluated (bad syntax, an unknown name) is kept, and the field keeps the value that it last had.
    /// Reading a formula that depends on itself throws.
    void setExpression(const VelaFieldRef& field, const QString& formula) const;
    /// As above, with the value to keep for as long as the formula cannot be evaluated.
    void setExpression(const VelaFieldRef& field, const QString& formula, const QVariant& lastValue) const;
    /// True when the field holds a formula that cannot be evaluated, or when a failed load left it unread.
    bool isInvalid(const VelaFieldRef& field) const;
    /// Evaluates an expression on this record; throws when it cannot.
    QVariant evalExpr(const QString& expression) const;

    /// The row that a foreign key points at; empty when the key is null or points at nothing.
    VelaRecord masterRecord(const VelaFieldRef& foreignKey) const;

    /// The tree that `PID` makes of the table. Children come in table order, descendants each before those below it.
    /// A row whose parent is missing is a root; roots have level 0. A cycle throws.
    VelaRecordList children() const;
    VelaRecordList descendants() const;
    bool isLeaf() const;
    int level() const;

    /// Takes every field that both records have, by name, with formulas and nested rows; calculated fields are left
    /// out. It takes the ID too, unless this record already stands in its table or has a key field that the source
    /// lacks.
    void assign(const VelaRecord& source) const;
    /// Makes many moves at the price of one: the way to copy between wide tables row by row.
    void copyFrom(const VelaRecord& source, const VelaCopyPlan& plan) const;

    /// First deletes the rows that it owns, nested ones included, depth first and each with its own events.
    void Delete() const;
};

/// One field of one record; see VelaRecord for the rules.
class VelaField
{
public:
    VelaField() = default;
    VelaField(VelaRecord record, int index) : m_record(std::move(record)), m_index(index) {}

    explicit operator bool() const { return static_cast<bool>(m_record); }
    const VelaRecord& record() const { return m_record; }
    int index() const { return m_index; }
    VelaFieldSchema schema() const;
    QString fieldName() const;
    VelaFieldKind fieldKind() const;

    bool isNull() const { return m_record.isNull(m_index); }
    QVariant value() const { return m_record.value(m_index); }
    QString asString() const { return m_record.asString(m_index); }
    int asInteger() const { return m_record.asInteger(m_index); }
    double asFloat() const { return m_record.asFloat(m_index); }
    bool asBoolean() const { return m_record.asBoolean(m_index); }
    VelaRecord masterRecord() const { return m_record.masterRecord(m_index); }
    void setValue(const QVariant& value) const { m_record.setValue(m_index, value); }

private:
    VelaRecord m_record;
    int m_index = -1;
};

/// Records of any tables. A plain value: it does not follow later changes.
class VelaRecordList : public std::vector<VelaRecord>
{
public:
    using vector::vector;

    int count() const { return static_cast<int>(size()); }
};
