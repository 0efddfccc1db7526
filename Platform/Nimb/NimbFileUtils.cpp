#include "NimbFileUtils.h"

#include "NimbException.h"

#include <QDir>
#include <QDirIterator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <unistd.h>

#include <atomic>
#include <filesystem>

namespace {

NimbException failure(const QString& path, const char* action, const QString& cause)
{
    return NimbException(QStringLiteral("%1: %2: %3").arg(path, QString::fromUtf8(action), cause));
}

std::filesystem::path nativePath(const QString& path)
{
    return QFile::encodeName(normalizedPath(path)).toStdString();
}

void throwOnError(const std::error_code& error, const QString& path, const char* action)
{
    if (error)
        throw failure(path, action, QString::fromLocal8Bit(error.message().c_str()));
}

// QFile::rename cannot replace a file, and falls back to copying.
void replaceFile(const QString& source, const QString& target)
{
    std::error_code error;
    std::filesystem::rename(nativePath(source), nativePath(target), error);
    throwOnError(error, target, "cannot write");
}

QString withSlashes(QString path)
{
    return path.replace(u'\\', u'/');
}

} // namespace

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
    if (path.isEmpty())
        return;
    std::error_code error;
    std::filesystem::create_directories(nativePath(path), error);
    throwOnError(error, path, "cannot create the folder");
}

QByteArray readFile(const QString& path)
{
    QFile file(normalizedPath(path));
    if (!file.open(QIODevice::ReadOnly))
        throw failure(path, "cannot read", file.errorString());
    QByteArray content = file.readAll();
    if (file.error() != QFile::NoError)
        throw failure(path, "cannot read", file.errorString());
    return content;
}

void writeFile(const QString& path, const QByteArray& content)
{
    const QString target = normalizedPath(path);
    forceDirectories(extractFilePath(target));
    QTemporaryFile file(QFileInfo(target).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!file.open() || file.write(content) != content.size() || !file.flush())
        throw failure(path, "cannot write", file.errorString());
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    replaceFile(file.fileName(), target);
    file.setAutoRemove(false);
}

NimbFileWriter::NimbFileWriter(const QString& path) : m_path(normalizedPath(path))
{
    forceDirectories(extractFilePath(m_path));
    m_file = std::make_unique<QTemporaryFile>(QFileInfo(m_path).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!m_file->open())
        throw failure(path, "cannot write", m_file->errorString());
}

NimbFileWriter::~NimbFileWriter() = default;

void NimbFileWriter::write(const char* data, qint64 size)
{
    if (m_file->write(data, size) != size)
        throw failure(m_path, "cannot write", m_file->errorString());
}

void NimbFileWriter::commit()
{
    if (!m_file->flush())
        throw failure(m_path, "cannot write", m_file->errorString());
    m_file->setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    replaceFile(m_file->fileName(), m_path);
    m_file->setAutoRemove(false);
}

void appendToFile(const QString& path, const QByteArray& content)
{
    QFile file(normalizedPath(path));
    if (!file.open(QIODevice::Append) || file.write(content) != content.size() || !file.flush())
        throw failure(path, "cannot write", file.errorString());
}

void writeFileDurably(const QString& path, const QByteArray& content)
{
    // Renaming over a device, a pipe or a folder would put a file in its place; a link to a file is written through.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(nativePath(path), error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw failure(path, "cannot write", QStringLiteral("it is not a regular file"));
    QSaveFile file(normalizedPath(path));
    // commit() flushes and syncs too, but overlooks a failure of either.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush())
        throw failure(path, "cannot write", file.errorString());
    if (::fsync(file.handle()) != 0)
        throwOnError(std::error_code(errno, std::generic_category()), path, "cannot write");
    if (!file.commit())
        throw failure(path, "cannot write", file.errorString());
}

bool copyFile(const QString& source, const QString& target, bool overwrite)
{
    if (!fileExists(source) || (!overwrite && fileExists(target)))
        return false;
    QFile file(normalizedPath(source));
    if (!file.open(QIODevice::ReadOnly))
        throw failure(source, "cannot read", file.errorString());
    NimbFileWriter copy(target);
    constexpr qint64 kChunkSize = 1 << 16;
    const std::unique_ptr<char[]> chunk(new char[kChunkSize]);
    qint64 count = 0;
    while ((count = file.read(chunk.get(), kChunkSize)) > 0)
        copy.write(chunk.get(), count);
    if (count < 0)
        throw failure(source, "cannot read", file.errorString());
    copy.commit();
    return true;
}

bool renameFile(const QString& source, const QString& target)
{
    if (!fileExists(source))
        return false;
    replaceFile(source, target);
    return true;
}

void deleteFile(const QString& path)
{
    if (!fileExists(path))
        return;
    std::error_code error;
    std::filesystem::remove(nativePath(path), error);
    throwOnError(error, path, "cannot remove");
}

void deleteTree(const QString& path)
{
    if (!directoryExists(path))
        return;
    std::error_code error;
    std::filesystem::remove_all(nativePath(path), error);
    throwOnError(error, path, "cannot remove");
}

QString makeWorkingFolder()
{
    static const QTemporaryDir root(QDir::tempPath() + QStringLiteral("/tarn-XXXXXX"));
    static std::atomic<int> next = 0;
    if (!root.isValid())
        throw failure(QDir::tempPath(), "cannot create the working folder", root.errorString());
    QString folder = root.filePath(QString::number(++next)) + u'/';
    forceDirectories(folder);
    return folder;
}
