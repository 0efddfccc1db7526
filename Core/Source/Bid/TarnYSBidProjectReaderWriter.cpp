/*
 * Reads bids for the budget audit, choosing the route by the kind of file. A framework bid becomes
 * a new audit, a generation-5 or -6 audit is opened, a generation-4 audit is converted, and the
 * rest goes to the shared steps. The routes share m_steps, which holds the progress, the warnings
 * and the data for the upgrade. The framework calls back into the overrides at the end while it
 * reads, and m_readingOldAudit tells them whether a conversion is under way.
 */
#include "TarnYSBidProjectReaderWriter.h"

#include "QuillDebugLogUtils.h"
#include "QuillException.h"
#include "TarnBidContrastRead.h"
#include "TarnDynamicCalcUtils.h"
#include "TarnOldBidChecks.h"
#include "TarnUtils.h"
#include "TarnYSBidDataProvider.h"

#include <QScopedValueRollback>

namespace {

// Throws unless there is at least one unit and each has its file. The loop stops at the first gap:
// with three units and the second file absent, index 0 passes, index 1 clears `complete` and index
// 2 is not looked at.
void refuseMissingUnits(IQuillBidDataProvider& provider)
{
    const int count = provider.getJobCount();
    bool complete = count > 0;
    for (int index = 0; complete && index < count; ++index)
        complete = fileExists(provider.getJobFileInfos(index)->getFilePath());
    if (!complete)
        throw QuillException(QStringLiteral("项目下有未新建单位工程，不能新建审核计价!"));
}

} // namespace

void TarnYSBidUpdateJobPlugin::doBeforeUpdate(VelaModel model, QuillUpdateKind kind)
{
    if (kind == QuillUpdateKind::Unit)
        replaceRetiredBaseAmounts(model);
}

void TarnYSBidProjectReader::read(const QString& path, IQuillBidDataProvider** provider, QString& error, bool& upgraded,
                                  QuillReadFlags flags)
{
    const TarnBidReadRequest request{path, provider, error, upgraded, flags};
    // This test comes first and is virtual, so a file type that an override accepts is turned into
    // a new audit even if a later branch would also match it.
    if (isReadableFile(path))
        generateAudit(request);
    else if (QuillFileExtUtils::isTarn6File(path) || QuillFileExtUtils::isTarn5File(path))
        openAudit(request);
    else if (QuillFileExtUtils::isTarn4File(path))
        convertOldAudit(request);
    else
        m_steps.readOther(request);
}

bool TarnYSBidProjectReader::isReadableFile(const QString& path) const
{
    return QuillFileExtUtils::isQuill6File(path) || QuillFileExtUtils::isQuill5File(path) ||
           QuillFileExtUtils::isQuill4File(path);
}

void TarnYSBidProjectReader::generateAudit(const TarnBidReadRequest& request)
{
    const auto shown = m_steps.progress.begin(request.flags.showProgress);
    QuillDebugLogUtils::getInstance()->log(QStringLiteral("Begin ProgressForm"), "TarnYSBidProjectReader::read");
    m_steps.progress.workUntil(TarnReadSteps::PlainBidRead);
    IQuillBidDataProvider& provider = m_steps.readSource(request);
    m_steps.checkBeforeRead(request.path, provider);
    // Has to stand before the log is deleted and the audit is built, so that a refused bid has
    // gone through neither.
    refuseMissingUnits(provider);
    TarnUtils::deleteLogFile(provider.getVelaFilesPath());
    m_steps.progress.step(TarnReadSteps::PlainBidRead);
    m_steps.progress.workUntil(TarnReadSteps::Done);
    m_steps.buildAudit(provider, getProductType());
    m_steps.progress.step(TarnReadSteps::Done);
}

void TarnYSBidProjectReader::openAudit(const TarnBidReadRequest& request)
{
    // The steps are passed as callbacks, so m_steps decides which of them run and when. They
    // dereference request.provider only when called, because it is the read step that supplies the
    // provider.
    m_steps.openAudit(
        request.flags.upgrade, [&] { m_steps.readAudit(request); },
        [&] { m_steps.upgradeSSEditData(**request.provider, checkFuncDataFile); },
        [&] { upgradeAuditData(**request.provider); });
}

