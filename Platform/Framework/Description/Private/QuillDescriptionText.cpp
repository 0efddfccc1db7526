#include "QuillDescriptionText.h"

#include "QuillException.h"

#include <QSet>

#include <optional>

#include <vector>

namespace {

/// An object or an array that the scan is in, and where in it.
struct Container
{
    bool isObject = false;
    bool expectsKey = false;
    QSet<QString> keys;
    QString key;
    int index = 0;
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
            place += place.isEmpty() ? container.key : '.' + container.key;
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
                    Container{.isObject = true, .expectsKey = true, .keys = {}, .key = {}, .index = 0});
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
        const QString text = stringAt(m_text, at);
        Container* container = m_containers.empty() ? nullptr : &m_containers.back();
        const bool isKey = container && container->isObject && container->expectsKey;
        if (const std::optional<char16_t> surrogate = loneSurrogate(text)) {
            const size_t depth = m_containers.size() - (isKey ? 1 : 0);
            fail(start, depth,
                 QStringLiteral("a lone surrogate (\\u%1) is no character").arg(*surrogate, 4, 16, QChar(u'0')));
        }
        if (!isKey)
            return;
        container->expectsKey = false;
        container->key = text;
        if (container->keys.contains(text))
            fail(start, m_containers.size(), QStringLiteral("the key is given twice"));
        container->keys.insert(text);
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
