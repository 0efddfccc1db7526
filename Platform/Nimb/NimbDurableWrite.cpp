#include "NimbDurableWrite.h"

#include "NimbDescriptor.h"
#include "NimbDiskChange.h"
#include "NimbFileIdentity.h"
#include "NimbFileSystem.h"
#include "NimbKeptAttributes.h"

#include <QFile>
#include <QRandomGenerator>

#include <mutex>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kNewFileMode = 0666; // less the umask, as for any file that a program makes

QByteArray temporaryName()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int kLength = 6;
    QByteArray name = kTemporaryPrefix;
    for (int count = 0; count < kLength; ++count)
        name += kLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof(kLetters) - 1))];
    return name;
}

/// Tries names until one is free; `make` answers the system's error, 0 when it took the name.
template <typename Make>
int makeUnderFreshName(QByteArray& name, Make&& make)
{
    constexpr int kAttempts = 100;
    int error = EEXIST;
    for (int attempt = 0; attempt < kAttempts && error == EEXIST; ++attempt) {
        name = temporaryName();
        error = make(name);
    }
    return error;
}

// Which name a lock of this program is held through: beside the flock, a lock of another kind (an open file
// description's lock on one byte, far beyond any end of a file) at an offset that the name gives. A waiter reads it to
// say truthfully whom it waits for. Only a help to the message: where the system keeps no such locks, all holders are
// another program's.
constexpr off_t kFirstMark = off_t(1) << 62;
constexpr off_t kMarks = off_t(1) << 30;

off_t markOf(const NimbNameIdentity& name)
{
    // FNV-1a, so that every build and process of the program agrees on it.
    constexpr quint64 kBasis = 14695981039346656037ULL;
    constexpr quint64 kPrime = 1099511628211ULL;
    quint64 hash = kBasis;
    const auto add = [&hash](const char* bytes, size_t size) {
        for (size_t index = 0; index < size; ++index)
            hash = (hash ^ static_cast<unsigned char>(bytes[index])) * kPrime;
    };
    add(reinterpret_cast<const char*>(&name.folder.device), sizeof name.folder.device);
    add(reinterpret_cast<const char*>(&name.folder.inode), sizeof name.folder.inode);
    add(name.name.constData(), static_cast<size_t>(name.name.size()));
    return kFirstMark + static_cast<off_t>(hash % static_cast<quint64>(kMarks));
}

void markHeld(int descriptor, const std::optional<NimbNameIdentity>& name)
{
    if (!name)
        return;
    const int access = ::fcntl(descriptor, F_GETFL) & O_ACCMODE;
    struct flock mark = {};
    mark.l_type = access == O_WRONLY ? F_WRLCK : F_RDLCK; // as the descriptor allows
    mark.l_whence = SEEK_SET;
    mark.l_start = markOf(*name);
    mark.l_len = 1;
    ::fcntl(descriptor, F_OFD_SETLK, &mark);
}

/// Whether another open file holds a mark in the range.
bool isMarked(int descriptor, off_t start, off_t length)
{
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = start;
    probe.l_len = length;
    return ::fcntl(descriptor, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

NimbLockHolder holderOf(int descriptor, const std::optional<NimbNameIdentity>& name)
{
    if (name && isMarked(descriptor, markOf(*name), 1))
        return NimbLockHolder::Edit;
    return isMarked(descriptor, kFirstMark, kMarks) ? NimbLockHolder::EditOfOtherName : NimbLockHolder::AnotherProgram;
}

/// A file system that takes no locks says so with one of these.
bool takesNoLocks(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS;
}

NimbException lockFailure(const QString& path, int error, NimbFileRole role)
{
    return fileFailure(path, "cannot lock", systemCause(error), role, error);
}

/// Whose lock a lockedFile() takes, which decides what it does when it cannot.
enum class LockUse {
    WriteBack, ///< waits for every other holder, this process's too; a file system without locks is a failure
    Replace,   ///< lets this process's write-backs through, and goes on without a lock where the system keeps none
};

/// Opens the regular file that `name` in `folder` is, following links only for a write-back, and locks it, waiting for
/// its holder and telling `onWait` once. As a holder may replace the file meanwhile, the lock counts only once the name
/// still leads to the locked file. None when there is nothing to lock: a missing file, one that is no regular file, or
/// one that cannot be opened (its reading or replacing will say why), and for a replace, one that a write-back of this
/// process holds or a file system without locks.
NimbDescriptor lockedFile(int folder, const QByteArray& name, const QString& path, LockUse use,
                          const std::optional<NimbNameIdentity>& markedName, const NimbLockWait& onWait)
{
    const int links = use == LockUse::WriteBack ? 0 : O_NOFOLLOW;
    const NimbFileRole role = use == LockUse::WriteBack ? NimbFileRole::Input : NimbFileRole::Output;
    for (bool told = false;;) {
        // Without waiting for a pipe put in its place; a file that one may only write is locked as well.
        constexpr int kOpen = O_NONBLOCK | O_CLOEXEC;
        NimbDescriptor file(::openat(folder, name.constData(), O_RDONLY | links | kOpen));
        if (!file.isOpen() && errno == EACCES)
            file.reset(::openat(folder, name.constData(), O_WRONLY | links | kOpen));
        struct stat status = {};
        if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
            return {};
        const std::optional<NimbFileIdentity> held = identityOf(file.get(), path);
        if (use == LockUse::Replace && held && isHeldByWriteBack(*held))
            return {};
        if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error != EWOULDBLOCK) {
                if (use == LockUse::Replace && takesNoLocks(error))
                    return {}; // nothing there can hold it, a write-back neither
                throw lockFailure(path, error, role);
            }
            if (!told && onWait)
                onWait(holderOf(file.get(), markedName));
            told = true;
            int result = 0;
            while ((result = ::flock(file.get(), LOCK_EX)) != 0 && errno == EINTR) {
            }
            if (result != 0)
                throw lockFailure(path, errno, role);
        }
        // A holder until now may have put a new file in its place, which is the one to lock.
        const std::optional<NimbFileIdentity> locked = identityOf(file.get(), path);
        const std::optional<NimbFileIdentity> named =
            identityOf(folder, name.constData(), use == LockUse::WriteBack ? 0 : AT_SYMLINK_NOFOLLOW, path);
        if (locked && named && *locked == *named) {
            markHeld(file.get(), markedName);
            return file;
        }
    }
}

