#pragma once

#include <QByteArray>
#include <QString>

// What a durable write keeps of the file that it replaces (NimbDurableWrite.cpp): the new file is to be the user's file
// as it was, with new content.

/// Gives `written`, the new file that is to take the place of the file open as `replaced`, what that file has that its
/// users set: its extended attributes of the user's namespace (user.*), its access control lists, its owner and group,
/// and its permissions less the set-ID bits, which were given to the old content. Security labels are the system's to
/// set. A list that the folder gives to new files is dropped when the old file had none. Throws a NimbWriteFailure of
/// `path` that names what cannot be kept, as when the writer may not give the file its owner; the old file is never
/// touched. All is read from the open file, which the caller has checked, and never by its name again; one open by its
/// place only (O_PATH) is read through the process's own view of it.
void keepAttributesOf(int replaced, int written, const QString& path);
