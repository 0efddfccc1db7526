#include "QuillDescriptionText.h"

#include "NimbStrUtils.h"
#include "QuillException.h"

#include <QSet>

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace {

constexpr size_t kKeysToSearch = 16;
/// The JSON reader's own limit: it refuses a document nested deeper, so the scan need not go further.
constexpr size_t kDeepestNesting = 1024;

/// An object or an array that the scan is in, and where in it. Keys are UTF-8; most objects have a few, which are
/// searched in a list, and only a larger one is given a hash.
struct Container
{
    bool isObject = false;
    bool expectsKey = false;
    std::vector<QByteArray> keys;
    QSet<QByteArray> manyKeys;
    int index = 0;

    /// False when the object has the key already.
    bool addKey(const QByteArray& key)
    {
        if (!manyKeys.isEmpty()) {
            if (manyKeys.contains(key))
                return false;
            manyKeys.insert(key);
        } else if (std::ranges::find(keys, key) != keys.end()) {
            return false;
        } else if (keys.size() == kKeysToSearch) {
            manyKeys = QSet<QByteArray>(keys.begin(), keys.end());
            manyKeys.insert(key);
        }
        keys.push_back(key);
        return true;
    }
};

using Containers = std::vector<Container>;

/// The place of the value at which each of the outermost `depth` containers stands, as QuillDescriptionPlace writes it.
QString placeOf(const Containers& containers, size_t depth)
{
    QString place;
    for (size_t i = 0; i < depth; ++i) {
        const Container& container = containers[i];
        if (!container.isObject)
            place += '[' + QString::number(container.index) + ']';
        else if (!container.keys.empty()) // text that is no JSON can have a value without one
            place += (place.isEmpty() ? QString() : QStringLiteral(".")) + QString::fromUtf8(container.keys.back());
    }
    return place;
}

/// The text between the quotes at `begin` and `end`, with its escapes undone. The quote at `end` is no escaped one.
QString stringBetween(const QByteArray& text, int begin, int end)
{
    QString decoded;
    int run = begin + 1;
    int at = run;
    const auto takeRun = [&] { decoded += QString::fromUtf8(text.constData() + run, at - run); };
    while (at < end) {
        if (text[at] != '\\') {
            ++at;
            continue;
        }
        takeRun();
        const char escaped = text[at + 1];
        at += 2;
        switch (escaped) {
        case 'u': {
            const int digits = std::min(4, end - at);
            decoded += QChar(text.mid(at, digits).toUShort(nullptr, 16));
            at += digits;
            break;
        }
        case 'b':
            decoded += u'\b';
            break;
        case 'f':
            decoded += u'\f';
            break;
        case 'n':
            decoded += u'\n';
            break;
        case 'r':
            decoded += u'\r';
            break;
        case 't':
            decoded += u'\t';
            break;
        default: // a quote, a backslash or a slash
            decoded += QLatin1Char(escaped);
        }
        run = at;
    }
    takeRun();
    return decoded;
}

/// The first surrogate that is not half of a pair, if any.
std::optional<char16_t> loneSurrogate(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (isLoneSurrogate(text, i))
            return text.at(i).unicode();
    }
    return std::nullopt;
}

/// Runs before the JSON reader, which leaks what it has read of an object with a repeated key. Where the text is no
/// JSON it stops, and leaves the reader to say why.
class Scan
{
public:
    Scan(const QByteArray& text, const QString& path) : m_text(text), m_path(path) {}

