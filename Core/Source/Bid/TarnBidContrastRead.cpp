/*
 * Makes an audit project out of two bid files that are read one after the other through the same
 * reader. The submitted bid comes first; its model, provider and a temporary copy of its files are
 * kept in members, since the second read puts the approved bid into the reader. Once both bids
 * pass their checks and the pair is accepted, the copy goes into the approved project's folder and
 * the builder makes the audit model. An object serves one run, and overrides can change the checks
 * and carry further files along.
 */
#include "TarnBidContrastRead.h"

#include "QuillDebugLogUtils.h"
#include "QuillException.h"
#include "QuillVelaUtils.h"
#include "TarnModelBuilder.h"
#include "TarnProjectFolders.h"
#include "TarnUtils.h"

namespace {
/// The part of the bar that reading the two projects takes; the build takes the rest.
constexpr int kReadShare = 30;
} // namespace

TarnBidContrastRead::TarnBidContrastRead(TarnBidReadSteps& steps, TarnProductType product, const char* function)
    : m_steps(steps), m_product(product), m_function(function)
{}

// A refused pair returns false without the final step or the closing log line; a failure is logged
// and thrown on to the caller.
bool TarnBidContrastRead::run(const QString& submittedPath, const TarnBidReadRequest& approved,
                              ITarnBidMatchForm* matchForm)
{
    log(QStringLiteral("readContrast begin"));
    const auto shown = m_steps.progress.begin(TarnReadProgress::kShown);
    // The reading's steps count up to 100 of their own, and the build follows on the same bar.
    m_steps.progress.setStepSpan(barSpan(0, kReadShare));
    try {
        m_steps.progress.workUntil(TarnReadSteps::SubmittedRead);
        readSubmitted(
            {submittedPath, outPointer(m_submittedProvider), approved.error, approved.upgraded, approved.flags});
        m_steps.progress.step(TarnReadSteps::SubmittedRead);
        m_steps.progress.workUntil(TarnReadSteps::ApprovedBidRead);
        if (!readApprovedAndBuild(approved, matchForm))
            return false;
    } catch (...) {
        // The copy is made near the end of readSubmitted, so if it exists the submitted bid was
        // already read and checked, and the failure came later, as in reading the approved file or
        // in the build.
        if (m_submittedCopy)
            log(QStringLiteral("read sdfile exception") + currentFailureText());
        log(QStringLiteral("readContrast exception"));
        throw;
    }
    m_steps.progress.step(TarnReadSteps::Done);
    log(QStringLiteral("readContrast end"));
    return true;
}

void TarnBidContrastRead::readSubmitted(const TarnBidReadRequest& request)
{
    const IQuillBidDataProvider& submitted = m_steps.readSource(request);
    log(QStringLiteral("read shFileName begin"));
    m_submittedBid = m_steps.reader().getBidModel();
    refuseAuditAsPairSide(request.path, submitted, m_submittedBid);
    checkBid(m_submittedBid);
    // The model goes back to the bid file before the copy is made, so the copy holds the bid as
    // the reader left it and not as it was on disk.
    QuillVelaUtils::saveModelToFile(m_submittedBid, submitted.getBidFile());
    TarnUtils::deleteLogFile(submitted.getVelaFilesPath());
    m_submittedCopy.emplace(submitted, CIndexFolderName);
    // Runs while the submitted provider and the temporary folder both exist, which gives an
    // override the chance to add files for installMore.
    keepMore(submitted, m_submittedCopy->folder());
}

bool TarnBidContrastRead::readApprovedAndBuild(const TarnBidReadRequest& request, ITarnBidMatchForm* matchForm)
{
    IQuillBidDataProvider& approved = m_steps.readSource(request);
    log(QStringLiteral("read sdFileName begin"));
    const VelaModel approvedBid = m_steps.reader().getBidModel();
    refuseAuditAsPairSide(request.path, approved, approvedBid);
    checkBid(approvedBid);
    TarnUtils::deleteLogFile(approved.getVelaFilesPath());
    // Asked before anything of the submitted side is put into the approved folder, so a refused
    // pair leaves no editor copy there.
    if (!acceptsPair({.approved = approvedBid, .submitted = m_submittedBid},
                     {.approved = &approved, .submitted = m_submittedProvider.get()}))
        return false;

    // Needs the copy that readSubmitted made; readApprovedAndBuild must not run before it.
    m_submittedCopy->installIn(approved);
    installMore(m_submittedCopy->folder(), editorFolderOf(approved));
    m_steps.progress.step(TarnReadSteps::ApprovedBidRead);
    build(approved, approvedBid, matchForm);
    return true;
}

void TarnBidContrastRead::build(IQuillBidDataProvider& approved, const VelaModel& approvedBid,
                                ITarnBidMatchForm* matchForm)
{
    QuillBaseBidProjectReader& reader = m_steps.reader();
    // Empties the reader's models first. If the builder throws, the reader holds no bid instead of
    // the plain approved one, which could pass for a result.
    reader.setBidModel({});
    reader.setOldModel({});
    VelaModel audit;
    VelaModel funcData = reader.getNewFuncDataModel();
    log(QStringLiteral("execBidCompareModelBuilder begin"));
    // Ends the reading's share of the bar, so the steps of the build are no longer fitted into it.
    m_steps.progress.setStepSpan({});
    m_steps.progress.workUntil(TarnReadSteps::Done);
    execBidCompareModelBuilder(m_steps.hookHost(), m_steps.facade(), audit, funcData, m_submittedBid, approvedBid,
                               &approved, m_submittedProvider.get(), reader.getContextService(), m_product,
                               m_steps.projectName, m_steps.transData, matchForm, m_steps.progress.form());
    log(QStringLiteral("execBidCompareModelBuilder end"));
    reader.setBidModel(audit);
    reader.setNewFuncDataModel(funcData);
    // Comes last, so a build that throws leaves the provider without the audit mark.
    markAsAudit(approved, m_product);
}

// Called for each side right after its read; an unsuitable submitted bid thus ends the run before
// the approved file is opened.
void TarnBidContrastRead::checkBid(const VelaModel& bid) const
{
    refuseTrialBillStyle(bid);
}

bool TarnBidContrastRead::acceptsPair(const TarnSides<VelaModel>& bids,
                                      const TarnSides<const IQuillBidDataProvider*>& providers) const
{
    // The approved provider is not used here; an override gets it as well.
    return m_steps.acceptsPair(bids, *providers.submitted, {});
}

void TarnBidContrastRead::log(const QString& message) const
{
    QuillDebugLogUtils::getInstance()->log(message, m_function);
}
