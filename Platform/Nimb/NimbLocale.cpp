#include "NimbLocale.h"

#include <QTextCodec>

namespace {

constexpr char16_t kEscapedBytes = 0xDC00; ///< a byte from 0x80 to 0xFF that begins no valid sequence is this plus it
constexpr char16_t kFirstEscapedByte = kEscapedBytes + 0x80;
constexpr char16_t kLastEscapedByte = kEscapedBytes + 0xFF;

/// A byte that begins a sequence of UTF-8: its length and the range of the byte after it, which keeps out the overlong
/// forms, the halves of surrogate pairs and what lies beyond U+10FFFF. A length of 0 for a byte that begins none.
struct Lead
{
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
};

Lead leadOf(uchar byte)
{
    if (byte >= 0xC2 && byte <= 0xDF)
        return {.length = 2};
    if (byte == 0xE0)
        return {.length = 3, .low = 0xA0};
    if (byte == 0xED)
        return {.length = 3, .high = 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF)
        return {.length = 3};
    if (byte == 0xF0)
        return {.length = 4, .low = 0x90};
    if (byte >= 0xF1 && byte <= 0xF3)
        return {.length = 4};
    if (byte == 0xF4)
        return {.length = 4, .high = 0x8F};
    return {};
}

void appendCodePoint(QString& text, char32_t codePoint)
{
    if (QChar::requiresSurrogates(codePoint)) {
        text.append(QChar(QChar::highSurrogate(codePoint)));
        text.append(QChar(QChar::lowSurrogate(codePoint)));
    } else {
        text.append(QChar(static_cast<char16_t>(codePoint)));
    }
}

/// Appends the text of `bytes`. With `keepTail`, a sequence that the end cuts short is left for the next piece, and its
/// length returned.
qsizetype decodeInto(QString& text, const uchar* bytes, qsizetype size, bool keepTail)
{
    constexpr uchar kPayload = 0x3F;
    constexpr int kPayloadBits = 6;
    qsizetype at = 0;
    while (at < size) {
        const uchar byte = bytes[at];
        if (byte < 0x80) {
            text.append(QChar(byte));
            ++at;
            continue;
        }
        const Lead lead = leadOf(byte);
        int matched = lead.length > 0 ? 1 : 0;
        char32_t codePoint = byte & (0x7F >> lead.length);
        while (matched > 0 && matched < lead.length && at + matched < size) {
            const uchar next = bytes[at + matched];
            const bool fits = matched == 1 ? next >= lead.low && next <= lead.high : next >= 0x80 && next <= 0xBF;
            if (!fits)
                break;
            codePoint = (codePoint << kPayloadBits) | (next & kPayload);
            ++matched;
        }
        if (matched > 0 && matched == lead.length) {
            appendCodePoint(text, codePoint);
            at += matched;
        } else if (keepTail && matched > 0 && at + matched == size) {
            return size - at;
        } else {
            text.append(QChar(static_cast<char16_t>(kEscapedBytes + byte)));
            ++at;
        }
    }
    return 0;
}

/// UTF-8 that keeps every byte, for Qt's conversions of names and arguments.
class SystemCodec : public QTextCodec
{
public:
    QByteArray name() const override { return QByteArrayLiteral("x-nimb-system-utf-8"); }
    int mibEnum() const override { return kPrivateMib; }

protected:
    // A piece of a stream carries over what it cuts short in the state: up to three bytes, or a high surrogate.
    QString convertToUnicode(const char* in, int length, ConverterState* state) const override
    {
        QByteArray bytes;
        if (state) {
            for (int index = 0; index < state->remainingChars; ++index)
                bytes.append(static_cast<char>(state->state_data[index]));
        }
        bytes.append(in, length);
        QString text;
        text.reserve(bytes.size());
        const qsizetype tail =
            decodeInto(text, reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(), state != nullptr);
        if (state) {
            state->remainingChars = static_cast<int>(tail);
            for (qsizetype index = 0; index < tail; ++index)
                state->state_data[index] = static_cast<uchar>(bytes.at(bytes.size() - tail + index));
        }
        return text;
    }

    QByteArray convertFromUnicode(const QChar* in, int length, ConverterState* state) const override
    {
        QString text;
        if (state && state->remainingChars == 1)
            text.append(QChar(static_cast<char16_t>(state->state_data[0])));
        text.append(in, length);
        if (state) {
            const QChar last = text.isEmpty() ? QChar() : text.at(text.size() - 1);
            state->remainingChars = last.isHighSurrogate() ? 1 : 0;
            if (state->remainingChars == 1) {
                state->state_data[0] = last.unicode();
                text.chop(1);
            }
        }
        return systemBytes(text);
    }

private:
    static constexpr int kPrivateMib = -106; // UTF-8's own, turned, which no registered one uses
};

} // namespace

void useUtf8FileNames()
{
    // Qt owns and deletes the codecs made.
    static QTextCodec* const codec = new SystemCodec;
    QTextCodec::setCodecForLocale(codec);
}

QString fromSystemBytes(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    decodeInto(text, reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(), false);
    return text;
}

QByteArray systemBytes(const QString& text)
{
    constexpr int kPayloadBits = 6;
    constexpr char16_t kPayload = 0x3F;
    const auto continuation = [](char32_t bits) { return static_cast<char>(0x80 | (bits & kPayload)); };
    QByteArray bytes;
    bytes.reserve(text.size() * 3);
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char16_t unit = text.at(index).unicode();
        if (unit < 0x80) {
            bytes.append(static_cast<char>(unit));
        } else if (unit < 0x800) {
            bytes.append(static_cast<char>(0xC0 | (unit >> kPayloadBits)));
            bytes.append(continuation(unit));
        } else if (QChar::isHighSurrogate(unit) && index + 1 < text.size() &&
                   QChar::isLowSurrogate(text.at(index + 1).unicode())) {
            const char32_t codePoint = QChar::surrogateToUcs4(unit, text.at(++index).unicode());
            bytes.append(static_cast<char>(0xF0 | (codePoint >> (3 * kPayloadBits))));
            bytes.append(continuation(codePoint >> (2 * kPayloadBits)));
            bytes.append(continuation(codePoint >> kPayloadBits));
            bytes.append(continuation(codePoint));
        } else if (unit >= kFirstEscapedByte && unit <= kLastEscapedByte) {
            bytes.append(static_cast<char>(unit - kEscapedBytes));
        } else if (QChar::isSurrogate(unit)) {
            bytes.append('?');
        } else {
            bytes.append(static_cast<char>(0xE0 | (unit >> (2 * kPayloadBits))));
            bytes.append(continuation(unit >> kPayloadBits));
            bytes.append(continuation(unit));
        }
    }
    return bytes;
}
