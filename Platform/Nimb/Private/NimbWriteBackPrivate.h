#pragma once

#include "NimbDescriptor.h"
#include "NimbException.h"
#include "NimbFileIdentity.h"
#include "NimbWriteBack.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What the durable write (NimbDurableWrite.cpp) asks of the write-backs under way and of the files' locks.

/// Whose lock a lockedFile() takes, which decides what it does when it cannot.
enum class NimbLockUse {
    WriteBack, ///< waits for every other holder, this process's too; a file system without locks is a failure
    Replace,   ///< lets this process's write-backs through, and goes on without a lock where the system keeps none
};

/// Opens the regular file that `name` in `folder` is, following links only for a write-back, and locks it, waiting for
/// its holder and telling `onWait` once. As a holder may replace the file meanwhile, the lock counts only once the name
/// still leads to the locked file. None when there is nothing to lock: a missing file, one that is no regular file, or
/// one that cannot be opened (its reading or replacing will say why), and for a replace, one that a write-back of this
/// process holds or a file system without locks.
NimbDescriptor lockedFile(int folder, const QByteArray& name, const QString& path, NimbLockUse use,
                          const std::optional<NimbNameIdentity>& markedName, const NimbLockWait& onWait);

/// Marks the lock of `descriptor` as this program's, held through `name`, so that a waiter can tell whom it waits for.
void markHeld(int descriptor, const std::optional<NimbNameIdentity>& name);

/// A failure to lock `path`, for the system's reason `error`.
NimbException lockFailure(const QString& path, int error, NimbFileRole role);

/// A write-back of `path`, open as `descriptor` and locked, is under way: writeFileDurably() may replace that file
/// under that very name, as long as it is the file that the write-back holds, unchanged since this call. The descriptor
/// is its key until endWriteBack().
void beginWriteBack(int descriptor, const QString& path, const NimbFileIdentity& file);
void endWriteBack(int descriptor);
/// Whether a write-back of this process holds the file, under any name.
bool isHeldByWriteBack(const NimbFileIdentity& file);

/// Refuses to replace `name` in `folder`, which `output` leads to, when it is or leads to a file that the process read
/// or edits, unless a write-back of that file under the name `output` is under way; and a write-back's file that
/// another program has put in its place, or written into, since it was read.
void checkReplacedSparesInputs(int folder, const QByteArray& name, const QString& output);

/// From now on a write-back of `output` edits the file that it has just written there, open as `descriptor` and
/// locked, as it stands now: the write-back's own descriptor becomes one of that file, and the old file's lock goes
/// with the old one.
void heldFileReplaced(const QString& output, int descriptor);
