/*
 * Routes a unit file by its type: a plain unit is read and built into an audit, a current audit is
 * opened with its upgrade steps, an old audit is read and then upgraded, and the rest goes
 * straight to the framework. A contrast reads two plain units one after the other and merges them
 * into one audit. These paths share the provider and the models that a framework read leaves in
 * the reader, so whatever the first read of a pair left must be taken out or copied before the
 * second. Progress is reported in fixed steps, with the work between two steps drawn into the span
 * that workUntil() sets.
 */
#include "TarnYSJobProjectReaderWriter.h"

#include "IQuillUpdateService.h"
#include "QuillBidSyncUtils.h"
#include "QuillDebugLogUtils.h"
#include "QuillException.h"
#include "QuillVelaUtils.h"
#include "TarnDynamicCalcUtils.h"
#include "TarnJobModelBuilder.h"
#include "TarnModelBuilder.h"
#include "TarnProjectFolders.h"
#include "TarnSubmittedCopy.h"
#include "TarnUtils.h"
#include "TarnYSJobDataProvider.h"

#include <QFileInfo>
#include <QScopedValueRollback>

TarnYSJobProjectReader::TarnYSJobProjectReader(ITarnNewJobService* hookHost, IQuillContextService* context,
                                               NimbPluginFacades* pluginFacades)
    : QuillBaseJobProjectReader(context, pluginFacades), m_common(*this, hookHost)
{}

void TarnYSJobProjectReader::read(const QString& path, QString& error, QuillReadFlags flags, VelaModel funcData,
                                  IQuillJobDataProvider** provider)
{
    using Kind = QuillFileExtUtils;
    // Holds the caller's error text by reference, so that what a read writes there arrives without
    // being copied back.
    const Request request{path, error, flags, funcData, provider};
    if (Kind::isQuill6File(path) || Kind::isQuill4File(path) || Kind::isQuill5File(path)) {
        generateAudit(request);
    } else if (Kind::isTarn6File(path) || Kind::isTarn5File(path)) {
        // The callbacks capture the request by reference and therefore have to run before
        // openAudit() returns. The common part decides when each of them is called.
        m_common.openAudit(
            flags.upgrade, [&] { frameworkRead(request); }, [this] { upgradeSSEditData(); },
            [this] { upgradeAuditData(); });
    } else if (Kind::isTarn4File(path)) {
        convertOldAudit(request);
    } else {
        frameworkRead(request);
    }
}

void TarnYSJobProjectReader::frameworkRead(const Request& request)
{
    // A copy, because the caller's flags decide whether the bar is opened at all, while the
    // framework's read reports its progress in any case.
    QuillReadFlags flags = request.flags;
    flags.showProgress = true;
    QuillBaseJobProjectReader::read(request.path, request.error, flags, request.funcData, request.provider);
    providerOfRead(m_provider);
}

void TarnYSJobProjectReader::readSource(Request request)
{
    // The request is passed by value, so the caller keeps its own flags. Only the backup and
    // upgrade flags survive here; the others fall back to their defaults, and frameworkRead() then
    // turns the progress on again.
    request.flags = {.keepBackup = request.flags.keepBackup, .upgrade = request.flags.upgrade};
    frameworkRead(request);
}

VelaModel TarnYSJobProjectReader::takeJobModel()
{
    // The old model is dropped as well, so anything that needs it, such as upgradeAuditData(), has
    // to run before this. The exchange leaves the reader without a job model, and the caller then
    // holds what was read.
    m_oldModel = {};
    return std::exchange(m_jobModel, {});
}

// Turns one plain unit into an audit. The order matters: the unit is checked before anything is
// written, then saved, then copied to the editor folder, and only then replaced by the audit
// model.
void TarnYSJobProjectReader::generateAudit(const Request& request)
{
    const auto shown = m_common.progress.begin(request.flags.showProgress);
    m_common.progress.workUntil(TarnReadSteps::PlainDataRead);
    readSource(request);
    refuseAuditAsPlainSource(request.path, *m_provider, m_jobModel);
    m_common.checkBeforeRead(request.path, *m_provider);
    // The folder copy below works on files, so the models as read have to be on disk first.
    saveReadModels();
    m_common.progress.step(TarnReadSteps::PlainDataRead);
    m_common.progress.workUntil(TarnReadSteps::Done);
    TarnUtils::deleteLogFile(m_provider->getVelaFilesPath());
    // Taken while the job file still holds the plain unit; saveAuditUnit() overwrites that file
    // with the audit.
    copyProjectFolder(m_provider->getWorkPath(), editorFolderOf(*m_provider), c_sCalxQtys);

    VelaModel source = takeJobModel();
    TarnJobModelBuilder builder(m_common.hookHost(), m_context, m_product, m_common.transData, request.path,
                                getTarnProgressObject(), m_funcDataModel);
    m_jobModel = builder.buildModel(source, {});
    saveAuditUnit();
    m_common.progress.step(TarnReadSteps::Done);
}

