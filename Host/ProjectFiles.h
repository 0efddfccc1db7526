#pragma once

// Whether the files of a command line are of the kinds that the command needs. A wrong one throws under its name.

#include "CommandLine.h"
#include "IQuillDataProvider.h"

/// Before anything is read or written: an input of the command (its files and the options file) that exists must be a
/// regular file, and an output that exists must not be another name for one, unless the command may write back and it
/// is the very name of the project that the command reads.
void checkCommandFiles(const Arguments& arguments);

/// Whether the command edits its project in place: it may, and its output is the very name of the file that it reads.
bool writesBack(const Arguments& arguments);

/// A plain project that the module can audit.
QuillProjectOverview checkPlainInput(const Arguments& arguments, const QString& file);
/// The command's first file: an audit project of any module.
QuillProjectOverview checkAuditInput(const Arguments& arguments);
/// The same, of the chosen module.
QuillProjectOverview checkAuditInputOfModule(const Arguments& arguments);

/// The output is a `.tarn6` file, or the very `.tarn5` file that an edit writes back to. A `.tarn4` is never written
/// back, since its folder is of the old layout.
void checkAuditOutput(const Arguments& arguments);

/// What `pack` writes: a plain project is of the module that its extension names, so a `--module` that names another
/// would not be acted upon. An audit takes its module from `--module`.
void checkPackOutput(const Arguments& arguments);
