#pragma once

#include "NimbDescriptor.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The durable write: how a file that the user keeps is replaced. The new content is written beside the file, synced,
// and only then takes the file's name in one step, so that the name holds the old file or the new one, never a part of
// either; then the folder is synced, so that the new name outlasts a power cut. Before it takes the name it is checked
// against the inputs of the process (NimbInputFiles.h), and a write-back against the file that it read. A failure
// before the new file takes the name leaves the old file as it was; either way a failure throws a NimbException that
// names the file and the cause.
//
// Write-backs and replaces hold the file's lock (flock), so that they take turns. A replace holds it from before its
// checks to after its rename; a write-back from before its reading to its end, and when it replaces its file the lock
// passes to the new file before that takes the name, so that a second save under one write-back keeps others out too.
// A write-back through one of two hard links of a file parts them, as any atomic replace does: the other name keeps
// the old file.

/// Who holds the lock of a file that a write-back or a replace waits for.
enum class NimbLockHolder {
    Edit,            ///< a write-back or a replace of this program under the same name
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
    NimbDescriptor m_file; // locked, or none; once the file is replaced, the new file
};

/// Writes a file that the user keeps: synced before it takes the name, and its folder synced after; the folder must
/// exist. A link to a file is written through; the new file is made beside the file that it replaces and keeps that
/// file's permissions. A file that did not exist takes its name at once; one that replaces another has a short
/// temporary name (kTemporaryPrefix and six letters or digits) for the moment between the two steps that the system
/// needs, which is left behind only when the process is killed just then. An existing file is locked, so that the
/// replace waits for a write-back of it; a write-back of this process lets it through. At the moment of replacing, a
/// file that readInputFile() read is refused, as checkOutputSparesInput() says, unless a NimbWriteBack of this very
/// name is under way. After the rename a failure to sync the folder says that the file was written, and throws.
void writeFileDurably(const QString& path, const QByteArray& content);

/// Called once each time writeFileDurably() finds the file that it replaces held, before it waits; none by default.
/// Set it before the first write.
void setReplaceWaitNotice(const std::function<void(const QString& path, NimbLockHolder holder)>& notice);
