#include "QuillDescriptionText.h"

#include "QuillException.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr size_t kKeysToSearch = 16;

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
        else
            place += (place.isEmpty() ? QString() : QStringLiteral(".")) + QString::fromUtf8(container.keys.back());
    }
    return place;
}

/// The text of the JSON string that begins at `at`, with its escapes undone; `at` moves past its end.
QString stringAt(const QByteArray& text, int& at)
{
    QString decoded;
    int run = ++at;
    const auto takeRun = [&] { decoded += QString::fromUtf8(text.constData() + run, at - run); };
    while (text[at] != '"') {
        if (text[at] != '\\') {
            ++at;
            continue;
        }
        takeRun();
        const char escaped = text[at + 1];
        at += 2;
        switch (escaped) {
        case 'u':
            decoded += QChar(text.mid(at, 4).toUShort(nullptr, 16));
            at += 4;
            break;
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
    ++at;
    return decoded;
}

/// The first surrogate that is not half of a pair, if any.
std::optional<char16_t> loneSurrogate(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar character = text[i];
        if (character.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (character.isSurrogate())
            return character.unicode();
    }
    return std::nullopt;
}

class Scan
{
public:
    Scan(const QByteArray& text, const QString& path) : m_text(text), m_path(path) {}

    void run()
    {
        int at = 0;
        while (at < m_text.size()) {
            switch (m_text[at]) {
            case '{':
                m_containers.push_back(
                    Container{.isObject = true, .expectsKey = true, .keys = {}, .manyKeys = {}, .index = 0});
                break;
            case '[':
                m_containers.push_back({});
                break;
            case '}':
            case ']':
                m_containers.pop_back();
                break;
            case ',':
                next();
                break;
            case '"':
                takeString(at);
                continue;
            default: // a space, a colon, a number or a literal
                break;
            }
            ++at;
        }
    }

private:
    void next()
    {
        Container& container = m_containers.back();
        if (container.isObject)
            container.expectsKey = true;
        else
            ++container.index;
    }

    void takeString(int& at)
    {
        const int start = at;
        Container* container = m_containers.empty() ? nullptr : &m_containers.back();
        const bool isKey = container && container->isObject && container->expectsKey;
        const Escapes escapes = skipString(at);
        QString decoded;
        // The reader has refused bytes that are no UTF-8, so only an escape can make a lone surrogate.
        if (escapes.any) {
            int from = start;
            decoded = stringAt(m_text, from);
        }
        if (const std::optional<char16_t> surrogate = escapes.codeUnit ? loneSurrogate(decoded) : std::nullopt) {
            const size_t depth = m_containers.size() - (isKey ? 1 : 0);
            fail(start, depth,
                 QStringLiteral("a lone surrogate (\\u%1) is no character").arg(*surrogate, 4, 16, QChar(u'0')));
        }
        if (!isKey)
            return;
        container->expectsKey = false;
        const QByteArray key =
            escapes.any ? decoded.toUtf8() : QByteArray::fromRawData(m_text.constData() + start + 1, at - start - 2);
        if (!container->addKey(key)) {
            container->keys.push_back(key); // names the place
            fail(start, m_containers.size(), QStringLiteral("the key is given twice"));
        }
    }

    struct Escapes
    {
        bool any = false;
        bool codeUnit = false; ///< \uXXXX
    };

    /// Moves past the string that begins at `at`.
    Escapes skipString(int& at) const
    {
        Escapes escapes;
        for (++at; m_text[at] != '"'; ++at) {
            if (m_text[at] == '\\') {
                escapes.any = true;
                escapes.codeUnit |= m_text[++at] == 'u';
            }
        }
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
