/*
 * Holds the file work on audit project folders: locating the editor folder, filling it from a
 * project, and tidying up before a save.
 */
#include "TarnProjectFolders.h"

#include "TarnBasisfileUtils.h"
#include "TarnSSEditFileUtils.h"
#include "TarnUtils.h"

QString editorFolderOf(const IQuillDataProvider& provider)
{
    return TarnSSEditFileUtils::getSSEditFilePath(provider.getVelaFilesPath());
}

void copyProjectFolder(const QString& source, const QString& target, const QString& beside)
{
    // Paths are joined without adding a separator, so both folders must be passed with a trailing
    // one.
    QuillFileUtils::copyDirectory(source + CVelaFilesFolderName, target);
    QuillFileUtils::copyDirectory(source + beside, target);
    constexpr bool kOverwrite = true;
    copyFile(source + c_sOverViewFileName, target + c_sOverViewFileName, kOverwrite);
}

void tidyAuditFolderForSave(const IQuillDataProvider& provider, const QString& displayPath)
{
    // Only the overview depends on the editor folder; temporary basis files are removed either
    // way.
    if (directoryExists(editorFolderOf(provider)))
        TarnUtils::dealEditSSOverviewINIFile(editorFolderOf(provider) + c_sOverViewFileName, displayPath);
    TarnBasisfileUtils::deleteTempBasisFile(provider.getVelaFilesPath());
}
