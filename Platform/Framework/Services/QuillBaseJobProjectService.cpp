#include "QuillBaseJobProjectService.h"

#include "IQuillProjectWriter.h"
#include "IQuillServiceFacade.h"
#include "QuillBidSyncUtils.h"
#include "QuillJobDataProvider.h"
#include "QuillVelaUtils.h"

QuillBaseJobProjectService::QuillBaseJobProjectService(IQuillServiceFacade* facade, IQuillContextService* context,
                                                       IQuillProjectService* owner,
                                                       INimbBizServiveRegionPluginFacade* regionFacade, VelaRecord node)
    : QuillProjectService(facade, context, regionFacade), m_owner(owner), m_node(std::move(node))
{}

void QuillBaseJobProjectService::open(QuillProviderPtr<IQuillJobDataProvider> provider, VelaModel unit,
                                      const QString& localFilePath, bool isNewProject)
{
    m_provider = std::move(provider);
    openModel(std::move(unit), localFilePath, isNewProject);
}

void QuillBaseJobProjectService::save(const QString& path)
{
    requireSavable();
    if (m_owner)
        return m_owner->save(path);
    removeEditLog();
    write(path, *m_provider, getProjModel(), getFuncDataService()->getFuncDataModel());
}

void QuillBaseJobProjectService::saveModel()
{
    requireSavable();
    QuillVelaUtils::saveModelToFile(getProjModel(), modelFile());
    removeEditLog();
}

IQuillBidProjectService* QuillBaseJobProjectService::getBidProjectService()
{
    return dynamic_cast<IQuillBidProjectService*>(m_owner);
}

int QuillBaseJobProjectService::getID()
{
    return m_node ? m_node.id() : IQuillJobDataProvider::kStandAlone;
}

void QuillBaseJobProjectService::setJobProvider(IQuillJobDataProvider* provider)
{
    m_provider = {provider, {}};
}

int QuillBaseJobProjectService::getEstiType()
{
    return QuillShareJobInfoUtils::getEstiType(getProjModel());
}

void QuillBaseJobProjectService::writeAsJob(const QString& path, bool keepPassword, VelaModel model,
                                            const std::function<void(IQuillJobDataProvider&)>& addFiles)
{
    requireSavable();
    QuillJobDataProvider target({}, QuillJobDataProvider::kOwnFolder, IQuillJobDataProvider::kStandAlone);
    target.setPassWord(keepPassword ? getPassWord() : QString());

    QuillProjectOverview overview = QuillProjectOverview::read(m_provider->getWorkPath());
    overview.isStandAlone = true;
    overview.write(target.getWorkPath());

    IQuillFuncDataService* funcDataService = getFuncDataService();
    const VelaModel funcData =
        m_owner ? funcDataService->getCloneSingleJobFuncDataModel(getID()) : funcDataService->getFuncDataModel();

    QuillIniFileUpdateLocker iniLock(target.getConfigIni());
    copyJobIdentification(*this, target, IQuillJobDataProvider::kStandAlone);
    target.setRegion(m_provider->getRegion());
    addFiles(target);
    iniLock.updateFile();
    write(path, target, model ? model : getProjModel(), funcData);
}

QString QuillBaseJobProjectService::getPassWord()
{
    IQuillBidProjectService* bid = getBidProjectService();
    return bid ? bid->getBidDataProvider()->getPassWord() : m_provider->getPassWord();
}

QString QuillBaseJobProjectService::getInfoPricesKey() const
{
    return valueIfPresent(optionsOf(projModel()), pfnNormDBSeriesID).toString();
}

int QuillBaseJobProjectService::getVATMode() const
{
    return valueIfPresent(optionsOf(projModel()), pfnVATMode).toInt();
}

void QuillBaseJobProjectService::write(const QString& path, IQuillJobDataProvider& provider, const VelaModel& unit,
                                       const VelaModel& funcData)
{
    const std::unique_ptr<IQuillJobProjectWriter> writer(getServiceFacade()->createJobProjectWriter());
    writer->writeJobProject(path, &provider, unit, getConfigModel(), funcData, provider.getPassWord(), {});
}

void copyJobIdentification(IQuillJobProjectService& job, IQuillJobDataProvider& target, int targetID)
{
    IQuillJobDataProvider& source = *job.getJobProvider();
    target.setClassificationID(source.getClassificationID());
    target.setTemplateHash(source.getTemplateHash());
    target.setTemplateHashIdent(source.getTemplateHashIdent());
    target.setFuncDataHash(source.getFuncDataHash());
    if (const QString auditHash = source.getIdentValue(c_sINTarnHash); !auditHash.isEmpty())
        target.setIdentValue(c_sINTarnHash, auditHash);

    const QString key = job.getJobInfo()->getInfoPricesKey();
    IQuillInfoPricesProvider* prices = source.getInfoPricesProvider();
    target.getInfoPricesProvider()->setInfoPrices(targetID, key, prices->getInfoPricesModel(job.getID(), key),
                                                  prices->getInfoPricesText(job.getID(), key));
}
