#pragma once

#include "IQuillDataProvider.h"

/// The editor folder of a generation-4 project, which lies beside the model files instead of among them. It is the
/// only copy of what was submitted, so it is never edited, and removed only when its successor stands.
class TarnOldEditorFolder
{
public:
    explicit TarnOldEditorFolder(const IQuillDataProvider& project);

    const QString& path() const { return m_path; }
    bool exists() const { return directoryExists(m_path); }

    /// Makes the project that a plain reader has read from this folder the editor copy. Null, which is what a failed
    /// read leaves, is a QuillException.
    void installUpgradedCopy(const IQuillDataProvider* upgraded) const;
    void remove() const { QuillFileUtils::removeDirectory(m_path); }

private:
    QString m_path;
    QString m_successor;
};
