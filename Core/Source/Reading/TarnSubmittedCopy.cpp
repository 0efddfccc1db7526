/*
 * Copies a project's folder to a unique temporary one on construction, and from there into an
 * audit's editor folder.
 */
#include "TarnSubmittedCopy.h"

#include "TarnProjectFolders.h"
#include "TarnUtils.h"

TarnSubmittedCopy::TarnSubmittedCopy(const IQuillDataProvider& submitted, QString beside)
    : m_folder(TarnUtils::getUniqueTarnTempPath()), m_beside(std::move(beside))
{
    copyProjectFolder(submitted.getWorkPath(), m_folder, m_beside);
}

void TarnSubmittedCopy::installIn(const IQuillDataProvider& audit) const
{
    // Cleared first, so no file of an earlier copy stays behind.
    deleteTree(editorFolderOf(audit));
    copyProjectFolder(m_folder, editorFolderOf(audit), m_beside);
}