void TarnYSBidProjectReader::convertOldAudit(const TarnBidReadRequest& request)
{
    // Otherwise getErrorMessage() would join warnings of an earlier read to those of this
    // conversion.
    m_steps.warnings.clear();
    const auto shown = m_steps.progress.begin(request.flags.showProgress);
    {
        // The flag is true for this block only and falls back even if the read throws. While it is
        // set, copyToTempDataProvider() also checks the old units and queryUpdateServicePlugin()
        // installs m_beforeUpdate; the upgrade after the block runs without it.
        const QScopedValueRollback reading(m_readingOldAudit, true);
        m_steps.progress.workUntil(TarnReadSteps::PlainDataRead);
        m_steps.readAudit(request);
    }
    m_steps.progress.step(TarnReadSteps::PlainDataRead);
    m_steps.progress.workUntil(TarnReadSteps::Done);
    upgradeAuditData(**request.provider);
    m_steps.progress.step(TarnReadSteps::Done);
}

void TarnYSBidProjectReader::upgradeAuditData(IQuillBidDataProvider& provider)
{
    // Both audit routes end here. The transfer data in m_steps is handled first, because the
    // upgrade that follows works on the same m_steps.
    TarnDynamicCalcUtils::setTransData(m_oldModel, m_steps.transData, getFileName());
    m_steps.upgradeAuditData(provider, getProductType());
}

void TarnYSBidProjectReader::readContrast(const QString& submittedPath, const QString& approvedPath,
                                          IQuillBidDataProvider** provider, QString& error, bool& upgraded,
                                          ITarnBidMatchForm* matchForm, bool& accepted, QuillReadFlags flags)
{
    TarnBidContrastRead contrast(m_steps, getProductType(), "TarnYSBidProjectReader::readContrast");
    // `accepted` is only ever set to false here, so the caller must pass it in as true. If the
    // first test fails, the comparison is not run at all. A null `provider` is allowed for that
    // test.
    if (!m_steps.mayReadContrast(submittedPath, approvedPath, provider ? *provider : nullptr) ||
        !contrast.run(submittedPath, {approvedPath, provider, error, upgraded, flags}, matchForm))
        accepted = false;
}

void TarnYSBidProjectReader::copyToTempDataProvider(IQuillBidDataProvider* source)
{
    TarnAuditBidProjectReader::copyToTempDataProvider(source);
    // The check works on the source after the framework's copy step. If it throws because of mixed
    // pricing, the function data below stays untouched.
    if (m_readingOldAudit)
        checkJobsForUpdate(*source, *m_context, m_steps.warnings);
    checkFuncDataFile(*source);
}

IQuillBidDataProvider* TarnYSBidProjectReader::createBidDataProvider(const QString& file,
                                                                     const QuillBidOpenEvent& event,
                                                                     const QString& password)
{
    // The leading :: selects the free function; without it the member would call itself.
    return ::createBidDataProvider(file, event, password);
}

void TarnYSBidProjectReader::queryUpdateServicePlugin(IQuillUpdateService* service)
{
    if (!m_readingOldAudit)
        return;
    // The service gets the address of a member, so it must not use the plug-in after this reader
    // is gone. Emptying the other container takes out the plug-ins that are asked whether the bid
    // can be updated.
    service->setBeforeServiceUpdatePlugin(&m_beforeUpdate);
    service->getQueryCanUpdateBidPluginContainer()->clear();
}

IQuillBidDataProvider* TarnYSBidProjectReader::loadAuditBidDataProviderFromPath(const QString& path)
{
    return loadTarnYSBidDataProviderFromPath(path);
}

IQuillBidDataProvider* TarnYSBidProjectReader::loadTarnYSBidDataProviderFromPath(const QString& path)
{
    return ::loadTarnYSBidDataProviderFromPath(path);
}
