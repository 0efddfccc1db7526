#pragma once

#include "NimbException.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <optional>
#include <utility>

// Which file a name leads to, and how the files that the process has read from outside or edits in place are known:
// what the durable write asks at the moment of replacing, so that no output takes the place of an input.

/// A file as the system knows it. The time of its birth, where the file system keeps one, tells a file from a later one
/// that was given the inode of a removed one.
struct NimbFileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    std::optional<std::pair<qint64, quint32>> born;

    bool operator==(const NimbFileIdentity& other) const
    {
        return device == other.device && inode == other.inode && (!born || !other.born || born == other.born);
    }
};

/// What shows that a file has changed while it stayed the same file: its size and the times of the last change to its
/// content and to its state, to the nanosecond. A write into the file, as `cp` makes into a file that exists, changes
/// them; reading it does not.
struct NimbFileStamp
{
    qint64 size = 0;
    std::pair<qint64, quint32> modified;
    std::pair<qint64, quint32> changed;

    bool operator==(const NimbFileStamp& other) const = default;
};

/// A file and its stamp, as one look of the system's gives them.
struct NimbFileStatus
{
    NimbFileIdentity identity;
    NimbFileStamp stamp;
};

/// A name in a folder, the folder known by its identity, so that two spellings of one name compare equal.
struct NimbNameIdentity
{
    NimbFileIdentity folder;
    QByteArray name;

    bool operator==(const NimbNameIdentity& other) const = default;
};

/// The identity of `name` in `folder` (a descriptor or AT_FDCWD), with the statx() `flags`; none when no file is there
/// (it is missing, the name is too long or holds too many links). Any other failure, such as an I/O error, throws a
/// NimbException that names `path` and the system's cause: whether the file is an input cannot be told then.
std::optional<NimbFileIdentity> identityOf(int folder, const char* name, int flags, const QString& path);
std::optional<NimbFileIdentity> identityOf(int descriptor, const QString& path);
/// As identityOf(), with the stamp of the file.
std::optional<NimbFileStatus> statusOf(int folder, const char* name, int flags, const QString& path);
/// The stamp of the open file; none when the system cannot give it. Fails in nothing.
std::optional<NimbFileStamp> stampIfKnown(int descriptor) noexcept;

/// The folder part, with its separator, and the last part of a path: "a/b" is "a/" and "b".
std::pair<QByteArray, QByteArray> splitPath(const QByteArray& path);
/// The folder part as the system takes it: "." for none.
const char* folderOrCurrent(const QByteArray& folder);

/// The name that a path is in its folder; none when the folder is missing or the last part names no entry ("", ".",
/// ".."). A failure to look at the folder throws, as identityOf() does.
std::optional<NimbNameIdentity> nameIdentity(const QByteArray& path);

/// Where a path leads once the links that its last part is are followed, as the system follows them: the path itself
/// when that is no link or does not exist, and what a dangling link names. Too many links set `error` to ELOOP.
QByteArray followedPath(QByteArray path, int& error);

/// A file that the process read from outside, or edits in place: as it was opened, under the name that it was read by,
/// and under the name that the links of that name lead to, which a rename would replace.
struct NimbKnownFile
{
    QString path;
    NimbFileIdentity file;
    std::optional<NimbNameIdentity> name;
    std::optional<NimbNameIdentity> followedName;
    std::optional<NimbFileStamp> stamp; ///< of a write-back's file, as it began or last wrote it
};

/// The file `file`, opened by `path`, with the names that the path is and leads to now.
NimbKnownFile knownFile(const QString& path, const NimbFileIdentity& file);
