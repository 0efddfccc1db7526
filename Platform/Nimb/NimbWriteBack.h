#pragma once

#include "NimbDescriptor.h"

#include <QString>

#include <functional>

// The write-back: an edit saved to the very file that it read, in the folder that held that file when it was read. A
// save fails and keeps every file when the path no longer leads to that folder, or the name there to that file as it
// was read.
//
// Write-backs and replaces hold the file's lock (flock), so that they take turns. A replace holds it from before its
// checks to after its rename; a write-back from before its reading to its end, and when it replaces its file the lock
// passes to the new file before that takes the name, so that a second save under one write-back keeps others out too.
// A write-back through one of two hard links of a file parts them, as any atomic replace does: the other name keeps
// the old file.

/// Who holds the lock of a file that a write-back or a replace waits for.
enum class NimbLockHolder {
    Edit,            ///< a write-back of this program under the same name
    Replace,         ///< a replace of this program under the same name, by a command that writes a new file there
    EditOfOtherName, ///< one of this program under another name (a hard link) of the file, which it will part from it
    AnotherProgram,  ///< a lock that is not this program's: what its holder does with the file is unknown
};

/// Called once when a write-back or a replace finds the file held, before it waits for the holder.
using NimbLockWait = std::function<void(NimbLockHolder holder)>;

/// An edit written back to the file that it reads, under the very name that it is read by. From its start, before the
/// file is read, to its end, after it is replaced, it holds an exclusive lock on the file, so that a second write-back
/// of it, in another thread or process, waits and then reads the new file. The lock ends with the process however it
/// ends, so none waits for a process that has gone. Meanwhile writeFileDurably() may replace the file under that name,
/// as often as it likes. A missing file, or one that is no regular file, takes no lock: its reading will say what it
/// is. A file system that takes no locks is a failure that gives the system's cause. The files that the process has
/// read stay protected for as long as the process runs (NimbInputFiles.h), not only while the operation that read them
/// lasts: a program that has read a file once saves over it only under a NimbWriteBack of that very name.
class NimbWriteBack
{
public:
    /// `onWait` is called once when the file is held by another, before this one waits for it.
    explicit NimbWriteBack(const QString& path, const NimbLockWait& onWait = {});
    ~NimbWriteBack();
    Q_DISABLE_COPY_MOVE(NimbWriteBack)

private:
    NimbDescriptor m_folder; // the folder that held the file when it was read
    NimbDescriptor m_file;   // locked, or none; once the file is replaced, the new file
};
