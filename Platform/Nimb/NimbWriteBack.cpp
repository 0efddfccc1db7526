#include "NimbWriteBack.h"

#include "NimbFileIdentity.h"
#include "NimbFileSystem.h"
#include "NimbInputFilesPrivate.h"
#include "NimbWriteBackPrivate.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Which name a lock of this program is held through, and by what: beside the flock, a lock of another kind (an open
// file description's lock on one byte, far beyond any end of a file) at an offset that the name and the use give. A
// waiter reads it to say truthfully whom it waits for. It is set before the flock is asked for, so that no waiter sees
// this program's flock without it; so a waiter of this program behind another program's lock also shows as an edit
// or a replace to a third. Only a help to the message: where the system keeps no such locks, all holders are another
// program's.
constexpr off_t kFirstMark = off_t(1) << 62;
constexpr off_t kMarks = off_t(1) << 30; // for each use: write-backs first, then replaces

off_t markOf(const NimbNameIdentity& name, NimbLockUse use)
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
    const off_t first = use == NimbLockUse::WriteBack ? kFirstMark : kFirstMark + kMarks;
    return first + static_cast<off_t>(hash % static_cast<quint64>(kMarks));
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
    if (name && isMarked(descriptor, markOf(*name, NimbLockUse::WriteBack), 1))
        return NimbLockHolder::Edit;
    if (name && isMarked(descriptor, markOf(*name, NimbLockUse::Replace), 1))
        return NimbLockHolder::Replace;
    return isMarked(descriptor, kFirstMark, 2 * kMarks) ? NimbLockHolder::EditOfOtherName
                                                        : NimbLockHolder::AnotherProgram;
}

/// A file system that takes no locks says so with one of these.
bool takesNoLocks(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS;
}

/// A write-back under way: the file that it holds, and where it was read.
struct WriteBackEntry
{
    NimbKnownFile known; ///< its file as it stands now, and its stamp as the write-back began or last wrote it
    int folder = -1;     ///< the folder that held the file when it was read, owned by the NimbWriteBack
    NimbFileIdentity folderIdentity;
    QByteArray name;                  ///< the file's name in that folder
    std::optional<QByteArray> digest; ///< of the bytes last read of it, or last written
    bool readDiffers = false;         ///< two reads of it gave different bytes
};

// The write-backs under way, by descriptor, which is unique while it is open.
std::mutex writeBacksMutex;
std::map<int, WriteBackEntry> writeBacks;

/// A duplicate of `descriptor` for the caller, which stays open if the write-back ends meanwhile.
NimbDescriptor duplicateOf(int descriptor)
{
    return NimbDescriptor(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
}

/// The digest that tells whether the bytes of a file have changed: four lanes of 64-bit words, each word mixed in as
/// FNV-1a mixes a byte. Every step is a one-to-one map of its lane, so a change within one word always shows, and one
/// of more words fails to show only by a chance of about one in 2^64. It guards against another program's edit, not
/// against an attacker, who could write the file after the last look as well, and it is fast enough to read a large
/// project twice over without being felt.
class BytesDigest
{
public:
    void add(const char* data, size_t size)
    {
        m_size += size;
        while (size > 0) {
            const size_t taken = std::min(size, sizeof m_block - m_filled);
            std::memcpy(m_block + m_filled, data, taken);
            m_filled += taken;
            data += taken;
            size -= taken;
            if (m_filled == sizeof m_block)
                mixBlock();
        }
    }

    QByteArray result()
    {
        if (m_filled > 0) {
            std::memset(m_block + m_filled, 0, sizeof m_block - m_filled);
            mixBlock();
        }
        QByteArray digest;
        for (quint64 lane : m_lanes) {
            lane = (lane ^ m_size) * kPrime; // so that trailing zeros show
            digest.append(reinterpret_cast<const char*>(&lane), sizeof lane);
        }
        return digest;
    }

private:
    static constexpr quint64 kPrime = 1099511628211ULL;
    static constexpr int kLanes = 4;

    void mixBlock()
    {
        for (int lane = 0; lane < kLanes; ++lane) {
            quint64 word = 0;
            std::memcpy(&word, m_block + lane * sizeof word, sizeof word);
            m_lanes[lane] = (m_lanes[lane] ^ word) * kPrime;
        }
        m_filled = 0;
    }

    quint64 m_lanes[kLanes] = {14695981039346656037ULL, 1, 2, 3};
    char m_block[kLanes * sizeof(quint64)] = {};
    size_t m_filled = 0;
    quint64 m_size = 0;
};

/// The digest of what the descriptor reads from its start; sets `error` when it cannot be read.
QByteArray digestOfFile(int descriptor, int& error)
{
    BytesDigest digest;
    constexpr qsizetype kChunk = qsizetype(1) << 20;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(descriptor, chunk.data(), static_cast<size_t>(chunk.size()), offset);
        const int cause = got < 0 ? errno : 0;
        if (cause == EINTR)
            continue;
        if (cause != 0) {
            error = cause;
            return {};
        }
        if (got == 0)
            return digest.result();
        digest.add(chunk.constData(), static_cast<size_t>(got));
        offset += got;
    }
}

