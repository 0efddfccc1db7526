#include "NimbFileUtils.h"

#include "NimbException.h"

#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// The process's folder for working folders, once it is made. A lock of its own, so that a failure inside the making
// of a working folder may ask for it.
std::mutex workingRootMutex;
QString workingRoot;

/// The path made absolute as text, as the system takes it: the current folder is one without links or "..".
QString absoluteText(const QString& path)
{
    return path.startsWith(u'/') ? path : QDir::currentPath() + u'/' + path;
}

/// The working root is a path without links, and nothing below it is a link, so the text says where a path leads.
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

/// What a file outside the working folder is to this process.
NimbFileRole roleOf(const QString& path, NimbFileRole outside)
{
    return liesInWorkingFolder(path) ? NimbFileRole::WorkingFolder : outside;
}

QString systemCause(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

/// A failure to read a file, or with `outside` NimbFileRole::Output to change one.
NimbException failure(const QString& path, const char* action, const QString& cause, NimbFileRole outside,
                      int error = 0)
{
    return NimbException(QStringLiteral("%1: %2: %3").arg(path, QString::fromUtf8(action), cause),
                         {.role = roleOf(path, outside),
                          .file = path,
                          .entry = {},
                          .cause = cause,
                          .error = error,
                          .writing = outside == NimbFileRole::Output});
}

/// TMPDIR cannot hold the working folder, for `cause`.
NimbException temporaryFolderFailure(const QString& path, const QString& cause, int error)
{
    return NimbException(
        QStringLiteral("TMPDIR %1: cannot hold the working folder: %2").arg(path, cause),
        {.role = NimbFileRole::TemporaryFolder, .file = path, .entry = {}, .cause = cause, .error = error});
}

std::filesystem::path nativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

NimbWriteFailure writeFailure(const QString& path, int error = errno,
                              const QString& action = QStringLiteral("cannot write"))
{
    return NimbWriteFailure(path, systemCause(error), roleOf(path, NimbFileRole::Output), error, action);
}

/// Qt's own writes lose the system's reason for a failure, so the bytes go straight to the descriptor.
void writeAll(int descriptor, const QString& path, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t count = ::write(descriptor, data, static_cast<size_t>(size));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            throw writeFailure(path, count < 0 ? errno : EIO);
        data += count;
        size -= count;
    }
}

// QFile::rename cannot replace a file, and falls back to copying.
void replaceFile(const QString& source, const QString& target)
{
    std::error_code error;
    std::filesystem::rename(nativePath(source), nativePath(target), error);
    if (error)
        throw writeFailure(target, error.value());
}

/// Keeps the first failure to remove that is not a missing entry, since another remover may be at work there too.
class FirstFailure
{
public:
    void add(int error)
    {
        if (error != 0 && error != ENOENT && m_error == 0)
            m_error = error;
    }
    void addUnless(bool done) { add(done ? 0 : errno); }
    int error() const { return m_error; }

private:
    int m_error = 0;
};

int removeEntry(int parent, const char* name);

/// The names in the folder open as `folder`, but for "." and "..": a description of its own, so that the listing starts
/// at the beginning whatever `folder` has read. The system's reason for a failure goes to `error`.
std::vector<std::string> namesIn(int folder, int& error)
{
    std::vector<std::string> names;
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* const listing = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!listing) {
        error = errno;
        if (listed >= 0)
            ::close(listed);
        return names;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    error = errno;
    ::closedir(listing);
    return names;
}

/// Empties the folder open as `folder`, all but the entry `kept` when one is named. Goes on past entries that it
/// cannot remove, and answers the first failure.
int removeContents(int folder, const char* kept = nullptr)
{
    int error = 0;
    const std::vector<std::string> names = namesIn(folder, error);
    FirstFailure failure;
    failure.add(error);
    for (const std::string& name : names) {
        if (!kept || name != kept)
            failure.add(removeEntry(folder, name.c_str()));
    }
    return failure.error();
}

