#include "TarnOldEditorFolder.h"

#include "QuillException.h"
#include "TarnProjectFolders.h"

TarnOldEditorFolder::TarnOldEditorFolder(const IQuillDataProvider& project)
    : m_path(project.getWorkPath() + c_sEditorSHFile), m_successor(editorFolderOf(project))
{}

void TarnOldEditorFolder::installUpgradedCopy(const IQuillDataProvider* upgraded) const
{
    if (!upgraded)
        throw QuillException(QStringLiteral("the submitted side in %1 cannot be read").arg(c_sEditorSHFile));
    QuillFileUtils::copyDirectory(upgraded->getVelaFilesPath(), m_successor);
    // The overview names the region, by whose templates the copy is judged from now on.
    copyFile(upgraded->getWorkPath() + c_sOverViewFileName, m_successor + c_sOverViewFileName, true);
}
