/*
 * Implements a value that is null, a boolean, a number, a text, a table pointer or a formula with
 * its last result. The type tag tells which member of the shared storage is alive, so copying,
 * releasing and reading all branch on it. Conversions come in two kinds: the to... methods give a
 * substitute such as 0 where nothing fits, while convertedTo() and fromVariant() give nothing.
 * Equality is strict about types, so values must be converted before they are looked up in an
 * index.
 */
#include "Value.h"

#include "NimbStrUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vela {

namespace {

constexpr double kLeastInteger = std::numeric_limits<int>::min();
constexpr double kGreatestInteger = std::numeric_limits<int>::max();

bool isTruthWord(const QString& text)
{
    // An unknown word gives back the default, so the two calls agree only on a word that is
    // recognised.
    return strToBoolDef(text, false) == strToBoolDef(text, true);
}

} // namespace

Value::Value(const Value& other) : m_type(other.m_type)
{
    // The text member is not alive yet, so it is constructed in place and not assigned. A formula
    // is copied whole, as each value deletes its own.
    if (isText())
        new (&m_text) QString(other.m_text);
    else if (isFormula())
        m_word.formula = new Formula{other.formula().text, other.formula().last};
    else
        m_word = other.m_word;
}

// To be called only for a text or a formula; with another type the delete would take a number for
// a pointer.
void Value::releaseOwned() noexcept
{
    if (isText())
        m_text.~QString();
    else
        delete m_word.formula;
}

Value Value::ofFormula(QString text, Value last)
{
    Value value;
    value.m_word.formula = new Formula{std::move(text), std::move(last)};
    // The type is set after the allocation, so if that throws, the value does not yet claim to own
    // a formula.
    value.m_type = Type::Formula;
    return value;
}

std::optional<Value> Value::fromVariant(const QVariant& variant)
{
    switch (variant.userType()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return Value();
    case QMetaType::Bool:
        return Value(variant.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Value(variant.toInt());
    // Integers that may exceed int are held as floats, so 3000000000 arrives unharmed, though
    // above 2^53 digits can be lost. Infinity and NaN are refused.
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return std::isfinite(variant.toDouble()) ? std::optional(Value(variant.toDouble())) : std::nullopt;
    default:
        return variant.canConvert<QString>() ? std::optional(Value(variant.toString())) : std::nullopt;
    }
}

bool Value::toBoolean() const
{
    return isText() ? strToBoolDef(m_text, false) : toFloat() != 0;
}

int Value::toInteger() const
{
    if (m_type == Type::Integer)
        return m_word.integer;
    // The clamp comes before the cast, which is undefined for a double outside int: 3e9 gives
    // 2147483647, and -2.7 gives -2.
    return static_cast<int>(std::clamp(toFloat(), kLeastInteger, kGreatestInteger));
}

double Value::toFloat() const
{
    return toNumber().value_or(0);
}

std::optional<double> Value::toNumber() const
{
    switch (m_type) {
    case Type::Boolean:
    case Type::Integer:
        return m_word.integer;
    case Type::Float:
        return m_word.number;
    case Type::Text: {
        // NaN serves as the mark for text that is no number. Null, tables and formulas count as 0
        // instead.
        const double number = strToFloatDef(m_text, std::numeric_limits<double>::quiet_NaN());
        return std::isnan(number) ? std::nullopt : std::optional(number);
    }
    default:
        return 0;
    }
}

QString Value::toText() const
{
    switch (m_type) {
    case Type::Boolean:
        return boolToStr(m_word.integer != 0, true);
    case Type::Integer:
        return QString::number(m_word.integer);
    case Type::Float:
        return floatToStr(m_word.number);
    case Type::Text:
        return m_text;
    default:
        return {};
    }
}

QVariant Value::toVariant() const
{
    switch (m_type) {
    case Type::Boolean:
        return m_word.integer != 0;
    case Type::Integer:
        return m_word.integer;
    case Type::Float:
        return m_word.number;
    case Type::Text:
        // A variant made of a null QString would call itself null.
        return m_text.isNull() ? QStringLiteral("") : m_text;
    default:
        return {};
    }
}

QString Value::toExpression() const
{
    if (isFormula())
        return formula().text;
    // Inner quotes are doubled, so O'Neil becomes 'O''Neil'.
    if (isText())
        return u'\'' + QString(m_text).replace(u'\'', QLatin1String("''")) + u'\'';
    return toText();
}

std::optional<Value> Value::convertedTo(VelaDataType type) const
{
    const Type wanted = storedType(type);
    if (m_type == wanted || isNull())
        return *this;
    if (wanted == Type::Text)
        return Value(toText());
    // Blank text means no value here, not 0 or false; the test must precede the parsing below,
    // which would refuse it.
    if (isText() && QStringView(m_text).trimmed().isEmpty())
        return Value();
    if (wanted == Type::Boolean)
        return !isText() || isTruthWord(m_text) ? std::optional(Value(toBoolean())) : std::nullopt;

    const std::optional<double> number = toNumber();
    if (!number)
        return std::nullopt;
    if (wanted == Type::Float)
        return Value(*number);
    // The range is tested after truncation, so 2147483647.9 still fits as 2147483647. Unlike
    // toInteger(), 3e9 gives nothing and is not clamped.
    const double whole = std::trunc(*number);
    if (whole < kLeastInteger || whole > kGreatestInteger)
        return std::nullopt;
    return Value(static_cast<int>(whole));
}

bool Value::operator==(const Value& other) const
{
    // Integer 1 and float 1.0 are unequal here, though compareValues() ranks them the same.
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case Type::Boolean:
    case Type::Integer:
        return m_word.integer == other.m_word.integer;
    case Type::Float:
        return m_word.number == other.m_word.number;
    case Type::Table:
        return table() == other.table();
    case Type::Text:
        return m_text == other.m_text;
    case Type::Formula:
        return formula().text == other.formula().text && formula().last == other.formula().last;
    default:
        return true;
    }
}

size_t Value::Hash::operator()(const Value& value) const noexcept
{
    switch (value.m_type) {
    case Type::Boolean:
    case Type::Integer:
        return static_cast<size_t>(value.m_word.integer);
    case Type::Float:
        return std::hash<double>()(value.m_word.number);
    case Type::Text:
        return qHash(value.m_text);
    // Null, tables and formulas share one hash, which is allowed because equality still tells them
    // apart.
    default:
        return 0;
    }
}

Value::Type storedType(VelaDataType type)
{
    switch (type) {
    case VelaDataType::Boolean:
        return Value::Type::Boolean;
    case VelaDataType::Integer:
    case VelaDataType::Enum:
        return Value::Type::Integer;
    case VelaDataType::Float:
        return Value::Type::Float;
    default:
        return Value::Type::Text;
    }
}

int compareValues(const Value& a, const Value& b)
{
    // Null comes before anything else: null against 5 gives 0 - 1 = -1, and two nulls give 0.
    if (a.isNull() || b.isNull())
        return int{b.isNull()} - int{a.isNull()};
    if (a.isText() && b.isText())
        return a.text().compare(b.text());
    // If only one side is text, both are compared as numbers, and a text that is no number counts
    // as 0.
    const double x = a.toFloat();
    const double y = b.toFloat();
    return int{x > y} - int{x < y};
}

} // namespace vela
