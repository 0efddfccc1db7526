#pragma once

#include "NimbException.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

class NimbTemporaryFile;

// Paths and files. A backslash in a path is a separator, never part of a name, and results are written with '/'.
// Whatever fails to read, write or remove throws a NimbException that names the file and the cause.

/// A file or a folder could not be written or made, for the system's reason `cause()`. In the working folder its role
/// is NimbFileRole::WorkingFolder, elsewhere NimbFileRole::Output.
class NimbWriteFailure : public NimbException
{
public:
    NimbWriteFailure(const QString& path, const QString& cause, NimbFileRole role = NimbFileRole::Output, int error = 0,
                     const QString& action = QStringLiteral("cannot write"))
        : NimbException(
              path + QStringLiteral(": ") + action + QStringLiteral(": ") + cause,
              NimbFileFault{.role = role, .file = path, .entry = {}, .cause = cause, .error = error, .writing = true})
    {}

    const QString& path() const { return file(); }
};

/// The path with '/' for every separator and "." and ".." resolved; a trailing separator stays.
/// Hand this, not the raw path, to any Qt file class.
QString normalizedPath(const QString& path);

QString includeTrailingPathDelimiter(const QString& path);

/// The folder part, with its trailing separator.
QString extractFilePath(const QString& path);
QString extractFileName(const QString& path);
/// The file name without its extension.
QString extractFileNameOnly(const QString& path);
/// The extension with its dot, or nothing.
QString extractFileExt(const QString& path);

bool fileExists(const QString& path);
bool directoryExists(const QString& path);
/// 0 for a missing file.
qint64 fileSize(const QString& path);

/// Appends the paths of the files directly in `folder` that match `mask` (all when it is empty), sorted by name.
void findFiles(const QString& folder, const QString& mask, QStringList& found);
/// The paths of all files below `folder`, sorted.
QStringList findFilesRecursively(const QString& folder);

void forceDirectories(const QString& path);

QByteArray readFile(const QString& path);

/// Creates the missing folders and replaces the file in one step: after a failure it is as it was.
/// It does not wait for the disk, which suits the working folder.
void writeFile(const QString& path, const QByteArray& content);

/// Writes a file piece by piece beside its place, creating the missing folders, and puts it there on commit(). One that
/// goes unfinished leaves nothing behind. As writeFile(), it does not wait for the disk.
class NimbFileWriter
{
public:
    explicit NimbFileWriter(const QString& path);
    ~NimbFileWriter();
    Q_DISABLE_COPY_MOVE(NimbFileWriter)

    void write(const char* data, qint64 size);
    void commit();

private:
    QString m_path;
    std::unique_ptr<NimbTemporaryFile> m_file;
};

/// Creates the file when it is missing; its folder must exist.
void appendToFile(const QString& path, const QByteArray& content);

/// As writeFile() for a file that the user keeps: synced before it takes the name, and its folder must exist.
void writeFileDurably(const QString& path, const QByteArray& content);

/// False, with nothing done, when the source is missing, or when the target exists and `overwrite` is off. The copy
/// goes piece by piece, so that a large file is never held whole.
bool copyFile(const QString& source, const QString& target, bool overwrite);

/// False, with nothing done, when the source is missing. An existing target is replaced.
bool renameFile(const QString& source, const QString& target);

/// A missing file or folder is no failure. A link is removed, never followed, even with a trailing separator; a folder
/// is left to deleteTree(). What cannot go is named once all that can go has gone.
void deleteFile(const QString& path);
void deleteTree(const QString& path);

/// Where the working folders lie: TMPDIR as an absolute path, or /tmp when it is not set. A TMPDIR that is missing or
/// no folder is a failure of NimbFileRole::TemporaryFolder.
QString temporaryFolder();

/// A new empty folder, with a trailing separator. All lie under one folder (mode 0700) in TMPDIR that goes when the
/// process ends; the first call removes those that this program made there for processes which no longer run, and
/// nothing else. A TMPDIR that is not a folder is a failure that names it. Safe from any thread.
QString makeWorkingFolder();

/// Makes SIGTERM, SIGINT and SIGHUP remove the working folders and end the process with 128 + the signal. To be called
/// before any thread starts, since the signals are then taken by a thread of their own.
void removeWorkingFoldersOnSignals();
