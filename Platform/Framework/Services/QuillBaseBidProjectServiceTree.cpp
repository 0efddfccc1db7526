// Adding, importing and deleting the nodes of a bid.

#include "QuillBaseBidProjectService.h"

#include "IQuillContextService.h"
#include "JorvContractUtils.h"
#include "QuillBaseJobProjectService.h"
#include "QuillBidNodeUtils.h"
#include "QuillBidSyncUtils.h"
#include "QuillCommandScope.h"
#include "QuillDebugLogUtils.h"
#include "QuillException.h"
#include "QuillInstallPathUtils.h"
#include "QuillVelaUtils.h"

namespace {

/// The figures in which a node holds the sum of its children.
const QStringList kSummedFields = {pfnAmount, pfn_SS_Amount};

/// Invalid for a model that is no audit.
QVariant auditProductOf(const VelaModel& model)
{
    return valueIfPresent(optionsOf(model), pfnAuditingProductType);
}

/// Budgets and estimates have the same units; settlements have their own, and so has an audit of either.
std::pair<bool, bool> kindOf(const VelaModel& model)
{
    return {auditProductOf(model).isValid(), static_cast<bool>(businessTable(model, ptnJS_Option))};
}

void requireDeletable(const VelaRecord& row)
{
    if (row.table().isSelfName(ptnBidNode) && nodeType(row) == NodeType::Project)
        throw QuillException(QStringLiteral("节点 %1 是建设项目本身，不能删除").arg(row.id()));
    // Without these rows the summary would no longer agree with the tree.
    const int summaryType = valueIfPresent(row, pfnSummaryItemType).toInt();
    if (summaryType == SummaryItemType::Node || summaryType == SummaryItemType::Total)
        throw QuillException(QStringLiteral("费用汇总第 %1 行随工程结构生成，不能删除").arg(row.id()));
}

} // namespace

VelaRecord QuillBaseBidProjectService::addBidNode(VelaRecord parent, NodeType type, const QString& name)
{
    requireOpen();
    if (!parent || parent != bidNodes().findByID(parent.id()) || ownsModelFile(nodeType(parent)))
        throw QuillException(QStringLiteral("新节点只能建在建设项目或其单项工程之下"));
    if (type != NodeType::SingleItem && type != NodeType::Unit)
        throw QuillException(QStringLiteral("新节点只能是单项工程或单位工程"));

    VelaRecord node = QuillBidNodeUtils::createNode(type, parent, name);
    syncSummaryRow(node);
    afterTreeChanged();
    return node;
}

VelaRecord QuillBaseBidProjectService::addBuildingEditor(VelaRecord building, IQuillJobDataProvider* prices)
{
    requireBuildingWithoutEditor(building);
    IQuillClassificationConfig* config = getConfigInfo();
    if (!config)
        return {};
    config = config->forPricing(QuillShareJobInfoUtils::getEstiType(getProjModel()));
    IQuillClassificationConfig* templates = config;
    if (const QVariant product = auditProductOf(getProjModel()); product.isValid()) {
        templates = getContextService()
                        ->getRegionConfigs(QuillStrUtils::getEnglishRegion(m_provider->getRegion()))
                        ->getAuditConfig(static_cast<QuillModule>(product.toInt()))
                        ->forPricing(QuillShareJobInfoUtils::getEstiType(getProjModel()));
    }

    VelaRecord node = QuillBidNodeUtils::createEditorNode(NodeType::BuildingEditor, building);
    fillNewNode(node, [&] {
        QuillBidNodeUtils::createEditorModel(templates->getIdentHash(identBuildingEditorTpl, kTemplateFileName), node,
                                             m_provider->createBuildingEditorFile(node.id())->getFilePath());
        QuillBidNodeUtils::storeTemplateIdents(*m_provider, node.id(), *config, identBuildingEditorTpl);
        importPrjDataToIndex(openBuildingEditor(node.id(), prices));
    });
    return node;
}

