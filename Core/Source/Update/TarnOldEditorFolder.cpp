#include "TarnOldEditorFolder.h"

#include "QuillException.h"
#include "TarnProjectFolders.h"

TarnOldEditorFolder::TarnOldEditorFolder(const IQuillDataProvider& project)
    : m_path(project.getWorkPath() + c_sEditorSHFile), m_successor(editorFolderOf(project))
{}

void TarnOldEditorFolder::installUpgradedCopy(const IQuillDataProvider* upgraded) const
{
    if (!upgraded)
        throw QuillException(QStringLiteral("无法读取 %1 中的送审数据").arg(c_sEditorSHFile));
    QuillFileUtils::copyDirectory(upgraded->getVelaFilesPath(), m_successor);
    // The overview names the region, by whose templates the copy is judged from now on.
    constexpr bool kOverwrite = true;
    copyFile(upgraded->getWorkPath() + c_sOverViewFileName, m_successor + c_sOverViewFileName, kOverwrite);
}
