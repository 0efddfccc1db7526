/*
 * Locates, loads, tidies and saves the basis model and the document files that lie beside it, all
 * found from the path of a model-file folder. Changes to a loaded model reach the disk through
 * `saveTempModel`, which first drops the rows of unused documents. `deleteTempBasisFile` goes by
 * the model on disk, so it takes account of a change only after that save. The choice to save with
 * or without the basis is separate: it lives in process memory under a mutex of its own.
 */
#include "TarnBasisfileUtils.h"

#include "QuillBidSyncUtils.h"
#include "QuillFileUtils.h"
#include "QuillVelaUtils.h"

#include <QSet>

namespace {

const QString kSettlementBasisFolder = QStringLiteral("BasisFile");
const QString kSettlementBasisModel = QStringLiteral("BasisFile.VELA");

// Holds only the folders that were switched off, so an unknown folder counts as one with its
// basis. The entries are results of `getBasisFilePath`, so a path given with a trailing separator
// and one without it meet in the same entry.
struct FoldersWithoutBasis
{
    std::mutex mutex;
    QSet<QString> paths;
};

FoldersWithoutBasis& foldersWithoutBasis()
{
    static FoldersWithoutBasis folders;
    return folders;
}

VelaTable tableOf(const VelaModel& basis, const QString& name)
{
    // A model without a database gives a null table, which `deleteTempBasisFile` tests for.
    return basis.databaseCount() ? basis.database(0).findTable(name) : VelaTable();
}

} // namespace

QString TarnBasisfileUtils::getBasisFilePath(const QString& velaFilesPath)
{
    return normalizedPath(includeTrailingPathDelimiter(includeTrailingPathDelimiter(velaFilesPath) + c_sSHBasisFile));
}

QString TarnBasisfileUtils::getBasisFileTempModelPath(const QString& velaFilesPath, const QString& modelName)
{
    return getBasisFilePath(velaFilesPath) + modelName;
}

VelaModel TarnBasisfileUtils::getExsitBasisFileModel(const QString& velaFilesPath, const QString& modelName)
{
    return QuillShareVelaUtils::loadIfExists(getBasisFileTempModelPath(velaFilesPath, modelName), kLoadPlain);
}

std::mutex& TarnBasisfileUtils::getBasisFileLocker()
{
    // One mutex for the whole process, so saves into different projects wait for each other too.
    static std::mutex mutex;
    return mutex;
}

VelaTable TarnBasisfileUtils::documentsOf(const VelaModel& basis)
{
    return tableOf(basis, ptnAuditingBasis);
}

VelaTable TarnBasisfileUtils::detailsOf(const VelaModel& basis)
{
    return tableOf(basis, ptnAuditingBasisDetail);
}

void TarnBasisfileUtils::dropUnusedDocuments(const VelaModel& basis)
{
    const VelaTable details = detailsOf(basis);
    for (const VelaRecord& document : documentsOf(basis).records()) {
        // The count is taken anew from the detail rows, whatever `FileCount` held: three details
        // that name a document give 3, and none removes its row.
        if (const int uses = details.findAll(pfnAuditingBasisID, document.id()).count())
            document.setAsInteger(pfnFileCount, uses);
        else
            document.Delete();
    }
}

void TarnBasisfileUtils::saveTempModel(const QString& velaFilesPath, const VelaModel& basis)
{
    dropUnusedDocuments(basis);
    // The mutex is not recursive, so a caller that already holds it must release it before calling
    // this. The pruning above works on the caller's model, not on a copy.
    const std::scoped_lock lock(getBasisFileLocker());
    QuillVelaUtils::saveModelToFile(basis, getBasisFileTempModelPath(velaFilesPath, c_sAuditingBasisFileVela));
}

void TarnBasisfileUtils::deleteTempBasisFile(const QString& velaFilesPath)
{
    const VelaTable documents = documentsOf(getExsitBasisFileModel(velaFilesPath, c_sAuditingBasisFileVela));
    if (!documents)
        return;
    QStringList files;
    findFiles(getBasisFilePath(velaFilesPath), {}, files);
    for (const QString& file : files) {
        const QString name = extractFileName(file);
        // The model lies in the same folder as the documents, so it has to be spared by name. The
        // others are matched by `pfnDescription`, which holds the file name.
        if (name != c_sAuditingBasisFileVela && !documents.locate(pfnDescription, name))
            deleteFile(file);
    }
}

bool TarnBasisfileUtils::getOptionState(const QString& velaFilesPath)
{
    FoldersWithoutBasis& folders = foldersWithoutBasis();
    const std::scoped_lock lock(folders.mutex);
    return !folders.paths.contains(getBasisFilePath(velaFilesPath));
}

void TarnBasisfileUtils::setOption(const QString& velaFilesPath, bool withBasis)
{
    FoldersWithoutBasis& folders = foldersWithoutBasis();
    const std::scoped_lock lock(folders.mutex);
    if (withBasis)
        folders.paths.remove(getBasisFilePath(velaFilesPath));
    else
        folders.paths.insert(getBasisFilePath(velaFilesPath));
}

bool TarnBasisfileUtils::isActionVisible(const QString& velaFilesPath)
{
    return fileExists(getBasisFileTempModelPath(velaFilesPath, c_sAuditingBasisFileVela));
}

void TarnBasisfileUtils::clearBasisField(const VelaTable& table)
{
    if (!table.hasField(pfnAuditingBasis))
        return;
    const int field = table.schema().indexOf(pfnAuditingBasis);
    for (const VelaRecord& row : table.records()) {
        if (!row.isNull(field))
            row.setIsNull(field);
    }
}

void TarnBasisfileUtils::clearBasisUnlessOffered(const QString& velaFilesPath, const VelaModel& unit)
{
    // The model file on disk decides here, not the choice made with `setOption`.
    if (isActionVisible(velaFilesPath))
        return;
    const bool isBill = QuillShareJobInfoUtils::getEstiType(unit) == EstiType::Bill;
    clearBasisField(businessTable(unit, isBill ? ptnFBFXBQItemTitle : ptnFBFXNormItemTitle));
    clearBasisField(businessTable(unit, isBill ? ptnFBFXBQItem : ptnFBFXNormItem));
}

void TarnBasisfileUtils::copyEditorBasis(const QString& workPath, const QString& editorFolder)
{
    const QString source = includeTrailingPathDelimiter(workPath);
    const QString target = includeTrailingPathDelimiter(editorFolder);
    // Here the model lies beside the document folder, not inside it as with the audit basis, so it
    // needs a copy of its own.
    QuillFileUtils::copyDirectory(source + kSettlementBasisFolder, target);
    constexpr bool kOverwrite = true;
    copyFile(source + kSettlementBasisModel, target + kSettlementBasisModel, kOverwrite);
}
