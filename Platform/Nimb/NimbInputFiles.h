#pragma once

#include <QByteArray>
#include <QString>

// The files that a process takes from outside, a project, a description or the options, and the rule that protects
// them: from the moment one is read until the process ends, no writeFileDurably() of this process replaces it or
// writes to another name of it (a symbolic or a hard link, or a path through ".." after a link), unless a NimbWriteBack
// of that very name lets it. The protection lasts as long as the process: a program that embeds the library and saves
// over a file that it has read holds a NimbWriteBack of that name while it reads and saves.

/// Reads the file and remembers it as it was opened (its device, inode and birth time). A file in the working folders
/// is only read.
QByteArray readInputFile(const QString& path);

/// Whether two paths name one name in one folder, the folders as the system resolves them: "a/./b" and "a/b" do, a link
/// and the file that it leads to do not. False when either folder is missing.
bool isSameName(const QString& one, const QString& other);

/// Whether an output may stand where it would share an input's file. A write-back may replace its input under the very
/// name that the input is read by; any other command may not.
enum class NimbOutputUse { NewFile, WriteBack };

/// Refuses, as writeFileDurably() does when it replaces `output`, an output that exists and is another name for the
/// file `input` (by a symbolic or a hard link, or through ".." after a link); the very name that `input` is read by
/// only when the write is no write-back. The message says which input, and for a hard link no more than that it is one.
void checkOutputSparesInput(const QString& output, const QString& input, NimbOutputUse use);
