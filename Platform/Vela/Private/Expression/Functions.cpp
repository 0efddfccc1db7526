/*
 * Supplies the functions that a formula can call, along with the number rules they share.
 * findFunction() looks a name up in kFunctions, whose entries carry the bounds on the arguments
 * and the code to run. FRound, FormatFloat and RMBNum all go through scaledDigits(), which works
 * on decimal digits as text, so the three round a figure alike. numberOf() turns arguments into
 * numbers on the way in, and finite() stops an infinity or a NaN on the way out of FRound.
 */
#include "Functions.h"

#include "NimbStrUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace vela {

namespace {

using Arguments = std::vector<Value>;

// Also caps the fraction that a FormatFloat pattern can ask for, and so the zeros that
// scaledDigits() appends.
constexpr int kMaxPlaces = 30;
constexpr int kReliableDigits = 15;

/// The digits of the size of `value` times 10^places, rounded half away from zero; none for zero.
/// It rounds the 15 decimal digits that a double is good for, since 2.675 is held as 2.67499999999999982.
std::string scaledDigits(double value, int places)
{
    char buffer[32];
    const auto print = [&](auto... precision) {
        return std::string(
            buffer,
            std::to_chars(buffer, std::end(buffer), std::abs(value), std::chars_format::scientific, precision...).ptr);
    };
    // The number of digits that stay: those before the point plus `places`. 2.675 to 2 places has
    // exponent 0, so 0 + 1 + 2 = 3.
    const auto keptOf = [&](const std::string& text) {
        return std::stoi(text.substr(text.find('e') + 1)) + 1 + places;
    };

    std::string digits = print(kReliableDigits - 1);
    // Fifteen digits no longer include the one that decides the rounding, so the shortest exact
    // form is taken. The count is then made anew, since the exponent can change:
    // 0.9999999999999999 to 15 places first prints as 1.00000000000000e+00, which keeps 16, then
    // as 9.999999999999999e-01, which keeps 15.
    if (keptOf(digits) >= kReliableDigits)
        digits = print();
    const int kept = keptOf(digits);
    // The value is below a tenth of the last place, so it rounds to zero. At exactly 0 the first
    // digit still decides: 0.5 to 0 places gives 1.
    if (kept < 0)
        return {};
    digits.erase(digits.find('e'));
    std::erase(digits, '.');
    digits.resize(kept + 1, '0');

    const bool roundsUp = digits.back() >= '5';
    digits.pop_back();
    // The leading zero takes the carry: 999.5 to 0 places goes from 0999 to 1000. Without it there
    // would be no digit other than 9 to raise.
    digits.insert(0, 1, '0');
    if (roundsUp) {
        const size_t raised = digits.find_last_not_of('9');
        ++digits[raised];
        std::fill(digits.begin() + raised + 1, digits.end(), '0');
    }
    return digits.erase(0, digits.find_first_not_of('0'));
}

Value roundInDecimal(const Arguments& arguments)
{
    // Clamped below while still a double, since casting a number beyond the range of int is
    // undefined.
    const double asked = arguments.size() > 1 ? numberOf(arguments[1]) : 0;
    return finite(
        roundedInDecimal(numberOf(arguments[0]), static_cast<int>(std::clamp<double>(asked, -kMaxPlaces, kMaxPlaces))));
}

/// In the pattern, 0 is a digit that is always shown and # one that is shown when it counts; a comma asks for groups
/// of thousands. What stands before and after is copied.
Value formatFloat(const Arguments& arguments)
{
    const QString pattern = arguments[0].toText();
    const double value = numberOf(arguments[1]);
    const auto isPlaceholder = [](QChar character) { return QLatin1String("0#,.").contains(character); };
    const auto first = std::find_if(pattern.begin(), pattern.end(), isPlaceholder);
    const auto last = std::find_if_not(first, pattern.end(), isPlaceholder);
    if (first == last)
        return Value(pattern + floatToStr(value));

    const QString body(first, last - first);
    const QString wholePattern = body.section(u'.', 0, 0).remove(u',');
    const QString fractionPattern = body.section(u'.', 1, 1).remove(u',').left(kMaxPlaces);
    const int places = fractionPattern.size();
    // Counts from the first 0 on: #,##0 is ###0 without its comma, so at least 4 - 3 = 1 digit is
    // shown.
    const int leastWhole = wholePattern.contains(u'0') ? wholePattern.size() - wholePattern.indexOf(u'0') : 0;

    const std::string scaled = scaledDigits(value, places);
    // 1234.5 under #,##0.00 gives 123450, split into 1234 and 50 and shown as 1,234.50. 0.05 gives
    // just 5, padded to 005 and shown as 0.05.
    const QString digits = QString::fromStdString(scaled).rightJustified(leastWhole + places, u'0');
    QString fraction = digits.right(places);
    while (fraction.size() > fractionPattern.lastIndexOf(u'0') + 1 && fraction.endsWith(u'0'))
        fraction.chop(1);

    // A value that rounds to zero loses its minus: -0.001 under 0.00 is shown as 0.00.
    QString text = value < 0 && !scaled.empty() ? QStringLiteral("-") : QString();
    text += pattern.leftRef(first - pattern.begin());
    const int wholeDigits = digits.size() - places;
    const bool grouped = body.contains(u',');
    for (int i = 0; i < wholeDigits; ++i) {
        if (grouped && i > 0 && (wholeDigits - i) % 3 == 0)
            text += u',';
        text += digits[i];
    }
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    return Value(text + pattern.mid(last - pattern.begin()));
}

QChar capitalDigit(int digit)
{
    return u"零壹贰叁肆伍陆柒捌玖"[digit];
}

/// Nothing for 0. A run of zeros between two other digits is one 零.
QString capitalWhole(qint64 number)
{
    struct Unit
    {
        qint64 size;
        char16_t name;
    };
    // Largest first, since the first unit that fits splits the number.
    static constexpr Unit kUnits[] = {{100'000'000, u'亿'}, {10'000, u'万'}, {1000, u'仟'}, {100, u'佰'}, {10, u'拾'}};
    for (const auto& [size, name] : kUnits) {
        if (number < size)
            continue;
        const qint64 rest = number % size;
        // 10050 splits at 万 into 1 and 50. As 50 is below 1000, a 零 fills the gap: 壹万零伍拾.
        const QString gap = rest > 0 && rest < size / 10 ? QString(capitalDigit(0)) : QString();
        return capitalWhole(number / size) + QChar(name) + gap + capitalWhole(rest);
    }
    return number > 0 ? QString(capitalDigit(static_cast<int>(number))) : QString();
}

Value capitalMoney(const Arguments& arguments)
{
    // Eighteen digits fit a qint64, so std::stoll() below cannot overflow.
    constexpr size_t kMaxCentDigits = 18;
    const double value = numberOf(arguments[0]);
    const std::string digits = scaledDigits(value, 2);
    if (digits.empty())
        return Value(QStringLiteral("零元整"));
    if (digits.size() > kMaxCentDigits)
        throw VelaException(QStringLiteral("%1 is too large to be written in capitals").arg(floatToStr(value)));

    const qint64 cents = std::stoll(digits);
    const qint64 yuan = cents / 100;
    const int jiao = static_cast<int>(cents / 10 % 10);
    const int fen = static_cast<int>(cents % 10);
    QString text = value < 0 ? QStringLiteral("负") : QString();
    if (yuan > 0)
        text += capitalWhole(yuan) + QStringLiteral("元");
    // 5.03 ends in 元零叁分, 5.30 in 元叁角整, and 0.03 is 叁分 alone.
    if (jiao > 0)
        text += capitalDigit(jiao) + QStringLiteral("角");
    else if (yuan > 0 && fen > 0)
        text += capitalDigit(0);
    text += fen > 0 ? capitalDigit(fen) + QStringLiteral("分") : QStringLiteral("整");
    return Value(text);
}

// The parser checks the counts, so a function may index as many arguments as its least count
// without a test. A null `call` makes the parser build a Choice node.
constexpr Function kFunctions[] = {
    {"isNULL", 1, 1, [](const Arguments& arguments) { return Value(arguments[0].isNull()); }},
    {"FRound", 1, 2, roundInDecimal},
    {"FloatToStr", 1, 1, [](const Arguments& arguments) { return Value(floatToStr(numberOf(arguments[0]))); }},
    {"FormatFloat", 2, 2, formatFloat},
    {"RMBNum", 1, 1, capitalMoney},
    // IIF(condition, then, else) evaluates only the branch that it takes, so that the other may divide by zero.
    {"IIF", 3, 3, nullptr},
};

} // namespace

double roundedInDecimal(double value, int places)
{
    // No digits to round: an infinity prints as "inf", which has no exponent to read.
    if (!std::isfinite(value))
        return value;
    places = std::clamp(places, -kMaxPlaces, kMaxPlaces);
    // The 0 in front keeps the text readable when there are no digits. 2.675 to 2 places gives
    // 0268e-2, and 1250 to -2 places gives 013e2.
    const std::string text = '0' + scaledDigits(value, places) + 'e' + std::to_string(-places);
    double size = std::abs(value);
    std::from_chars(text.data(), text.data() + text.size(), size);
    return std::copysign(size, value);
}

const Function* findFunction(const QString& name)
{
    for (const Function& function : kFunctions) {
        // The table is static, so a parsed Node may keep this pointer.
        if (name.compare(QLatin1String(function.name), Qt::CaseInsensitive) == 0)
            return &function;
    }
    return nullptr;
}

double numberOf(const Value& value)
{
    const std::optional<double> number = value.toNumber();
    if (!number && !value.text().trimmed().isEmpty())
        throw VelaException(QStringLiteral("\"%1\" is no number").arg(value.text()));
    return number.value_or(0);
}

Value finite(double number)
{
    if (!std::isfinite(number))
        throw TooLargeException(QStringLiteral("the result is too large for a number"));
    return Value(number);
}

} // namespace vela
