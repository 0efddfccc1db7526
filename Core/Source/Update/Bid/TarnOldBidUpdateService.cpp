/*
 * Converts a generation 4 bid inside the sequence of the base service. The model step builds the
 * new bid model, empties its resource tables and moves the editor folder by upgrading a scratch
 * copy of it as a project of its own. The units then run through a job service for old files and
 * sync selected data back into the bid. After the base has saved the bid, the editor's bid file
 * and the closing hooks are handled, and the bid is saved a second time.
 */
#include "TarnOldBidUpdateService.h"

#include "IQuillContextService.h"
#include "QuillBidProjectReader.h"
#include "QuillProjectTemplates.h"
#include "QuillVelaUtils.h"
#include "TarnBidOldModelUpdateHandler.h"
#include "TarnBidSyncUtils.h"
#include "TarnEditorBidSync.h"
#include "TarnEditorIndexBuilder.h"
#include "TarnModelBuilder.h"
#include "TarnOldEditorFolder.h"
#include "TarnOldJobUpdateService.h"
#include "TarnProjectFolders.h"
#include "TarnReportUtils.h"
#include "TarnSSEditFileUtils.h"
#include "TarnSpanProgressForm.h"
#include "TarnUtils.h"
#include "VelaScopes.h"

#include <QMutex>

namespace {

/// The units bring their resources back, under new IDs.
const QStringList kResourceTables{ptnMixResLMMDetail,
                                  ptnResource,
                                  QStringLiteral("EvaluationDetailResource"),
                                  QStringLiteral("EvaluationDetailResource_JiangSu"),
                                  QStringLiteral("RelatedBidMFE"),
                                  QStringLiteral("MaterialForEvaluation"),
                                  QStringLiteral("ProvisionalResource"),
                                  QStringLiteral("EvaluationResource")};

} // namespace

TarnOldBidUpdateService::TarnOldBidUpdateService(TarnUpdateInputs inputs, IQuillBidDataProvider* provider,
                                                 IQuillBidDataProvider* oldFileSet)
    : TarnNewBidUpdateService(std::move(inputs), provider, oldFileSet)
{
    QuillBaseUpdateService::setUpdateType(QuillUpdateType::OldGeneration);
}

bool TarnOldBidUpdateService::updateBid()
{
    // The base runs the steps overridden below and saves the bid. The work after it gets the
    // finished model, with the units synced in, and may change it, which is why saveBid is called
    // again.
    const bool changed = TarnNewBidUpdateService::updateBid();
    if (changed)
        updateEditorBidFile();
    doAfterUpdate(m_oldProjModel, m_newProjModel, QuillUpdateKind::Bid);
    saveBid();
    m_newFuncDataModel.fetchCommand();
    return changed;
}

bool TarnOldBidUpdateService::updateBidModel()
{
    setUpdateType(QuillUpdateType::OldGeneration);
    // A model that was handed in already is kept; the file is read when there is none.
    loadIfEmpty(m_oldProjModel, m_provider->getBidFile());
    loadIfEmpty(m_oldFuncDataModel, m_provider->getFuncDataFile());
    if (!m_newFuncDataModel)
        m_newFuncDataModel = m_oldFuncDataModel;
    // With a matching hash the old model also serves as the new one, because the steps that follow
    // in updateModels work on m_newProjModel in any case.
    if (!checkNeedUpdate(m_oldProjModel)) {
        m_newProjModel = m_oldProjModel;
        return false;
    }
    convertBidModel();
    TarnUtils::clearFuncDataReportInfo(m_newFuncDataModel);
    // Stored once the conversion is through. An exception before this leaves the old hash, so the
    // next run still finds the bid in need of an upgrade.
    storeBidHash();
    return true;
}

void TarnOldBidUpdateService::convertBidModel()
{
    TarnSpanProgressForm step(m_progressForm, bidModelStep());
    m_newProjModel =
        execBidTarn4OldModelToNewModelBuilder(m_context, m_oldFileSet, m_provider, m_oldProjModel, m_in.reference,
                                              m_in.product, m_in.transData, step.form(), m_oldFuncDataModel);
    const VelaLoadStateScope loading(m_newProjModel);
    // Committed as the last act, after the inner block has released the observers. If clearing, a
    // hook or the move of the editor folder throws, commit is not reached.
    VelaTransactionScope transaction(m_newProjModel);
    {
        const VelaLockObserversScope quiet(m_newProjModel);
        clearResourceTables(m_newProjModel);
        doOldBidUpdate();
    }
    transaction.commit();
}

// The list holds ptnResource, so unless a later step of the conversion adds rows, updateModels
// finds no resources there and puts those that the units bring into unit order. A table that the
// bid lacks is passed over.
void TarnOldBidUpdateService::clearResourceTables(const VelaModel& bid)
{
    for (const QString& name : kResourceTables) {
        if (const VelaTable table = businessTable(bid, name))
            table.clear();
    }
}

void TarnOldBidUpdateService::doOldBidUpdate()
{
    doBeforeBidUpdate(QuillProjectTemplates(m_context, m_provider->getWorkPath()).regionConfigs(), nullptr, m_provider,
                      m_bidType);
    // Stands between the two hooks and needs m_newProjModel to be built already, since the
    // editor's bid file is synced from it.
    moveEditorFolder();
    doAfterBidUpdate(m_provider, m_newProjModel, m_bidType,
                     QuillShareVelaUtils::loadIfExists(m_oldFileSet->getBidFile(), kLoadOld));
}

