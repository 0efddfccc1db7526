#include "TarnBidModelBuilder.h"

#include "IQuillDataProvider.h"
#include "ITarnContextService.h"
#include "ITarnNewJobService.h"
#include "QuillBidSyncUtils.h"
#include "QuillVelaUtils.h"
#include "TarnBidSyncUtils.h"
#include "TarnJSBidSyncUtils.h"
#include "TarnJobModelBuilder.h"
#include "TarnModelBuilder.h"
#include "TarnReportUtils.h"
#include "TarnTransitionThreadManager.h"
#include "TarnUpdateDataCopyExecutor.h"
#include "TarnUtils.h"
#include "VelaScopes.h"

VelaModel TarnBidModelBuilder::buildModel(bool copySS)
{
    copyBidModelData(copySS);
    buildJobModels();
    m_model.fetchCommand();
    return m_model;
}

void TarnBidModelBuilder::copyBidModelData(bool copySS)
{
    const QStringList excluded = prepareCopy(copySS);
    {
        const VelaModeScope bulk(m_model, VelaMode::Bulk);
        copyApprovedSide(excluded);
        if (copySS)
            copySSData(m_model, m_in.source);
    }
    finishCopy();
}

QStringList TarnBidModelBuilder::prepareCopy(bool copySS)
{
    m_model = loadTemplateModel();
    QStringList excluded;
    const VelaTable resources = businessTable(m_model, ptnResource);
    if (copySS && needCollectResCorrelations() && resources)
        QuillResourceUtils::collectCorrelations(resources, excluded);
    excluded += TarnUpdateDataCopyExecutor::notOfApprovedSide(copySS);
    if (m_in.hookHost)
        m_in.hookHost->onBeforeCopyBidModel(m_model, m_in.source, m_in.product);
    return excluded;
}

void TarnBidModelBuilder::copyApprovedSide(const QStringList& excluded)
{
    constexpr double kCopyWeight = 20;

    showCopyProgress(CopyStage::Begun);
    execUpdateDataCopyExecutor(m_in.source, m_model, excluded, m_in.progressForm, kCopyWeight,
                               TarnUpdateDataCopyExecutor::kAuditStepProgress);
    showCopyProgress(CopyStage::ApprovedCopied);
    afterCopySDData();
}

void TarnBidModelBuilder::finishCopy()
{
    showCopyProgress(CopyStage::SubmittedCopied);
    if (m_in.hookHost)
        m_in.hookHost->onAfterCopyBidModel(m_model, m_in.source, m_in.product);
}

VelaModel TarnBidModelBuilder::loadTemplateModel() const
{
    const auto* config = TarnUtils::getBidClassificationConfig(m_in.source, m_in.context, m_in.product, m_in.provider);
    const QString path = config ? config->getIdentHash(identBidFile, kTemplateFileName) : QString();
    constexpr bool kForEditing = true;
    return loadAuditTemplate(path, QStringLiteral("建设项目（“%1”）").arg(identBidFile), kForEditing);
}

void TarnBidModelBuilder::showCopyProgress(CopyStage stage) const
{
    // Where the bar stands at each stage: an audit form's, and a plain form's, which shows the copy alone.
    constexpr int kCopyBegun = 25;
    constexpr int kApprovedCopied = 45;
    constexpr int kPlainApprovedCopied = 70;
    constexpr int kPlainSubmittedCopied = 100;

    IQuillProgressForm* plainForm = dynamic_cast<ITarnProgressForm*>(m_in.progressForm) ? nullptr : m_in.progressForm;
    const QString halfWay = QStringLiteral("项目拷贝审定完成，开始项目拷贝送审");
    switch (stage) {
    case CopyStage::Begun:
        setStepProgress(QStringLiteral("正在拷贝标段审定送审"), kCopyBegun);
        if (plainForm)
            plainForm->beginProgress(QStringLiteral("项目开始拷贝审定"));
        break;
    case CopyStage::ApprovedCopied:
        setStepProgress(halfWay, kApprovedCopied);
        if (plainForm)
            plainForm->updateProgress(halfWay, kPlainApprovedCopied);
        break;
    case CopyStage::SubmittedCopied:
        setStepProgress(QStringLiteral("项目拷贝送审完成，开始处理单位工程"), kUnitsProgressFrom);
        if (plainForm) {
            plainForm->updateProgress(QStringLiteral("项目拷贝送审完成"), kPlainSubmittedCopied);
            plainForm->endProgress();
        }
        break;
    }
}

void TarnBidModelBuilder::setStepProgress(const QString& text, int percentage) const
{
    if (auto* form = dynamic_cast<ITarnProgressForm*>(m_in.progressForm))
        form->setStepProgress(text, percentage);
}

void TarnBidModelBuilder::afterCopySDData()
{
    TarnUtils::clearFuncDataReportInfo(m_in.funcData);
    setIfPresent(optionsOf(m_model), pfnShowMacroBuildingNameInJobName, false);
    setIfPresent(optionsOf(m_model, ptnBidOption), pfnOwnerLocked, false);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): fixed signature