void beginWriteBack(int descriptor, int folder, const QString& path, const NimbFileIdentity& folderIdentity,
                    const QByteArray& name, const NimbFileIdentity& file)
{
    WriteBackEntry entry{knownFile(path, file), folder, folderIdentity, name, std::nullopt, false};
    // Taken before the file is read, so that whatever another program writes into it from now on shows at the replace.
    if (const std::optional<NimbFileStatus> status = statusOf(descriptor, "", AT_EMPTY_PATH, path))
        entry.known.stamp = status->stamp;
    const std::scoped_lock lock(writeBacksMutex);
    writeBacks.insert_or_assign(descriptor, std::move(entry));
}

void endWriteBack(int descriptor)
{
    const std::scoped_lock lock(writeBacksMutex);
    writeBacks.erase(descriptor);
}

} // namespace

void markHeld(int descriptor, const std::optional<NimbNameIdentity>& name, NimbLockUse use)
{
    if (!name)
        return;
    const int access = ::fcntl(descriptor, F_GETFL) & O_ACCMODE;
    struct flock mark = {};
    mark.l_type = access == O_WRONLY ? F_WRLCK : F_RDLCK; // as the descriptor allows
    mark.l_whence = SEEK_SET;
    mark.l_start = markOf(*name, use);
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
    const NimbFileRole role = use == NimbLockUse::WriteBack ? NimbFileRole::Input : NimbFileRole::Output;
    for (bool told = false;;) {
        // Without waiting for a pipe put in its place; a file that one may only write is locked as well.
        constexpr int kOpen = O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
        NimbDescriptor file(::openat(folder, name.constData(), O_RDONLY | kOpen));
        if (!file.isOpen() && errno == EACCES)
            file.reset(::openat(folder, name.constData(), O_WRONLY | kOpen));
        struct stat status = {};
        if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
            return {};
        const std::optional<NimbFileIdentity> held = identityOf(file.get(), path);
        if (use == NimbLockUse::Replace && held && isHeldByWriteBack(*held))
            return {};
        markHeld(file.get(), markedName, use);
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
            while ((result = ::flock(file.get(), LOCK_EX) == 0 ? 0 : errno) == EINTR) {
            }
            if (result != 0)
                throw lockFailure(path, result, role);
        }
        // A holder until now may have put a new file in its place, which is the one to lock.
        const std::optional<NimbFileIdentity> locked = identityOf(file.get(), path);
        const std::optional<NimbFileIdentity> named = identityOf(folder, name.constData(), AT_SYMLINK_NOFOLLOW, path);
        if (locked && named && *locked == *named)
            return file;
    }
}

bool isHeldByWriteBack(const NimbFileIdentity& file)
{
    const std::scoped_lock lock(writeBacksMutex);
    return std::ranges::any_of(writeBacks, [&](const auto& entry) { return entry.second.known.file == file; });
}

std::optional<NimbHeldFile> writeBackOf(const QString& output)
{
    const std::optional<NimbNameIdentity> outputName = nameIdentity(QFile::encodeName(output));
    std::vector<std::pair<int, QString>> candidates;
    {
        const std::scoped_lock lock(writeBacksMutex);
        for (const auto& [key, entry] : writeBacks)
            candidates.emplace_back(key, entry.known.path);
    }
    for (const auto& [key, path] : candidates) {
        // The very text, or a spelling of the same name, as it was when the write-back began or as both lead now.
        const bool isItsName = path == output || (outputName && outputName == nameIdentity(QFile::encodeName(path)));
        const std::scoped_lock lock(writeBacksMutex);
        const auto found = writeBacks.find(key);
        if (found == writeBacks.end())
            continue;
        const WriteBackEntry& entry = found->second;
        if (!isItsName && !(outputName && outputName == entry.known.name))
            continue;
        NimbHeldFile held{key,
                          duplicateOf(key),
                          duplicateOf(entry.folder),
                          entry.known.file,
                          entry.folderIdentity,
                          entry.name,
                          entry.known.stamp,
                          entry.digest,
                          entry.readDiffers};
        if (!held.file.isOpen() || !held.folder.isOpen())
            throw writeFailure(output);
        return held;
    }
    return std::nullopt;
}

void checkHeldFileStands(const NimbHeldFile& held, const QString& output, bool compareBytes)
{
    const std::optional<NimbFileStatus> now =
        statusOf(held.folder.get(), held.name.constData(), AT_SYMLINK_NOFOLLOW, output);
    if (!now)
        throw outputRefusal(output,
                            QStringLiteral("has been moved or removed since it was read, and the edit is not written"));
    if (!(now->identity == held.identity))
        throw changedMeanwhile(output, "replaced");
    // Written into, as `cp` does, or by an editor that saves in place.
    if ((held.stamp && !(*held.stamp == now->stamp)) || held.readDiffers)
        throw changedMeanwhile(output, "changed");
    // Where times have whole seconds, or the clock has not moved on, only the bytes tell.
    if (!compareBytes || !held.digest)
        return;
    int error = 0;
    const QByteArray digest = digestOfFile(held.file.get(), error);
    if (error != 0)
        throw outputRefusal(output, QStringLiteral("cannot read it again: ") + systemCause(error), error);
    if (digest != *held.digest)
        throw changedMeanwhile(output, "changed");
}

