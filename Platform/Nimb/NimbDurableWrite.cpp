#include "NimbDurableWrite.h"

#include "NimbDescriptor.h"
#include "NimbDiskChange.h"
#include "NimbFileIdentity.h"
#include "NimbFileSystem.h"
#include "NimbKeptAttributes.h"
#include "NimbWriteBackPrivate.h"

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

std::mutex replaceWaitMutex;
std::function<void(const QString&, NimbLockHolder)> replaceWaitNotice;

/// The new content of a file that the user keeps, made beside it in `folder`. It has no name while it is written,
/// where the system allows that, so that a process killed meanwhile leaves nothing; else a short one, which is removed
/// unless the file takes its target's place.
class DurableFile
{
public:
    // Open to read as well, as a write-back that goes on with the new file reads it again before its next save.
    DurableFile(int folder, const QString& path) : m_folder(folder), m_path(path)
    {
        static const bool canLinkUnnamed = ::access("/proc/self/fd", F_OK) == 0;
        if (canLinkUnnamed) {
            m_descriptor.reset(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, kNewFileMode));
            const int error = m_descriptor.isOpen() ? 0 : errno;
            if (error != 0 && error != EOPNOTSUPP && error != EISDIR && error != EINVAL)
                throw writeFailure(path, error);
        }
        if (m_descriptor.isOpen())
            return;
        const int error = makeUnderFreshName(m_name, [&](const QByteArray& name) {
            m_descriptor.reset(::openat(folder, name.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, kNewFileMode));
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
    /// may fail is done before the new file has a name, but for `lastLook`, which is called once the new file has its
    /// short name beside an existing target, right before the rename; a new target takes the name at once, and never
    /// in the place of a file that another has made there meanwhile. With `heldName`, the new file is locked for the
    /// write-back that holds the target under that name, before it has any name.
    void replace(const QByteArray& target, bool targetExists, const std::optional<NimbNameIdentity>& heldName,
                 const std::function<void()>& lastLook)
    {
        if (heldName)
            lockForWriteBack(*heldName);
        // A signal that has come already ends the process before the new file has any name beside its target.
        discardIfEnding([this] {
            if (!m_name.isEmpty())
                ::unlinkat(m_folder, m_name.constData(), 0);
        });
        if (targetExists && m_name.isEmpty())
            m_name = linkedUnderFreshName(); // the system links to no name that exists
        if (targetExists)
            lastLook();
        if (targetExists)
            renameOver(target);
        else
            takeFreeName(target);
        m_placed = true;
        reportWrittenOnSignal(m_path);
    }

    /// After a failure, removes the new file's short name, if it has one; one that cannot be removed is named in the
    /// failure that is thrown in the place of `failure`, as the whole new file is left there.
    void discardAfter(const NimbException& failure)
    {
        if (m_name.isEmpty() || m_placed)
            return;
        if (::unlinkat(m_folder, m_name.constData(), 0) == 0 || errno == ENOENT) {
            m_name.clear();
            return;
        }
        const int error = errno;
        const QString left = QStringLiteral("; its new content is left beside it as %1, which cannot be removed: %2")
                                 .arg(QFile::decodeName(m_name), systemCause(error));
        NimbFileFault fault = failure.fault();
        fault.cause += left;
        m_name.clear(); // it stays, as the message says
        throw NimbException(failure.message() + left, std::move(fault), failure.code());
    }

private:
    /// The write-back that holds the target goes on holding the file under that name: the new one is locked before it
    /// has the name, and heldFileReplaced() hands it over.
    void lockForWriteBack(const NimbNameIdentity& name)
    {
        markHeld(m_descriptor.get(), name, NimbLockUse::WriteBack);
        if (::flock(m_descriptor.get(), LOCK_EX | LOCK_NB) != 0)
            throw lockFailure(m_path, errno, NimbFileRole::Output);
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

    void renameOver(const QByteArray& target)
    {
        if (::renameat(m_folder, m_name.constData(), m_folder, target.constData()) != 0)
            throw writeFailure(m_path);
    }

    /// Gives the new file a name that no file has, in one step that refuses to replace one: a file that appeared there
    /// since the target was looked at is another's, made meanwhile, and is kept.
    void takeFreeName(const QByteArray& target)
    {
        if (m_name.isEmpty()) {
            if (!link(target))
                throw takenFailure(errno);
            return;
        }
        if (::renameat2(m_folder, m_name.constData(), m_folder, target.constData(), RENAME_NOREPLACE) == 0)
            return;
        if (const int error = errno; error != EINVAL && error != ENOSYS && error != EOPNOTSUPP)
            throw takenFailure(error);
        // A file system without such a rename, as over a network, may still link a second name, which fails where one
        // exists; the short name then goes, and where it cannot, it is a second name of the whole new file.
        if (::linkat(m_folder, m_name.constData(), m_folder, target.constData(), 0) == 0) {
            ::unlinkat(m_folder, m_name.constData(), 0);
            m_name.clear();
            return;
        }
        if (const int error = errno; error != EPERM && error != EOPNOTSUPP && error != EMLINK)
            throw takenFailure(error);
        // One that has neither: the name was free a moment ago, which is all that it can tell.
        if (::faccessat(m_folder, target.constData(), F_OK, AT_SYMLINK_NOFOLLOW) == 0)
            throw takenFailure(EEXIST);
        renameOver(target);
    }

    NimbWriteFailure takenFailure(int error) const
    {
        if (error == EEXIST)
            return NimbWriteFailure(m_path, QStringLiteral("it was made by another process meanwhile, and is kept"),
                                    roleOf(m_path, NimbFileRole::Output), EEXIST);
        return writeFailure(m_path, error);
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

NimbWriteFailure notRegularFailure(const QString& path)
{
    return NimbWriteFailure(path, QStringLiteral("it is not a regular file"), roleOf(path, NimbFileRole::Output));
}

/// The file that a replace without a lock replaces, open by its place alone for its checks and what it keeps, so that
/// nothing is read of a device and no pipe is waited for; `exists` is cleared when there is none.
NimbDescriptor replacedFile(int folder, const QByteArray& name, const QString& path, bool& exists)
{
    NimbDescriptor file(::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    // A name that leads to no file: the write that follows says why.
    const int error = file.isOpen() ? 0 : errno;
    exists = error == 0 || (error != ENOENT && error != ENOTDIR && error != ENAMETOOLONG);
    if (exists && error != 0)
        throw writeFailure(path, error, QStringLiteral("cannot read what it keeps"));
    return file;
}

/// Syncs the folder of a file that has just taken its name there, so that the name outlasts a power cut.
void syncFolder(int folder, const QString& path)
{
    // A file system that cannot sync a folder (EINVAL) has no more to give; the name is as safe as it can be made.
    const int error = ::fsync(folder) == 0 ? 0 : errno;
    if (error != 0 && error != EINVAL)
        throw writeFailure(path, error, QStringLiteral("written, but its folder could not be synced"));
}

/// Where a write puts its file: the folder that the path leads to, or for a write-back the one that held its file when
/// it was read, and the name there.
struct Target
{
    NimbDescriptor folder; ///< as the path leads now
    std::optional<NimbFileIdentity> folderIdentity;
    QByteArray name;
    std::optional<NimbHeldFile> writeBack; ///< the write-back that the path is the name of

    int place() const { return writeBack ? writeBack->folder.get() : folder.get(); }
};

Target targetOf(const QString& path)
{
    const QByteArray given = QFile::encodeName(path);
    // Whatever the links lead to, a pipe, a device or a folder would have a file put in its place.
    if (struct stat target = {}; ::stat(given.constData(), &target) == 0 && !S_ISREG(target.st_mode))
        throw notRegularFailure(path);
    Target target;
    target.writeBack = writeBackOf(path);
    // A link to a file is written through: the file that it leads to is replaced, beside itself.
    int error = 0;
    const QByteArray followed = followedPath(given, error);
    if (error != 0)
        throw writeFailure(path, error);
    const auto [folderPart, name] = splitPath(followed);
    if (name.isEmpty())
        throw writeFailure(path, EISDIR);
    target.name = name;
    target.folder.reset(::open(folderOrCurrent(folderPart), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int openError = target.folder.isOpen() ? 0 : errno;
    if (target.writeBack && (openError == ENOENT || openError == ENOTDIR))
        throw folderMovedFailure(path);
    if (openError != 0)
        throw writeFailure(path, openError);
    target.folderIdentity = identityOf(target.folder.get(), path);
    if (const std::optional<NimbHeldFile>& writeBack = target.writeBack) {
        // The edit goes into the file that it read, in the folder that held it then, or nowhere.
        if (!target.folderIdentity || !(*target.folderIdentity == writeBack->folderIdentity))
            throw folderMovedFailure(path);
        if (name != writeBack->name)
            throw changedMeanwhile(path, "replaced");
        checkHeldFileStands(*writeBack, path, false);
    }
    return target;
}

/// Refuses to replace the file open as `replaced`, the target's, when it is no regular file, or read-only.
void checkReplaceable(int replaced, const Target& target, const QString& path)
{
    struct stat existing = {};
    if (::fstat(replaced, &existing) != 0)
        throw writeFailure(path);
    if (!S_ISREG(existing.st_mode))
        throw notRegularFailure(path);
    // The rename needs only the folder's permission, but a file that its owner made read-only is kept as it is: one
    // that nobody may write even for root, who may write anything, as `rm` asks before it removes such a file.
    if (isReadOnly(existing))
        throw outputRefusal(path, QStringLiteral("is read-only"));
    if (::faccessat(target.place(), target.name.constData(), W_OK, AT_EACCESS) != 0)
        throw writeFailure(path);
}

/// Locks the file that a replace that is no write-back replaces, waiting for its holder and saying so.
NimbDescriptor lockedForReplace(const Target& target, const QString& path)
{
    if (target.writeBack)
        return {}; // the write-back holds it
    return lockedFile(target.place(), target.name, path, NimbLockUse::Replace,
                      target.folderIdentity ? std::optional(NimbNameIdentity{*target.folderIdentity, target.name})
                                            : std::nullopt,
                      [&path](NimbLockHolder holder) {
                          const std::scoped_lock lock(replaceWaitMutex);
                          if (replaceWaitNotice)
                              replaceWaitNotice(path, holder);
                      });
}

} // namespace

void writeFileDurably(const QString& path, const QByteArray& content)
{
    const Target target = targetOf(path);
    const std::optional<NimbHeldFile>& writeBack = target.writeBack;
    const int place = target.place();
    const QByteArray& name = target.name;
    // Waited for before the disk's lock, which a signal needs.
    const NimbDescriptor locked = lockedForReplace(target, path);
    const NimbDiskChange change;
    // First of all, so that an output that has become a link to an input says which.
    checkReplacedSparesInputs(place, name, path, writeBack ? &*writeBack : nullptr);
    bool exists = true;
    NimbDescriptor opened;
    const int replaced = writeBack         ? writeBack->file.get()
                         : locked.isOpen() ? locked.get()
                                           : (opened = replacedFile(place, name, path, exists)).get();
    if (exists)
        checkReplaceable(replaced, target, path);
    DurableFile file(place, path);
    try {
        writeAll(file.descriptor(), path, content.constData(), content.size());
        if (exists)
            keepAttributesOf(replaced, file.descriptor(), path);
        if (::fsync(file.descriptor()) != 0)
            throw writeFailure(path);
        // All that the write-back needs once the file has its name is learnt before it has any.
        std::optional<NimbFileIdentity> written;
        QByteArray digest;
        if (writeBack) {
            checkHeldFileStands(*writeBack, path, true);
            written = identityOf(file.descriptor(), path);
            digest = contentDigest(content);
        }
        checkReplacedSparesInputs(place, name, path, writeBack ? &*writeBack : nullptr);
        file.replace(name, exists,
                     writeBack ? std::optional(NimbNameIdentity{writeBack->folderIdentity, name}) : std::nullopt, [&] {
                         // The last look: what happened to the file while its successor was written and linked.
                         if (writeBack)
                             checkHeldFileStands(*writeBack, path, false);
                     });
        if (writeBack && written)
            heldFileReplaced(*writeBack, file.descriptor(), *written, digest);
    } catch (const NimbException& failure) {
        file.discardAfter(failure);
        throw;
    }
    syncFolder(place, path);
}

void setReplaceWaitNotice(const std::function<void(const QString& path, NimbLockHolder holder)>& notice)
{
    const std::scoped_lock lock(replaceWaitMutex);
    replaceWaitNotice = notice;
}
