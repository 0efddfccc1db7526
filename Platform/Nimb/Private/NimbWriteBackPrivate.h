#pragma once

#include "NimbDescriptor.h"
#include "NimbException.h"
#include "NimbFileIdentity.h"
#include "NimbWriteBack.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What the durable write (NimbDurableWrite.cpp) and the reading of inputs (NimbInputFiles.cpp) ask of the write-backs
// under way and of the files' locks.

/// Whose lock a lockedFile() takes, which decides what it does when it cannot.
enum class NimbLockUse {
    WriteBack, ///< waits for every other holder, this process's too; a file system without locks is a failure
    Replace,   ///< lets this process's write-backs through, and goes on without a lock where the system keeps none
};

/// Opens the regular file that `name` in `folder` is, never following a link, and locks it, waiting for its holder and
/// telling `onWait` once. As a holder may replace the file meanwhile, the lock counts only once the name still leads to
/// the locked file. None when there is nothing to lock: a missing file, one that is no regular file, or one that cannot
/// be opened (its reading or replacing will say why), and for a replace, one that a write-back of this process holds or
/// a file system without locks.
NimbDescriptor lockedFile(int folder, const QByteArray& name, const QString& path, NimbLockUse use,
                          const std::optional<NimbNameIdentity>& markedName, const NimbLockWait& onWait);

/// Marks the lock of `descriptor` as this program's, held through `name` for `use`, so that a waiter can tell whom it
/// waits for. Set before the flock is taken.
void markHeld(int descriptor, const std::optional<NimbNameIdentity>& name, NimbLockUse use);

/// A failure to lock `path`, for the system's reason `error`.
NimbException lockFailure(const QString& path, int error, NimbFileRole role);

/// Whether a write-back of this process holds the file, under any name.
bool isHeldByWriteBack(const NimbFileIdentity& file);

/// What a write-back of an output holds, as the durable write sees it: descriptors of its own of the file and of the
/// folder that held it when it was read, and what the write-back knows of the file.
struct NimbHeldFile
{
    int key = -1; ///< the write-back's own descriptor of the file
    NimbDescriptor file;
    NimbDescriptor folder;
    NimbFileIdentity identity;
    NimbFileIdentity folderIdentity;
    QByteArray name; ///< of the file in that folder
    std::optional<NimbFileStamp> stamp;
    std::optional<QByteArray> digest; ///< of the bytes last read of it, or written
    bool readDiffers = false;         ///< two reads of it gave different bytes
};

/// The write-back under way that `output` is the name of: the very text that it began with, or a spelling of the same
/// name, as that was when it began or as both lead now. None for any other output. Looking at the folder may throw.
std::optional<NimbHeldFile> writeBackOf(const QString& output);

/// Refuses a write-back whose file is no longer there, under its name in its folder, as it was read: one moved away or
/// removed, one that another file has taken the place of, or one written into since (by its stamp, and with
/// `compareBytes` by its bytes too, which a write at the same size within the same tick of the clock leaves unseen).
void checkHeldFileStands(const NimbHeldFile& held, const QString& output, bool compareBytes);

/// The write-back's file has been `change`d ("replaced", "changed") by another program since it was read.
NimbException changedMeanwhile(const QString& output, const char* change);
/// The refusal of a write-back whose output no longer leads to the folder that held the file when it was read.
NimbException folderMovedFailure(const QString& output);

/// Refuses to replace `name` in `folder`, which `output` leads to, when it is or leads to a file that the process read
/// or edits, unless `writeBack`, the write-back that the output belongs to, holds that very file.
void checkReplacedSparesInputs(int folder, const QByteArray& name, const QString& output,
                               const NimbHeldFile* writeBack);

/// Called by readInputFile() with what it read of `path`, open as `descriptor`: a write-back that holds the file
/// remembers the digest of the bytes.
void noteWriteBackRead(int descriptor, const QString& path, const QByteArray& content);

/// The digest that a write-back keeps of bytes that it has read or written.
QByteArray contentDigest(const QByteArray& content);

/// From now on the write-back edits the file that it has just written, `written`, open as `descriptor` and locked, as
/// it stands now, holding `digest`: the write-back's own descriptor becomes one of that file, and the old file's lock
/// goes with the old one. Called after the rename, it fails in nothing: a stamp that cannot be taken is left out.
void heldFileReplaced(const NimbHeldFile& held, int descriptor, const NimbFileIdentity& written,
                      const QByteArray& digest) noexcept;