/// Removes the entry `name` of the folder open as `parent`, with all it holds. It only ever descends into a folder
/// that it has opened as one without following a link, so that no entry swapped in between can lead it outside: a link
/// is removed, never followed.
int removeEntry(int parent, const char* name)
{
    struct stat status = {};
    if (::fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    FirstFailure failure;
    if (!S_ISDIR(status.st_mode)) {
        failure.addUnless(::unlinkat(parent, name, 0) == 0);
        return failure.error();
    }
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        // Swapped since the look for what is no folder: that goes as it stands.
        if (errno == ENOTDIR || errno == ELOOP)
            failure.addUnless(::unlinkat(parent, name, 0) == 0);
        else
            failure.add(errno);
        return failure.error();
    }
    failure.add(removeContents(folder));
    ::close(folder);
    failure.addUnless(::unlinkat(parent, name, AT_REMOVEDIR) == 0);
    return failure.error();
}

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
        m_descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A parent that is missing, or no folder, holds nothing to remove.
        if (m_descriptor < 0 && errno != ENOENT && errno != ENOTDIR)
            m_error = errno;
    }
    ~ParentFolder()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Q_DISABLE_COPY_MOVE(ParentFolder)

    /// A failure to reach the entry, or 0.
    int error() const { return m_error; }
    /// -1 when the entry cannot be there.
    int descriptor() const { return m_descriptor; }
    const char* name() const { return m_name.constData(); }

    /// The entry's type as it stands, without following a link, or 0 when it is missing.
    mode_t type() const
    {
        struct stat status = {};
        return m_descriptor >= 0 && ::fstatat(m_descriptor, name(), &status, AT_SYMLINK_NOFOLLOW) == 0
                   ? status.st_mode & S_IFMT
                   : 0;
    }

private:
    QByteArray m_name;
    int m_descriptor = -1;
    int m_error = 0;
};

// Every change to the disk holds this lock shared. A signal that ends the process takes it whole before it removes the
// working folders, so that no change is half done and none comes after.
std::atomic<bool> ending = false;
std::shared_mutex diskChanges;
thread_local int changeDepth = 0;

class DiskChange
{
public:
    DiskChange()
    {
        if (changeDepth++ > 0)
            return;
        while (ending)
            std::this_thread::sleep_for(std::chrono::hours(1)); // until the process ends
        diskChanges.lock_shared();
    }
    ~DiskChange()
    {
        if (--changeDepth == 0)
            diskChanges.unlock_shared();
    }
    Q_DISABLE_COPY_MOVE(DiskChange)
};

} // namespace

namespace {

/// Temporary files lie beside their targets under this prefix and six characters: short, so that a target with a name
/// of the longest length may still be replaced.
constexpr char kTemporaryPrefix[] = ".tarn-";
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

class Descriptor
{
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Q_DISABLE_COPY_MOVE(Descriptor)

    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

/// Which file a name leads to. The time of its birth, where the file system keeps one, tells a file from a later one
/// that was given the inode of a removed one.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    std::optional<std::pair<qint64, quint32>> born;

    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode && (!born || !other.born || born == other.born);
    }
};

std::optional<FileIdentity> identityOf(int folder, const char* name, int flags)
{
    struct statx status = {};
    if (::statx(folder, name, flags | AT_STATX_SYNC_AS_STAT, STATX_INO | STATX_BTIME, &status) != 0)
        return std::nullopt;
    FileIdentity identity{
        .device = makedev(status.stx_dev_major, status.stx_dev_minor), .inode = status.stx_ino, .born = std::nullopt};
    if ((status.stx_mask & STATX_BTIME) != 0)
        identity.born = {status.stx_btime.tv_sec, status.stx_btime.tv_nsec};
    return identity;
}

std::optional<FileIdentity> identityOf(int descriptor)
{
    return identityOf(descriptor, "", AT_EMPTY_PATH);
}

/// The folder part, with its separator, and the last part of a path: "a/b" is "a/" and "b".
std::pair<QByteArray, QByteArray> splitPath(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return {path.left(slash + 1), path.mid(slash + 1)};
}

const char* folderOrCurrent(const QByteArray& folder)
{
    return folder.isEmpty() ? "." : folder.constData();
}

/// A name in a folder, the folder known by its identity, so that two spellings of one name compare equal.
struct NameIdentity
{
    FileIdentity folder;
    QByteArray name;

    bool operator==(const NameIdentity& other) const = default;
};

std::optional<NameIdentity> nameIdentity(const QByteArray& path)
{
    const auto [folder, name] = splitPath(path);
    const std::optional<FileIdentity> identity = identityOf(AT_FDCWD, folderOrCurrent(folder), 0);
    if (!identity || name.isEmpty() || name == "." || name == "..")
        return std::nullopt;
    return NameIdentity{*identity, name};
}

