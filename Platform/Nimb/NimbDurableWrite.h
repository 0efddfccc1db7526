#pragma once

#include "NimbWriteBack.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The durable write: how a file that the user keeps is replaced. The new content is written beside the file, synced,
// and only then takes the file's name in one step, so that the name holds the old file or the new one, never a part of
// either; then the folder is synced, so that the new name outlasts a power cut. Before it takes the name it is checked
// against the inputs of the process (NimbInputFiles.h), and a write-back against the file that it read. A failure
// before the new file takes the name leaves the old file as it was; either way a failure throws a NimbException that
// names the file and the cause. A replace of a file that exists holds the file's lock (NimbWriteBack.h) from before
// its checks to after its rename, so that replaces and write-backs take turns.

/// Writes a file that the user keeps: synced before it takes the name, and its folder synced after; the folder must
/// exist. A link to a file is written through; the new file is made beside the file that it replaces, in the folder
/// that the path leads to as the write begins, and keeps the owner, group, mode and attributes of the file that
/// it checked. A file that did not exist takes its name at once, and never in the place of one that another
/// process makes there meanwhile; one that replaces another has a short temporary name (kTemporaryPrefix and six
/// letters or digits) for the moment between the two steps that the system needs, which is left behind only when the
/// process is killed just then, or where the system has no unnamed files, while it is written; one that cannot be
/// removed after a failure is named in the message. An existing file is locked, so that the replace waits for a
/// write-back of it; a write-back of this process lets it through. A file that readInputFile() read is refused, as
/// checkOutputSparesInput() says, unless a NimbWriteBack of this very name is under way; that one is written in the
/// folder that held its file when it was read, and only while its file stands there as it was read. After the rename
/// only a failure to sync the folder can come, which says that the file was written, and throws.
void writeFileDurably(const QString& path, const QByteArray& content);

/// Called once each time writeFileDurably() finds the file that it replaces held, before it waits; none by default.
/// Set it before the first write.
void setReplaceWaitNotice(const std::function<void(const QString& path, NimbLockHolder holder)>& notice);