void TarnYSJobProjectReader::convertOldAudit(const Request& request)
{
    m_common.warnings.clear();
    const auto shown = m_common.progress.begin(request.flags.showProgress);
    {
        // Seen by fixSummaryBaseAmount() during the read. The rollback clears it when the block is
        // left, by an exception too, so a later read of another kind is not treated as an old
        // audit.
        const QScopedValueRollback reading(m_readingOldAudit, true);
        m_common.progress.workUntil(TarnReadSteps::PlainDataRead);
        frameworkRead(request);
    }
    m_common.progress.step(TarnReadSteps::PlainDataRead);
    m_common.progress.workUntil(TarnReadSteps::Done);
    // Runs on the models that the read left in the reader, with the old-audit mark already
    // cleared.
    upgradeAuditData();
    m_common.progress.step(TarnReadSteps::Done);
}

void TarnYSJobProjectReader::readContrast(const QString& submittedPath, const QString& approvedPath, QString& error,
                                          bool& accepted, QuillReadFlags flags, VelaModel funcData,
                                          IQuillJobDataProvider** provider)
{
    // The flag is only ever lowered here, so the caller has to pass it in as true. When the first
    // check fails, neither unit is read.
    if (!m_common.mayReadContrast(submittedPath, approvedPath, nullptr) ||
        !buildContrast(submittedPath, {approvedPath, error, flags, funcData, provider}))
        accepted = false;
}

// Returns false when the pair is not accepted. By then both units have been read, and the reader's
// provider is that of the approved unit, but no audit model has been built.
bool TarnYSJobProjectReader::buildContrast(const QString& submittedPath, const Request& approved)
{
    constexpr char function[] = "TarnYSJobProjectReader::readContrast";
    QuillDebugLogUtils::getInstance()->log(QStringLiteral("readContrast begin"), function);
    const auto shown = m_common.progress.begin(TarnReadProgress::kShown);

    // The submitted unit's provider stays the reader's, and goes with the next read.
    m_common.progress.workUntil(TarnReadSteps::SubmittedRead);
    // Gives no provider to the caller, who is to receive that of the approved unit alone.
    readSource({submittedPath, approved.error, approved.flags, approved.funcData, nullptr});
    // Puts the read models into the files from which the submitted copy is made.
    saveReadModels();
    VelaModel submittedUnit = takeJobModel();
    refuseAuditAsPairSide(submittedPath, *m_provider, submittedUnit);
    TarnUtils::deleteLogFile(m_provider->getVelaFilesPath());
    // Has to be made before the approved unit is read, because that read replaces the provider
    // whose folder is copied here. The object stays alive to the end, since both the merge and the
    // installation still use it.
    const TarnSubmittedCopy submittedCopy(*m_provider, c_sCalxQtys);
    m_common.progress.step(TarnReadSteps::SubmittedRead);

    m_common.progress.workUntil(TarnReadSteps::ApprovedUnitRead);
    readSource(approved);
    VelaModel approvedUnit = takeJobModel();
    refuseAuditAsPairSide(approved.path, *m_provider, approvedUnit);
    TarnUtils::deleteLogFile(m_provider->getVelaFilesPath());
    m_common.progress.step(TarnReadSteps::ApprovedUnitRead);
    m_common.progress.workUntil(TarnReadSteps::Done);
    // Both models are still needed here and for the pricing check below, which is why the
    // submitted one is released only after them.
    if (!m_common.acceptsPair({.approved = approvedUnit, .submitted = submittedUnit}, *m_provider, {}))
        return false;
    refuseDifferentPricing(
        {.approved = QFileInfo(approved.path).fileName(), .submitted = QFileInfo(submittedPath).fileName()},
        {.approved = QuillShareJobInfoUtils::getEstiType(approvedUnit),
         .submitted = QuillShareJobInfoUtils::getEstiType(submittedUnit)});

    // The merge loads it again: a large unit is then not in memory three times while the audit model is built.
    submittedUnit = {};
    TarnDBJobModelBuilder builder(m_common.hookHost(), m_context, m_product, m_common.transData,
                                  getTarnProgressObject(), m_funcDataModel);
    m_jobModel = builder.buildModel(approvedUnit, {});
    // The approved side is the base that was just built. The submitted side is named by the path
    // of its job file in the copy, as its model has been emptied.
    execContrastAuditModelBuilder(m_jobModel, submittedUnit, m_context, m_common.hookHost(), m_product,
                                  submittedCopy.folder() + CVelaFilesFolderName + u'/' + CJobFileName);
    saveAuditUnit();
    // The submitted files go into the folder of the approved unit's provider, which now holds the
    // audit.
    submittedCopy.installIn(*m_provider);

    m_common.progress.step(TarnReadSteps::Done);
    QuillDebugLogUtils::getInstance()->log(QStringLiteral("readContrast end"), function);
    return true;
}