VelaRecord QuillBaseBidProjectService::importJob(VelaRecord parent, const QString& file)
{
    requireOpen();
    const std::unique_ptr<IQuillJobService> job(openAloneJobService(file, file, {}));
    if (!job)
        throw QuillException(QStringLiteral("%1：文件不存在").arg(file));
    requireFittingJob(job.get());

    const QString name = QuillJobInfoUtils::getJobName(job->getProjectService()->getProjModel());
    VelaRecord node = addBidNode(std::move(parent), NodeType::Unit, name.isEmpty() ? extractFileNameOnly(file) : name);
    fillNewNode(node, [&] { innerDataProvider(job.get(), file, node.id(), kNoSourceNode); });
    return node;
}

void QuillBaseBidProjectService::innerDataProvider(IQuillJobService* job, const QString&, int nodeID, int)
{
    IQuillJobProjectService& unit = *job->getJobProjectService();
    unit.setJobProvider(storeJob(unit, bidNodes().findByID(nodeID), {}).release());
}

bool QuillBaseBidProjectService::importExternalJobData(VelaRecord node, IQuillJobService* job,
                                                       QuillImportOptions options, int)
{
    if (!isEmptyUnitNode(node))
        return false;
    requireFittingJob(job);
    IQuillJobProjectService& unit = *job->getJobProjectService();
    storeJob(unit, node, options);
    afterTreeChanged();
    return true;
}

void QuillBaseBidProjectService::deleteRecords(const QString& tableName, const QList<int>& ids)
{
    const VelaRecordList records = findRecords(tableName, ids);
    std::ranges::for_each(records, requireDeletable);
    if (!bidNodes().isSelfName(tableName))
        return QuillProjectService::deleteRecords(tableName, ids);

    for (const VelaRecord& node : records) {
        if (!node.isDeleted())
            deleteBidNode(node.id());
    }
}

void QuillBaseBidProjectService::deleteBidNode(int nodeID)
{
    const VelaRecord node = findRecords(ptnBidNode, {nodeID}).front();
    requireDeletable(node);

    QuillCommandScope command(this, QStringLiteral("DeleteBidNode"));
    VelaRecordList nodes = node.descendants();
    if (ownsModelFile(nodeType(node)))
        beforeDeleteJob(node);
    else
        beforeDeleteBuilding(nodes, node);
    nodes.push_back(node);

    takeOutOfTotals(node);
    for (const VelaRecord& doomed : nodes)
        getProjModel().batchRemoveRecord(businessTable(getProjModel(), ptnSummary).findAll(pfnBidNodeID, doomed.id()));
    node.Delete();
    command.commit();
    m_commandLog.reset(getProjModel());

    // After the commit: a failure here may leave a file that nothing names, but never a node without its file.
    for (const VelaRecord& gone : nodes) {
        if (ownsModelFile(nodeType(gone)))
            deleteJobItemData(gone.id());
    }
    editIndex([&](const VelaTable& indexNodes) { QuillBidNodeUtils::removeNodes(indexNodes, nodes); });
    afterTreeChanged();
}

void QuillBaseBidProjectService::beforeDeleteBuilding(const VelaRecordList& records, VelaRecord)
{
    for (const VelaRecord& node : records)
        m_jobs.erase(node.id());
}

void QuillBaseBidProjectService::beforeDeleteJob(VelaRecord node)
{
    m_jobs.erase(node.id());
}

void QuillBaseBidProjectService::deleteJobItemData(int nodeID)
{
    m_jobs.erase(nodeID);
    QuillBidResUtils::clearJobResFromBid(getProjModel(), nodeID);
    getBidResourceService()->invalidate();
    m_provider->deleteJobFile(nodeID);
}

void QuillBaseBidProjectService::syncSummaryRow(const VelaRecord& node)
{
    QuillShareBidSyncUtils::syncSummaryTable(node);
}

void QuillBaseBidProjectService::requireBuildingWithoutEditor(const VelaRecord& building) const
{
    requireOpen();
    if (!building || building != bidNodes().findByID(building.id()) || nodeType(building) != NodeType::SingleItem)
        throw QuillException(QStringLiteral("单项工程的编制单位工程只能建在建设项目的单项工程之下"));
    if (QuillBidNodeUtils::findEditorNode(building))
        throw QuillException(QStringLiteral("单项工程 %1 已有编制单位工程").arg(building.id()));
}

