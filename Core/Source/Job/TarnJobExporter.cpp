/*
 * Adds the submitted side and the audit basis to the folder of a unit that is saved out. Both
 * start as directory copies. If the job has a bid node, the copies are then cut down to it: other
 * units' models, configuration sections and basis details are removed. What remains is renumbered
 * or renamed to suit a stand-alone unit. Without a node, the submitted side is copied whole.
 */
#include "TarnJobExporter.h"

#include "IQuillDataProvider.h"
#include "QuillException.h"
#include "QuillFuncDataService.h"
#include "QuillVelaUtils.h"
#include "TarnBasisfileUtils.h"
#include "TarnSSEditFileUtils.h"

// Everything needed later is taken from the job and the target here, so the exporter keeps no
// reference to either.
TarnJobExporter::TarnJobExporter(IQuillJobProjectService& job, IQuillJobDataProvider& target)
    : m_node(job.getBidNodeRecord()), m_sourceModels(job.getJobProvider()->getVelaFilesPath()),
      m_targetModels(target.getVelaFilesPath()), m_targetModelName(target.getJobVelaName())
{}

void TarnJobExporter::addAuditFiles() const
{
    copySSEditFilesForJob();
    copyAuditingBasisForJob();
}

void TarnJobExporter::copySSEditFilesForJob() const
{
    const QString source = TarnSSEditFileUtils::getSSEditFilePath(m_sourceModels);
    const QString target = TarnSSEditFileUtils::getSSEditFilePath(m_targetModels);
    const QVariant partnerID = valueIfPresent(m_node, pfn_SS_BidNodeID);
    // In the submitted side the unit's model file is named after the partner node's ID, not after
    // the ID of the unit's own node.
    const QString unitName = CQuillFileName.arg(partnerID.toInt());
    // Cleared before the test below, so an early return leaves no older submitted side in the
    // target.
    deleteTree(target);

    // Asked of the source, so that a copy that went wrong cannot pass for a unit without a submitted side.
    const QString sourceModels = TarnSSEditFileUtils::getSSEditVelaFilesPath(source);
    if (m_node && (!partnerID.isValid() || !fileExists(sourceModels + unitName)))
        return;

    QuillFileUtils::copyDirectory(sourceModels, target);
    constexpr bool kOverwrite = true;
    // The overview is marked stand-alone only if there was one to copy.
    if (copyFile(source + c_sOverViewFileName, target + c_sOverViewFileName, kOverwrite)) {
        QuillProjectOverview overview = QuillProjectOverview::read(target);
        overview.isStandAlone = true;
        overview.write(target);
    }
    if (m_node)
        cloneFuncDataForJob(TarnSSEditFileUtils::getSSEditVelaFilesPath(target) + unitName, partnerID.toInt());
}

void TarnJobExporter::cloneFuncDataForJob(const QString& unitFile, int partnerID) const
{
    const QString folder = extractFilePath(unitFile);
    // Has to run while the unit's file still has its old name, because the list of files to keep
    // goes by that name. The rename comes last for the same reason.
    deleteOtherModelFilesForJob(folder, unitFile);
    reduceConfigIniForJob(folder, partnerID);

    // The function data is optional. If present, it is replaced in place by a clone made for the
    // partner's ID alone.
    const QString funcDataFile = folder + CFuncDataFileName;
    if (const VelaModel funcData = QuillShareVelaUtils::loadIfExists(funcDataFile, kLoadPlain))
        QuillVelaUtils::saveModelToFile(QuillCloneFuncDataProvider::execute(funcData, {partnerID}), funcDataFile);

    if (!renameFile(unitFile, folder + m_targetModelName))
        throw QuillException(QStringLiteral("%1：无法复制送审数据").arg(extractFileName(unitFile)));
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): fixed signature
void TarnJobExporter::deleteOtherModelFilesForJob(const QString& folder, const QString& unitFile)
{
    // Names are compared without regard to case, so a file that differs from the list only in case
    // is kept.
    const QStringList kept = {extractFileName(unitFile), CFuncDataFileName, CConfigFileName};
    QStringList files;
    findFiles(folder, QStringLiteral("*.VELA"), files);
    for (const QString& file : files) {
        if (!kept.contains(extractFileName(file), Qt::CaseInsensitive))
            deleteFile(file);
    }
}

void TarnJobExporter::reduceConfigIniForJob(const QString& folder, int partnerID)
{
    if (!fileExists(folder + CConfigIniName))
        return;
    QuillIniFile ini(folder + CConfigIniName);
    const QuillIniFileUpdateLocker lock(&ini);
    // Read before the erasing, which removes this section too. For partner 12, the entries of
    // section "12" are held in memory, every section is erased, and the entries are written back
    // under c_sSNTemplate.
    const QList<QuillIniFile::Entry> values = ini.readSectionValues(QString::number(partnerID));
    // First, since the bid's own section has the name that the unit's is about to get.
    for (const QString& section : ini.readSections())
        ini.eraseSection(section);
    for (const auto& [key, value] : values)
        ini.writeString(c_sSNTemplate, key, value);
}

void TarnJobExporter::copyAuditingBasisForJob() const
{
    if (!TarnBasisfileUtils::getOptionState(m_sourceModels))
        return TarnBasisfileUtils::setOption(m_sourceModels, TarnBasisfileUtils::kWithBasis);

    QuillFileUtils::copyDirectory(TarnBasisfileUtils::getBasisFilePath(m_sourceModels), m_targetModels);
    const VelaModel basis = TarnBasisfileUtils::getExsitBasisFileModel(m_targetModels, c_sAuditingBasisFileVela);
    // A basis folder without this model needs no renumbering, so the copied files stay as they
    // are.
    if (!basis)
        return;
    // Details of other nodes are dropped and the rest are moved to the stand-alone ID. For node 7,
    // details with node IDs 7, 7 and 9 become two details with kStandAlone. Without a node, all
    // are kept and moved.
    for (const VelaRecord& detail : TarnBasisfileUtils::detailsOf(basis).records()) {
        if (m_node && detail.value(pfnBidNodeID) != m_node.id())
            detail.Delete();
        else
            detail.setAsInteger(pfnBidNodeID, IQuillJobDataProvider::kStandAlone);
    }
    TarnBasisfileUtils::saveTempModel(m_targetModels, basis);
    TarnBasisfileUtils::deleteTempBasisFile(m_targetModels);
}