void TarnYSJobProjectReader::saveReadModels()
{
    // A unit that the read has not changed is in its file already, and may be large.
    if (m_provider->isDataChanged())
        QuillVelaUtils::saveModelToFile(m_jobModel, m_provider->getJobVelaFile());
    // Unlike the job model, the configuration and the function data are written on every call.
    m_provider->getConfigIni()->updateFile();
    QuillVelaUtils::saveModelToFile(m_funcDataModel, m_provider->getFuncDataFile());
}

// Shared end of both ways of making an audit. It expects the finished audit in the job model and
// writes it over the plain unit in the provider's job file.
void TarnYSJobProjectReader::saveAuditUnit()
{
    // Set before the model is saved, so that the name is part of the file.
    TarnUtils::setProjectName(m_common.projectName, m_jobModel);
    TarnUtils::clearDesktopInfo(m_funcDataModel, m_provider->getFuncDataFile());
    QuillVelaUtils::saveModelToFile(m_jobModel, m_provider->getJobVelaFile());
    // The build has just taken its template from this classification.
    const auto* config = TarnUtils::getJobClassificationConfig(m_jobModel, m_context, m_product);
    m_provider->setIdentValue(c_sINTarnHash, config->getIdentHash(m_provider->getTemplateHashIdent(), kTemplateHash));
    markAsAudit(*m_provider, m_product);
}

// Upgrades the plain unit kept in the editor folder, separately from the audit around it. An audit
// without that folder, or with one that needs no update, is left as it is.
void TarnYSJobProjectReader::upgradeSSEditData()
{
    const QString folder = editorFolderOf(*m_provider);
    if (!directoryExists(folder))
        return;
    try {
        if (!checkProjectNeedUpdate(folder))
            return;
        QuillJobDataProvider editor(folder, QuillJobDataProvider::kGivenFolder);
        const std::unique_ptr<IQuillUpdateService> service = createPlainUpdateService(&editor);
        service->setPopupProgressForm(getTarnProgressObject());
        // The file is rewritten only when the service reports an update; otherwise the one on disk
        // stays.
        if (QString message; service->updateJob(QuillUpdateKind::Unit, nullptr, message))
            QuillVelaUtils::saveModelToFile(service->getNewProjModel(), editor.getJobVelaFile());
    } catch (...) {
        // The cause goes to the log only, as the exception thrown next carries a general text in
        // its place.
        QuillDebugLogUtils::getInstance()->log(currentFailureText(), "TarnYSJobProjectReader::upgradeSSEditData");
        throw QuillException(QStringLiteral("升级送审编辑数据失败"));
    }
}

void TarnYSJobProjectReader::upgradeAuditData()
{
    // Comes before the service is created, and reads the old model, which must not have been taken
    // away yet.
    TarnDynamicCalcUtils::setTransData(m_oldModel, m_common.transData, getFileName());
    const std::unique_ptr<IQuillUpdateService> service =
        m_common.createAuditUpdateService(*m_provider, m_product, nullptr, m_jobModel, m_funcDataModel);
    // Only marks the data as changed; nothing is written to the job file here.
    if (QString message; service->updateJob(QuillUpdateKind::Unit, nullptr, message))
        m_provider->setDataChanged(true);
    // Both models are taken over from the service whatever updateJob() returned, so references to
    // the earlier ones should not be kept across this call.
    m_jobModel = service->getNewProjModel();
    m_funcDataModel = service->getNewFuncDataModel();
}

void TarnYSJobProjectReader::fixSummaryBaseAmount(VelaModel model)
{
    // Does nothing except during the read in convertOldAudit(), so other files keep their base
    // amounts.
    if (m_readingOldAudit)
        replaceRetiredBaseAmounts(model);
}

IQuillJobDataProvider* TarnYSJobProjectReader::createJobDataProvider(const QString& path, bool ownFolder,
                                                                     const QString& password, int jobID)
{
    // Owned here until it is returned, so that a failure while setting the password does not leak
    // it. The release hands ownership to the caller.
    auto provider = std::make_unique<TarnYSJobDataProvider>(path, ownFolder, jobID);
    provider->setPassWord(password);
    return provider.release();
}

QuillUpdateServiceMgr* TarnYSJobProjectReader::creatUpdateServiceMgr(IQuillContextService* context,
                                                                     NimbPluginFacades* pluginFacades,
                                                                     IQuillDataProvider* provider)
{
    // The framework's manager is kept, but is given the plain set of plug-ins in place of the one
    // passed in.
    return QuillBaseJobProjectReader::creatUpdateServiceMgr(context, m_common.plainPluginFacades(pluginFacades),
                                                            provider);
}

bool TarnYSJobProjectReader::logFileExist(const QString& velaFilesPath, QString& logFile)
{
    return TarnUtils::logFileExist(velaFilesPath, logFile);
}
