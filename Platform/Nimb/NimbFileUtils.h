#pragma once

#include "NimbException.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <memory>

class NimbTemporaryFile;

// Paths and files. A path reaches the system as it stands: '/' is its only separator, a backslash is a character of a
// name like any other, and links and ".." are the system's to resolve. Only the program's own fixed relative paths,
// written with backslashes, are converted, by withSlashes(), where they are joined to a folder.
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

/// A fixed relative path of the program's own, such as "Model\IndexTpl.VELA", as the system takes it: '/' for each
/// backslash. Never for a name from outside, in which a backslash is part of the name.
QString withSlashes(QString path);

/// The program's own path with "." and ".." taken out as text; a trailing separator stays. Only for paths below the
/// working folders or the installation, which hold no links: a name from outside would lose what its links mean.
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

/// Reads a file that the process takes from outside, a project, a description or the options, and remembers it as it
/// was opened (its device and inode): from then on no writeFileDurably() of this process replaces it or writes to
/// another name of it, unless a NimbWriteBack of that very name lets it. A file in the working folders is only read.
QByteArray readInputFile(const QString& path);

/// An edit written back to the file that it reads, under the very name that it is read by. From its start, before the
/// file is read, to its end, after it is replaced, it holds an exclusive lock on the file, so that a second write-back
/// of it, in another thread or process, waits and then reads the new file. The lock ends with the process however it
/// ends, so none waits for a process that has gone. Meanwhile writeFileDurably() may replace the file under that name.
/// A missing file takes no lock: its reading will say that it is missing.
class NimbWriteBack
{
public:
    /// `onWait` is called once when the file is held by another write-back, before this one waits for it.
    explicit NimbWriteBack(const QString& path, const std::function<void()>& onWait = {});
    ~NimbWriteBack();
    Q_DISABLE_COPY_MOVE(NimbWriteBack)

private:
    int m_descriptor = -1;
};

/// Whether two paths name one name in one folder, the folders as the system resolves them: "a/./b" and "a/b" do, a link
/// and the file that it leads to do not. False when either folder is missing.
bool isSameName(const QString& one, const QString& other);

/// Refuses, as writeFileDurably() does when it replaces `output`, an output that exists and is another name for the
/// file `input` (by a symbolic or a hard link, or through ".." after a link); the very name that `input` is read by
/// only when the write is no write-back. The message says which input, and for a hard link no more than that it is one.
void checkOutputSparesInput(const QString& output, const QString& input, bool isWriteBack);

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

/// As writeFile() for a file that the user keeps: synced before it takes the name, and its folder must exist. A link to
/// a file is written through; the new file is made beside the file that it replaces, under a short temporary name, and
/// keeps that file's permissions. At the moment of replacing, a file that readInputFile() read is refused, as
/// checkOutputSparesInput() says, unless a NimbWriteBack of this very name is under way.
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
