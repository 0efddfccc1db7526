/*
 * Carries the basis documents that a job's unit uses into the basis of a bid project. The uses are
 * picked from the job's model; for each, the document's file is copied and a use by the target
 * node is added to the bid's model. A copy may get a new name, and the model must record that one.
 * The model is saved once at the end, so a refused name leaves the bid's model file as it was.
 */
#include "TarnImportJobBasisfile.h"

#include "NimbFileUtils.h"
#include "QuillException.h"
#include "TarnBasisfileUtils.h"

namespace {

/// A document's name comes from a project file and goes into a path.
void requirePlainName(const QString& name)
{
    // `a/b.pdf` is refused because it differs from its file name part. The dot names may equal
    // theirs, so they are tested separately.
    if (name.isEmpty() || name != extractFileName(name) || name == QLatin1String("..") || name == QLatin1String("."))
        throw QuillException(QStringLiteral("“%1”不是有效的依据文件名称").arg(name));
}

VelaModel emptyBasisLike(const VelaModel& basis)
{
    // Works on a clone because the caller still reads the rows of `basis` after this.
    VelaModel empty = basis.clone();
    TarnBasisfileUtils::detailsOf(empty).clear();
    TarnBasisfileUtils::documentsOf(empty).clear();
    return empty;
}

/// Returns the name that the file has in `folder`.
QString copyDocument(const QString& file, const QString& folder)
{
    const QByteArray content = readFile(file);
    const auto isTaken = [&](const QString& name) {
        // A file of the same name and content is not in the way: both uses then share it. The
        // model's own name is taken because the model lies in this folder.
        return name == c_sAuditingBasisFileVela || (fileExists(folder + name) && readFile(folder + name) != content);
    };
    QString name = extractFileName(file);
    // If `plan.pdf` is taken, `plan (2).pdf` is tried, then `plan (3).pdf`. Each try starts from
    // the original name, so the numbers do not pile up.
    for (int number = 2; isTaken(name); ++number)
        name =
            QStringLiteral("%1 (%2)%3").arg(extractFileNameOnly(file), QString::number(number), extractFileExt(file));
    writeFile(folder + name, content);
    return name;
}

void addUse(const VelaModel& basis, const QString& name, int nodeID)
{
    const VelaTable documents = TarnBasisfileUtils::documentsOf(basis);
    VelaRecord document = documents.locate(pfnDescription, name);
    if (!document) {
        document = documents.newRecord();
        document.setAsString(pfnDescription, name);
        documents.append(document);
    }
    const VelaRecord detail = TarnBasisfileUtils::detailsOf(basis).newRecord();
    // The id is that of the row in the target model, not the one the document has in the source.
    detail.setAsInteger(pfnAuditingBasisID, document.id());
    detail.setAsInteger(pfnBidNodeID, nodeID);
    detail.table().append(detail);
}

} // namespace

void TarnImportJobBasisfile::execImportJobBasisfile(const QString& bidFolder, const QString& jobFolder,
                                                    IQuillJobService* job, const VelaRecord& node, int sourceNodeID)
{
    const VelaModel source = TarnBasisfileUtils::getExsitBasisFileModel(jobFolder, c_sAuditingBasisFileVela);
    if (sourceNodeID == IQuillBidProjectService::kNoSourceNode)
        sourceNodeID = job->getJobProjectService()->getID();
    const VelaTable details = TarnBasisfileUtils::detailsOf(source);
    // A source node that is still negative here takes the uses of all units.
    const VelaRecordList uses = sourceNodeID < 0 ? details.records() : details.findAll(pfnBidNodeID, sourceNodeID);
    // Leaves before the target is loaded, so a job without uses does not give the bid a basis
    // model.
    if (uses.empty())
        return;

    VelaModel target = TarnBasisfileUtils::getExsitBasisFileModel(bidFolder, c_sAuditingBasisFileVela);
    if (!target)
        target = emptyBasisLike(source);
    for (const VelaRecord& use : uses) {
        const VelaRecord document = use.masterRecord(pfnAuditingBasisID);
        if (!document)
            continue;
        QString name = document.asString(pfnDescription);
        requirePlainName(name);
        // Without a file the use is still recorded, under the name that the source gives.
        if (const QString file = TarnBasisfileUtils::getBasisFilePath(jobFolder) + name; fileExists(file))
            name = copyDocument(file, TarnBasisfileUtils::getBasisFilePath(bidFolder));
        addUse(target, name, node.id());
    }
    TarnBasisfileUtils::saveTempModel(bidFolder, target);
}
