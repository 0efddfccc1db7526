/*
 * Upgrades a bid in a fixed order: the bid model, the function data, the bid's editor unit, the
 * building editors, the units, and then one save of the bid model. The steps are virtual, so a
 * derived service can replace one and keep the frame, and their results are gathered in one flag.
 * Node files pass through a common path that opens the file, gives it its own reference model and
 * runs a job service on it. The outcome is then synced into the bid model, which the worker
 * threads share under a mutex.
 */
#include "TarnNewBidUpdateService.h"

#include "IQuillContextService.h"
#include "NimbStrUtils.h"
#include "QuillBidSyncUtils.h"
#include "QuillException.h"
#include "QuillVelaUtils.h"
#include "TarnBidSyncUtils.h"
#include "TarnNewJobUpdateService.h"
#include "TarnNewUpdateJobThreadManager.h"
#include "TarnSpanProgressForm.h"
#include "TarnUpdateNewBidModelHandler.h"
#include "TarnUtils.h"
#include "VelaScopes.h"

namespace {
constexpr int kRootNodeID = 0;
}

VelaRecord rootBidNodeOf(const VelaModel& bid)
{
    return businessTable(bid, ptnBidNode).findByID(kRootNodeID);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): fixed signature
TarnNewBidUpdateService::TarnNewBidUpdateService(TarnUpdateInputs inputs, IQuillBidDataProvider* provider,
                                                 IQuillBidDataProvider* oldFileSet)
    : TarnBaseUpdateService(std::move(inputs)), m_provider(provider), m_oldFileSet(oldFileSet)
{
    QuillBaseUpdateService::setBidNodeType(NodeType::Project);
}

// Consent comes before anything is changed. The bid is saved even when no step reports a change,
// while an exception from updateModels skips the save. By then the progress, ini and loading
// scopes of updateModels have ended.
bool TarnNewBidUpdateService::updateBid()
{
    requireConsent(m_provider);
    const bool changed = updateModels();
    saveBid();
    return changed;
}

bool TarnNewBidUpdateService::updateModels()
{
    const QuillUpdateProgressScope progress(*this, {});
    // Needed before the bid model step: checkNeedUpdate and storeBidHash both reach
    // currentBidHash, which dereferences m_config.
    m_config = TarnUtils::getBidClassificationConfig(m_oldProjModel, m_context, m_in.product, m_provider);
    if (!m_config)
        throw QuillException(QStringLiteral("Can not find ClassificationConfig"));
    doUpdateProgress(c_sUpdatebidFrm.arg(CBidFile), TarnBidUpgradeProgress::Bid);
    // Lives until the function returns, so it spans the model step and all the unit steps.
    const QuillIniFileUpdateLocker iniUpdate(m_provider->getBidConfigIni());

    // Comes first because it provides m_newProjModel, which the scope below and the later steps
    // work on.
    bool changed = updateBidModel();
    const VelaLoadStateScope loading(m_newProjModel);
    // Has to be read before the units run, as they add their own resources to this table.
    const bool hadResources = businessTable(m_newProjModel, ptnResource).recordCount() > 0;
    doUpdateProgress(c_sUpdateFuncDataMsg, TarnBidUpgradeProgress::FuncData);
    // The |= evaluates its right side even when the flag is already true. Written as `changed ||
    // updateFuncData()`, a step would be skipped as soon as an earlier one had changed something.
    changed |= updateFuncData();
    doUpdateProgress(c_sUpdateBidEditor.arg(CBidEditorQuillFileName), TarnBidUpgradeProgress::BidEditor);
    changed |= updateBidEditor();
    changed |= updateBuildingEditors();
    doUpdateProgress(c_sUpdateAllJobDataMsg, TarnBidUpgradeProgress::Units);
    changed |= updateAllJobs();
    // They came in as the threads ended. Rows that were there before may be referred to, and keep their IDs.
    if (!hadResources)
        QuillBidResUtils::orderByUnit(m_newProjModel);

    // Plugins run before updateBid saves, so what they change in the new model still reaches the
    // file.
    if (changed)
        fireAfterUpdatePlugins(m_provider, getRootBidNode(), m_newProjModel, m_oldProjModel, {});
    return changed;
}

VelaRecord TarnNewBidUpdateService::getRootBidNode() const
{
    return rootBidNodeOf(m_newProjModel);
}

// Pending commands are fetched before the model is written, and the provider's read-only bid model
// is closed after the new file is in place.
void TarnNewBidUpdateService::saveBid() const
{
    m_newProjModel.fetchCommand();
    QuillVelaUtils::saveModelToFile(m_newProjModel, m_provider->getBidFile());
    m_provider->closeReadOnlyBidModel();
}

QString TarnNewBidUpdateService::currentBidHash() const
{
    return m_config->getIdentHash(identBidHash, kTemplateHash);
}

// Either condition is enough. A node table without the field needs the upgrade whatever hash is
// stored; with the field, the stored hash decides. Call it after updateModels has set the
// configuration.
bool TarnNewBidUpdateService::checkNeedUpdate(const VelaModel& oldBid) const
{
    return !businessTable(oldBid, ptnBidNode).hasField(pfn_SS_Amount) ||
           !sameText(m_provider->getIdentValue(c_sINTarnBidHashValue), currentBidHash());
}

void TarnNewBidUpdateService::storeBidHash() const
{
    m_provider->setIdentValue(c_sINTarnBidHashValue, currentBidHash());
}