/// Where a path leads once the links that its last part is are followed, as the system follows them: the path itself
/// when that is no link or does not exist, and what a dangling link names.
QByteArray followedPath(QByteArray path, int& error)
{
    constexpr int kMostLinks = 40; // the system's own bound
    for (int hops = 0;; ++hops) {
        struct stat status = {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        if (hops == kMostLinks) {
            error = ELOOP;
            return {};
        }
        QByteArray target(static_cast<int>(status.st_size) + 1, Qt::Uninitialized);
        const ssize_t size = ::readlink(path.constData(), target.data(), target.size());
        if (size < 0 || size >= target.size()) { // changed meanwhile: look again
            continue;
        }
        target.truncate(static_cast<int>(size));
        path = target.startsWith('/') ? target : splitPath(path).first + target;
    }
}

/// A file that the process read from outside, or edits in place: as it was opened, under the name that it was read by,
/// and under the name that the links of that name lead to, which a rename would replace.
struct KnownFile
{
    QString path;
    FileIdentity file;
    std::optional<NameIdentity> name;
    std::optional<NameIdentity> followedName;
};

KnownFile knownFile(const QString& path, const FileIdentity& file)
{
    const QByteArray given = QFile::encodeName(path);
    int error = 0;
    const QByteArray followed = followedPath(given, error);
    return {path, file, nameIdentity(given), error == 0 ? nameIdentity(followed) : std::nullopt};
}

// The inputs of the process and the write-backs under way, by descriptor, which is unique while it is open.
std::mutex knownFilesMutex;
std::vector<KnownFile> inputFiles;
std::map<int, KnownFile> writeBacks;

void rememberInput(const QString& path, int descriptor)
{
    const std::optional<FileIdentity> file = identityOf(descriptor);
    if (!file || liesInWorkingFolder(path))
        return;
    KnownFile known = knownFile(path, *file);
    const std::scoped_lock lock(knownFilesMutex);
    // A project is read more than once: for its overview, then whole.
    const bool isKnown = std::ranges::any_of(
        inputFiles, [&](const KnownFile& input) { return input.path == path && input.file == known.file; });
    if (!isKnown)
        inputFiles.push_back(std::move(known));
}

NimbException sharingRefusal(const QString& output, const QString& input, bool isHardLink)
{
    const QString cause =
        isHardLink ? QStringLiteral("is a hard link to the input %1, and the output needs a name of its own").arg(input)
                   : QStringLiteral("is another name for the input %1, which the output would replace").arg(input);
    return NimbException(
        output + QStringLiteral(": ") + cause,
        {.role = NimbFileRole::Output, .file = output, .entry = {}, .cause = cause, .error = 0, .writing = true});
}

/// Refuses to replace `name` in `folder`, which `output` leads to, when it is or leads to a file that the process read
/// or edits, unless a write-back of that file under the name `output` is under way.
void checkReplacedSparesInputs(int folder, const QByteArray& name, const QString& output)
{
    struct stat own = {};
    const std::optional<FileIdentity> replaced = identityOf(folder, name.constData(), 0);
    if (!replaced || ::fstatat(folder, name.constData(), &own, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    const std::optional<FileIdentity> folderIdentity = identityOf(folder);
    const std::optional<NameIdentity> replacedName =
        folderIdentity ? std::optional(NameIdentity{*folderIdentity, name}) : std::nullopt;
    const std::optional<NameIdentity> outputName = nameIdentity(QFile::encodeName(output));
    const bool isLinkNow = S_ISLNK(own.st_mode); // the output became a link since the write began

    const std::scoped_lock lock(knownFilesMutex);
    // A write-back edits the file that it read: one that another program has put in its place since then is kept.
    const bool isReplacedMeanwhile = std::ranges::any_of(writeBacks, [&](const auto& entry) {
        return outputName && entry.second.name == outputName && !(entry.second.file == *replaced);
    });
    if (isReplacedMeanwhile) {
        const QString cause = QStringLiteral("has been replaced since it was read, and the edit would overwrite it");
        throw NimbException(
            output + QStringLiteral(": ") + cause,
            {.role = NimbFileRole::Output, .file = output, .entry = {}, .cause = cause, .error = 0, .writing = true});
    }
    std::vector<const KnownFile*> known;
    known.reserve(inputFiles.size() + writeBacks.size());
    for (const KnownFile& input : inputFiles)
        known.push_back(&input);
    for (const auto& [descriptor, writeBack] : writeBacks)
        known.push_back(&writeBack);
    for (const KnownFile* input : known) {
        if (!(input->file == *replaced))
            continue;
        const bool replacesInput = isLinkNow || (replacedName && replacedName == input->followedName);
        if (!replacesInput)
            throw sharingRefusal(output, input->path, true);
        const bool isWriteBack = std::ranges::any_of(writeBacks, [&](const auto& entry) {
            return entry.second.file == *replaced && outputName && entry.second.name == outputName;
        });
        if (isLinkNow || !isWriteBack)
            throw sharingRefusal(output, input->path, false);
    }
}

/// From now on a write-back of `output` edits the file that it has just written there.
void heldFileReplaced(const QString& output, int descriptor)
{
    const std::optional<NameIdentity> outputName = nameIdentity(QFile::encodeName(output));
    const std::optional<FileIdentity> written = identityOf(descriptor);
    if (!outputName || !written)
        return;
    const std::scoped_lock lock(knownFilesMutex);
    for (auto& [held, writeBack] : writeBacks) {
        if (writeBack.name == outputName)
            writeBack.file = *written;
    }
}

/// Qt loses the system's reason for a failed open, so files are opened and read by hand.
QByteArray readAll(int descriptor, const QString& path)
{
    QByteArray content;
    constexpr size_t kChunkSize = 1 << 16;
    const std::unique_ptr<char[]> chunk(new char[kChunkSize]);
    for (;;) {
        const ssize_t count = ::read(descriptor, chunk.get(), kChunkSize);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            const int error = errno;
            throw failure(path, "cannot read", systemCause(error), NimbFileRole::Input, error);
        }
        if (count == 0)
            return content;
        content.append(chunk.get(), static_cast<int>(count));
    }
}

int openToRead(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        throw failure(path, "cannot read", systemCause(error), NimbFileRole::Input, error);
    }
    return descriptor;
}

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
            m_descriptor = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
            if (m_descriptor < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                throw writeFailure(path);
        }
        if (m_descriptor >= 0)
            return;
        const int error = makeUnderFreshName(m_name, [&](const QByteArray& name) {
            m_descriptor = ::openat(folder, name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, kNewFileMode);
            return m_descriptor < 0 ? errno : 0;
        });
        if (error != 0) {
            m_name.clear();
            throw writeFailure(path, error);
        }
    }
    ~DurableFile()
    {
        ::close(m_descriptor);
        if (!m_name.isEmpty() && !m_placed)
            ::unlinkat(m_folder, m_name.constData(), 0);
    }
    Q_DISABLE_COPY_MOVE(DurableFile)

    int descriptor() const { return m_descriptor; }

    /// Puts the file in the place of `target`, a name in the folder, once the inputs are known to be spared.
    void replace(const QByteArray& target)
    {
        if (m_name.isEmpty()) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_descriptor);
            QByteArray name;
            const int error = makeUnderFreshName(name, [&](const QByteArray& candidate) {
                return ::linkat(AT_FDCWD, self.constData(), m_folder, candidate.constData(), AT_SYMLINK_FOLLOW) == 0
                           ? 0
                           : errno;
            });
            if (error != 0)
                throw writeFailure(m_path, error);
            m_name = name;
        }
        checkReplacedSparesInputs(m_folder, target, m_path);
        if (::renameat(m_folder, m_name.constData(), m_folder, target.constData()) != 0)
            throw writeFailure(m_path);
        m_placed = true;
        heldFileReplaced(m_path, m_descriptor);
    }

