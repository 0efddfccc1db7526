#pragma once

#include "NimbDescriptor.h"
#include "NimbException.h"
#include "NimbWriteFailure.h"

#include <QString>

#include <cerrno>

// What the parts of the file layer share: the failures that they throw and the way they read and write bytes. The lock
// that every change to the disk holds is in NimbDiskChange.h.

/// The system's reason `error` in words.
QString systemCause(int error);

/// The path made absolute as text, as the system takes it: the current folder is one without links or "..".
QString absoluteText(const QString& path);

/// What a file outside the working folder is to this process.
NimbFileRole roleOf(const QString& path, NimbFileRole outside);

/// A failure to read a file, or with `outside` NimbFileRole::Output to change one.
NimbException fileFailure(const QString& path, const char* action, const QString& cause, NimbFileRole outside,
                          int error = 0);

/// A refusal to change `path` for `cause`, a reason of the program's own rather than the system's.
NimbException outputRefusal(const QString& path, const QString& cause, int error = 0);

/// The system's reason `error` for a failure to write or make `path`.
NimbWriteFailure writeFailure(const QString& path, int error = errno,
                              const QString& action = QStringLiteral("cannot write"));

/// TMPDIR cannot hold the working folder, for `cause`.
NimbException temporaryFolderFailure(const QString& path, const QString& cause, int error);

/// Writes all the bytes to the descriptor; Qt's own writes lose the system's reason for a failure.
void writeAll(int descriptor, const QString& path, const char* data, qint64 size);

/// Opens a regular file to read, following links, and hands its descriptor to the caller, whose owner closes it. It
/// never waits: a pipe, a device or a folder, reached by any link, is refused unread as "it is not a regular file",
/// judged by the descriptor rather than by the name, which another program may point elsewhere meanwhile. The
/// descriptor does not wait either (O_NONBLOCK), so that a file that the system calls regular but whose reads would
/// wait is refused by readAll(). A failure names the file as NimbFileRole::Input.
NimbDescriptor openToRead(const QString& path);

/// Reads the descriptor to its end; Qt loses the system's reason for a failure, so files are read by hand. A read that
/// would wait fails as "it cannot be read at once".
QByteArray readAll(int descriptor, const QString& path);

/// Files that the program makes beside their targets, while they are written, are named so and six letters or
/// digits: short, so that a target with a name of the longest length may still be replaced.
inline constexpr char kTemporaryPrefix[] = ".tarn-";
