#include "NimbWorkingFolders.h"

#include "NimbDescriptor.h"
#include "NimbDiskChange.h"
#include "NimbFileSystem.h"
#include "NimbRemovalAt.h"
#include "NimbWorkingFolderRoot.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The process's folder for working folders, once it is made. A lock of its own, so that a failure inside the making
// of a working folder may ask for it.
std::mutex workingRootMutex;
QString workingRoot;

constexpr char kOwnerFile[] = ".owner";

/// What the owner file of every folder that this program makes holds, and what marks the folder as one that a later
/// start may remove once no process holds it. It is in before anything else is, so that a folder without it is never
/// ours: a user's, or one whose process ended while starting.
constexpr std::string_view kMark = "A working folder of tarn. It goes when its process ends, or at a later start "
                                   "once no process holds it.\n";

/// How long a start may take from the making of its folder to its lock of it, at the most that is thought of: a moment
/// in truth, unless the process is stopped. An unmarked folder of a working folder's name that has not changed for this
/// long was left by a process that ended before its mark was in, or after it had gone.
constexpr time_t kMakingTime = time_t{10} * 60;

/// Working folders are named tarn-XXXXXX, and .tarn-XXXXXX while they are being made, with six letters or digits.
bool isWorkingFolderName(std::string_view name)
{
    constexpr std::string_view kPrefix = "tarn-";
    constexpr size_t kRandomPart = 6;
    if (name.starts_with('.'))
        name.remove_prefix(1);
    return name.size() == kPrefix.size() + kRandomPart && name.starts_with(kPrefix) &&
           std::all_of(name.begin() + kPrefix.size(), name.end(),
                       [](char letter) { return std::isalnum(static_cast<unsigned char>(letter)) != 0; });
}

