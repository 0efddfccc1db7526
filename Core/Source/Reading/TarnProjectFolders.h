#pragma once

#include "IQuillDataProvider.h"

/// With a trailing separator.
QString editorFolderOf(const IQuillDataProvider& provider);

/// Copies the model files, the overview and the folder `beside` them (the index, or a unit's quantities) from one
/// project folder into another. Whatever is missing is skipped.
void copyProjectFolder(const QString& source, const QString& target, const QString& beside);

/// A copy of a submitted project's folder, kept in a temporary folder until it becomes an audit's editor copy.
class TarnSubmittedCopy
{
public:
    TarnSubmittedCopy(const IQuillDataProvider& submitted, QString beside);

    /// With a trailing separator.
    const QString& folder() const { return m_folder; }
    /// Replaces whatever editor copy the project had.
    void installIn(const IQuillDataProvider& audit) const;

private:
    QString m_folder;
    QString m_beside;
};

/// What the providers of audit bids and units do before their folder is packed.
void tidyAuditFolderForSave(const IQuillDataProvider& provider, const QString& displayPath);
