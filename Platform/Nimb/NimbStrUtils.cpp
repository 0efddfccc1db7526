/*
 * Turns numbers and truth values into text and back, and compares texts and numbers. The parsers
 * report no error: what they cannot read gives the caller's fallback.
 */
#include "NimbStrUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>

bool sameText(const QString& a, const QString& b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

QString copy(const QString& text, int position, int count)
{
    return text.mid(position, count);
}

QString stringReplace(QString text, const QString& before, const QString& after)
{
    return text.replace(before, after);
}

QString intToStr(qint64 value)
{
    return QString::number(value);
}

QString boolToStr(bool value, bool useWords)
{
    if (useWords)
        return value ? QStringLiteral("True") : QStringLiteral("False");
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

QString floatToStr(double value)
{
    // Negative zero is caught here too, and so does not come out as "-0".
    if (value == 0)
        return QStringLiteral("0");
    const double size = std::abs(value);
    // Fixed notation stays under 1e21, at most 21 digits before the point, so the buffer holds any
    // result.
    const auto format = size >= 1e-7 && size < 1e21 ? std::chars_format::fixed : std::chars_format::scientific;
    char buffer[64];
    const char* end = std::to_chars(std::begin(buffer), std::end(buffer), value, format).ptr;
    return QString::fromLatin1(buffer, static_cast<int>(end - buffer));
}

double strToFloatDef(const QString& text, double fallback)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

bool strToBoolDef(const QString& text, bool fallback)
{
    const QString word = text.trimmed();
    if (sameText(word, QStringLiteral("true")))
        return true;
    if (sameText(word, QStringLiteral("false")))
        return false;
    // The fallback goes through as 1 or 0, so "abc" returns it unchanged, while "-1" is true and
    // "0.0" false.
    return strToFloatDef(word, fallback ? 1 : 0) != 0;
}

QString wholeUtf8(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes.constData(), bytes.size());
}

bool isLoneSurrogate(const QString& text, int index)
{
    // The index must lie within the text. In D83D DE00 neither half is lone; a further DE00 after
    // them is.
    const QChar character = text.at(index);
    if (character.isHighSurrogate())
        return index + 1 >= text.size() || !text.at(index + 1).isLowSurrogate();
    return character.isLowSurrogate() && (index == 0 || !text.at(index - 1).isHighSurrogate());
}

bool sameValue(double a, double b, double tolerance)
{
    return std::abs(a - b) <= tolerance;
}

bool sameFloat(float a, float b)
{
    // The tolerance grows with the larger number but never drops below 1e-6: at 1000 it is 0.001.
    return std::abs(a - b) <= 1e-6F * std::max({1.0F, std::abs(a), std::abs(b)});
}