NimbException changedMeanwhile(const QString& output, const char* change)
{
    return outputRefusal(output,
                         QStringLiteral("has been %1 since it was read, and the edit would overwrite it").arg(change));
}

NimbException folderMovedFailure(const QString& output)
{
    return outputRefusal(output, QStringLiteral("its folder has been moved or replaced since it was read"));
}

void checkReplacedSparesInputs(int folder, const QByteArray& name, const QString& output, const NimbHeldFile* writeBack)
{
    struct stat own = {};
    const std::optional<NimbFileIdentity> replaced = identityOf(folder, name.constData(), 0, output);
    if (!replaced || ::fstatat(folder, name.constData(), &own, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    const std::optional<NimbFileIdentity> folderIdentity = identityOf(folder, output);
    const std::optional<NimbNameIdentity> replacedName =
        folderIdentity ? std::optional(NimbNameIdentity{*folderIdentity, name}) : std::nullopt;
    const bool isLinkNow = S_ISLNK(own.st_mode); // the output became a link since the write began
    // The write-back that the output belongs to may replace the file that it holds, under its own name, and no other.
    const bool isWriteBacksFile = writeBack && writeBack->identity == *replaced;

    std::vector<NimbKnownFile> known = readInputs();
    {
        const std::scoped_lock lock(writeBacksMutex);
        for (const auto& [descriptor, entry] : writeBacks)
            known.push_back(entry.known);
    }
    for (const NimbKnownFile& input : known) {
        if (!(input.file == *replaced))
            continue;
        const bool replacesInput = isLinkNow || (replacedName && replacedName == input.followedName);
        if (!replacesInput)
            throw sharingRefusal(output, input.path, NimbSharing::HardLink);
        if (isLinkNow || !isWriteBacksFile)
            throw sharingRefusal(output, input.path, NimbSharing::OtherName);
    }
}

void noteWriteBackRead(int descriptor, const QString& path, const QByteArray& content)
{
    {
        const std::scoped_lock lock(writeBacksMutex);
        if (writeBacks.empty())
            return;
    }
    const std::optional<NimbFileIdentity> file = identityOf(descriptor, path);
    if (!file || !isHeldByWriteBack(*file))
        return;
    const QByteArray digest = contentDigest(content);
    const std::scoped_lock lock(writeBacksMutex);
    for (auto& [key, entry] : writeBacks) {
        if (!(entry.known.file == *file))
            continue;
        if (entry.digest && *entry.digest != digest)
            entry.readDiffers = true;
        entry.digest = digest;
    }
}

QByteArray contentDigest(const QByteArray& content)
{
    BytesDigest digest;
    digest.add(content.constData(), static_cast<size_t>(content.size()));
    return digest.result();
}

void heldFileReplaced(const NimbHeldFile& held, int descriptor, const NimbFileIdentity& written,
                      const QByteArray& digest) noexcept
{
    // The link and the rename changed the new file's change time: its stamp is taken now, where it may be.
    const std::optional<NimbFileStamp> stamp = stampIfKnown(descriptor);
    const std::scoped_lock lock(writeBacksMutex);
    const auto found = writeBacks.find(held.key);
    // The number stays the write-back's key; closing the old file in the same step gives up its lock.
    if (found == writeBacks.end() || ::dup3(descriptor, held.key, O_CLOEXEC) != held.key)
        return;
    WriteBackEntry& entry = found->second;
    entry.known.file = written;
    entry.known.stamp = stamp;
    entry.digest = digest;
    entry.readDiffers = false;
}

NimbWriteBack::NimbWriteBack(const QString& path, const NimbLockWait& onWait)
{
    // The write-back works in the folder that holds the file now, wherever that folder goes meanwhile.
    int error = 0;
    const QByteArray followed = followedPath(QFile::encodeName(path), error);
    const auto [folderPart, name] = splitPath(followed);
    if (error != 0 || name.isEmpty())
        return; // its reading says why
    m_folder.reset(::open(folderOrCurrent(folderPart), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::optional<NimbFileIdentity> folder = m_folder.isOpen() ? identityOf(m_folder.get(), path) : std::nullopt;
    if (!folder)
        return;
    m_file = lockedFile(m_folder.get(), name, path, NimbLockUse::WriteBack, NimbNameIdentity{*folder, name}, onWait);
    if (const std::optional<NimbFileIdentity> held = m_file.isOpen() ? identityOf(m_file.get(), path) : std::nullopt)
        beginWriteBack(m_file.get(), m_folder.get(), path, *folder, name, *held);
}

NimbWriteBack::~NimbWriteBack()
{
    if (m_file.isOpen())
        endWriteBack(m_file.get()); // and the lock goes as the file closes
}
