#pragma once

#include "NimbIniFile.h"

#include <QList>
#include <QString>

#include <optional>

/// A zip package that is being put together. Failures are NimbExceptions that name the package.
class NimbZipFile
{
public:
    static constexpr int kWrongPassword = 1001; ///< the code of the failure when the password is missing or wrong

    /// What a package may hold. Reading refuses more, and so does saving, so that nothing is written that cannot be
    /// read.
    struct Limits
    {
        qint64 packageSize = qint64{1} << 30; ///< the package file itself
        qint64 entrySize = qint64{1} << 30;   ///< one entry, unpacked
        qint64 totalSize = qint64{2} << 30;   ///< all entries together, unpacked
        int entries = 100'000;
        qint64 iniSize = NimbIniFile::kSizeLimit; ///< an entry whose name ends in .ini
        /// The folders that an entry may lie in, one in the other. This program writes entries at most three deep
        /// (VelaFiles/EditorSHFile/VelaFiles/Bid.VELA); what is far deeper than that is no project, and is refused
        /// before it can make a tree whose walk would need a descriptor for every level.
        int depth = 16;
    };
    static Limits limits();
    /// For all packages of the process from now on.
    static void setLimits(const Limits& limits);

    /// `name` is the entry's path in the package. The file is read when the package is saved.
    void addFile(const QString& name, const QString& path);
    /// Adds every file below `folder` under its path relative to it.
    void addFolder(const QString& folder);

    int count() const { return m_items.size(); }
    QString itemName(int index) const { return m_items.at(index).name; }
    void deleteItem(int index) { m_items.removeAt(index); }

    /// Writes beside `path`, syncs and renames: after a failure an existing file is as it was.
    /// A password makes the entries AES-256. Its key is the password's systemBytes(), the UTF-8 of a valid text.
    /// `entries` is the most that this kind of package may hold, below the limit; reading and saving count the same
    /// way, every entry, so that what is saved under a bound can be read back under it.
    void saveToFile(const QString& path, const QString& password = {}, std::optional<int> entries = {}) const;

    /// Unpacks a package into `folder`, one entry at a time through the disk. Entries that leave the folder, are links,
    /// repeat a name or state sizes beyond the limits are refused before anything is written. Content that is not what
    /// its entry states is refused as it is met, and what was unpacked by then is removed.
    static void extract(const QString& path, const QString& folder, const QString& password = {},
                        std::optional<int> entries = {});

    /// The content of one entry, under the same checks; null when the package has no such entry.
    static QByteArray readItem(const QString& path, const QString& name, const QString& password = {});

private:
    struct Item
    {
        QString name;
        QString path;
    };
    QList<Item> m_items;
};