void TarnBidModelBuilder::copySSData(const VelaModel& model, const VelaModel& source)
{
    TarnUtils::setProjTransData(m_in.transData, m_in.product, model, m_in.transText);
    VelaModel sourceHandle = source;
    execAuditModelBuilderEX(model, sourceHandle, m_in.context);
    setIfPresent(optionsOf(model, ptnBidOption), pfnBidStruLocked, false);
    clearUnitSSFloorArea(model);
}

void TarnBidModelBuilder::clearUnitSSFloorArea(const VelaModel& model)
{
    for (const VelaRecord& node : businessTable(model, ptnBidNode).records()) {
        if (nodeType(node) == NodeType::Unit)
            setIfPresent(node, pfn_SS__FloorArea, {});
    }
}

void TarnBidModelBuilder::buildJobModels()
{
    TarnReportUtils::resetReportFolders(m_in.funcData);
    TarnTransitionThreadManager manager(this, m_in.progressForm);
    for (const VelaRecord& node : businessTable(m_model, ptnBidNode).records()) {
        TarnReportUtils::forgetReports(findFuncDataNode(node));
        if (ownsModelFile(nodeType(node)))
            addJobTransitionThread(node, manager);
    }
    beginJobPreviews();
    manager.startThreads();
    endJobPreviews();
}

void TarnBidModelBuilder::addJobTransitionThread(const VelaRecord& node, TarnTransitionThreadManager& manager) const
{
    if (const QString file = findJobFile(node); fileExists(file))
        manager.addThread(unitTask(node, file));
}

void TarnBidModelBuilder::afterBuildJobModel(VelaModel& unit, const VelaRecord& node, VelaRecord funcDataNode,
                                             const QString& jobFile)
{
    TarnBidSyncUtils::syncDefMacroOfAnalyse(node, unit);
    storeReports(unit, node, funcDataNode);
    TarnJSBidSyncUtils::syncJobModelResHTToBid(node, unit);
    QuillVelaUtils::saveModelToFile(unit, jobFile);
    storeJobHash(unit, node);
    saveJobPreview(unit, node);
    unit = {};
}

VelaModel TarnBidModelBuilder::execJobModelBuilder(const VelaRecord& node, VelaModel& source,
                                                   IQuillProgressForm* progressForm) const
{
    TarnJobModelBuilder builder(m_in.hookHost, m_in.context, m_in.product, kDefaultTransData, {}, progressForm, {});
    builder.setBidNodeRecord(node);
    return builder.buildModel(source, {.templateForEditing = false});
}

ITarnContextService* TarnBidModelBuilder::getTarnContextService() const
{
    return dynamic_cast<ITarnContextService*>(m_in.context);
}

TarnUnitTask TarnBidModelBuilder::unitTask(const VelaRecord& node, const QString& jobFile) const
{
    return {jobFile,      node,         findFuncDataNode(node), m_in.hookHost,
            m_in.context, m_in.product, m_in.transData,         m_in.transText};
}

QString TarnBidModelBuilder::findJobFile(const VelaRecord& node) const
{
    const IQuillJobFileInfo* info = m_in.provider->findJobFileInfo(node.id());
    return info ? m_in.provider->getVelaFilesPath() + extractFileName(info->getFilePath()) : QString();
}

VelaRecord TarnBidModelBuilder::findFuncDataNode(const VelaRecord& node) const
{
    return businessTable(m_in.funcData, ptnBidNode).findByID(node.id());
}

void TarnBidModelBuilder::storeReports(const VelaModel& unit, const VelaRecord& node,
                                       const VelaRecord& funcDataNode) const
{
    setIfPresent(funcDataNode, pfnReportAttributes,
                 TarnFuncDataModelUtils::getReportAttributes(m_in.product, optionsOf(unit), node));
    TarnReportUtils::importDynamicReport(getTarnContextService(), m_in.funcData, unit, node, m_in.product);
}

void TarnBidModelBuilder::storeJobHash(const VelaModel& unit, const VelaRecord& node) const
{
    const auto* config = TarnUtils::getJobClassificationConfig(unit, m_in.context, m_in.product);
    const QString ident = m_in.provider->getNodeTemplateHashIdent(node.id());
    m_in.provider->setNodeIdentValue(node.id(), c_sINTarnHash, config->getIdentHash(ident, kTemplateHash));
}

QString TarnBidModelBuilder::previewFile() const
{
    return m_in.provider->getWorkPath() + c_sPreviewFileName;
}

void TarnBidModelBuilder::beginJobPreviews()
{
    if (m_in.product != TarnProductType::Settlement)
        m_preview.holdWrites(previewFile());
}

void TarnBidModelBuilder::endJobPreviews()
{
    m_preview.writeHeld();
}

void TarnBidModelBuilder::saveJobPreview(const VelaModel& unit, const VelaRecord& node)
{
    if (m_in.product != TarnProductType::Settlement)
        m_preview.doSaveJobPreviewSyncBid(node.model(), unit, node.id(), previewFile(), m_in.context);
}
