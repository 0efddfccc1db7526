#include "QuillJobDataProvider.h"

#include "NimbZipFile.h"
#include "QuillConfigKeys.h"
#include "QuillException.h"

QuillJobDataProvider::QuillJobDataProvider(const QString& path, bool ownFolder, int jobID)
    : QuillBaseDataProvider(jobID == kStandAlone ? c_sSNTemplate : QString::number(jobID),
                            ownFolder ? QString() : path),
      m_jobID(jobID), m_jobVelaName(jobID == kStandAlone ? CJobFileName : CQuillFileName.arg(jobID))
{}

bool QuillJobDataProvider::loadFromFile(const QString& file)
{
    unpack(file, kStandAloneUnit);
    return fileExists(getJobVelaFile());
}

void QuillJobDataProvider::saveToFile(const QString& file, const QString&, bool isBackup)
{
    if (m_jobID != kStandAlone)
        throw QuillException(file + QStringLiteral(": a unit of a construction project is saved with its project"));
    prepareToPack(file, kStandAloneUnit);
    NimbZipFile package;
    package.addFolder(getWorkPath());
    filterPackedFiles(&package);
    savePackage(package, file, isBackup);
}

QString QuillJobDataProvider::getJobVelaFile() const
{
    return getVelaFilesPath() + m_jobVelaName;
}

QString QuillJobDataProvider::getFuncDataHash() const
{
    return getIdentValue(QuillConfigKey::FuncDataHash);
}

void QuillJobDataProvider::setFuncDataHash(const QString& hash)
{
    setIdentValue(QuillConfigKey::FuncDataHash, hash);
}

std::unique_ptr<IQuillJobDataProvider> openNodeDataProvider(IQuillBidDataProvider& bid, int nodeID)
{
    const IQuillJobFileInfo* file = bid.findJobFileInfo(nodeID);
    if (!file)
        return nullptr;
    auto unit = std::make_unique<QuillJobDataProvider>(bid.getWorkPath(), QuillJobDataProvider::kGivenFolder, nodeID);
    unit->setJobVelaName(extractFileName(file->getFilePath()));
    unit->setConfigIni(bid.getBidConfigIni());
    unit->setInfoPricesProvider(bid.getInfoPricesProvider());
    unit->setRegion(bid.getRegion());
    return unit;
}