    void run()
    {
        int at = 0;
        bool hasBegun = false;
        while (at < m_text.size()) {
            const char character = m_text[at];
            // Outside the document only spaces may stand; what else is there, or a second document, is for the reader
            // to name.
            if (m_containers.empty() && !isJsonSpace(character) && (hasBegun || (character != '{' && character != '[')))
                return;
            switch (character) {
            case '{':
            case '[':
                if (m_containers.size() == kDeepestNesting)
                    return;
                m_containers.push_back(Container{.isObject = character == '{',
                                                 .expectsKey = character == '{',
                                                 .keys = {},
                                                 .manyKeys = {},
                                                 .index = 0});
                hasBegun = true;
                break;
            case '}':
            case ']':
                m_containers.pop_back();
                break;
            case ',':
                next();
                break;
            case '"':
                if (!takeString(at))
                    return;
                continue;
            default: // a space, a colon, a number or a literal
                break;
            }
            ++at;
        }
    }

private:
    static bool isJsonSpace(char character)
    {
        return character == ' ' || character == '\t' || character == '\n' || character == '\r';
    }

    void next()
    {
        Container& container = m_containers.back();
        if (container.isObject)
            container.expectsKey = true;
        else
            ++container.index;
    }

    /// False when the string has no end.
    bool takeString(int& at)
    {
        const int start = at;
        Container* container = m_containers.empty() ? nullptr : &m_containers.back();
        const bool isKey = container && container->isObject && container->expectsKey;
        const std::optional<Escapes> escapes = skipString(at);
        if (!escapes || escapes->anyInvalid)
            return false;
        QString decoded;
        // The reader refuses bytes that are no UTF-8, so only an escape can make a lone surrogate.
        if (escapes->any)
            decoded = stringBetween(m_text, start, at - 1);
        if (const std::optional<char16_t> surrogate = escapes->codeUnit ? loneSurrogate(decoded) : std::nullopt) {
            const size_t depth = m_containers.size() - (isKey ? 1 : 0);
            fail(start, depth,
                 QStringLiteral("a lone surrogate (\\u%1) is no character").arg(*surrogate, 4, 16, QChar(u'0')));
        }
        if (!isKey)
            return true;
        container->expectsKey = false;
        const QByteArray key =
            escapes->any ? decoded.toUtf8() : QByteArray::fromRawData(m_text.constData() + start + 1, at - start - 2);
        if (!container->addKey(key)) {
            container->keys.push_back(key); // names the place
            fail(start, m_containers.size(), QStringLiteral("the key is given twice"));
        }
        return true;
    }

    struct Escapes
    {
        bool any = false;
        bool codeUnit = false;   ///< \uXXXX
        bool anyInvalid = false; ///< \u without four hex digits, which the reader refuses
    };

    bool isCodeUnitAt(int at) const
    {
        constexpr int kDigits = 4;
        if (at + kDigits > m_text.size())
            return false;
        return std::all_of(m_text.constData() + at, m_text.constData() + at + kDigits,
                           [](char digit) { return std::isxdigit(static_cast<unsigned char>(digit)) != 0; });
    }

    /// Moves past the string that begins at `at`; nothing when it has no end.
    std::optional<Escapes> skipString(int& at) const
    {
        Escapes escapes;
        for (++at; at < m_text.size() && m_text[at] != '"'; ++at) {
            if (m_text[at] != '\\')
                continue;
            escapes.any = true;
            if (++at >= m_text.size())
                break;
            const char escaped = m_text[at];
            const bool isCodeUnit = escaped == 'u';
            escapes.codeUnit |= isCodeUnit;
            escapes.anyInvalid |= isCodeUnit && !isCodeUnitAt(at + 1);
        }
        if (at >= m_text.size())
            return std::nullopt;
        ++at;
        return escapes;
    }

    [[noreturn]] void fail(int at, size_t depth, const QString& cause) const
    {
        const QString line = QString::number(m_text.left(at).count('\n') + 1);
        const QString place = placeOf(m_containers, depth);
        throw QuillException(
            QStringLiteral("%1: line %2: %3").arg(m_path, line, place.isEmpty() ? cause : place + ": " + cause));
    }

    const QByteArray& m_text;
    const QString& m_path;
    Containers m_containers;
};

} // namespace

void checkDescriptionText(const QByteArray& text, const QString& path)
{
    Scan(text, path).run();
}