private:
    int m_folder;
    QString m_path;
    int m_descriptor = -1;
    QByteArray m_name;
    bool m_placed = false;
};

} // namespace

/// Qt loses the system's reason for a failed open, so the temporary file is made by hand. It is removed unless it
/// takes its target's name.
class NimbTemporaryFile
{
public:
    explicit NimbTemporaryFile(const QString& target)
        : m_name(QFile::encodeName(extractFilePath(target)) + kTemporaryPrefix + "XXXXXX"),
          m_descriptor(::mkostemp(m_name.data(), O_CLOEXEC))
    {
        if (m_descriptor < 0)
            throw writeFailure(target);
    }
    ~NimbTemporaryFile()
    {
        ::close(m_descriptor);
        if (!m_kept)
            ::unlink(m_name.constData());
    }
    Q_DISABLE_COPY_MOVE(NimbTemporaryFile)

    int descriptor() const { return m_descriptor; }

    /// Readable by all, as files that the user keeps are.
    void putAt(const QString& target)
    {
        constexpr mode_t kReadableByAll = 0644;
        ::fchmod(m_descriptor, kReadableByAll);
        std::error_code error;
        std::filesystem::rename(m_name.toStdString(), nativePath(target), error);
        if (error)
            throw writeFailure(target, error.value());
        m_kept = true;
    }

private:
    QByteArray m_name;
    int m_descriptor;
    bool m_kept = false;
};

