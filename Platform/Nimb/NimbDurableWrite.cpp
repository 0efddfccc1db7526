#include "NimbDurableWrite.h"

#include "NimbDescriptor.h"
#include "NimbFileIdentity.h"
#include "NimbFileSystem.h"

#include <QFile>
#include <QRandomGenerator>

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

    /// Puts the file in the place of `target`, a name in the folder, once the inputs are known to be spared.
    void replace(const QByteArray& target)
    {
        if (m_name.isEmpty()) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_descriptor.get());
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
        discardIfEnding([this] { ::unlinkat(m_folder, m_name.constData(), 0); });
        if (::renameat(m_folder, m_name.constData(), m_folder, target.constData()) != 0)
            throw writeFailure(m_path);
        m_placed = true;
        reportWrittenOnSignal(m_path);
        heldFileReplaced(m_path, m_descriptor.get());
    }

private:
    int m_folder;
    QString m_path;
    NimbDescriptor m_descriptor;
    QByteArray m_name;
    bool m_placed = false;
};

} // namespace

NimbWriteBack::NimbWriteBack(const QString& path, const std::function<void()>& onWait)
{
    const QByteArray name = QFile::encodeName(path);
    for (bool told = false;;) {
        // Only locked, never read: without waiting, as a pipe put at the name would have it wait for a writer. Its
        // reading then refuses what is no regular file.
        NimbDescriptor descriptor(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (!descriptor.isOpen())
            return;
        if (::flock(descriptor.get(), LOCK_EX | LOCK_NB) != 0) {
            if (!told && onWait)
                onWait();
            told = true;
            int result = 0;
            while ((result = ::flock(descriptor.get(), LOCK_EX)) != 0 && errno == EINTR) {
            }
            if (result != 0) {
                const int error = errno;
                throw fileFailure(path, "cannot lock", systemCause(error), NimbFileRole::Input, error);
            }
        }
        // A write-back that held the file until now has put a new one in its place, which is the one to edit.
        const std::optional<NimbFileIdentity> held = identityOf(descriptor.get());
        const std::optional<NimbFileIdentity> named = identityOf(AT_FDCWD, name.constData(), 0);
        if (held && named && *held == *named) {
            beginWriteBack(descriptor.get(), path, *held);
            m_file = std::move(descriptor);
            return;
        }
    }
}

NimbWriteBack::~NimbWriteBack()
{
    if (m_file.isOpen())
        endWriteBack(m_file.get()); // and the lock goes as the file closes
}

void writeFileDurably(const QString& path, const QByteArray& content)
{
    const NimbDiskChange change;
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
