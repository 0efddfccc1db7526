#pragma once

#include "IQuillDataProvider.h"

/// With a trailing separator.
QString editorFolderOf(const IQuillDataProvider& provider);

/// Copies the model files, the overview and the folder `beside` them (the index, or a unit's quantities) from one
/// project folder into another. Whatever is missing is skipped.
void copyProjectFolder(const QString& source, const QString& target, const QString& beside);

/// What the providers of audit bids and units do before their folder is packed.
void tidyAuditFolderForSave(const IQuillDataProvider& provider, const QString& displayPath);
