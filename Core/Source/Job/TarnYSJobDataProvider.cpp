/*
 * Hooks the audit's housekeeping into the framework's save: the project folder is tidied before
 * the save, and the basis file is filtered out of the package while its option is off.
 */
#include "TarnYSJobDataProvider.h"

#include "NimbZipFile.h"
#include "TarnBasisfileUtils.h"
#include "TarnProjectFolders.h"

void TarnYSJobDataProvider::saveToFile(const QString& file, const QString& displayPath, bool isBackup)
{
    tidyAuditFolderForSave(*this, displayPath);
    QuillJobDataProvider::saveToFile(file, displayPath, isBackup);
}

void TarnYSJobDataProvider::filterPackedFiles(NimbZipFile* package)
{
    if (!TarnBasisfileUtils::getOptionState(getVelaFilesPath())) {
        // Counts down, so that a deletion does not shift the items still to be looked at.
        for (int index = package->count() - 1; index >= 0; --index) {
            if (package->itemName(index).contains(c_sSHBasisFile))
                package->deleteItem(index);
        }
    }
    TarnBasisfileUtils::setOption(getVelaFilesPath(), TarnBasisfileUtils::kWithBasis);
}
