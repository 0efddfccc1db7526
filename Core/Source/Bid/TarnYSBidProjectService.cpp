/*
 * Extends the framework's bid project service so that the audit's data follows each operation on a
 * construction project. Many overrides call the framework's version and add a step before or after
 * it, and that order matters. The submitted side of a project lives in an editor folder of its
 * own, reached through m_steps, and is written separately from the bid. Adding a building editor
 * or importing a unit therefore touches two places: the bid's provider and that folder.
 */
#include "TarnYSBidProjectService.h"

#include "IQuillContextService.h"
#include "QuillBidNodeUtils.h"
#include "QuillBidSyncUtils.h"
#include "QuillException.h"
#include "QuillInstallPathUtils.h"
#include "QuillVelaUtils.h"
#include "TarnBasisfileUtils.h"
#include "TarnDynamicCalcUtils.h"
#include "TarnProjectServicePlugins.h"
#include "TarnSSEditProject.h"
#include "TarnUtils.h"
#include "TarnYSBidResourceService.h"
#include "TarnYSFuncDataService.h"
#include "VelaScopes.h"

#include <QScopedValueRollback>

IQuillFuncDataService* TarnYSBidProjectService::getFuncDataService()
{
    return ensureSubService<TarnYSFuncDataService>(m_funcDataService, m_regionFacade, this);
}

IQuillProjectServicePlugin* TarnYSBidProjectService::createServicePlugin()
{
    return setServicePlugin(std::make_unique<TarnYSBidProjectServicePlugin>(m_regionFacade));
}

IQuillBidResourceService* TarnYSBidProjectService::getBidResourceService()
{
    return ensureResourceService<TarnYSBidResourceService>();
}

void TarnYSBidProjectService::syncQuillModelToBid(const QuillSyncJobResToBidParam& param, const QString& optionFields,
                                                  const QString& summaryFields, IQuillBidProjectService* bid,
                                                  IQuillBidResourceService* resources)
{
    // The extra fields are added first, so that the node's model has them when rows are synced.
    // The audit's own sync comes last and works on what the framework has written.
    TarnBidSyncUtils::addSSFieldForResSum(param.node.model());
    QuillBidProjectService::syncQuillModelToBid(param, optionFields, summaryFields, bid, resources);
    TarnBidSyncUtils::syncTarnModelToBid(param.node, param.unit, optionFields, summaryFields, param.type);
}

void TarnYSBidProjectService::syncBidOptionsToJob(IQuillJobService* job)
{
    QuillBidProjectService::syncBidOptionsToJob(job);
    const VelaModel unit = job->getProjectService()->getProjModel();
    // The audit values are written to the unit within one update scope; if the sync throws,
    // commit() is not reached.
    VelaUpdateScope update(unit);
    TarnDynamicCalcUtils::syncAuditingProcessBidToJob(getProjModel(), unit);
    update.commit();
}

IQuillJobService* TarnYSBidProjectService::openJob(int nodeID)
{
    IQuillJobService* job = QuillBidProjectService::openJob(nodeID);
    // A job that could not be opened is passed on as null, and the basis stays as it is.
    if (job)
        TarnBasisfileUtils::clearBasisUnlessOffered(getBidDataProvider()->getVelaFilesPath(),
                                                    job->getProjectService()->getProjModel());
    return job;
}

VelaRecord TarnYSBidProjectService::addBuildingEditor(VelaRecord building, IQuillJobDataProvider* prices)
{
    requireBuildingWithoutEditor(building);
    IQuillJobService* bidEditor = openBidEditor();
    if (!bidEditor)
        return {};
    const VelaModel pattern = bidEditor->getProjectService()->getProjModel();
    const auto* config = TarnUtils::getJobClassificationConfig(pattern, getContextService(), TarnProductType::Budget);
    const QString ident = QuillShareJobInfoUtils::getTemplateIdent(pattern);
    // All that can be missing is looked up before the node is created, so these early returns
    // leave no half-made node in the bid.
    if (!config || !getConfigInfo() || ident.isEmpty())
        return {};
    const QString templateFile = buildingEditorTemplate(*config, ident);

    VelaRecord node = QuillBidNodeUtils::createEditorNode(NodeType::BuildingEditor, building);
    // The node has to exist before it is filled, because the editor's file is created and opened
    // under the node's id.
    fillNewNode(node, [&] {
        IQuillJobService* job = createBuildingEditor(node, templateFile, ident, prices);
        // Needs the finished job of the line above: its tables may be copied into the submitted
        // side.
        addSSEditBuildingEditor(job, node, config->getQualifier(), prices);
        QuillJobInfoUtils::setJobName(job->getProjectService()->getProjModel(), building.asString(pfnNodeName));
        QuillBidNodeUtils::syncSummaryToEditorModel(building, this);
        if (getWorkType() == QuillWorkType::Editing)
            importPrjDataToIndex(job);
    });
    return node;
}

bool TarnYSBidProjectService::importExternalJobData(VelaRecord node, IQuillJobService* job, QuillImportOptions options,
                                                    int sourceNodeID)
{
    // Checked first, so that an import that is refused leaves nothing in the editor copy or the basis.
    requireFittingJob(job);
    // For example, a job whose project has ID 7 passes with sourceNodeID 7; with 9 the import is
    // refused and the message names 9.
    if (sourceNodeID != job->getJobProjectService()->getID())
        throw QuillException(QStringLiteral("要导入的单位工程不是节点 %1 的单位工程").arg(sourceNodeID));
    // Must run before the framework's import, which puts data into the node, so that it might no
    // longer count as empty. A node that already has content keeps its submitted side.
    if (isEmptyUnitNode(node))
        m_steps.importSubmittedSide(job, node, TarnAuditBidSteps::UnitSource::OtherBid, sourceNodeID);

    // The framework gets kNoSourceNode because sourceNodeID has already served for the check and
    // the submitted side.
    const bool imported = QuillBidProjectService::importExternalJobData(node, job, options, kNoSourceNode);
    // The job still belongs to the project that it came from: the fresh hash goes to the node's own provider.
    if (imported)
        storeJobClassificationHash(job, node);
    return imported;
}

