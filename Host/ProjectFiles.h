#pragma once

// Whether the files of a command line are of the kinds that the command needs. A wrong one throws under its name.

#include "CommandLine.h"
#include "IQuillDataProvider.h"

/// Before anything is read or written: an input of the command (its files and the options file) that exists must be a
/// regular file, and an output that exists must not be another name for one, unless it is the very path of a project
/// that the command reads, and so an edit written back.
void checkCommandFiles(const Arguments& arguments);

/// A plain project that the module can audit.
QuillProjectOverview checkPlainInput(const Arguments& arguments, const QString& file);
/// The command's first file: an audit project of any module.
QuillProjectOverview checkAuditInput(const Arguments& arguments);
/// The same, of the chosen module.
QuillProjectOverview checkAuditInputOfModule(const Arguments& arguments);

/// The output is a `.tarn6` file or, for an input of generation 5, of that generation.
void checkAuditOutput(const Arguments& arguments);
