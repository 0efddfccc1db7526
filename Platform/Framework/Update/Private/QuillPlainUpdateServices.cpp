#include "QuillPlainUpdateServices.h"

#include "QuillBidSyncUtils.h"
#include "QuillException.h"
#include "QuillVelaUtils.h"

namespace {

/// Generation 4 named the file of any node like a unit's, and some of them differently again.
void giveFileItsCurrentName(const IQuillJobDataProvider& unit, int nodeID)
{
    for (const QString& oldName : {CQuillFileName, CBDSFileName}) {
        if (!fileExists(unit.getJobVelaFile()))
            renameFile(unit.getVelaFilesPath() + oldName.arg(nodeID), unit.getJobVelaFile());
    }
}

} // namespace

QuillPlainUpdateService::QuillPlainUpdateService(IQuillContextService* context, NimbPluginFacades* pluginFacades,
                                                 IQuillDataProvider& provider)
    : QuillBaseUpdateService(context, pluginFacades, QuillUpdateType::CurrentGeneration),
      m_templates(context, provider.getWorkPath()), m_project(provider)
{}

void QuillPlainUpdateService::carryProjModel(const QString& ident, QuillUpdateKind kind)
{
    if (IQuillBeforeServiceUpdatePlugin* plugin = getBeforeServiceUpdatePlugin())
        plugin->doBeforeUpdate(m_oldProjModel, kind);
    m_newProjModel = m_templates.newPlainModel(ident);
    doBeforeUpdate(&m_project, m_oldProjModel, m_newProjModel, kind);
    QuillVelaUtils::copyModelTables(m_oldProjModel, m_newProjModel);
    doAfterUpdate(m_oldProjModel, m_newProjModel, kind);
}

void QuillPlainUpdateService::carrySideModels()
{
    m_newFuncDataModel = carryFile(m_project.getFuncDataFile(), identFuncDataTpl, m_oldFuncDataModel);
    m_newConfigModel = carryFile(m_project.getConfigFile(), identConfigTpl, {});
}

VelaModel QuillPlainUpdateService::carryFile(const QString& file, const QString& ident, VelaModel oldModel) const
{
    if (!oldModel)
        oldModel = QuillShareVelaUtils::loadIfExists(file, kLoadSource);
    VelaModel model = m_templates.newPlainModel(ident);
    QuillVelaUtils::copyModelTables(oldModel, model);
    QuillVelaUtils::saveModelToFile(model, file);
    return model;
}

QuillJobUpdateService::QuillJobUpdateService(IQuillContextService* context, NimbPluginFacades* pluginFacades,
                                             IQuillJobDataProvider& provider, VelaRecord node)
    : QuillPlainUpdateService(context, pluginFacades, provider), m_provider(provider), m_node(std::move(node))
{}

bool QuillJobUpdateService::updateJob(QuillUpdateKind kind, QMutex*, QString&)
{
    m_newProjModel = m_oldProjModel;
    m_newFuncDataModel = m_oldFuncDataModel;
    if (!isOldGeneration() && !m_templates.isUnitStale(m_provider))
        return false;

    const QuillUpdateProgressScope progress(*this, c_sUpdateProgressTitle);
    if (!m_oldProjModel)
        m_oldProjModel = QuillShareVelaUtils::loadVelaModel(m_provider.getJobVelaFile(), kLoadSource);
    const QString ident = templateIdent(kind);
    carryProjModel(ident, kind);
    if (!m_node)
        carrySideModels();
    QuillVelaUtils::saveModelToFile(m_newProjModel, m_provider.getJobVelaFile());
    m_templates.storeHash(m_provider, ident);
    return true;
}

QString QuillJobUpdateService::templateIdent(QuillUpdateKind kind) const
{
    // The files of generation 4 may have been renamed since their idents were stored.
    if (QString stored = m_provider.getTemplateHashIdent(); !isOldGeneration() && m_templates.hasPlainTemplate(stored))
        return stored;

    const int pricing = QuillShareJobInfoUtils::getEstiType(m_oldProjModel);
    const QString qualifier = m_templates.plainConfig()->forPricing(pricing)->getQualifier();
    if (kind != QuillUpdateKind::Unit)
        return qualifier + (kind == QuillUpdateKind::BidEditor ? identBidEditorTpl : identBuildingEditorTpl);
    if (m_templates.overview().module != QuillModule::Settlement)
        return qualifier.isEmpty() ? identBQEsti : identNormEsti;
    const QVariant contractType = valueIfPresent(m_node ? m_node : optionsOf(m_oldProjModel), pfnJS_HTType);
    return qualifier + (contractType.toInt() == kWithinContract ? identHTNBQEsti : identHTWBQEsti);
}

