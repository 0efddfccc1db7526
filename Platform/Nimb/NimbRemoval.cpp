#include "NimbRemoval.h"

#include "NimbDescriptor.h"
#include "NimbDiskChange.h"
#include "NimbFileSystem.h"
#include "NimbRemovalAt.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <utility>

std::vector<std::string> namesIn(int folder, int& error)
{
    std::vector<std::string> names;
    NimbDescriptor listed(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listed.isOpen()) {
        error = errno;
        return names;
    }
    const NimbFolderListing listing(::fdopendir(listed.get()));
    if (!listing.isOpen()) {
        error = errno;
        return names;
    }
    static_cast<void>(listed.release()); // the listing owns it now
    for (;;) {
        // The end and a failure look alike but for errno, which the taking of a name may have set.
        errno = 0;
        const dirent* const entry = ::readdir(listing.get());
        if (!entry) {
            error = errno;
            return names;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
}

int removeContents(int folder, const char* kept)
{
    int error = 0;
    const std::vector<std::string> names = namesIn(folder, error);
    NimbFirstFailure failure;
    failure.add(error);
    for (const std::string& name : names) {
        if (!kept || name != kept)
            failure.add(removeEntry(folder, name.c_str()));
    }
    return failure.error();
}

namespace {

/// A folder on the way down from the entry that removeEntry() was given: its name in the folder above, which folder it
/// is, and the names in it that are still to go.
struct Level
{
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
    std::vector<std::string> rest;

    bool is(int folder) const
    {
        struct stat status = {};
        return ::fstat(folder, &status) == 0 && status.st_dev == device && status.st_ino == inode;
    }
};

/// Removes the entry `name` of `parent` when it is no folder; a folder is opened, without following a link, and handed
/// back to be emptied. Closed when there is nothing to walk.
NimbDescriptor removeOrOpen(int parent, const char* name, NimbFirstFailure& failure)
{
    struct stat status = {};
    if (::fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        failure.add(errno);
        return {};
    }
    if (!S_ISDIR(status.st_mode)) {
        failure.addUnless(::unlinkat(parent, name, 0) == 0);
        return {};
    }
    NimbDescriptor folder(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isOpen()) {
        // Swapped since the look for what is no folder: that goes as it stands.
        if (const int error = errno; error == ENOTDIR || error == ELOOP)
            failure.addUnless(::unlinkat(parent, name, 0) == 0);
        else
            failure.add(error);
    }
    return folder;
}

Level levelOf(int folder, std::string name, NimbFirstFailure& failure)
{
    Level level{.name = std::move(name), .device = 0, .inode = 0, .rest = {}};
    struct stat status = {};
    if (::fstat(folder, &status) != 0) {
        failure.add(errno);
        return level;
    }
    level.device = status.st_dev;
    level.inode = status.st_ino;
    int error = 0;
    level.rest = namesIn(folder, error);
    failure.add(error);
    return level;
}

/// The folder of the last of `levels` opened anew from `top`, name by name, each checked to be the folder that was
/// walked: a part of the tree that has been moved away meanwhile is no longer below `top`, and is left where it went.
/// The levels that are no longer there are dropped; closed when none is.
NimbDescriptor reopen(int top, std::vector<Level>& levels)
{
    NimbDescriptor folder;
    size_t found = 0;
    for (int above = top; found < levels.size(); above = folder.get(), ++found) {
        NimbDescriptor next(
            ::openat(above, levels[found].name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isOpen() || !levels[found].is(next.get()))
            break;
        folder = std::move(next);
    }
    levels.resize(found);
    return folder;
}

} // namespace

int removeEntry(int parent, const char* name)
{
    // The walk holds the folder that it empties and no other: it goes back up through "..", which must lead to the
    // folder that it came down from. So a tree of any depth is removed with a few descriptors.
    NimbFirstFailure failure;
    NimbDescriptor folder = removeOrOpen(parent, name, failure);
    if (!folder.isOpen())
        return failure.error();
    std::vector<Level> levels;
    levels.push_back(levelOf(folder.get(), name, failure));
    while (!levels.empty()) {
        if (std::vector<std::string>& rest = levels.back().rest; !rest.empty()) {
            std::string entry = std::move(rest.back());
            rest.pop_back();
            if (NimbDescriptor inner = removeOrOpen(folder.get(), entry.c_str(), failure); inner.isOpen()) {
                folder = std::move(inner);
                levels.push_back(levelOf(folder.get(), std::move(entry), failure));
            }
            continue;
        }
        const std::string emptied = std::move(levels.back().name);
        levels.pop_back();
        if (levels.empty()) {
            failure.addUnless(::unlinkat(parent, emptied.c_str(), AT_REMOVEDIR) == 0);
            break;
        }
        folder.reset(::openat(folder.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.isOpen() && levels.back().is(folder.get())) {
            failure.addUnless(::unlinkat(folder.get(), emptied.c_str(), AT_REMOVEDIR) == 0);
            continue;
        }
        // Moved away with what it still holds, which is no longer in the tree; the rest of the tree is gone on with.
        folder.reset();
        folder = reopen(parent, levels);
    }
    return failure.error();
}

namespace {

/// The folder that holds the last entry of a path, opened, and that entry's name. A trailing separator is no part of
/// the name, so that it cannot make the system follow a link in the entry's place.
class ParentFolder
{
public:
    explicit ParentFolder(const QString& path)
    {
        QByteArray native = QFile::encodeName(path);
        while (native.size() > 1 && native.endsWith('/'))
            native.chop(1);
        const int slash = native.lastIndexOf('/');
        m_name = native.mid(slash + 1);
        if (m_name.isEmpty() || m_name == "." || m_name == "..") {
            m_error = EINVAL;
            return;
        }
        const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : native.left(slash);
        m_descriptor.reset(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // A parent that is missing, or no folder, holds nothing to remove.
        if (const int error = m_descriptor.isOpen() ? 0 : errno; error != ENOENT && error != ENOTDIR)
            m_error = error;
    }

    /// A failure to reach the entry, or 0.
    int error() const { return m_error; }
    /// -1 when the entry cannot be there.
    int descriptor() const { return m_descriptor.get(); }
    const char* name() const { return m_name.constData(); }

    /// The entry's type as it stands, without following a link, or 0 when it is missing.
    mode_t type() const
    {
        struct stat status = {};
        return m_descriptor.isOpen() && ::fstatat(m_descriptor.get(), name(), &status, AT_SYMLINK_NOFOLLOW) == 0
                   ? status.st_mode & S_IFMT
                   : 0;
    }

private:
    QByteArray m_name;
    NimbDescriptor m_descriptor;
    int m_error = 0;
};

void throwUnlessRemoved(const QString& path, const NimbFirstFailure& removal)
{
    if (removal.error() != 0)
        throw fileFailure(path, "cannot remove", systemCause(removal.error()), NimbFileRole::Output, removal.error());
}

} // namespace

namespace {

/// Removes the entry that `path` names by `remove` when its type, as it stands, is one that `takes` accepts; a missing
/// one is no failure.
template <typename Takes, typename Remove>
void removeNamed(const QString& path, Takes&& takes, Remove&& remove)
{
    const NimbDiskChange change;
    if (path.isEmpty())
        return;
    const ParentFolder place(path);
    NimbFirstFailure removal;
    removal.add(place.error());
    if (const mode_t type = place.type(); type != 0 && takes(type))
        remove(place, removal);
    throwUnlessRemoved(path, removal);
}

} // namespace

void deleteFile(const QString& path)
{
    removeNamed(
        path, [](mode_t type) { return type != S_IFDIR; },
        [](const ParentFolder& place, NimbFirstFailure& removal) {
            removal.addUnless(::unlinkat(place.descriptor(), place.name(), 0) == 0);
        });
}

void deleteTree(const QString& path)
{
    removeNamed(
        path, [](mode_t type) { return type == S_IFDIR || type == S_IFLNK; },
        [](const ParentFolder& place, NimbFirstFailure& removal) {
            removal.add(removeEntry(place.descriptor(), place.name()));
        });
}
