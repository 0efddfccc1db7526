#include "NimbIniFile.h"

#include "NimbFileUtils.h"
#include "NimbStrUtils.h"

#include <exception>

namespace {

// Only what would break a line is escaped, so that the files stay readable.
QString escaped(QString text)
{
    return text.replace(u'%', QLatin1String("%25"))
        .replace(u'\n', QLatin1String("%0A"))
        .replace(u'\r', QLatin1String("%0D"));
}

QString unescaped(QString text)
{
    return text.replace(QLatin1String("%0A"), QLatin1String("\n"))
        .replace(QLatin1String("%0D"), QLatin1String("\r"))
        .replace(QLatin1String("%25"), QLatin1String("%"));
}

} // namespace

NimbIniFile::NimbIniFile(const QString& path, qint64 sizeLimit) : m_path(path)
{
    if (!fileExists(path))
        return;
    if (fileSize(path) > sizeLimit)
        throw NimbException(path + QStringLiteral(": the ini file is larger than any real one"));
    const QByteArray content = readFile(path);
    parse(wholeUtf8(content));
}

void NimbIniFile::parse(const QString& text)
{
    beginUpdate();
    QString section;
    for (const QString& rawLine : text.split(u'\n')) {
        const QString line = rawLine.trimmed();
        const int equals = line.indexOf(u'=');
        if (line.startsWith(u'[') && line.endsWith(u']'))
            section = unescaped(line.mid(1, line.size() - 2).trimmed());
        else if (equals > 0 && !line.startsWith(u';') && !line.startsWith(u'#'))
            writeString(section, unescaped(line.left(equals).trimmed()), unescaped(line.mid(equals + 1).trimmed()));
    }
    m_dirty = false;
    endUpdate();
}

int NimbIniFile::indexOf(const QString& section) const
{
    return m_sectionIndex.value(section.toCaseFolded(), -1);
}

QString NimbIniFile::readString(const QString& section, const QString& key, const QString& fallback) const
{
    const std::scoped_lock lock(m_mutex);
    const int index = indexOf(section);
    if (index < 0)
        return fallback;
    const Section& found = m_sections.at(index);
    const int entry = found.keys.value(key.toCaseFolded(), -1);
    return entry < 0 ? fallback : found.entries.at(entry).second;
}

int NimbIniFile::readInteger(const QString& section, const QString& key, int fallback) const
{
    bool ok = false;
    const int value = readString(section, key).toInt(&ok);
    return ok ? value : fallback;
}

bool NimbIniFile::readBool(const QString& section, const QString& key, bool fallback) const
{
    return strToBoolDef(readString(section, key), fallback);
}

QStringList NimbIniFile::readSections() const
{
    const std::scoped_lock lock(m_mutex);
    QStringList names;
    for (const Section& section : m_sections)
        names.append(section.name);
    return names;
}

QList<NimbIniFile::Entry> NimbIniFile::readSectionValues(const QString& section) const
{
    const std::scoped_lock lock(m_mutex);
    const int index = indexOf(section);
    return index < 0 ? QList<Entry>() : m_sections.at(index).entries;
}

void NimbIniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const std::scoped_lock lock(m_mutex);
    int index = indexOf(section);
    if (index < 0) {
        index = m_sections.size();
        m_sections.append({section, {}, {}});
        m_sectionIndex.insert(section.toCaseFolded(), index);
    }
    Section& found = m_sections[index];
    const QString folded = key.toCaseFolded();
    if (const int entry = found.keys.value(folded, -1); entry >= 0) {
        found.entries[entry].second = value;
    } else {
        found.keys.insert(folded, found.entries.size());
        found.entries.append({key, value});
    }
    changed();
}

void NimbIniFile::eraseSection(const QString& section)
{
    const std::scoped_lock lock(m_mutex);
    if (const int index = indexOf(section); index >= 0) {
        m_sections.removeAt(index);
        m_sectionIndex.clear();
        for (int i = 0; i < m_sections.size(); ++i)
            m_sectionIndex.insert(m_sections.at(i).name.toCaseFolded(), i);
        changed();
    }
}

void NimbIniFile::changed()
{
    m_dirty = true;
    if (m_updateDepth == 0)
        updateFile();
}

void NimbIniFile::updateFile()
{
    const std::scoped_lock lock(m_mutex);
    if (m_path.isEmpty())
        return;
    QString text;
    for (const Section& section : std::as_const(m_sections)) {
        text += u'[' + escaped(section.name) + QLatin1String("]\n");
        for (const Entry& entry : section.entries)
            text += escaped(entry.first) + u'=' + escaped(entry.second) + u'\n';
    }
    writeFile(m_path, text.toUtf8());
    m_dirty = false;
}

void NimbIniFile::beginUpdate()
{
    const std::scoped_lock lock(m_mutex);
    ++m_updateDepth;
}

void NimbIniFile::endUpdate()
{
    const std::scoped_lock lock(m_mutex);
    if (--m_updateDepth == 0 && m_dirty)
        updateFile();
}

void NimbIniFile::abandonUpdate() noexcept
{
    const std::scoped_lock lock(m_mutex);
    --m_updateDepth;
}

NimbIniUpdateLocker::NimbIniUpdateLocker(NimbIniFile* file)
    : m_file(file), m_exceptionsOnEntry(std::uncaught_exceptions())
{
    m_file->beginUpdate();
}

NimbIniUpdateLocker::~NimbIniUpdateLocker() noexcept(false)
{
    if (std::uncaught_exceptions() > m_exceptionsOnEntry)
        m_file->abandonUpdate();
    else
        m_file->endUpdate();
}
