#pragma once

#include "QuillFileUtils.h"

/// The folders of the editor copy: the submitted side of an audit project. Each ends with a separator.
class TarnSSEditFileUtils
{
public:
    static QString getSSEditFilePath(const QString& velaFilesPath)
    {
        return includeTrailingPathDelimiter(includeTrailingPathDelimiter(velaFilesPath) + c_sEditorSHFile);
    }

    static QString getSSEditVelaFilesPath(const QString& editorFolder)
    {
        return includeTrailingPathDelimiter(includeTrailingPathDelimiter(editorFolder) + CVelaFilesFolderName);
    }

    /// Both steps at once: where the editor copy of a project keeps its models.
    static QString editorModelsOf(const QString& velaFilesPath)
    {
        return getSSEditVelaFilesPath(getSSEditFilePath(velaFilesPath));
    }
};
