#include "NimbFileUtils.h"

#include "NimbDescriptor.h"
#include "NimbDiskChange.h"
#include "NimbFileSystem.h"

#include <QDir>
#include <QDirIterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

std::filesystem::path nativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// QFile::rename cannot replace a file, and falls back to copying.
void replaceFile(const QString& source, const QString& target)
{
    std::error_code error;
    std::filesystem::rename(nativePath(source), nativePath(target), error);
    if (error)
        throw writeFailure(target, error.value());
}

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
        if (!m_descriptor.isOpen())
            throw writeFailure(target);
    }
    ~NimbTemporaryFile()
    {
        m_descriptor.reset();
        if (!m_kept)
            ::unlink(m_name.constData());
    }
    Q_DISABLE_COPY_MOVE(NimbTemporaryFile)

    int descriptor() const { return m_descriptor.get(); }

    /// Readable by all, as files that the user keeps are.
    void putAt(const QString& target)
    {
        constexpr mode_t kReadableByAll = 0644;
        ::fchmod(m_descriptor.get(), kReadableByAll);
        std::error_code error;
        std::filesystem::rename(m_name.toStdString(), nativePath(target), error);
        if (error)
            throw writeFailure(target, error.value());
        m_kept = true;
    }

private:
    QByteArray m_name;
    NimbDescriptor m_descriptor;
    bool m_kept = false;
};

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
    const NimbDiskChange change;
    if (path.isEmpty())
        return;
    std::error_code error;
    std::filesystem::create_directories(nativePath(path), error);
    if (error)
        throw writeFailure(path, error.value(), QStringLiteral("cannot create the folder"));
}

QByteArray readFile(const QString& path)
{
    const NimbDescriptor file(openToRead(path));
    return readAll(file.get(), path);
}

void writeFile(const QString& path, const QByteArray& content)
{
    const NimbDiskChange change;
    forceDirectories(extractFilePath(path));
    NimbTemporaryFile file(path);
    writeAll(file.descriptor(), path, content.constData(), content.size());
    file.putAt(path);
}

NimbFileWriter::NimbFileWriter(const QString& path) : m_path(path)
{
    const NimbDiskChange change;
    forceDirectories(extractFilePath(m_path));
    m_file = std::make_unique<NimbTemporaryFile>(m_path);
}

NimbFileWriter::~NimbFileWriter()
{
    const NimbDiskChange change; // an unfinished file is removed
    m_file.reset();
}

void NimbFileWriter::write(const char* data, qint64 size)
{
    const NimbDiskChange change;
    writeAll(m_file->descriptor(), m_path, data, size);
}

void NimbFileWriter::commit()
{
    const NimbDiskChange change;
    m_file->putAt(m_path);
}

void appendToFile(const QString& path, const QByteArray& content)
{
    const NimbDiskChange change;
    QFile file(path);
    if (!file.open(QIODevice::Append))
        throw NimbWriteFailure(path, file.errorString(), roleOf(path, NimbFileRole::Output));
    writeAll(file.handle(), path, content.constData(), content.size());
}

bool copyFile(const QString& source, const QString& target, bool overwrite)
{
    const NimbDiskChange change;
    if (!fileExists(source) || (!overwrite && fileExists(target)))
        return false;
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        throw fileFailure(source, "cannot read", file.errorString(), NimbFileRole::Input);
    NimbFileWriter copy(target);
    constexpr qint64 kChunkSize = 1 << 16;
    const std::unique_ptr<char[]> chunk(new char[kChunkSize]);
    qint64 count = 0;
    while ((count = file.read(chunk.get(), kChunkSize)) > 0)
        copy.write(chunk.get(), count);
    if (count < 0)
        throw fileFailure(source, "cannot read", file.errorString(), NimbFileRole::Input);
    copy.commit();
    return true;
}

bool renameFile(const QString& source, const QString& target)
{
    const NimbDiskChange change;
    if (!fileExists(source))
        return false;
    replaceFile(source, target);
    return true;
}
