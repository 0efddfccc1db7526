#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

#include <mutex>

/// A UTF-8 ini file that keeps the order of its sections and keys; names compare without regard to case.
/// Every change is written at once, unless an update is open. Safe from any thread.
class NimbIniFile
{
public:
    using Entry = QPair<QString, QString>;

    /// The size that no real ini file reaches, 16 MiB: a larger one is refused, here and as a package's entry.
    static constexpr qint64 kSizeLimit = qint64{16} << 20;

    /// A missing file reads as empty, and one larger than `sizeLimit` is refused unread. Without a path the content
    /// lives in memory only.
    explicit NimbIniFile(const QString& path = {}, qint64 sizeLimit = kSizeLimit);
    Q_DISABLE_COPY_MOVE(NimbIniFile)

    const QString& fileName() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& fallback = {}) const;
    int readInteger(const QString& section, const QString& key, int fallback) const;
    bool readBool(const QString& section, const QString& key, bool fallback) const;
    QStringList readSections() const;
    QList<Entry> readSectionValues(const QString& section) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void eraseSection(const QString& section);

    /// Writes the file now, also while an update is open.
    void updateFile();

    /// Updates nest; the changes are written when the outermost one ends.
    void beginUpdate();
    void endUpdate();
    /// Ends an update without writing: the changes stay in memory and go out with the next write.
    void abandonUpdate() noexcept;

private:
    // The indexes go by the case-folded name, so that a file of many sections or keys reads in linear time.
    struct Section
    {
        QString name;
        QList<Entry> entries;
        QHash<QString, int> keys;
    };

    void parse(const QString& text);
    int indexOf(const QString& section) const;
    void changed();

    const QString m_path;
    mutable std::recursive_mutex m_mutex;
    QList<Section> m_sections;
    QHash<QString, int> m_sectionIndex;
    int m_updateDepth = 0;
    bool m_dirty = false;
};

/// Holds an ini file's writes back for a scope. They are written when the scope ends, and a failure to write them is
/// thrown from there; a scope left by an exception writes nothing.
class NimbIniUpdateLocker
{
public:
    explicit NimbIniUpdateLocker(NimbIniFile* file);
    ~NimbIniUpdateLocker() noexcept(false);
    Q_DISABLE_COPY_MOVE(NimbIniUpdateLocker)

    void updateFile() { m_file->updateFile(); }

private:
    NimbIniFile* m_file;
    int m_exceptionsOnEntry;
};
