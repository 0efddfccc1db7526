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
    QuillFileUtils::copyDirectory(source + CVelaFilesFolderName, target);
    QuillFileUtils::copyDirectory(source + beside, target);
    constexpr bool kOverwrite = true;
    copyFile(source + c_sOverViewFileName, target + c_sOverViewFileName, kOverwrite);
}

TarnSubmittedCopy::TarnSubmittedCopy(const IQuillDataProvider& submitted, QString beside)
    : m_folder(TarnUtils::getUniqueTarnTempPath()), m_beside(std::move(beside))
{
    copyProjectFolder(submitted.getWorkPath(), m_folder, m_beside);
}

void TarnSubmittedCopy::installIn(const IQuillDataProvider& audit) const
{
    deleteTree(editorFolderOf(audit));
    copyProjectFolder(m_folder, editorFolderOf(audit), m_beside);
}

void tidyAuditFolderForSave(const IQuillDataProvider& provider, const QString& displayPath)
{
    if (directoryExists(editorFolderOf(provider)))
        TarnUtils::dealEditSSOverviewINIFile(editorFolderOf(provider) + c_sOverViewFileName, displayPath);
    TarnBasisfileUtils::deleteTempBasisFile(provider.getVelaFilesPath());
}
