#include "QuillBaseBidProjectService.h"

#include "IQuillContextService.h"
#include "IQuillProjectReader.h"
#include "IQuillProjectWriter.h"
#include "IQuillServiceFacade.h"
#include "NimbListEntryScope.h"
#include "QuillBidNodeUtils.h"
#include "QuillBidSyncUtils.h"
#include "QuillException.h"
#include "QuillInstallPathUtils.h"

namespace {

/// The row of the function data's `Desktop` table that names the unit opened last.
const QString kCurrentJob = QStringLiteral("CurrentJob");

/// The options that hold for a whole project.
const QStringList kProjectWideOptions = {pfnRegion};

void rememberCurrentJob(const VelaTable& desktop, int nodeID)
{
    if (!desktop)
        return;
    VelaRecord row = desktop.locate(pfnName, kCurrentJob);
    if (!row) {
        row = desktop.newRecord();
        row.setAsString(pfnName, kCurrentJob);
        desktop.append(row);
    }
    row.setAsInteger(pfnContent, nodeID);
}

} // namespace

QuillBaseBidProjectService::QuillBaseBidProjectService(IQuillServiceFacade* facade, IQuillContextService* context,
                                                       IQuillService* bidService,
                                                       INimbBizServiveRegionPluginFacade* regionFacade)
    : QuillProjectService(facade, context, regionFacade), m_bidService(bidService)
{}

void QuillBaseBidProjectService::open(QuillProviderPtr<IQuillBidDataProvider> provider, VelaModel bid,
                                      VelaModel funcData, const QString& localFilePath, bool isNewProject)
{
    m_provider = std::move(provider);
    getFuncDataService()->setFuncDataModel(std::move(funcData));
    openModel(std::move(bid), localFilePath, isNewProject);
    m_bidInfo = QuillBidInfo(getProjModel());
    m_trigger.reset(createBidServiceTrigger());
    m_trigger->attachTriggers();
}

void QuillBaseBidProjectService::close()
{
    m_jobs.clear();
    m_trigger.reset();
    m_resourceService.reset();
    QuillProjectService::close();
}

void QuillBaseBidProjectService::save(const QString& path)
{
    requireSavable();
    for (const auto& [nodeID, job] : m_jobs)
        saveJob(*job->getJobProjectService());
    removeEditLog();
    refreshPreviewFile();
    const std::unique_ptr<IQuillBidProjectWriter> writer(getServiceFacade()->createBidProjectWriter());
    writer->writeBidProject(path, m_provider.get(), getProjModel(), getConfigModel(),
                            getFuncDataService()->getFuncDataModel(), m_provider->getPassWord(), {});
}

IQuillBidResourceService* QuillBaseBidProjectService::getBidResourceService()
{
    return ensureResourceService<QuillBidResourceService>();
}

void QuillBaseBidProjectService::syncQuillModelToBid(const QuillSyncJobResToBidParam& param, const QString&,
                                                     const QString&, IQuillBidProjectService* bid,
                                                     IQuillBidResourceService*)
{
    QuillBidSyncUtils::syncJobAmountToBid(param.node, param.unit);
    QuillBidSyncUtils::syncCostIndex(param.unit, param.node);
    QuillBidResUtils::syncJobResourceToBid(bid->getProjModel(), param.unit, param.node.id(),
                                           [this](const VelaRecord& resource) { return isResourceLeftOut(resource); });
}

void QuillBaseBidProjectService::syncJobToBid(IQuillJobProjectService* job, const VelaRecord& node)
{
    runFollowingJob([&] { syncQuillModelToBid({node, job->getProjModel()}, {}, {}, this, getBidResourceService()); });
}

void QuillBaseBidProjectService::runFollowingJob(const std::function<void()>& edit)
{
    m_commandLog.runUnlogged(edit);
    m_provider->setDataChanged(true);
    getBidResourceService()->invalidate();
}

void QuillBaseBidProjectService::syncBidOptionsToJob(IQuillJobService* job)
{
    const VelaPropTable options = optionsOf(job->getProjectService()->getProjModel());
    for (const QString& field : kProjectWideOptions) {
        if (const QVariant value = valueIfPresent(optionsOf(getProjModel()), field); value.isValid())
            setIfPresent(options, field, value);
    }
}

IQuillJobService* QuillBaseBidProjectService::openJob(int nodeID)
{
    IQuillJobService* job = openNodeService(nodeID);
    if (job)
        rememberCurrentJob(businessTable(getFuncDataService()->getFuncDataModel(), ptnDesktop), nodeID);
    return job;
}

IQuillJobService* QuillBaseBidProjectService::findJobService(int nodeID)
{
    const auto open = m_jobs.find(nodeID);
    return open == m_jobs.end() ? nullptr : open->second.get();
}

void QuillBaseBidProjectService::closeJob(int nodeID)
{
    if (IQuillJobService* job = findJobService(nodeID)) {
        saveJob(*job->getJobProjectService());
        m_jobs.erase(nodeID);
    }
}

VelaRecord QuillBaseBidProjectService::getCurrentJobNode()
{
    return getCurrentItemJobBidNode(bidNodes());
}

IQuillClassificationConfig* QuillBaseBidProjectService::getConfigInfo()
{
    if (!m_provider)
        return nullptr;
    IQuillRegionConfigs* configs =
        getContextService()->getRegionConfigs(QuillStrUtils::getEnglishRegion(m_provider->getRegion()));
    return configs ? configs->getPlainConfig(QuillProjectOverview::read(m_provider->getWorkPath()).module) : nullptr;
}