void QuillBaseBidProjectService::requireFittingJob(IQuillJobService* job) const
{
    IQuillProjectService* unit = job->getProjectService();
    if (kindOf(unit->getProjModel()) != kindOf(projModel()))
        throw QuillException(QStringLiteral("%1：单位工程与建设项目的类型不同").arg(unit->getLocalFilePath()));
}

bool QuillBaseBidProjectService::isEmptyUnitNode(const VelaRecord& node) const
{
    if (!node || node != bidNodes().findByID(node.id()) || nodeType(node) != NodeType::Unit)
        return false;
    const IQuillJobFileInfo* file = m_provider->findJobFileInfo(node.id());
    return !file || !fileExists(file->getFilePath());
}

void QuillBaseBidProjectService::importPrjDataToIndex(IQuillJobService* job)
{
    const VelaRecord node = job->getJobProjectService()->getBidNodeRecord();
    editIndex([&](const VelaTable& indexNodes) { QuillBidNodeUtils::mirrorBranch(indexNodes, node); });
}

void QuillBaseBidProjectService::afterTreeChanged()
{
    m_commandLog.commit(QStringLiteral("ChangeTree"));
    m_commandLog.reset(getProjModel());
    getFuncDataService()->getFuncBidService()->syncBidNodes(bidNodes());

    // The provider, and a project that imports from this one, know the tree from the folder.
    QuillVelaUtils::saveModelToFile(getProjModel(), modelFile());
    m_provider->closeReadOnlyBidModel();
}

void QuillBaseBidProjectService::fillNewNode(const VelaRecord& node, const std::function<void()>& fill)
{
    try {
        fill();
    } catch (...) {
        try {
            deleteBidNode(node.id());
        } catch (...) {
            QuillDebugLogUtils::getInstance()->log(currentFailureText(), "QuillBaseBidProjectService::fillNewNode");
        }
        throw;
    }
    afterTreeChanged();
}

std::unique_ptr<IQuillJobDataProvider>
QuillBaseBidProjectService::storeJob(IQuillJobProjectService& job, const VelaRecord& node, QuillImportOptions options)
{
    QuillVelaUtils::saveModelToFile(job.getProjModel(), m_provider->createJobFile(node.id())->getFilePath());
    std::unique_ptr<IQuillJobDataProvider> provider = openNodeDataProvider(*m_provider, node.id());
    copyJobIdentification(job, *provider, node.id());

    node.setAsInteger(pfnEstiType, job.getEstiType());
    setIfPresent(node, pfnIsExistsQuillFile, true);
    if (const QVariant contractType = valueIfPresent(optionsOf(job.getProjModel()), pfnJS_HTType);
        contractType.isValid())
        setIfPresent(node, pfnJS_HTType, contractType);

    syncJobToBid(&job, node);
    if (options.addToIndex)
        editIndex([&](const VelaTable& indexNodes) { QuillBidNodeUtils::mirrorBranch(indexNodes, node); });
    if (options.fillReports)
        getFuncDataService()->getFuncReportService()->fillOneBidNodeReport(node);
    return provider;
}

void QuillBaseBidProjectService::takeOutOfTotals(const VelaRecord& node)
{
    VelaRecord top;
    for (const QString& field : kSummedFields) {
        if (node.hasField(field))
            top = QuillBidSyncUtils::rollUpAmount(node, field, 0);
    }
    syncSummaryRow(top);
    JorvContractUtils::takeOutOfContract(node);
}

void QuillBaseBidProjectService::editIndex(const std::function<void(const VelaTable& nodes)>& edit)
{
    IQuillIndexDataProvider* index = m_provider->getIndexDataProvider();
    index->init(getContextService());
    const VelaModel model = index->getIndexModel();
    if (const VelaTable nodes = model.findTable(dbnDB, ptnBidNode)) {
        edit(nodes);
        QuillVelaUtils::saveModelToFile(model, index->getIndexModelFile());
    }
}