ITarnYSBidProjectServicePlugin* TarnYSBidProjectService::getYSBidProjectServicePlugin()
{
    return pluginAs<ITarnYSBidProjectServicePlugin>();
}

void TarnYSBidProjectService::restoreCachedRows()
{
    const VelaModel cache = m_bracket.cacheModel();
    if (!cache)
        return;
    // The copy is taken before restore() touches the cache, so the plug-in receives the deleted
    // rows as they were. Without a cache there is nothing to restore and the plug-in is not
    // called.
    const VelaModel deleted = cache.clone();
    m_bracket.restore();
    if (ITarnYSBidProjectServicePlugin* plugin = getYSBidProjectServicePlugin())
        plugin->doAfterRestoreDeletedRecords(deleted);
}

void TarnYSBidProjectService::innerDataProvider(IQuillJobService* job, const QString& sourceFile, int nodeID,
                                                int sourceNodeID)
{
    // The submitted side goes first here as well, but without the test for an empty node that
    // importExternalJobData() makes, and with the unit marked as a stand-alone source.
    m_steps.importSubmittedSide(job, bidNodes().findByID(nodeID), TarnAuditBidSteps::UnitSource::StandAlone,
                                sourceNodeID);
    QuillBidProjectService::innerDataProvider(job, sourceFile, nodeID, kNoSourceNode);
    storeJobClassificationHash(job);
}

QString TarnYSBidProjectService::buildingEditorTemplate(const ITarnClassificationConfig& config, const QString& ident)
{
    QString name = config.getValue(ident);
    // The plug-in gets the name by reference and may change it, so this has to happen before the
    // regional search.
    if (ITarnYSBidProjectServicePlugin* plugin = getYSBidProjectServicePlugin())
        plugin->adjustBuildingEditorTemplate(name);
    const IQuillContextService* context = getContextService();
    return QuillInstallPathUtils::findTarnFile(context->getInstallPath(), context->getRegionName(), name);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): fixed signature
IQuillJobService* TarnYSBidProjectService::createBuildingEditor(const VelaRecord& node, const QString& templateFile,
                                                                const QString& ident, IQuillJobDataProvider* prices)
{
    IQuillBidDataProvider* provider = getBidDataProvider();
    // The model file must be written, and its template idents stored, before openBuildingEditor()
    // opens it by node id.
    QuillBidNodeUtils::createEditorModel(templateFile, node,
                                         provider->createBuildingEditorFile(node.id())->getFilePath());
    QuillBidNodeUtils::storeTemplateIdents(*provider, node.id(), *getConfigInfo(), ident);

    // Marks the opening as part of a creation. The flag falls back on return and also when opening
    // or hashing throws.
    const QScopedValueRollback creating(m_creatingEditor, true);
    IQuillJobService* job = openBuildingEditor(node.id(), prices);
    storeJobClassificationHash(job);
    return job;
}

void TarnYSBidProjectService::addSSEditBuildingEditor(IQuillJobService* job, const VelaRecord& node,
                                                      const QString& qualifier, IQuillJobDataProvider* prices)
{
    TarnSSEditProject editor(m_steps.editorFolder());
    // Without a usable editor folder there is no submitted side to keep in step, so the new
    // building editor exists in the bid alone.
    if (!editor)
        return;
    const IQuillClassificationConfig& config = *getConfigInfo();
    const QString qualified = qualifier + identBuildingEditorTpl;
    // The key with the qualifier wins if the configuration has a value for it; an empty value
    // falls back to the plain key. The chosen key also serves for the idents stored below, so they
    // match the template used.
    const QString ident = config.getValue(qualified).isEmpty() ? identBuildingEditorTpl : qualified;

    const VelaRecord partner = editor.ensurePartner(node);
    const QString file = editor.createModelFile(partner);
    ITarnYSBidProjectServicePlugin* plugin = getYSBidProjectServicePlugin();
    // The plug-in may build the submitted editor itself. If there is none, or it returns false,
    // the file is made from the regional template and then receives the tables of the bid's new
    // editor.
    if (!plugin || !plugin->createSSEditBuildingEditor(partner, getBidDataProvider(), file, prices)) {
        const IQuillContextService* context = getContextService();
        const QString regionFile =
            QuillInstallPathUtils::getYarvRegionPath(context->getInstallPath(), context->getRegionName()) +
            config.getValue(ident);
        QuillBidNodeUtils::createEditorModel(QuillBidNodeUtils::getModelFileName(config, regionFile, ident), partner,
                                             file);
        const VelaModel submitted = QuillShareVelaUtils::loadVelaModel(file, kLoadPlain);
        QuillVelaUtils::copyModelTables(job->getProjectService()->getProjModel(), submitted);
        // The tables were copied into a model in memory, so without this save the file would still
        // hold the bare template.
        QuillVelaUtils::saveModelToFile(submitted, file);
    }
    QuillBidNodeUtils::storeTemplateIdents(editor.provider(), partner.id(), config, ident);
    // Saved before the reset, so that a model loaded afterwards finds the new partner node in the
    // folder.
    editor.save();
    resetSSEditModel();
}