IQuillJobService* QuillBaseBidProjectService::newJobServiceObj()
{
    return getServiceFacade()->createJobService({}, nullptr);
}

QuillBidServiceTrigger* QuillBaseBidProjectService::createBidServiceTrigger()
{
    return new QuillBidServiceTrigger(this);
}

VelaRecord QuillBaseBidProjectService::getCurrentItemJobBidNode(VelaTable nodes)
{
    const VelaTable desktop = businessTable(getFuncDataService()->getFuncDataModel(), ptnDesktop);
    const VelaRecord row = desktop.locate(pfnName, kCurrentJob);
    return row ? nodes.findByID(row.asInteger(pfnContent)) : VelaRecord();
}

IQuillJobService* QuillBaseBidProjectService::openAloneJobService(const QString& file, const QString& localFilePath,
                                                                  const QuillAloneJobOptions& options)
{
    if (!fileExists(file))
        return nullptr;

    const std::unique_ptr<IQuillJobProjectReader> reader(getServiceFacade()->createJobProjectReader());
    reader->setOnQueryPassword([this](const QString&) { return m_provider->getPassWord(); });
    std::unique_ptr<IQuillJobDataProvider> provider;
    QString error;
    reader->read(file, error, {.keepBackup = true, .forEditing = true, .upgrade = options.upgrade}, {},
                 outPointer(provider));
    if (!provider)
        throw QuillException(error);

    std::unique_ptr<IQuillJobService> job(newJobServiceObj());
    IQuillJobProjectService& unit = *job->getJobProjectService();
    if (options.shareBidData)
        shareBidData(unit);
    else
        unit.getFuncDataService()->setFuncDataModel(reader->getFuncDataModel());
    if (options.funcData)
        unit.getFuncDataService()->setFuncDataModel(options.funcData);
    if (options.config)
        unit.setConfigModel(options.config);

    openAsGuest(*job, std::move(provider), reader->getJobModel(), localFilePath);
    return job.release();
}

IQuillJobService* QuillBaseBidProjectService::openBidEditor()
{
    const VelaRecord node = findNode(bidNodes(), NodeType::BidEditor);
    return node ? openNodeService(node.id()) : nullptr;
}

IQuillJobService* QuillBaseBidProjectService::openBuildingEditor(int nodeID, IQuillJobDataProvider* prices)
{
    IQuillJobService* job = openNodeService(nodeID);
    if (job && prices) {
        const QString key = job->getJobProjectService()->getJobInfo()->getInfoPricesKey();
        IQuillInfoPricesProvider* source = prices->getInfoPricesProvider();
        m_provider->getInfoPricesProvider()->setInfoPrices(
            nodeID, key, source->getInfoPricesModel(IQuillJobDataProvider::kStandAlone, key),
            source->getInfoPricesText(IQuillJobDataProvider::kStandAlone, key));
    }
    return job;
}

void QuillBaseBidProjectService::saveJob(IQuillJobProjectService& job)
{
    job.saveModel();
    // It may hold edits that were made outside any command.
    syncJobToBid(&job, job.getBidNodeRecord());
}

void QuillBaseBidProjectService::refreshPreviewFile()
{
    if (fileExists(m_provider->getWorkPath() + c_sPreviewFileName))
        dynamic_cast<IQuillBidService&>(*m_bidService)
            .getBidServiceContainer()
            ->getBidPreviewService()
            ->doSavePreview();
}

IQuillJobService* QuillBaseBidProjectService::openNodeService(int nodeID)
{
    if (IQuillJobService* open = findJobService(nodeID))
        return open;
    const VelaRecord node = bidNodes().findByID(nodeID);
    auto provider = node ? openNodeDataProvider(*m_provider, nodeID) : nullptr;
    if (!provider || !fileExists(provider->getJobVelaFile()))
        return nullptr;

    std::unique_ptr<IQuillJobService> job(getServiceFacade()->createJobService(node, m_bidService));
    shareBidData(*job->getJobProjectService());
    openAsGuest(*job, std::move(provider), {}, getLocalFilePath());
    IQuillJobService* opened = (m_jobs[nodeID] = std::move(job)).get();
    if (nodeType(node) == NodeType::BuildingEditor && !m_creatingEditor)
        QuillBidNodeUtils::syncSummaryToEditorModel(node.masterRecord(pfnPID), this);
    return opened;
}

void QuillBaseBidProjectService::openAsGuest(IQuillJobService& job, std::unique_ptr<IQuillJobDataProvider> provider,
                                             VelaModel unit, const QString& localFilePath)
{
    IQuillJobProjectService* project = job.getJobProjectService();
    QuillAfterServiceOpenModelPlugin takeBidOptions(this);
    const NimbListEntryScope listed(project->getAfterOpenModelPlugins(), &takeBidOptions);
    takeBidOptions.setJobService(&job);
    project->setCommentService(getCommentService());
    job.open(provider.release(), std::move(unit), localFilePath, {});
}

void QuillBaseBidProjectService::shareBidData(IQuillJobProjectService& job)
{
    job.getFuncDataService()->setFuncDataModel(getFuncDataService()->getFuncDataModel());
    job.setConfigModel(getConfigModel());
}
