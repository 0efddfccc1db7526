/*
 * Turns a row's plain fields into one text key and pairs submitted rows with approved rows that
 * have the same text. pairByKey() gives the approved rows to a TarnKeyMap, which indexes them by
 * key, and then asks it for a partner for each submitted row. One key function serves both sides,
 * so the options it reads must not change during a run.
 */
#include "TarnMatchKeys.h"

#include "NimbStrUtils.h"
#include "QuillIniCfgFile.h"

namespace {

/// The rest of a bill item's code only numbers the items of one kind.
constexpr int kStandardCodeLength = 9;

// Values of `fallback`, for an installation that does not set the option.
constexpr bool kOnUnlessSet = true;
constexpr bool kOffUnlessSet = false;

bool isSwitchedOn(const QString& option, bool fallback)
{
    return QuillIniCfgFile::instance()->readBool(scnFileCompare, option, fallback);
}

// Copies whole runs of kept characters, so "a b" becomes "ab". Tabs and other white space stay.
void appendWithoutSpacesAndBreaks(QString& key, const QString& text)
{
    const auto isDropped = [](QChar c) { return c == u' ' || c == u'\r' || c == u'\n'; };
    for (auto start = text.begin(); start != text.end();) {
        const auto end = std::find_if(start, text.end(), isDropped);
        key.append(start, static_cast<int>(end - start));
        start = std::find_if_not(end, text.end(), isDropped);
    }
}

} // namespace

// Each part has its slot behind an underscore, also when it is switched off or empty. With the
// options unset, code 010101001002, name "Dig pit" and no spec give "__010101001_Digpit_". With
// all four off, every item has the key "____" and pairing goes by order alone.
QString makeBQItemKey(const VelaRecord& item)
{
    constexpr int kUsualLength = 64;
    const QString code = item.asString(pfnCode);
    QString key;
    key.reserve(kUsualLength);
    key += u'_';
    if (isSwitchedOn(idnCompareBQCode12, kOffUnlessSet))
        key += code.trimmed();
    key += u'_';
    if (isSwitchedOn(idnCompareBQCode9, kOnUnlessSet))
        key += copy(code, 0, kStandardCodeLength).trimmed();
    key += u'_';
    if (isSwitchedOn(idnCompareBQName, kOnUnlessSet))
        appendWithoutSpacesAndBreaks(key, item.asString(pfnDescription));
    key += u'_';
    if (isSwitchedOn(idnCompareBQSpec, kOnUnlessSet))
        appendWithoutSpacesAndBreaks(key, item.asString(pfnSpec));
    return key;
}

QString makeNormItemKey(const VelaRecord& item)
{
    QString key(u'_');
    if (isSwitchedOn(idnCompareNormCode, kOnUnlessSet))
        key += item.asString(pfnCode).trimmed().remove(u' ');
    key += u'_';
    if (isSwitchedOn(idnCompareNormName, kOnUnlessSet))
        appendWithoutSpacesAndBreaks(key, item.asString(pfnDescription));
    return key;
}

QString makeDescriptionKey(const VelaRecord& row)
{
    return valueIfPresent(row, pfnDescription).toString().trimmed();
}

TarnKeyMap::TarnKeyMap(VelaRecordList rows, const TarnKeyOf& keyOf) : m_rows(std::move(rows))
{
    m_index.reserve(m_rows.size());
    for (int i = 0; i < m_rows.count(); ++i)
        m_index.add(keyOf(m_rows[i]), i);
}

VelaRecord TarnKeyMap::take(const QString& key)
{
    // The predicate passes over rows already handed out, which std::exchange replaces by an empty
    // record. m_rows is not shortened, so the positions in m_index stay right.
    const int found = m_index.first(key, [this](int row) { return !m_rows[row]; });
    return found == m_index.kNone ? VelaRecord() : std::exchange(m_rows[found], {});
}

VelaRecordList pairByKey(VelaRecordList approved, const VelaRecordList& submitted, const TarnKeyOf& keyOf,
                         const TarnPairAction& pair)
{
    if (approved.empty() || submitted.empty())
        return submitted;
    TarnKeyMap candidates(std::move(approved), keyOf);
    VelaRecordList unmatched;
    // Approved keys A, A, B and submitted keys A, C, A, A give two pairs and leave C and the last
    // A.
    for (const VelaRecord& row : submitted) {
        if (const VelaRecord partner = candidates.take(keyOf(row)))
            pair(partner, row);
        else
            unmatched.push_back(row);
    }
    return unmatched;
}
