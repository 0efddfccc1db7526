#pragma once

#include "VelaTypes.h"

#include <QVariant>

#include <optional>

namespace vela {

struct Expression;
struct Formula;

/// What a field holds. Null, booleans, numbers and texts are the plain values; a formula is owned and copied with the
/// value, a nested table belongs to the model. Numbers are always finite.
class Value
{
public:
    enum class Type : quint8 { Null, Boolean, Integer, Float, Table, Text, Formula };

    Value() : m_word{} {}
    explicit Value(bool value) : m_word{.integer = value}, m_type(Type::Boolean) {}
    explicit Value(int value) : m_word{.integer = value}, m_type(Type::Integer) {}
    /// Adding zero turns -0 into 0, so that equal numbers hash alike.
    explicit Value(double value) : m_word{.number = value + 0.0}, m_type(Type::Float) {}
    explicit Value(TableData* table) : m_word{.table = table}, m_type(Type::Table) {}
    explicit Value(QString text) : m_text(std::move(text)), m_type(Type::Text) {}
    explicit Value(const char*) = delete;
    static Value ofFormula(QString text, Value last);
    /// Nothing for an infinity, a NaN or a type that no field can hold.
    static std::optional<Value> fromVariant(const QVariant& variant);

    Value(const Value& other);
    Value(Value&& other) noexcept { take(other); }
    Value& operator=(const Value& other) { return *this = Value(other); }
    Value& operator=(Value&& other) noexcept
    {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    ~Value() { release(); }

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isText() const { return m_type == Type::Text; }
    bool isFormula() const { return m_type == Type::Formula; }

    /// Each only for a value of its type.
    const QString& text() const { return m_text; }
    Formula& formula() const { return *m_word.formula; }
    TableData* table() const { return m_word.table; }

    /// Readings that never fail.
    bool toBoolean() const;
    int toInteger() const;
    double toFloat() const;
    QString toText() const;
    QVariant toVariant() const;
    /// The formula, or the plain value written as one.
    QString toExpression() const;

    /// Nothing for a text that is no number.
    std::optional<double> toNumber() const;
    /// The plain value as a field of `type` holds it; nothing when it cannot.
    std::optional<Value> convertedTo(VelaDataType type) const;

    bool operator==(const Value& other) const;

    struct Hash
    {
        size_t operator()(const Value& value) const noexcept;
    };

private:
    union Word {
        int integer;
        double number;
        TableData* table;
        Formula* formula;
    };

    void take(Value& other) noexcept
    {
        if (other.isText())
            new (&m_text) QString(std::move(other.m_text));
        else
            m_word = other.m_word;
        m_type = std::exchange(other.m_type, Type::Null);
        other.m_word = {};
    }
    void release() noexcept
    {
        if (m_type >= Type::Text)
            releaseOwned();
    }
    void releaseOwned() noexcept;

    union {
        Word m_word;
        QString m_text;
    };
    Type m_type = Type::Null;
};

/// A formula and what is known of its result. Reading it fills in all but the text.
struct Formula
{
    QString text;
    Value last;
    std::shared_ptr<const Expression> tree = nullptr;
    quint64 version = 0;  ///< the model's version when `last` was worked out
    bool settled = false; ///< constant or malformed: no change to the model can alter the outcome
    bool invalid = false;
    bool evaluating = false;

    /// Known to give `last` in any model.
    bool isConstant() const { return settled && !invalid; }
};

/// The type of the values that a field of `type` holds.
Value::Type storedType(VelaDataType type);

/// For sorting plain values of one field: null first.
int compareValues(const Value& a, const Value& b);

} // namespace vela
