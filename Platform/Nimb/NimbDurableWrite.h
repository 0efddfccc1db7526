#pragma once

#include "NimbDescriptor.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The durable write: how a file that the user keeps is replaced. The new content is written beside the file, synced,
// and only then takes the file's name in one step, so that the name holds the old file or the new one, never a part of
// either. Before it takes the name it is checked against the inputs of the process (NimbInputFiles.h), and a
// write-back against the file that it read. A failure leaves the old file as it was and throws a NimbException that
// names the file and the cause.

/// An edit written back to the file that it reads, under the very name that it is read by. From its start, before the
/// file is read, to its end, after it is replaced, it holds an exclusive lock on the file, so that a second write-back
/// of it, in another thread or process, waits and then reads the new file. The lock ends with the process however it
/// ends, so none waits for a process that has gone. Meanwhile writeFileDurably() may replace the file under that name.
/// A missing file takes no lock: its reading will say that it is missing. The files that the process has read stay
/// protected for as long as the process runs (NimbInputFiles.h), not only while the operation that read them lasts: a
/// program that has read a file once saves over it only under a NimbWriteBack of that very name.
class NimbWriteBack
{
public:
    /// `onWait` is called once when the file is held by another write-back, before this one waits for it.
    explicit NimbWriteBack(const QString& path, const std::function<void()>& onWait = {});
    ~NimbWriteBack();
    Q_DISABLE_COPY_MOVE(NimbWriteBack)

private:
    NimbDescriptor m_file; // locked, or none for a missing file
};

/// Writes a file that the user keeps: synced before it takes the name, and its folder must exist. A link to a file is
/// written through; the new file is made beside the file that it replaces, under a short temporary name, and keeps
/// that file's permissions. At the moment of replacing, a file that readInputFile() read is refused, as
/// checkOutputSparesInput() says, unless a NimbWriteBack of this very name is under way.
void writeFileDurably(const QString& path, const QByteArray& content);