bool TarnNewBidUpdateService::updateBidModel()
{
    setUpdateType(QuillUpdateType::CurrentGeneration);
    // Maps the handler's own count to 100 onto the part of the bar from 5 to 15, so 50 in the
    // handler shows as 10.
    TarnSpanProgressForm step(m_progressForm, bidModelStep());
    // The handler gets this service and calls back into it for the hash check, the plugins and the
    // storing of the hash.
    TarnUpdateNewBidModelHandler(step.form(), this).execute();
    return true;
}

bool TarnNewBidUpdateService::updateBidEditor()
{
    bool changed = false;
    if (const VelaRecord editor = findNode(businessTable(m_newProjModel, ptnBidNode), NodeType::BidEditor))
        updateNodeFile(editor, changed);
    return changed;
}

bool TarnNewBidUpdateService::updateBuildingEditors()
{
    TarnNewUpdateJobThreadManager manager(this, m_newProjModel, m_progressForm);
    manager.createBuildingEditorThreads();
    return manager.execute();
}

bool TarnNewBidUpdateService::updateAllJobs()
{
    TarnNewUpdateJobThreadManager manager(this, m_newProjModel, m_progressForm);
    manager.createJobThreads();
    return manager.execute();
}

// Runs outside the threads, hence the null mutex and no progress form. The plugins get the same
// two strings in turn, so what they leave there is handed to the sync together; the threaded
// variant passes empty ones.
void TarnNewBidUpdateService::updateNodeFile(const VelaRecord& node, bool& changed)
{
    const VelaModel unit = upgradeUnit(node, nullptr, changed, nullptr);
    if (!unit)
        return;
    QString optionFields;
    QString summaryFields;
    forEachGrowing(m_syncToBid,
                   [&](auto* plugin) { plugin->doSyncToBid(m_provider, m_in.product, optionFields, summaryFields); });
    TarnBidSyncUtils::syncTarnModelToBidWithoutBidService(node, unit, optionFields, summaryFields,
                                                          QuillJobToBidType::Rebuild, m_in.product);
}

void TarnNewBidUpdateService::updateNodeFileInThread(const VelaRecord& node, QMutex* mutex, bool& changed,
                                                     IQuillProgressForm* progressForm)
{
    if (const VelaModel unit = upgradeUnit(node, mutex, changed, progressForm)) {
        // Locked here for the sync alone. upgradeUnit has released its own locks by now, which it
        // must, since a QMutex cannot be locked twice by one thread.
        const QMutexLocker lock(mutex);
        TarnBidSyncUtils::syncTarnModelToBidWithoutBidService(node, unit, {}, {}, QuillJobToBidType::Rebuild,
                                                              m_in.product);
    }
}

VelaModel TarnNewBidUpdateService::upgradeUnit(const VelaRecord& node, QMutex* mutex, bool& changed,
                                               IQuillProgressForm* progressForm) const
{
    // Declared before the service, which is given a raw pointer to it, so that it is destroyed
    // after the service.
    const auto unit = openNodeFile(node, mutex);
    if (!unit)
        return {};
    TarnNewJobUpdateService service(inputsOfUnit(unit->getJobVelaName()), unit.get(), node);
    service.setPopupProgressForm(progressForm);
    return runJobService(service, updateKindOf(nodeType(node)), mutex, changed);
}

std::unique_ptr<IQuillJobDataProvider> TarnNewBidUpdateService::openNodeFile(const VelaRecord& node,
                                                                             QMutex* mutex) const
{
    // Covers both the provider lookup and the file test. QMutexLocker accepts a null mutex and
    // then does nothing, so the unthreaded path needs no branch.
    const QMutexLocker lock(mutex);
    auto unit = openNodeDataProvider(*m_provider, node.id());
    return unit && fileExists(unit->getJobVelaFile()) ? std::move(unit) : nullptr;
}

TarnUpdateInputs TarnNewBidUpdateService::inputsOfUnit(const QString& referenceFileName) const
{
    // A copy, so that units running in parallel each set their own reference model and leave that
    // of the bid alone.
    TarnUpdateInputs inputs = m_in;
    inputs.reference =
        QuillShareVelaUtils::loadVelaModel(m_oldFileSet->getVelaFilesPath() + referenceFileName,
                                           getUpdateType() == QuillUpdateType::OldGeneration ? kLoadOld : kLoadPlain);
    return inputs;
}

// The service is fully set up before updateJob starts. The unit's model is returned even when
// updateJob reports no change, so the callers sync it into the bid in either case.
VelaModel TarnNewBidUpdateService::runJobService(TarnJobUpdateService& service, QuillUpdateKind kind, QMutex* mutex,
                                                 bool& changed) const
{
    service.setJobID(service.node().id());
    service.loadPlugins();
    service.setUpdateType(getUpdateType());
    service.setOldFuncDataModel(m_oldFuncDataModel);
    service.setNewFuncDataModel(m_newFuncDataModel);
    service.setNewConfigModel(m_newConfigModel);
    service.setBidNodeTypeByUpdateType(kind);
    if (QString message; service.updateJob(kind, mutex, message)) {
        // The flag is shared by the threads. It is set under the lock and never cleared here, so
        // one changed unit is enough to mark the bid as changed.
        const QMutexLocker lock(mutex);
        changed = true;
    }
    return service.getNewProjModel();
}
