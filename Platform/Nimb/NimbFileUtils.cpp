#include "NimbFileUtils.h"

#include "NimbException.h"

#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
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

void throwOnError(const std::error_code& error, const QString& path, const char* action)
{
    if (error)
        throw failure(path, action, QString::fromLocal8Bit(error.message().c_str()), NimbFileRole::Output,
                      error.value());
}

// QFile::rename cannot replace a file, and falls back to copying.
void replaceFile(const QString& source, const QString& target)
{
    std::error_code error;
    std::filesystem::rename(nativePath(source), nativePath(target), error);
    if (error)
        throw writeFailure(target, error.value());
}

bool isGone(const std::error_code& error)
{
    return error == std::errc::no_such_file_or_directory;
}

/// Removes a tree, and goes on past entries that are gone already, since another remover may be at work in it: the
/// first other failure, once all that could go has gone. A link is removed, never followed.
std::error_code removeTree(const std::filesystem::path& path)
{
    std::error_code first;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (error)
        return isGone(error) ? std::error_code() : error;
    const auto keep = [&first](const std::error_code& next) {
        if (next && !isGone(next) && !first)
            first = next;
    };
    if (std::filesystem::is_directory(status)) {
        std::filesystem::directory_iterator entry(path, error);
        for (const std::filesystem::directory_iterator end; !error && entry != end; entry.increment(error))
            keep(removeTree(entry->path()));
        keep(error);
    }
    std::filesystem::remove(path, error);
    keep(error);
    return first;
}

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
    DurableFile file(folder.get(), path);
    writeAll(file.descriptor(), path, content.constData(), content.size());
    constexpr mode_t kPermissions = 07777;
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
    if (!fileExists(path))
        return;
    std::error_code error;
    std::filesystem::remove(nativePath(path), error);
    throwOnError(error, path, "cannot remove");
}

void deleteTree(const QString& path)
{
    const DiskChange change;
    if (!directoryExists(path))
        return;
    throwOnError(removeTree(nativePath(path)), path, "cannot remove");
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

/// How long a starting process may take between making its folder and giving it its owner file. Both steps change the
/// folder, and they follow each other within moments.
constexpr std::chrono::minutes kStartingTime{1};

bool changedLately(const struct stat& status)
{
    const auto changed =
        std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
    return std::chrono::system_clock::now() - changed < kStartingTime;
}

/// Removes the working folders that processes which no longer run have left in `base`. A folder is taken for one of
/// ours only when it is named so, is a folder and not a link, and belongs to this user. While its process runs, that
/// process holds a lock on its owner file, which ends with it however it ends. One without an owner file is a process's
/// that is starting, or one that a removal left half done: it is abandoned once it has not changed for longer than a
/// start takes.
void removeAbandonedFolders(const QString& base)
{
    for (const QString& name : QDir(base).entryList({QStringLiteral("tarn-??????")}, QDir::Dirs | QDir::Hidden)) {
        const QByteArray folder = QFile::encodeName(base + u'/' + name);
        struct stat status = {};
        if (::lstat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
            continue;
        const int owner = ::open((folder + '/' + kOwnerFile).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (owner < 0) {
            if (errno == ENOENT && !changedLately(status))
                static_cast<void>(removeTree(folder.toStdString()));
            continue;
        }
        if (::flock(owner, LOCK_EX | LOCK_NB) == 0) // another process may be removing it too
            static_cast<void>(removeTree(folder.toStdString()));
        ::close(owner);
    }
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
    /// is gone already is no failure: a remover that does not hold the disk's lock may be at work in it too.
    void remove() noexcept
    {
        const std::scoped_lock lock(m_mutex);
        m_ending = true;
        if (!m_path.isEmpty())
            static_cast<void>(removeTree(QFile::encodeName(m_path).toStdString()));
    }

private:
    WorkingRoot() = default;

    void create()
    {
        const QString base = temporaryFolder();
        removeAbandonedFolders(base);
        QByteArray folder = QFile::encodeName(base) + "/tarn-XXXXXX";
        if (!::mkdtemp(folder.data()))
            throw temporaryFolderFailure(base, systemCause(errno), errno);
        // The owner file takes its name only once it is locked, or another process starting now could take the folder
        // for abandoned.
        const QByteArray ownerFile = folder + '/' + kOwnerFile;
        const QByteArray unlocked = ownerFile + ".new";
        const int owner = ::open(unlocked.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (owner < 0 || ::flock(owner, LOCK_EX | LOCK_NB) != 0 ||
            ::rename(unlocked.constData(), ownerFile.constData()) != 0) {
            const int error = errno;
            if (owner >= 0)
                ::close(owner);
            static_cast<void>(removeTree(folder.toStdString()));
            throw temporaryFolderFailure(base, systemCause(error), error);
        }
        m_owner = owner; // held open, and so locked, until the process ends
        m_path = QFile::decodeName(folder);
        const std::scoped_lock lock(workingRootMutex);
        workingRoot = m_path;
        std::atexit([] { instance().remove(); });
    }

    // Guards the members below: the folder is made once, numbered from one counter, and not made again once remove()
    // has begun, which the signal thread, the exit handler and any thread that asks for a folder may call at once.
    std::mutex m_mutex;
    QString m_path;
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