std::mutex replaceWaitMutex;
std::function<void(const QString&, NimbLockHolder)> replaceWaitNotice;

/// The new content of a file that the user keeps, made beside it in `folder`. It has no name while it is written,
/// where the system allows that, so that a process killed meanwhile leaves nothing; else a short one, which is removed
/// unless the file takes its target's place.
class DurableFile
{
public:
    DurableFile(int folder, const QString& path) : m_folder(folder), m_path(path)
    {
        static const bool canLinkUnnamed = ::access("/proc/self/fd", F_OK) == 0;
        if (canLinkUnnamed) {
            m_descriptor.reset(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode));
            if (!m_descriptor.isOpen() && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                throw writeFailure(path);
        }
        if (m_descriptor.isOpen())
            return;
        const int error = makeUnderFreshName(m_name, [&](const QByteArray& name) {
            m_descriptor.reset(
                ::openat(folder, name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, kNewFileMode));
            return m_descriptor.isOpen() ? 0 : errno;
        });
        if (error != 0) {
            m_name.clear();
            throw writeFailure(path, error);
        }
    }
    ~DurableFile()
    {
        m_descriptor.reset();
        if (!m_name.isEmpty() && !m_placed)
            ::unlinkat(m_folder, m_name.constData(), 0);
    }
    Q_DISABLE_COPY_MOVE(DurableFile)

    int descriptor() const { return m_descriptor.get(); }

    /// Puts the file in the place of `target`, a name in the folder, once the inputs are known to be spared. All that
    /// may fail is done before the new file has a name, and nothing between the step that names it and the one that
    /// gives it the target's: a new target takes the name at once.
    void replace(const QByteArray& target, bool targetExists)
    {
        checkReplacedSparesInputs(m_folder, target, m_path);
        lockForWriteBack(target);
        // A signal that has come already ends the process before the new file has any name beside its target.
        discardIfEnding([this] {
            if (!m_name.isEmpty())
                ::unlinkat(m_folder, m_name.constData(), 0);
        });
        if (targetExists && m_name.isEmpty())
            m_name = linkedUnderFreshName(); // the system links to no name that exists
        takeNameOf(target);
        m_placed = true;
        reportWrittenOnSignal(m_path);
        heldFileReplaced(m_path, m_descriptor.get());
    }

private:
    /// A write-back of this process that holds the target goes on holding the file under that name: the new one is
    /// locked before it has the name, and heldFileReplaced() hands it over.
    void lockForWriteBack(const QByteArray& target)
    {
        const std::optional<NimbFileIdentity> replaced =
            identityOf(m_folder, target.constData(), AT_SYMLINK_NOFOLLOW, m_path);
        if (!replaced || !isHeldByWriteBack(*replaced))
            return;
        if (::flock(m_descriptor.get(), LOCK_EX | LOCK_NB) != 0)
            throw lockFailure(m_path, errno, NimbFileRole::Output);
        const std::optional<NimbFileIdentity> folder = identityOf(m_folder, m_path);
        markHeld(m_descriptor.get(), folder ? std::optional(NimbNameIdentity{*folder, target}) : std::nullopt);
    }

    QByteArray linkedUnderFreshName()
    {
        QByteArray name;
        const int error =
            makeUnderFreshName(name, [&](const QByteArray& candidate) { return link(candidate) ? 0 : errno; });
        if (error != 0)
            throw writeFailure(m_path, error);
        return name;
    }

