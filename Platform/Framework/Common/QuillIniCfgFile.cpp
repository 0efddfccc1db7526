/*
 * Reads the user's switches from an ini file into memory and answers from there. load tests the
 * file and hands its decoded text to parse, which goes through it line by line, remembers the
 * current section and throws at the first line that it cannot take. The table of known switches
 * decides which sections and keys pass and gives the spelling under which they are stored.
 * readBool then searches the stored list. It takes no lock, so load must not overlap with it.
 */
#include "QuillIniCfgFile.h"

#include "NimbStrUtils.h"
#include "QuillException.h"
#include "QuillFileUtils.h"
#include "QuillNames.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

namespace {

struct KnownSwitch
{
    const QString& section;
    const QString& key;
};

/// Every option that the program reads. Any other key is refused, since a misspelt one would leave its option at the
/// default without a word.
const KnownSwitch kKnownSwitches[] = {
    {scnFileCompare, idnCompareBQCode12},         {scnFileCompare, idnCompareBQCode9},
    {scnFileCompare, idnCompareBQName},           {scnFileCompare, idnCompareBQSpec},
    {scnFileCompare, idnCompareNormCode},         {scnFileCompare, idnCompareNormName},
    {scnPopupMatchSSItem, idnIsPopupMatchSSItem},
};

/// The spellings of a boolean that an options file may use, in any case. A value is the whole text after the '=':
/// a comment stands on a line of its own.
std::optional<bool> booleanOf(const QString& text)
{
    static const QStringList kTrue = {"true", "yes", "on", "1"};
    static const QStringList kFalse = {"false", "no", "off", "0"};
    if (kTrue.contains(text, Qt::CaseInsensitive))
        return true;
    if (kFalse.contains(text, Qt::CaseInsensitive))
        return false;
    return std::nullopt;
}

const KnownSwitch* findKey(const QString& key)
{
    const auto* found = std::ranges::find_if(kKnownSwitches, [&](const KnownSwitch& known) {
        return known.key.size() == key.size() && sameText(known.key, key);
    });
    // The pointer leads into the static table and so stays valid after the call.
    return found == std::end(kKnownSwitches) ? nullptr : found;
}

bool isKnownSection(const QString& section)
{
    return std::ranges::any_of(kKnownSwitches, [&](const KnownSwitch& known) {
        return known.section.size() == section.size() && sameText(known.section, section);
    });
}

} // namespace

QuillIniCfgFile* QuillIniCfgFile::instance()
{
    static QuillIniCfgFile options;
    return &options;
}

void QuillIniCfgFile::load(const QString& path)
{
    // Stays empty for an empty path, so that the assignment below drops all options and readBool
    // gives its fallbacks.
    std::vector<Switch> switches;
    if (!path.isEmpty()) {
        if (!fileExists(path))
            throw QuillException(path + QStringLiteral(": there is no such options file"));
        // Tested before reading, so that an oversized file is not brought into memory.
        if (fileSize(path) > QuillIniFile::kSizeLimit)
            throw QuillException(path + QStringLiteral(": the options file is larger than any real one"));
        switches = parse(path, wholeUtf8(readInputFile(path)));
    }
    // Reached only when nothing above threw, which is what keeps the present options after a
    // failed load.
    m_switches = std::move(switches);
}

std::vector<QuillIniCfgFile::Switch> QuillIniCfgFile::parse(const QString& path, QString text)
{
    // Left in, the mark would stand before the '[' of a header on the first line, which would then
    // not be taken as one.
    if (text.startsWith(u'\uFEFF')) // as some editors begin a UTF-8 file
        text.remove(0, 1);
    std::vector<Switch> switches;
    QSet<QString> seen;
    // Empty until the first header, so a key above it is refused as out of its section.
    QString section;
    int lineNumber = 0;
    // A lone CR ends a line too, as older editors wrote them; kept inside a line it would join two lines into one key.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    // Empty lines stay in the split and CR LF counts as one end, so the number agrees with the one
    // an editor shows.
    for (const QString& rawLine : text.split(lineEnd)) {
        ++lineNumber;
        const QString line = rawLine.trimmed();
        // Only builds the exception; the throw stands at each call.
        const auto refuse = [&](const QString& what, const QString& cause) {
            return QuillException(QStringLiteral("%1: line %2: %3: %4").arg(path).arg(lineNumber).arg(what, cause));
        };
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            if (!isKnownSection(section))
                throw refuse(u'[' + section + u']', QStringLiteral("there is no such section in the user options"));
            continue;
        }
        const int equals = line.indexOf(u'=');
        // Zero is refused too, since a line that begins with '=' has no key.
        if (equals <= 0)
            throw QuillException(QStringLiteral("%1: line %2: is neither a [section], a key=value nor a ; comment")
                                     .arg(path)
                                     .arg(lineNumber));
        const QString key = line.left(equals).trimmed();
        // Cut at the first '=', so "key=1=0" has the value "1=0", which booleanOf does not accept.
        const QString value = line.mid(equals + 1).trimmed();
        const KnownSwitch* known = findKey(key);
        if (!known)
            throw refuse(key, QStringLiteral("there is no such option"));
        if (section.isEmpty() || !sameText(known->section, section))
            throw refuse(key, QStringLiteral("belongs in section [%1]").arg(known->section));
        if (seen.contains(known->key))
            throw refuse(key, QStringLiteral("is given twice"));
        // Stores the table's spelling and not the file's, so a repeat is found however sameText
        // let the key be written.
        seen.insert(known->key);
        const std::optional<bool> on = booleanOf(value);
        if (!on)
            throw refuse(
                key, QStringLiteral("\"%1\" is not a boolean: true, yes, on or 1, or false, no, off or 0").arg(value));
        switches.push_back({known->section, known->key, *on});
    }
    return switches;
}

bool QuillIniCfgFile::readBool(const QString& section, const QString& key, bool fallback) const
{
    // parse lets each known key in once, so the first match is the only one.
    for (const Switch& option : m_switches) {
        if (option.key.size() == key.size() && sameText(option.key, key) && sameText(option.section, section))
            return option.value;
    }
    return fallback;
}