/// What the owner file of the folder open as `folder` begins with, as much as a mark and one byte more; nothing when it
/// is missing or no regular file.
std::optional<std::string> ownerText(int folder)
{
    const NimbDescriptor owner(::openat(folder, kOwnerFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status = {};
    if (!owner.isOpen() || ::fstat(owner.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    std::string content(kMark.size() + 1, '\0');
    const ssize_t count = ::read(owner.get(), content.data(), content.size());
    if (count < 0)
        return std::nullopt;
    content.resize(static_cast<size_t>(count));
    return content;
}

/// Whether the folder open as `folder` has this program's mark.
bool isMarked(int folder)
{
    return ownerText(folder) == kMark;
}

/// Whether `name` of `base` still names the folder open as `folder`: the name may have been given to another meanwhile.
bool namesFolder(int base, const char* name, int folder)
{
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(folder, &opened) == 0 && ::fstatat(base, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

/// Removes the marked folder `name` of `base`, open as `folder` and locked: its mark goes last, so that a removal cut
/// short leaves a folder that the next start still knows for ours.
int removeMarkedFolder(int base, const char* name, int folder)
{
    NimbFirstFailure removal;
    removal.add(removeContents(folder, kOwnerFile));
    if (removal.error() != 0)
        return removal.error();
    removal.addUnless(::unlinkat(folder, kOwnerFile, 0) == 0);
    if (namesFolder(base, name, folder))
        removal.addUnless(::unlinkat(base, name, AT_REMOVEDIR) == 0);
    return removal.error();
}

/// Whether the folder open as `folder` was left by a start before its mark was in: it holds nothing, or an owner file
/// with the beginning of the mark and nothing else; and it was made or last changed longer ago than a start takes to
/// lock the folder that it makes. The time is that of its last change of content: a start never sets it, so it is the
/// time at which the folder was made, or its owner file. (The change time of its inode would say the same, but no one
/// could set it.)
bool isLeftUnmarked(int folder)
{
    struct stat status = {};
    timespec now = {};
    if (::fstat(folder, &status) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0 ||
        status.st_mtim.tv_sec >= now.tv_sec - kMakingTime)
        return false;
    int error = 0;
    const std::vector<std::string> names = namesIn(folder, error);
    if (error != 0)
        return false;
    if (names.empty())
        return true;
    const std::optional<std::string> owner =
        names.size() == 1 && names.front() == kOwnerFile ? ownerText(folder) : std::nullopt;
    return owner && owner->size() < kMark.size() && kMark.starts_with(*owner);
}

/// Removes the folder `name` of `base`, open as `folder` and locked, that isLeftUnmarked(): only its owner file, which
/// holds no more than a part of the mark, and the folder once it is empty.
void removeUnmarkedFolder(int base, const char* name, int folder)
{
    ::unlinkat(folder, kOwnerFile, 0);
    if (namesFolder(base, name, folder))
        ::unlinkat(base, name, AT_REMOVEDIR); // which takes nothing but an empty folder
}

/// Removes the working folders that processes which no longer run have left in `base`, and those that a process left
/// while it was making one. A folder is taken for one of ours only when it is named so, exactly, is a folder and not a
/// link, belongs to this user and holds the mark. While its process runs, that process holds a lock on the folder
/// itself, which ends with the process however it ends; a start that removes one holds the same lock meanwhile.
/// A start that ended between the making of its folder and its mark leaves the folder unmarked under its name of one
/// being made, empty or with an owner file that holds a part of the mark; a removal that ended between its mark and the
/// folder leaves it empty under its own. Such a folder goes once it is older than any start takes to lock the one that
/// it makes, which holds nothing of anyone's; and a start that is in that moment after all finds its folder gone when
/// it has locked it, and makes another.
void removeAbandonedFolders(const QString& base)
{
    const NimbDescriptor parent(::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.isOpen())
        return;       // the making of this process's own folder tells why
    int unlisted = 0; // what cannot be listed is tried next time
    for (const std::string& name : namesIn(parent.get(), unlisted)) {
        if (!isWorkingFolderName(name))
            continue;
        const NimbDescriptor folder(
            ::openat(parent.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder.isOpen())
            continue;
        struct stat status = {};
        if (::fstat(folder.get(), &status) != 0 || status.st_uid != ::geteuid() ||
            ::flock(folder.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (isMarked(folder.get()))
            static_cast<void>(removeMarkedFolder(parent.get(), name.c_str(), folder.get())); // else tried next time
        else if (isLeftUnmarked(folder.get()))
            removeUnmarkedFolder(parent.get(), name.c_str(), folder.get());
    }
}

/// Gives the folder `from` of `base` the name `to`, unless that name is taken.
int placeFolder(int base, const char* from, const char* to)
{
    if (::renameat2(base, from, base, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (const int error = errno; error != EINVAL && error != ENOSYS)
        return error;
    // A file system that cannot be told not to replace would put the folder in the place of an empty one.
    struct stat status = {};
    if (::fstatat(base, to, &status, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(base, from, base, to) == 0 ? 0 : errno;
}

/// Opens the folder `staging` of `base`, which this start has just made, to `folder` and locks it. A start that looks
/// at the folder meanwhile holds the lock for a moment and leaves it be, unless it is so old that it takes it for one
/// left empty: then it is gone, and EEXIST says to try another name.
int lockNewFolder(int base, const char* staging, NimbDescriptor& folder)
{
    folder.reset(::openat(base, staging, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (const int error = folder.isOpen() ? 0 : errno; error != 0)
        return error == ENOENT ? EEXIST : error;
    if (::flock(folder.get(), LOCK_EX) != 0)
        return errno;
    return namesFolder(base, staging, folder.get()) ? 0 : EEXIST;
}

/// Writes this program's mark into the folder open as `folder`, and locks it as well: earlier versions of the program
/// take a folder whose owner file is locked for one that is alive. The owner file's descriptor goes to `owner`.
int writeMark(int folder, NimbDescriptor& owner)
{
    owner.reset(::openat(folder, kOwnerFile, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!owner.isOpen() || ::flock(owner.get(), LOCK_EX | LOCK_NB) != 0)
        return errno;
    for (std::string_view rest = kMark; !rest.empty();) {
        const ssize_t count = ::write(owner.get(), rest.data(), rest.size());
        if (count > 0)
            rest.remove_prefix(static_cast<size_t>(count));
        else if (count == 0)
            return EIO;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

/// The one folder of this process under which all working folders lie.
class WorkingRoot
{
public:
    /// Never destroyed, so that a signal at the very end still finds it.
    static WorkingRoot& instance()
    {
        static WorkingRoot* const root = new WorkingRoot;
        return *root;
    }

    QString newFolder()
    {
        const NimbDiskChange change; // first, as remove() is called with the disk's lock held whole
        const std::scoped_lock lock(m_mutex);
        if (m_ending)
            throw NimbException(QStringLiteral("the process is ending"));
        if (m_path.isEmpty())
            create();
        const QByteArray number = QByteArray::number(++m_next);
        QString folder = m_path + u'/' + QString::fromLatin1(number) + u'/';
        // Made in the folder that this process holds open and locked, rather than by its path. One that is there
        // already, as a folder, is taken as it stands.
        constexpr mode_t kAsTheUmaskAllows = 0777;
        if (::mkdirat(m_folder.get(), number.constData(), kAsTheUmaskAllows) != 0) {
            const int error = errno;
            struct stat status = {};
            if (error != EEXIST || ::fstatat(m_folder.get(), number.constData(), &status, 0) != 0 ||
                !S_ISDIR(status.st_mode))
                throw writeFailure(folder, error, QStringLiteral("cannot create the folder"));
        }
        return folder;
    }

    /// Removes the folder for good; no working folder is made after this. What cannot be removed is left, and whatever
    /// is gone already is no failure: a remover that does not hold the disk's lock may be at work in it too. It holds
    /// the folder's lock throughout, so that no start takes the folder for abandoned meanwhile.
    void remove() noexcept
    {
        const std::scoped_lock lock(m_mutex);
        m_ending = true;
        if (m_folder.isOpen())
            static_cast<void>(removeMarkedFolder(m_base.get(), m_name.constData(), m_folder.get()));
    }

private:
    WorkingRoot() = default;

    /// The folder is made under a name of its own, locked and marked, and only then takes its name: so a folder of that
    /// name without the mark is never ours, and one with it is held or abandoned.
    void create()
    {
        const QString base = temporaryFolder();
        removeAbandonedFolders(base);
        const QByteArray baseName = QFile::encodeName(base);
        NimbDescriptor baseFolder(::open(baseName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (const int error = baseFolder.isOpen() ? 0 : errno; error != 0)
            throw temporaryFolderFailure(base, systemCause(error), error);
        // A name that a folder of someone else's holds already is passed over.
        constexpr int kAttempts = 100;
        int error = EEXIST;
        for (int attempt = 0; attempt < kAttempts && error == EEXIST; ++attempt) {
            QByteArray staging = baseName + "/.tarn-XXXXXX";
            if (!::mkdtemp(staging.data())) {
                error = errno;
                break;
            }
            staging = staging.mid(staging.lastIndexOf('/') + 1);
            const QByteArray name = staging.mid(1);
            NimbDescriptor folder;
            NimbDescriptor owner;
            error = lockNewFolder(baseFolder.get(), staging.constData(), folder);
            if (error == 0)
                error = writeMark(folder.get(), owner);
            if (error == 0)
                error = placeFolder(baseFolder.get(), staging.constData(), name.constData());
            if (error == 0) {
                // Both held open, and so locked, until the process ends.
                m_folder = std::move(folder);
                m_owner = std::move(owner);
                m_name = name;
                break;
            }
            owner.reset();
            if (folder.isOpen())
                static_cast<void>(removeContents(folder.get()));
            if (!folder.isOpen() || namesFolder(baseFolder.get(), staging.constData(), folder.get()))
                ::unlinkat(baseFolder.get(), staging.constData(), AT_REMOVEDIR);
            folder.reset();
        }
        if (error != 0)
            throw temporaryFolderFailure(base, systemCause(error), error);
        m_base = std::move(baseFolder);
        m_path = base + u'/' + QFile::decodeName(m_name);
        const std::scoped_lock lock(workingRootMutex);
        workingRoot = m_path;
        // As every removal, it holds the disk's lock. A signal that takes the lock whole first ends the process, so
        // this waits for nothing that could wait for it. The lock is kept until the process has ended: a signal that
        // comes later waits for that end, so that the process ends one way, with one status and the words of that way.
        std::atexit([] {
            alignas(NimbDiskChange) static unsigned char held[sizeof(NimbDiskChange)];
            new (held) NimbDiskChange; // never destroyed
            instance().remove();
        });
    }

    // Guards the members below: the folder is made once, numbered from one counter, and not made again once remove()
    // has begun, which the signal thread, the exit handler and any thread that asks for a folder may call at once.
    std::mutex m_mutex;
    QString m_path;
    NimbDescriptor m_base; // TMPDIR
    QByteArray m_name;
    NimbDescriptor m_folder;
    NimbDescriptor m_owner;
    int m_next = 0;
    bool m_ending = false;
};

} // namespace

bool liesInWorkingFolder(const QString& path)
{
    const QString absolute = absoluteText(path);
    const std::scoped_lock lock(workingRootMutex);
    if (workingRoot.isEmpty() || !absolute.startsWith(workingRoot + u'/'))
        return false;
    int depth = 0;
    for (const QString& part : absolute.mid(workingRoot.size() + 1).split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            --depth;
        else if (part != QLatin1String("."))
            ++depth;
        if (depth < 0)
            return false;
    }
    return true;
}

void removeAllWorkingFolders() noexcept
{
    WorkingRoot::instance().remove();
}

QString temporaryFolder()
{
    const QByteArray variable = qgetenv("TMPDIR");
    if (variable.isEmpty())
        return QStringLiteral("/tmp");
    // The variable's bytes go to the system as they stand, and the system resolves them once: the working folders'
    // paths below it then hold neither links nor "..", and their text says where they lie.
    struct stat status = {};
    const int error = ::stat(variable.constData(), &status) != 0 ? errno : S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        error == 0 ? ::realpath(variable.constData(), nullptr) : nullptr, std::free);
    if (!resolved) {
        const int cause = error != 0 ? error : errno;
        throw temporaryFolderFailure(absoluteText(QFile::decodeName(variable)),
                                     cause == ENOTDIR ? QStringLiteral("it is not a folder") : systemCause(cause),
                                     cause);
    }
    return QFile::decodeName(resolved.get());
}

QString makeWorkingFolder()
{
    return WorkingRoot::instance().newFolder();
}