void TarnOldBidUpdateService::moveEditorFolder()
{
    const TarnOldEditorFolder folder(*m_provider);
    if (!folder.exists())
        return;

    // A copy of the folder is given the shape of a plain project, which the framework can then upgrade.
    const QuillBidDataProvider scratch;
    // The package lies in the work folder of `scratch`, so that provider has to stay alive until
    // the reader is done with it.
    const QString package = scratch.getWorkPath() + c_sEditorSHFile;
    const QString models = TarnSSEditFileUtils::getSSEditVelaFilesPath(package);
    TarnUtils::simpleCopyDir(folder.path(), models);
    constexpr bool kOverwrite = true;
    copyFile(m_provider->getWorkPath() + c_sOverViewFileName, scratch.getWorkPath() + c_sOverViewFileName, kOverwrite);
    // Must come before the folder is zipped below, or the package would hold the editor's bid file
    // without the synced data.
    TarnEditorBidSync(m_newProjModel, m_provider->getVelaFilesPath(), models).syncEditorBidFile();

    QuillBidProjectReader reader(m_context, m_in.plainPluginFacades);
    reader.setOnOpenProjectFilePlugin(this);
    std::unique_ptr<IQuillBidDataProvider> upgraded;
    QString error;
    bool carried = false;
    // Zips the prepared folder and opens the package with `upgrade` set, so the editor passes
    // through the ordinary project upgrade, with this service registered as the plugin for opening
    // files.
    reader.read(TarnUtils::zipSSFile(package), outPointer(upgraded), error, carried,
                {.keepBackup = true, .forEditing = true, .upgrade = true, .showProgress = true});
    folder.installUpgradedCopy(upgraded.get());

    // The index builder takes its model from this provider, so init has to precede it.
    upgraded->getIndexDataProvider()->init(m_context);
    TarnEditorIndexBuilder(editorFolderOf(*m_provider), *m_context).initIndexBidNodeTbl(*upgraded);
    // Last on purpose: if a step above throws, the old editor folder is still there.
    folder.remove();
}

void TarnOldBidUpdateService::updateEditorBidFile()
{
    const VelaModel editor = QuillShareVelaUtils::loadIfExists(
        TarnSSEditFileUtils::editorModelsOf(m_provider->getVelaFilesPath()) + CBidFile, kLoadSource);
    TarnBidOldModelUpdateHandler(m_in.reference, m_newProjModel, editor, nullptr, m_context->getInstallPath())
        .execute();
}

/// The folders start afresh before the editor units and the units take their reports, so that the folder each of
/// them names is one that stays.
bool TarnOldBidUpdateService::updateFuncData()
{
    TarnReportUtils::resetReportFolders(m_newFuncDataModel);
    return false;
}

void TarnOldBidUpdateService::updateNodeFile(const VelaRecord& node, bool& changed)
{
    // Both ends of this span are 20, so the bar stays at 20 while the editor unit reports its own
    // progress.
    TarnSpanProgressForm step(m_progressForm,
                              barSpan(TarnBidUpgradeProgress::BidEditor, TarnBidUpgradeProgress::BuildingEditors));
    // A null mutex makes the locks along the threaded path do nothing, so the editor unit can
    // share that path on the calling thread.
    updateNodeFileInThread(node, nullptr, changed, step.form());
}

// Unlike the base version, this syncs just the macros and the item counts of the unit into the
// bid, not the whole unit model.
void TarnOldBidUpdateService::updateNodeFileInThread(const VelaRecord& node, QMutex* mutex, bool& changed,
                                                     IQuillProgressForm* progressForm)
{
    const auto file = openNodeFile(node, mutex);
    if (!file)
        return;
    // The reference is looked up by the name the file has in the old-file set, which may differ
    // from the name of the unit's present file.
    TarnOldJobUpdateService service(inputsOfUnit(oldFileNameOf(node)), file.get(), node);
    service.setPopupProgressForm(progressForm);
    if (m_upgradeWarnings)
        service.setUpgradeWarnings(m_upgradeWarnings);
    else
        service.setUpdateErrMsgs(m_updateErrMsgs);
    const VelaModel unit = runJobService(service, QuillUpdateKind::Unit, mutex, changed);

    // Taken after runJobService has returned and let go of the mutex. The upgrade itself thus runs
    // in parallel, and the writes to the bid model come one at a time.
    const QMutexLocker lock(mutex);
    TarnBidSyncUtils::syncDefMacroOfAnalyse(node, unit);
    TarnBidSyncUtils::sysBQItemsCountsInfo(node, unit);
}

/// The file that the framework has taken the node's approved side from, whichever of its names it had.
QString TarnOldBidUpdateService::oldFileNameOf(const VelaRecord& node) const
{
    // The order decides: if both names exist, the one formed from the node type wins. If neither
    // does, the name below is returned without a test for its file.
    for (const QString& name : {getNodeModelFileName(nodeType(node), node.id()), CQuillFileName.arg(node.id())}) {
        if (fileExists(m_oldFileSet->getVelaFilesPath() + name))
            return name;
    }
    return CBDSFileName.arg(node.id());
}
