#pragma once

#include "NimbException.h"
#include "NimbWriteFailure.h"

#include <QString>

#include <cerrno>
#include <functional>

// What the parts of the file layer share: the failures that they throw, the way they write bytes, and the lock that
// every change to the disk holds.

/// The system's reason `error` in words.
QString systemCause(int error);

/// The path made absolute as text, as the system takes it: the current folder is one without links or "..".
QString absoluteText(const QString& path);

/// Whether the path lies in this process's working folders (NimbWorkingFolders.cpp), which hold no links, so that the
/// text alone says where it leads.
bool liesInWorkingFolder(const QString& path);

/// Removes this process's working folders for good (NimbWorkingFolders.cpp); no working folder is made after this.
/// Called with the disk's lock held whole, or where no other change can run.
void removeAllWorkingFolders() noexcept;

/// What a file outside the working folder is to this process.
NimbFileRole roleOf(const QString& path, NimbFileRole outside);

/// A failure to read a file, or with `outside` NimbFileRole::Output to change one.
NimbException fileFailure(const QString& path, const char* action, const QString& cause, NimbFileRole outside,
                          int error = 0);

/// The system's reason `error` for a failure to write or make `path`.
NimbWriteFailure writeFailure(const QString& path, int error = errno,
                              const QString& action = QStringLiteral("cannot write"));

/// TMPDIR cannot hold the working folder, for `cause`.
NimbException temporaryFolderFailure(const QString& path, const QString& cause, int error);

/// Writes all the bytes to the descriptor; Qt's own writes lose the system's reason for a failure.
void writeAll(int descriptor, const QString& path, const char* data, qint64 size);

/// Opens a regular file to read, following links, and hands its descriptor to the caller. It never waits: a pipe, a
/// device or a folder, reached by any link, is refused unread as "it is not a regular file", judged by the descriptor
/// rather than by the name, which another program may point elsewhere meanwhile. A failure names the file as
/// NimbFileRole::Input.
int openToRead(const QString& path);

/// Reads the descriptor to its end; Qt loses the system's reason for a failure, so files are read by hand.
QByteArray readAll(int descriptor, const QString& path);

/// Files that the program makes beside their targets, while they are written, are named so and six letters or
/// digits: short, so that a target with a name of the longest length may still be replaced.
inline constexpr char kTemporaryPrefix[] = ".tarn-";

/// Called by a durable write right before its new file takes its name, with the disk's lock held. Once a signal is
/// ending the process (NimbSignals.cpp), `discard` removes the new file, and the thread gives up the disk's lock and
/// waits for the end: it does not return then, and the file that the name holds stays as it was.
void discardIfEnding(const std::function<void()>& discard);

/// Called by a durable write right after its new file took the name of `path`, before it gives up the disk's lock: a
/// signal that ends the process from now on says that the file was written.
void reportWrittenOnSignal(const QString& path);

/// Every change to the disk holds this lock shared, in every thread, for as long as it lasts; nested changes hold it
/// once. A signal that ends the process (NimbSignals.cpp) takes it whole before it removes the working folders, so
/// that no change is half done and none comes after: a change that begins once the process is ending waits for its end.
class NimbDiskChange
{
public:
    NimbDiskChange();
    ~NimbDiskChange();
    Q_DISABLE_COPY_MOVE(NimbDiskChange)
};
