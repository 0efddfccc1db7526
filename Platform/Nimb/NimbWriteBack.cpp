#include "NimbWriteBack.h"

#include "NimbFileIdentity.h"
#include "NimbFileSystem.h"
#include "NimbInputFilesPrivate.h"
#include "NimbWriteBackPrivate.h"

#include <QFile>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// The write-backs under way, by descriptor, which is unique while it is open.
std::mutex writeBacksMutex;
std::map<int, NimbKnownFile> writeBacks;

NimbException changedMeanwhile(const QString& output, const char* change)
{
    const QString cause = QStringLiteral("has been %1 since it was read, and the edit would overwrite it").arg(change);
    return NimbException(
        output + QStringLiteral(": ") + cause,
        {.role = NimbFileRole::Output, .file = output, .entry = {}, .cause = cause, .error = 0, .writing = true});
}

} // namespace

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

NimbException lockFailure(const QString& path, int error, NimbFileRole role)
{
    return fileFailure(path, "cannot lock", systemCause(error), role, error);
}

NimbDescriptor lockedFile(int folder, const QByteArray& name, const QString& path, NimbLockUse use,
                          const std::optional<NimbNameIdentity>& markedName, const NimbLockWait& onWait)
{
    const int links = use == NimbLockUse::WriteBack ? 0 : O_NOFOLLOW;
    const NimbFileRole role = use == NimbLockUse::WriteBack ? NimbFileRole::Input : NimbFileRole::Output;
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
        if (use == NimbLockUse::Replace && held && isHeldByWriteBack(*held))
            return {};
        if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error != EWOULDBLOCK) {
                if (use == NimbLockUse::Replace && takesNoLocks(error))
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
            identityOf(folder, name.constData(), use == NimbLockUse::WriteBack ? 0 : AT_SYMLINK_NOFOLLOW, path);
        if (locked && named && *locked == *named) {
            markHeld(file.get(), markedName);
            return file;
        }
    }
}

void beginWriteBack(int descriptor, const QString& path, const NimbFileIdentity& file)
{
    NimbKnownFile known = knownFile(path, file);
    // Taken before the file is read, so that whatever another program writes into it from now on shows at the replace.
    if (const std::optional<NimbFileStatus> status = statusOf(descriptor, "", AT_EMPTY_PATH, path))
        known.stamp = status->stamp;
    const std::scoped_lock lock(writeBacksMutex);
    writeBacks.insert_or_assign(descriptor, std::move(known));
}

void endWriteBack(int descriptor)
{
    const std::scoped_lock lock(writeBacksMutex);
    writeBacks.erase(descriptor);
}

bool isHeldByWriteBack(const NimbFileIdentity& file)
{
    const std::scoped_lock lock(writeBacksMutex);
    return std::ranges::any_of(writeBacks, [&](const auto& entry) { return entry.second.file == file; });
}

void checkReplacedSparesInputs(int folder, const QByteArray& name, const QString& output)
{
    struct stat own = {};
    // One look gives the file and its stamp, so that the stamp is of the file that the name leads to.
    const std::optional<NimbFileStatus> replacedStatus = statusOf(folder, name.constData(), 0, output);
    if (!replacedStatus || ::fstatat(folder, name.constData(), &own, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    const std::optional<NimbFileIdentity> replaced = replacedStatus->identity;
    const std::optional<NimbFileIdentity> folderIdentity = identityOf(folder, output);
    const std::optional<NimbNameIdentity> replacedName =
        folderIdentity ? std::optional(NimbNameIdentity{*folderIdentity, name}) : std::nullopt;
    const std::optional<NimbNameIdentity> outputName = nameIdentity(QFile::encodeName(output));
    const bool isLinkNow = S_ISLNK(own.st_mode); // the output became a link since the write began

    const std::scoped_lock lock(writeBacksMutex);
    // A write-back edits the file that it read: one that another program has put in its place since then is kept.
    const bool isReplacedMeanwhile = std::ranges::any_of(writeBacks, [&](const auto& entry) {
        return outputName && entry.second.name == outputName && !(entry.second.file == *replaced);
    });
    if (isReplacedMeanwhile)
        throw changedMeanwhile(output, "replaced");
    // And one that another program has written into, as `cp` does, is kept as well.
    const bool isChangedMeanwhile = std::ranges::any_of(writeBacks, [&](const auto& entry) {
        const NimbKnownFile& writeBack = entry.second;
        return outputName && writeBack.name == outputName && writeBack.stamp &&
               !(*writeBack.stamp == replacedStatus->stamp);
    });
    if (isChangedMeanwhile)
        throw changedMeanwhile(output, "changed");
    const std::vector<NimbKnownFile> inputs = readInputs();
    std::vector<const NimbKnownFile*> known;
    known.reserve(inputs.size() + writeBacks.size());
    for (const NimbKnownFile& input : inputs)
        known.push_back(&input);
    for (const auto& [descriptor, writeBack] : writeBacks)
        known.push_back(&writeBack);
    for (const NimbKnownFile* input : known) {
        if (!(input->file == *replaced))
            continue;
        const bool replacesInput = isLinkNow || (replacedName && replacedName == input->followedName);
        if (!replacesInput)
            throw sharingRefusal(output, input->path, NimbSharing::HardLink);
        const bool isWriteBack = std::ranges::any_of(writeBacks, [&](const auto& entry) {
            return entry.second.file == *replaced && outputName && entry.second.name == outputName;
        });
        if (isLinkNow || !isWriteBack)
            throw sharingRefusal(output, input->path, NimbSharing::OtherName);
    }
}

void heldFileReplaced(const QString& output, int descriptor)
{
    const std::optional<NimbNameIdentity> outputName = nameIdentity(QFile::encodeName(output));
    const std::optional<NimbFileStatus> written = statusOf(descriptor, "", AT_EMPTY_PATH, output);
    if (!outputName || !written)
        return;
    const std::scoped_lock lock(writeBacksMutex);
    for (auto& [held, writeBack] : writeBacks) {
        // The number stays the write-back's key; closing the old file in the same step gives up its lock.
        if (writeBack.name == outputName && ::dup3(descriptor, held, O_CLOEXEC) == held) {
            writeBack.file = written->identity;
            writeBack.stamp = written->stamp;
        }
    }
}

NimbWriteBack::NimbWriteBack(const QString& path, const NimbLockWait& onWait)
{
    const QByteArray name = QFile::encodeName(path);
    int error = 0;
    const std::optional<NimbNameIdentity> edited = nameIdentity(followedPath(name, error));
    m_file = lockedFile(AT_FDCWD, name, path, NimbLockUse::WriteBack, error == 0 ? edited : std::nullopt, onWait);
    if (const std::optional<NimbFileIdentity> held = m_file.isOpen() ? identityOf(m_file.get(), path) : std::nullopt)
        beginWriteBack(m_file.get(), path, *held);
}

NimbWriteBack::~NimbWriteBack()
{
    if (m_file.isOpen())
        endWriteBack(m_file.get()); // and the lock goes as the file closes
}
