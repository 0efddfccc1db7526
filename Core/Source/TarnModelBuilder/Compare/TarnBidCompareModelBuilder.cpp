/*
 * Drives the making of an audit from an approved and a submitted bid. buildModel copies the
 * approved side, pairs the two node trees, lets the optional match form revise the pairs, merges
 * the bid's tables and then its units, and at the end fills a few remaining fields. The order
 * matters: the merging steps find a node's partner through pfn_SS_BidNodeID, so the pairs must be
 * settled before they start.
 */
#include "TarnBidCompareModelBuilder.h"

#include "ITarnContextService.h"
#include "ITarnNewJobService.h"
#include "QuillDebugLogUtils.h"
#include "TarnBidNodeMatcher.h"
#include "TarnContrastAuditBaseModelBuilder.h"
#include "TarnUtils.h"
#include "VelaScopes.h"

TarnBidCompareModelBuilder::TarnBidCompareModelBuilder(TarnBidBuildInputs inputs, VelaModel submittedBid,
                                                       IQuillBidDataProvider* submittedProvider,
                                                       ITarnBidMatchForm* matchForm)
    : TarnBidModelBuilder(std::move(inputs)), m_submitted(std::move(submittedBid)), m_matchForm(matchForm),
      m_submittedProvider(submittedProvider)
{}

VelaModel TarnBidCompareModelBuilder::buildModel(bool copySS)
{
    // Null without a progress form or with one of another kind; the build then runs without hiding
    // and restarting it.
    auto* auditForm = dynamic_cast<ITarnProgressForm*>(m_in.progressForm);

    copyBidModelData(copySS);
    // Progress is out of the way while the match form may be open, and starts again once the bid's
    // tables are merged.
    if (auditForm)
        auditForm->hideProgress();
    doTarnBidModelMatch();
    dealCompareResult();
    if (auditForm)
        auditForm->restartProgress(QStringLiteral("开始对比审定送审"));
    buildJobModels();
    copyBidderCostViewContent();
    clearLinkedProvisionalResIDs();
    // Comes after the units, because preparing them syncs the summary of each node again.
    setSummarySSBaseAmount();
    if (m_in.hookHost)
        m_in.hookHost->onAfterBidCompare(m_model, approvedBid(), m_in.product);
    m_model.fetchCommand();
    return m_model;
}

void TarnBidCompareModelBuilder::copyBidModelData(bool copySS)
{
    // Remembered for a tax field that the options lack, so that m_bidOptions has an entry for all
    // four fields when a unit asks for one.
    constexpr int kDefaultTaxSetting = 2;

    const QStringList excluded = prepareCopy(copySS);
    {
        const VelaModeScope bulk(m_model, VelaMode::Bulk);
        copyApprovedSide(excluded);
    }
    // The submitted side comes in after the bulk copy, as ordinary edits: first the pairing of the trees, then what
    // the pairs imply.
    if (copySS) {
        matchBidNodes();
        copySSData(m_model, m_in.source);
    }
    finishCopy();
    const VelaPropTable options = optionsOf(m_model);
    setIfPresent(options, pfnAuditingProjType, kComparedAudit);
    setIfPresent(options, pfnShowMacroBuildingNameInJobName, false);
    for (const QString& field : {pfnTaxMethod, pfn_SS_TaxMethod, pfn_SS_AdjustFileNo, pfnAdjustFileNo})
        m_bidOptions.insert(field, options.hasField(field) ? options.asInteger(field) : kDefaultTaxSetting);
    TarnUtils::addSHInfo(m_model.find(dbnBusinessDB), m_in.context->getInstallPath());
}

void TarnBidCompareModelBuilder::matchBidNodes() const
{
    TarnBidNodeMatcher({.approved = nodes(), .submitted = submittedNodes()}, m_in.product).match();
}

// The second argument is ignored: the source is the approved bid, and the submitted one is read
// from m_submitted.
void TarnBidCompareModelBuilder::copySSData(const VelaModel& model, const VelaModel&)
{
    dealBidOptions();
    TarnUtils::setProjTransData(m_in.transData, m_in.product, model, {});
    // If either bid lacks the measure table, the cost view info is left out as well.
    if (businessTable(model, ptnCSXMMeasureItem) && businessTable(m_submitted, ptnCSXMMeasureItem)) {
        TarnContrastAuditBaseModelBuilder::matchCSXMMeasureItem({.approved = model, .submitted = m_submitted});
        TarnUtils::addSSCostViewInfo(m_submitted, model);
    }
    // The units fill it again.
    if (const VelaTable resources = businessTable(model, ptnResource))
        resources.clear();
}

void TarnBidCompareModelBuilder::dealBidOptions() const
{
    setIfPresent(optionsOf(m_model, ptnBidOption), pfnBidStruLocked, false);
    TarnUtils::dealComparePropTbl(m_submitted, m_model, ptnOption);
    TarnUtils::dealComparePropTbl(m_submitted, m_model, ptnJS_Option);
}

bool TarnBidCompareModelBuilder::needCollectResCorrelations()
{
    // Stays false without a host, or when the host leaves it untouched.
    bool answer = false;
    if (m_in.hookHost)
        m_in.hookHost->onQueryCollectResCorrelations(answer);
    return answer;
}

void TarnBidCompareModelBuilder::doTarnBidModelMatch()
{
    constexpr char kFunction[] = "TarnBidCompareModelBuilder::doTarnBidModelMatch";

    if (!m_matchForm)
        return;
    // If the form returns false, the scope ends without a commit, and the edits made in the form
    // are not committed.
    VelaTransactionScope edits(m_model);
    QuillDebugLogUtils::getInstance()->log(QStringLiteral("Begin BidMatchForm"), kFunction);
    if (!m_matchForm->run(m_model, m_submitted))
        return;
    edits.commit();
    QuillDebugLogUtils::getInstance()->log(QStringLiteral("End BidMatchForm"), kFunction);
}

bool TarnBidCompareModelBuilder::hasSubmittedPartner(const VelaRecord& node)
{
    // NULL and -1 both mean no partner. Any other value, such as 0 or 17, counts as one even if
    // the submitted tree has no node with that ID, so a lookup by it can still come back empty.
    constexpr int kNoPartner = -1;
    return !node.isNull(pfn_SS_BidNodeID) && node.asInteger(pfn_SS_BidNodeID) != kNoPartner;
}