QString withSlashes(QString path)
{
    return path.replace(u'\\', u'/');
}

QString normalizedPath(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    return path.endsWith(u'/') ? includeTrailingPathDelimiter(clean) : clean;
}

QString includeTrailingPathDelimiter(const QString& path)
{
    return path.isEmpty() || path.endsWith(u'/') ? path : path + u'/';
}

QString extractFilePath(const QString& path)
{
    return path.left(path.lastIndexOf(u'/') + 1);
}

QString extractFileName(const QString& path)
{
    return path.mid(extractFilePath(path).size());
}

QString extractFileNameOnly(const QString& path)
{
    return extractFileName(path).chopped(extractFileExt(path).size());
}

QString extractFileExt(const QString& path)
{
    const QString name = extractFileName(path);
    const int dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

namespace {

std::optional<struct stat> statusOf(const QString& path)
{
    struct stat status = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

} // namespace

bool fileExists(const QString& path)
{
    const std::optional<struct stat> status = statusOf(path);
    return status && S_ISREG(status->st_mode);
}

bool directoryExists(const QString& path)
{
    const std::optional<struct stat> status = statusOf(path);
    return status && S_ISDIR(status->st_mode);
}

qint64 fileSize(const QString& path)
{
    const std::optional<struct stat> status = statusOf(path);
    return status && S_ISREG(status->st_mode) ? status->st_size : 0;
}

void findFiles(const QString& folder, const QString& mask, QStringList& found)
{
    if (!directoryExists(folder))
        return;
    const QString base = includeTrailingPathDelimiter(folder);
    const QStringList masks = mask.isEmpty() ? QStringList() : QStringList{mask};
    for (const QString& name : QDir(base).entryList(masks, QDir::Files | QDir::Hidden, QDir::Name))
        found.append(base + name);
}

QStringList findFilesRecursively(const QString& folder)
{
    QStringList found;
    if (!directoryExists(folder))
        return found;
    QDirIterator files(QDir::cleanPath(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        found.append(files.next());
    found.sort();
    return found;
}

void forceDirectories(const QString& path)
{
    const DiskChange change;
    if (path.isEmpty())
        return;
    std::error_code error;
    std::filesystem::create_directories(nativePath(path), error);
    if (error)
        throw writeFailure(path, error.value(), QStringLiteral("cannot create the folder"));
}

QByteArray readFile(const QString& path)
{
    const Descriptor file(openToRead(path));
    return readAll(file.get(), path);
}

QByteArray readInputFile(const QString& path)
{
    const Descriptor file(openToRead(path));
    QByteArray content = readAll(file.get(), path);
    rememberInput(path, file.get());
    return content;
}

NimbWriteBack::NimbWriteBack(const QString& path, const std::function<void()>& onWait)
{
    const QByteArray name = QFile::encodeName(path);
    for (bool told = false;;) {
        const int descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return;
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            if (!told && onWait)
                onWait();
            told = true;
            int result = 0;
            while ((result = ::flock(descriptor, LOCK_EX)) != 0 && errno == EINTR) {
            }
            if (result != 0) {
                const int error = errno;
                ::close(descriptor);
                throw failure(path, "cannot lock", systemCause(error), NimbFileRole::Input, error);
            }
        }
        // A write-back that held the file until now has put a new one in its place, which is the one to edit.
        const std::optional<FileIdentity> held = identityOf(descriptor);
        const std::optional<FileIdentity> named = identityOf(AT_FDCWD, name.constData(), 0);
        if (held && named && *held == *named) {
            m_descriptor = descriptor;
            KnownFile known = knownFile(path, *held);
            const std::scoped_lock lock(knownFilesMutex);
            writeBacks.insert_or_assign(descriptor, std::move(known));
            return;
        }
        ::close(descriptor);
    }
}

NimbWriteBack::~NimbWriteBack()
{
    if (m_descriptor < 0)
        return;
    {
        const std::scoped_lock lock(knownFilesMutex);
        writeBacks.erase(m_descriptor);
    }
    ::close(m_descriptor); // and so the lock
}

bool isSameName(const QString& one, const QString& other)
{
    const std::optional<NameIdentity> name = nameIdentity(QFile::encodeName(one));
    return name && name == nameIdentity(QFile::encodeName(other));
}

void checkOutputSparesInput(const QString& output, const QString& input, bool isWriteBack)
{
    const QByteArray out = QFile::encodeName(output);
    const QByteArray in = QFile::encodeName(input);
    const std::optional<FileIdentity> outputFile = identityOf(AT_FDCWD, out.constData(), 0);
    const std::optional<FileIdentity> inputFile = identityOf(AT_FDCWD, in.constData(), 0);
    if (!outputFile || !inputFile || !(*outputFile == *inputFile))
        return;
    int error = 0;
    const std::optional<NameIdentity> outputFollowed = nameIdentity(followedPath(out, error));
    const std::optional<NameIdentity> inputFollowed = nameIdentity(followedPath(in, error));
    if (error == 0 && outputFollowed && outputFollowed != inputFollowed)
        throw sharingRefusal(output, input, true);
    if (!isWriteBack || !isSameName(output, input))
        throw sharingRefusal(output, input, false);
}

void writeFile(const QString& path, const QByteArray& content)
{
    const DiskChange change;
    forceDirectories(extractFilePath(path));
    NimbTemporaryFile file(path);
    writeAll(file.descriptor(), path, content.constData(), content.size());
    file.putAt(path);
}

NimbFileWriter::NimbFileWriter(const QString& path) : m_path(path)
{
    const DiskChange change;
    forceDirectories(extractFilePath(m_path));
    m_file = std::make_unique<NimbTemporaryFile>(m_path);
}

NimbFileWriter::~NimbFileWriter()
{
    const DiskChange change; // an unfinished file is removed
    m_file.reset();
}

void NimbFileWriter::write(const char* data, qint64 size)
{
    const DiskChange change;
    writeAll(m_file->descriptor(), m_path, data, size);
}

void NimbFileWriter::commit()
{
    const DiskChange change;
    m_file->putAt(m_path);
}

void appendToFile(const QString& path, const QByteArray& content)
{
    const DiskChange change;
    QFile file(path);
    if (!file.open(QIODevice::Append))
        throw NimbWriteFailure(path, file.errorString(), roleOf(path, NimbFileRole::Output));
    writeAll(file.handle(), path, content.constData(), content.size());
}

void writeFileDurably(const QString& path, const QByteArray& content)
{
    const DiskChange change;
    // A link to a file is written through: the file that it leads to is replaced, beside itself.
    int error = 0;
    const QByteArray followed = followedPath(QFile::encodeName(path), error);
    if (error != 0)
        throw writeFailure(path, error);
    const auto [folderPart, name] = splitPath(followed);
    if (name.isEmpty())
        throw writeFailure(path, EISDIR);
    const Descriptor folder(::open(folderOrCurrent(folderPart), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        throw writeFailure(path);
    // Renaming over a device, a pipe or a folder would put a file in its place.
    struct stat existing = {};
    const bool exists = ::fstatat(folder.get(), name.constData(), &existing, 0) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        throw NimbWriteFailure(path, QStringLiteral("it is not a regular file"), roleOf(path, NimbFileRole::Output));
    // The rename needs only the folder's permission, but a file that its owner made read-only is kept as it is.
    if (exists && ::faccessat(folder.get(), name.constData(), W_OK, AT_EACCESS) != 0)
        throw writeFailure(path);
    DurableFile file(folder.get(), path);
    writeAll(file.descriptor(), path, content.constData(), content.size());
    // Set-ID bits were given to the old content, not to this one, as a write in place would clear them too.
    constexpr mode_t kPermissions = 07777 & ~(S_ISUID | S_ISGID);
    if (exists && ::fchmod(file.descriptor(), existing.st_mode & kPermissions) != 0)
        throw writeFailure(path);
    if (::fsync(file.descriptor()) != 0)
        throw writeFailure(path);
    file.replace(name);
}

bool copyFile(const QString& source, const QString& target, bool overwrite)
{
    const DiskChange change;
    if (!fileExists(source) || (!overwrite && fileExists(target)))
        return false;
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        throw failure(source, "cannot read", file.errorString(), NimbFileRole::Input);
    NimbFileWriter copy(target);
    constexpr qint64 kChunkSize = 1 << 16;
    const std::unique_ptr<char[]> chunk(new char[kChunkSize]);
    qint64 count = 0;
    while ((count = file.read(chunk.get(), kChunkSize)) > 0)
        copy.write(chunk.get(), count);
    if (count < 0)
        throw failure(source, "cannot read", file.errorString(), NimbFileRole::Input);
    copy.commit();
    return true;
}

bool renameFile(const QString& source, const QString& target)
{
    const DiskChange change;
    if (!fileExists(source))
        return false;
    replaceFile(source, target);
    return true;
}

void deleteFile(const QString& path)
{
    const DiskChange change;
    if (path.isEmpty())
        return;
    const ParentFolder place(path);
    FirstFailure removal;
    removal.add(place.error());
    const mode_t type = place.type();
    if (type != 0 && type != S_IFDIR)
        removal.addUnless(::unlinkat(place.descriptor(), place.name(), 0) == 0);
    if (removal.error() != 0)
        throw failure(path, "cannot remove", systemCause(removal.error()), NimbFileRole::Output, removal.error());
}

void deleteTree(const QString& path)
{
    const DiskChange change;
    if (path.isEmpty())
        return;
    const ParentFolder place(path);
    FirstFailure removal;
    removal.add(place.error());
    const mode_t type = place.type();
    if (type == S_IFDIR || type == S_IFLNK)
        removal.add(removeEntry(place.descriptor(), place.name()));
    if (removal.error() != 0)
        throw failure(path, "cannot remove", systemCause(removal.error()), NimbFileRole::Output, removal.error());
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

namespace {

constexpr char kOwnerFile[] = ".owner";

/// What the owner file of every folder that this program makes holds, and what marks the folder as one that a later
/// start may remove once no process holds it. It is in before anything else is, so that a folder without it is never
/// ours: a user's, or one whose process ended while starting.
constexpr std::string_view kMark = "A working folder of tarn. It goes when its process ends, or at a later start "
                                   "once no process holds it.\n";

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

/// Whether the folder open as `folder` has this program's mark.
bool isMarked(int folder)
{
    const int owner = ::openat(folder, kOwnerFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (owner < 0)
        return false;
    struct stat status = {};
    std::string content(kMark.size() + 1, '\0');
    const bool isFile = ::fstat(owner, &status) == 0 && S_ISREG(status.st_mode);
    const ssize_t count = isFile ? ::read(owner, content.data(), content.size()) : -1;
    ::close(owner);
    return count == static_cast<ssize_t>(kMark.size()) && content.starts_with(kMark);
}

/// Removes the marked folder `name` of `base`, open as `folder` and locked: its mark goes last, so that a removal cut
/// short leaves a folder that the next start still knows for ours.
int removeMarkedFolder(int base, const char* name, int folder)
{
    FirstFailure removal;
    removal.add(removeContents(folder, kOwnerFile));
    if (removal.error() != 0)
        return removal.error();
    removal.addUnless(::unlinkat(folder, kOwnerFile, 0) == 0);
    // The name may have been given to another folder since it was opened.
    struct stat opened = {};
    struct stat named = {};
    if (::fstat(folder, &opened) == 0 && ::fstatat(base, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
        removal.addUnless(::unlinkat(base, name, AT_REMOVEDIR) == 0);
    return removal.error();
}

/// Removes the working folders that processes which no longer run have left in `base`, and those that a process left
/// while it was making one. A folder is taken for one of ours only when it is named so, exactly, is a folder and not a
/// link, belongs to this user and holds the mark. While its process runs, that process holds a lock on the folder
/// itself, which ends with the process however it ends; a start that removes one holds the same lock meanwhile.
void removeAbandonedFolders(const QString& base)
{
    const int parent = ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return;       // the making of this process's own folder tells why
    int unlisted = 0; // what cannot be listed is tried next time
    for (const std::string& name : namesIn(parent, unlisted)) {
        if (!isWorkingFolderName(name))
            continue;
        const int folder = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0)
            continue;
        struct stat status = {};
        if (::fstat(folder, &status) == 0 && status.st_uid == ::geteuid() && ::flock(folder, LOCK_EX | LOCK_NB) == 0 &&
            isMarked(folder))
            static_cast<void>(removeMarkedFolder(parent, name.c_str(), folder)); // what cannot go is tried next time
        ::close(folder);
    }
    ::close(parent);
}

/// Gives the folder `from` of `base` the name `to`, unless that name is taken.
int placeFolder(int base, const char* from, const char* to)
{
    if (::renameat2(base, from, base, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that cannot be told not to replace would put the folder in the place of an empty one.
    struct stat status = {};
    if (::fstatat(base, to, &status, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(base, from, base, to) == 0 ? 0 : errno;
}

/// Writes this program's mark into the folder open as `folder`, and locks it as well: earlier versions of the program
/// take a folder whose owner file is locked for one that is alive. The owner file's descriptor goes to `owner`.
int writeMark(int folder, int& owner)
{
    owner = ::openat(folder, kOwnerFile, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (owner < 0 || ::flock(owner, LOCK_EX | LOCK_NB) != 0)
        return errno;
    for (std::string_view rest = kMark; !rest.empty();) {
        const ssize_t count = ::write(owner, rest.data(), rest.size());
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
        const DiskChange change; // first, as remove() is called with the disk's lock held whole
        const std::scoped_lock lock(m_mutex);
        if (m_ending)
            throw NimbException(QStringLiteral("the process is ending"));
        if (m_path.isEmpty())
            create();
        QString folder = m_path + u'/' + QString::number(++m_next) + u'/';
        forceDirectories(folder);
        return folder;
    }

    /// Removes the folder for good; no working folder is made after this. What cannot be removed is left, and whatever
    /// is gone already is no failure: a remover that does not hold the disk's lock may be at work in it too. It holds
    /// the folder's lock throughout, so that no start takes the folder for abandoned meanwhile.
    void remove() noexcept
    {
        const std::scoped_lock lock(m_mutex);
        m_ending = true;
        if (m_folder >= 0)
            static_cast<void>(removeMarkedFolder(m_base, m_name.constData(), m_folder));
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
        m_base = ::open(baseName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_base < 0)
            throw temporaryFolderFailure(base, systemCause(errno), errno);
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
            // A start that looks at the folder meanwhile holds the lock for a moment, and leaves the folder be.
            const int folder = ::openat(m_base, staging.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            int owner = -1;
            error = folder < 0 ? errno : ::flock(folder, LOCK_EX) != 0 ? errno : writeMark(folder, owner);
            if (error == 0)
                error = placeFolder(m_base, staging.constData(), name.constData());
            if (error == 0) {
                // Both held open, and so locked, until the process ends.
                m_folder = folder;
                m_owner = owner;
                m_name = name;
                break;
            }
            if (owner >= 0)
                ::close(owner);
            if (folder >= 0) {
                static_cast<void>(removeContents(folder));
                ::close(folder);
            }
            ::unlinkat(m_base, staging.constData(), AT_REMOVEDIR);
        }
        if (error != 0) {
            ::close(m_base);
            m_base = -1;
            throw temporaryFolderFailure(base, systemCause(error), error);
        }
        m_path = base + u'/' + QFile::decodeName(m_name);
        const std::scoped_lock lock(workingRootMutex);
        workingRoot = m_path;
        // As every removal, it holds the disk's lock. A signal that takes the lock whole first ends the process, so
        // this waits for nothing that could wait for it.
        std::atexit([] {
            const DiskChange change;
            instance().remove();
        });
    }

    // Guards the members below: the folder is made once, numbered from one counter, and not made again once remove()
    // has begun, which the signal thread, the exit handler and any thread that asks for a folder may call at once.
    std::mutex m_mutex;
    QString m_path;
    int m_base = -1; // TMPDIR
    QByteArray m_name;
    int m_folder = -1;
    int m_owner = -1;
    int m_next = 0;
    bool m_ending = false;
};

} // namespace

QString makeWorkingFolder()
{
    return WorkingRoot::instance().newFolder();
}

void removeWorkingFoldersOnSignals()
{
    sigset_t endingSignals;
    sigemptyset(&endingSignals);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&endingSignals, signal);
    pthread_sigmask(SIG_BLOCK, &endingSignals, nullptr);
    std::thread([endingSignals] {
        int signal = 0;
        while (sigwait(&endingSignals, &signal) != 0) {
        }
        ending = true;
        diskChanges.lock();
        WorkingRoot::instance().remove();
        std::_Exit(128 + signal);
    }).detach();
}