QuillBidUpdateService::QuillBidUpdateService(IQuillContextService* context, NimbPluginFacades* pluginFacades,
                                             IQuillBidDataProvider& provider)
    : QuillPlainUpdateService(context, pluginFacades, provider), m_provider(provider)
{
    QuillBaseUpdateService::setBidNodeType(NodeType::Project);
}

bool QuillBidUpdateService::updateBid()
{
    askPlugins();
    const QuillUpdateProgressScope progress(*this, c_sUpdateProgressTitle);
    const QuillIniFileUpdateLocker iniUpdate(m_provider.getBidConfigIni());
    if (!m_oldProjModel)
        m_oldProjModel = QuillShareVelaUtils::loadVelaModel(m_provider.getBidFile(), kLoadForEditing);
    m_newProjModel = m_oldProjModel;
    m_newFuncDataModel = m_oldFuncDataModel;

    const bool bidIsStale = isOldGeneration() || m_templates.isBidStale(m_provider);
    if (bidIsStale)
        carryBidModel();
    const bool unitsChanged = updateNodeFiles();
    if (!bidIsStale && !unitsChanged)
        return false;

    m_newProjModel.fetchCommand();
    QuillVelaUtils::saveModelToFile(m_newProjModel, m_provider.getBidFile());
    m_provider.closeReadOnlyBidModel();
    m_templates.storeHash(m_provider, identBidFile);
    return true;
}

void QuillBidUpdateService::askPlugins()
{
    forEachGrowing(*getQueryCanUpdateBidPluginContainer(), [&](IQuillQueryCanUpdateBidPlugin* plugin) {
        if (QString message; !plugin->canUpdateBid(&m_provider, message))
            throw QuillException(message, QuillException::kUpgradeRefused);
    });
}

void QuillBidUpdateService::carryBidModel()
{
    doUpdateProgress(c_sUpdatebidFrm.arg(CBidFile), 0);
    doBeforeBidUpdate(m_templates.regionConfigs(), m_templates.plainConfig(), &m_provider, m_bidType);
    carryProjModel(identBidFile, QuillUpdateKind::Bid);
    carrySideModels();
    doAfterBidUpdate(&m_provider, m_newProjModel, m_bidType, m_oldProjModel);
}

bool QuillBidUpdateService::updateNodeFiles()
{
    const VelaRecordList nodes = businessTable(m_newProjModel, ptnBidNode).records();
    bool changed = false;
    for (int i = 0; i < nodes.count(); ++i) {
        doUpdateProgress(c_sUpdatingAllJobDataMsg, 100 * i / nodes.count());
        changed = updateNodeFile(nodes[i]) || changed;
    }
    return changed;
}

bool QuillBidUpdateService::updateNodeFile(const VelaRecord& node)
{
    const auto unit = openNodeDataProvider(m_provider, node.id());
    if (unit && isOldGeneration())
        giveFileItsCurrentName(*unit, node.id());
    if (!unit || !fileExists(unit->getJobVelaFile()))
        return false;

    QuillJobUpdateService service(m_context, m_pluginFacades, *unit, node);
    service.setJobID(node.id());
    service.setBidNodeType(nodeType(node));
    service.setUpdateType(getUpdateType());
    service.loadPlugins();
    if (IQuillBeforeServiceUpdatePlugin* plugin = getBeforeServiceUpdatePlugin())
        service.setBeforeServiceUpdatePlugin(plugin);
    if (QString message; !service.updateJob(updateKindOf(nodeType(node)), nullptr, message))
        return false;
    if (m_onAfterJobUpdate && nodeType(node) == NodeType::Unit)
        m_onAfterJobUpdate(node, service.getNewProjModel());
    return true;
}
