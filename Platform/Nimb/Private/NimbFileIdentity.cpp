/*
 * Asks the system which file a name or an open descriptor leads to, and takes apart the names
 * themselves. All identities and stamps come from statx(), asked for the same set of fields, so
 * they can be compared with one another. knownFile() joins both halves: it records a file together
 * with the name it was given and the name its links end at, each held as a folder's identity plus
 * the last part of the path.
 */
#include "NimbFileIdentity.h"

#include "NimbFileSystem.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr unsigned kAsked = STATX_INO | STATX_BTIME | STATX_SIZE | STATX_MTIME | STATX_CTIME;

NimbFileStamp stampOf(const struct statx& status)
{
    return {.size = static_cast<qint64>(status.stx_size),
            .modified = {status.stx_mtime.tv_sec, status.stx_mtime.tv_nsec},
            .changed = {status.stx_ctime.tv_sec, status.stx_ctime.tv_nsec}};
}

} // namespace

std::optional<NimbFileStatus> statusOf(int folder, const char* name, int flags, const QString& path)
{
    struct statx status = {};
    if (::statx(folder, name, flags | AT_STATX_SYNC_AS_STAT, kAsked, &status) != 0) {
        // Names that lead to no file; the write or the reading that follows says why.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP)
            return std::nullopt;
        throw fileFailure(path, "cannot tell which file it is", systemCause(error), NimbFileRole::Input, error);
    }
    NimbFileIdentity identity{
        .device = makedev(status.stx_dev_major, status.stx_dev_minor), .inode = status.stx_ino, .born = std::nullopt};
    // Not every file system keeps a birth time. Without one `born` stays empty, and equality rests
    // on device and inode alone.
    if ((status.stx_mask & STATX_BTIME) != 0)
        identity.born = {status.stx_btime.tv_sec, status.stx_btime.tv_nsec};
    return NimbFileStatus{identity, stampOf(status)};
}

std::optional<NimbFileStamp> stampIfKnown(int descriptor) noexcept
{
    struct statx status = {};
    // Unlike statusOf(), every failure ends in none, as nothing may be thrown from here.
    if (::statx(descriptor, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, kAsked, &status) != 0)
        return std::nullopt;
    return stampOf(status);
}

std::optional<NimbFileIdentity> identityOf(int folder, const char* name, int flags, const QString& path)
{
    const std::optional<NimbFileStatus> status = statusOf(folder, name, flags, path);
    return status ? std::optional(status->identity) : std::nullopt;
}

std::optional<NimbFileIdentity> identityOf(int descriptor, const QString& path)
{
    return identityOf(descriptor, "", AT_EMPTY_PATH, path);
}

std::pair<QByteArray, QByteArray> splitPath(const QByteArray& path)
{
    // Without a slash the index is -1, so "b" gives "" and "b"; "a/b/" gives "a/b/" and "".
    const qsizetype slash = path.lastIndexOf('/');
    return {path.left(slash + 1), path.mid(slash + 1)};
}

const char* folderOrCurrent(const QByteArray& folder)
{
    return folder.isEmpty() ? "." : folder.constData();
}

std::optional<NimbNameIdentity> nameIdentity(const QByteArray& path)
{
    const auto [folder, name] = splitPath(path);
    const std::optional<NimbFileIdentity> identity =
        identityOf(AT_FDCWD, folderOrCurrent(folder), 0, QFile::decodeName(path));
    if (!identity || name.isEmpty() || name == "." || name == "..")
        return std::nullopt;
    return NimbNameIdentity{*identity, name};
}

QByteArray followedPath(QByteArray path, int& error)
{
    constexpr int kMostLinks = 40; // the system's own bound
    for (int hops = 0;; ++hops) {
        struct stat status = {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        // 40 links are followed; a 41st is an error, which also ends a circle of links.
        if (hops == kMostLinks) {
            error = ELOOP;
            return {};
        }
        // One byte more than the link's length: readlink() cuts silently, so a full buffer means
        // that the link has grown since lstat(). Looking again counts as a hop, so this ends as
        // well.
        QByteArray target(static_cast<int>(status.st_size) + 1, Qt::Uninitialized);
        const ssize_t size = ::readlink(path.constData(), target.data(), target.size());
        if (size < 0 || size >= target.size()) { // changed meanwhile: look again
            continue;
        }
        target.truncate(static_cast<int>(size));
        // A relative target starts from the link's own folder: "a/l" leading to "../c" becomes
        // "a/../c".
        path = target.startsWith('/') ? target : splitPath(path).first + target;
    }
}

NimbKnownFile knownFile(const QString& path, const NimbFileIdentity& file)
{
    const QByteArray given = QFile::encodeName(path);
    int error = 0;
    const QByteArray followed = followedPath(given, error);
    // With too many links there is no followed name; for a path that is no link both names are
    // equal.
    return {path, file, nameIdentity(given), error == 0 ? nameIdentity(followed) : std::nullopt, std::nullopt};
}
