#pragma once

#include "NimbDurableWrite.h"
#include "NimbException.h"
#include "NimbInputFiles.h"
#include "NimbPaths.h"
#include "NimbRemoval.h"
#include "NimbSignals.h"
#include "NimbWorkingFolders.h"
#include "NimbWriteBack.h"
#include "NimbWriteFailure.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

class NimbTemporaryFile;

// Files of the working folders and the installation: what exists, what a folder holds, and files read and written
// whole or piece by piece, without waiting for the disk. The file layer's other parts have headers of their own, all
// included here: path text (NimbPaths.h), the inputs and their protection (NimbInputFiles.h), the durable write of a
// file that the user keeps (NimbDurableWrite.h), the write-back and its lock (NimbWriteBack.h), the working folders
// (NimbWorkingFolders.h), removal without following links (NimbRemoval.h) and the signals that end the process
// (NimbSignals.h).
// Whatever fails to read, write or remove throws a NimbException that names the file and the cause.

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

/// False, with nothing done, when the source is missing, or when the target exists and `overwrite` is off. The copy
/// goes piece by piece, so that a large file is never held whole.
bool copyFile(const QString& source, const QString& target, bool overwrite);

/// False, with nothing done, when the source is missing. An existing target is replaced.
bool renameFile(const QString& source, const QString& target);
