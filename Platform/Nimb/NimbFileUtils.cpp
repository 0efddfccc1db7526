#include "NimbFileUtils.h"

#include "NimbException.h"

#include <QDir>
#include <QDirIterator>
#include <QSaveFile>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace {

// The process's folder for working folders, once it is made. A lock of its own, so that a failure inside the making
// of a working folder may ask for it.
std::mutex workingRootMutex;
QString workingRoot;

bool liesInWorkingFolder(const QString& path)
{
    const QString absolute = QFileInfo(normalizedPath(path)).absoluteFilePath() + u'/';
    const std::scoped_lock lock(workingRootMutex);
    return !workingRoot.isEmpty() && absolute.startsWith(workingRoot + u'/');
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
    return QFile::encodeName(normalizedPath(path)).toStdString();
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

QString withSlashes(QString path)
{
    return path.replace(u'\\', u'/');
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

/// Qt loses the system's reason for a failed open, so the temporary file is made by hand. It is removed unless it
/// takes its target's name.
class NimbTemporaryFile
{
public:
    explicit NimbTemporaryFile(const QString& target)
        : m_name(QFile::encodeName(QFileInfo(target).absoluteFilePath()) + ".XXXXXX"),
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

QString normalizedPath(const QString& path)
{
    const QString slashed = withSlashes(path);
    const QString clean = QDir::cleanPath(slashed);
    return slashed.endsWith(u'/') ? includeTrailingPathDelimiter(clean) : clean;
}

QString includeTrailingPathDelimiter(const QString& path)
{
    const QString slashed = withSlashes(path);
    return slashed.isEmpty() || slashed.endsWith(u'/') ? slashed : slashed + u'/';
}

QString extractFilePath(const QString& path)
{
    const QString slashed = withSlashes(path);
    return slashed.left(slashed.lastIndexOf(u'/') + 1);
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

bool fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(normalizedPath(path)).isFile();
}

bool directoryExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(normalizedPath(path)).isDir();
}

qint64 fileSize(const QString& path)
{
    return fileExists(path) ? QFileInfo(normalizedPath(path)).size() : 0;
}

void findFiles(const QString& folder, const QString& mask, QStringList& found)
{
    if (!directoryExists(folder))
        return;
    const QString base = includeTrailingPathDelimiter(normalizedPath(folder));
    const QStringList masks = mask.isEmpty() ? QStringList() : QStringList{mask};
    for (const QString& name : QDir(base).entryList(masks, QDir::Files | QDir::Hidden, QDir::Name))
        found.append(base + name);
}

QStringList findFilesRecursively(const QString& folder)
{
    QStringList found;
    if (!directoryExists(folder))
        return found;
    QDirIterator files(QDir::cleanPath(withSlashes(folder)), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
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
    QFile file(normalizedPath(path));
    if (!file.open(QIODevice::ReadOnly))
        throw failure(path, "cannot read", file.errorString(), NimbFileRole::Input);
    QByteArray content = file.readAll();
    if (file.error() != QFile::NoError)
        throw failure(path, "cannot read", file.errorString(), NimbFileRole::Input);
    return content;
}

void writeFile(const QString& path, const QByteArray& content)
{
    const DiskChange change;
    const QString target = normalizedPath(path);
    forceDirectories(extractFilePath(target));
    NimbTemporaryFile file(target);
    writeAll(file.descriptor(), path, content.constData(), content.size());
    file.putAt(target);
}

NimbFileWriter::NimbFileWriter(const QString& path) : m_path(normalizedPath(path))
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
    QFile file(normalizedPath(path));
    if (!file.open(QIODevice::Append))
        throw NimbWriteFailure(path, file.errorString(), roleOf(path, NimbFileRole::Output));
    writeAll(file.handle(), path, content.constData(), content.size());
}

void writeFileDurably(const QString& path, const QByteArray& content)
{
    const DiskChange change;
    // Renaming over a device, a pipe or a folder would put a file in its place; a link to a file is written through.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(nativePath(path), error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw NimbWriteFailure(path, QStringLiteral("it is not a regular file"), roleOf(path, NimbFileRole::Output));
    QSaveFile file(normalizedPath(path));
    if (!file.open(QIODevice::WriteOnly))
        throw NimbWriteFailure(path, file.errorString(), roleOf(path, NimbFileRole::Output));
    writeAll(file.handle(), path, content.constData(), content.size());
    // commit() syncs too, but overlooks a failure.
    if (::fsync(file.handle()) != 0)
        throw writeFailure(path);
    if (!file.commit())
        throw NimbWriteFailure(path, file.errorString(), roleOf(path, NimbFileRole::Output));
}

bool copyFile(const QString& source, const QString& target, bool overwrite)
{
    const DiskChange change;
    if (!fileExists(source) || (!overwrite && fileExists(target)))
        return false;
    QFile file(normalizedPath(source));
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
    QString path = QDir::cleanPath(QFileInfo(normalizedPath(QFile::decodeName(variable))).absoluteFilePath());
    struct stat status = {};
    const int error = ::stat(variable.constData(), &status) != 0 ? errno : S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    if (error != 0)
        throw temporaryFolderFailure(path, error == ENOTDIR ? QStringLiteral("it is not a folder") : systemCause(error),
                                     error);
    return path;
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