    bool link(const QByteArray& name) const
    {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_descriptor.get());
        return ::linkat(AT_FDCWD, self.constData(), m_folder, name.constData(), AT_SYMLINK_FOLLOW) == 0;
    }

    /// The one step after which the target's name holds the new file.
    void takeNameOf(const QByteArray& target)
    {
        if (m_name.isEmpty()) {
            if (!link(target)) {
                // A file that appeared since the target was looked at is another's, made meanwhile: it is kept.
                if (errno == EEXIST)
                    throw NimbWriteFailure(m_path,
                                           QStringLiteral("it was made by another program meanwhile, and is kept"),
                                           roleOf(m_path, NimbFileRole::Output), EEXIST);
                throw writeFailure(m_path);
            }
            return;
        }
        if (::renameat(m_folder, m_name.constData(), m_folder, target.constData()) != 0)
            throw writeFailure(m_path);
    }

    int m_folder;
    QString m_path;
    NimbDescriptor m_descriptor;
    QByteArray m_name;
    bool m_placed = false;
};

/// No one may write the file: its mode has no write bit for its owner, its group or others.
bool isReadOnly(const struct stat& file)
{
    constexpr mode_t kAnyoneWrites = S_IWUSR | S_IWGRP | S_IWOTH;
    return (file.st_mode & kAnyoneWrites) == 0;
}

NimbException readOnlyRefusal(const QString& path)
{
    const QString cause = QStringLiteral("is read-only");
    return NimbException(path + QStringLiteral(": ") + cause, {.role = roleOf(path, NimbFileRole::Output),
                                                               .file = path,
                                                               .entry = {},
                                                               .cause = cause,
                                                               .error = 0,
                                                               .writing = true});
}

/// Syncs the folder of a file that has just taken its name there, so that the name outlasts a power cut.
void syncFolder(int folder, const QString& path)
{
    // A file system that cannot sync a folder (EINVAL) has no more to give; the name is as safe as it can be made.
    if (::fsync(folder) != 0 && errno != EINVAL)
        throw writeFailure(path, errno, QStringLiteral("written, but its folder could not be synced"));
}

} // namespace

NimbWriteBack::NimbWriteBack(const QString& path, const NimbLockWait& onWait)
{
    const QByteArray name = QFile::encodeName(path);
    int error = 0;
    const std::optional<NimbNameIdentity> edited = nameIdentity(followedPath(name, error));
    m_file = lockedFile(AT_FDCWD, name, path, LockUse::WriteBack, error == 0 ? edited : std::nullopt, onWait);
    if (const std::optional<NimbFileIdentity> held = m_file.isOpen() ? identityOf(m_file.get(), path) : std::nullopt)
        beginWriteBack(m_file.get(), path, *held);
}

NimbWriteBack::~NimbWriteBack()
{
    if (m_file.isOpen())
        endWriteBack(m_file.get()); // and the lock goes as the file closes
}

void writeFileDurably(const QString& path, const QByteArray& content)
{
    // A link to a file is written through: the file that it leads to is replaced, beside itself.
    int error = 0;
    const QByteArray followed = followedPath(QFile::encodeName(path), error);
    if (error != 0)
        throw writeFailure(path, error);
    const auto [folderPart, name] = splitPath(followed);
    if (name.isEmpty())
        throw writeFailure(path, EISDIR);
    const NimbDescriptor folder(::open(folderOrCurrent(folderPart), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        throw writeFailure(path);
    // Waited for before the disk's lock, which a signal needs.
    const std::optional<NimbFileIdentity> folderIdentity = identityOf(folder.get(), path);
    const NimbDescriptor held =
        lockedFile(folder.get(), name, path, LockUse::Replace,
                   folderIdentity ? std::optional(NimbNameIdentity{*folderIdentity, name}) : std::nullopt,
                   [&path](NimbLockHolder holder) {
                       const std::scoped_lock lock(replaceWaitMutex);
                       if (replaceWaitNotice)
                           replaceWaitNotice(path, holder);
                   });
    const NimbDiskChange change;
    // Renaming over a device, a pipe or a folder would put a file in its place.
    struct stat existing = {};
    const bool exists = ::fstatat(folder.get(), name.constData(), &existing, 0) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        throw NimbWriteFailure(path, QStringLiteral("it is not a regular file"), roleOf(path, NimbFileRole::Output));
    // The rename needs only the folder's permission, but a file that its owner made read-only is kept as it is: one
    // that nobody may write even for root, who may write anything, as `rm` asks before it removes such a file.
    if (exists && isReadOnly(existing))
        throw readOnlyRefusal(path);
    if (exists && ::faccessat(folder.get(), name.constData(), W_OK, AT_EACCESS) != 0)
        throw writeFailure(path);
    DurableFile file(folder.get(), path);
    writeAll(file.descriptor(), path, content.constData(), content.size());
    if (exists)
        keepAttributesOf(folder.get(), name, file.descriptor(), path);
    if (::fsync(file.descriptor()) != 0)
        throw writeFailure(path);
    file.replace(name, exists);
    syncFolder(folder.get(), path);
}

void setReplaceWaitNotice(const std::function<void(const QString& path, NimbLockHolder holder)>& notice)
{
    const std::scoped_lock lock(replaceWaitMutex);
    replaceWaitNotice = notice;
}
