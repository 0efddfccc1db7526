/*
 * Supplies the steps with which the base handler rebuilds a bid model of the current generations.
 * The old models are loaded, the stored hash tells whether a rebuild is due, and the builder makes
 * a new model from the old one and the reference. The new model is saved and shown to the plugins,
 * then its audit tables, summary links and one node table are put right. The service supplies the
 * providers and the hash, which is stored after a run with a result.
 */
#include "TarnUpdateNewBidModelHandler.h"

#include "QuillVelaUtils.h"
#include "TarnAuditingDBUtils.h"
#include "TarnBidSyncUtils.h"
#include "TarnModelBuilder.h"
#include "TarnNewBidUpdateService.h"

namespace {

constexpr bool kWithContractValues = true;
constexpr bool kRefresh = true;

/// The audit tables whose business rows lie in nested tables.
const QStringList kDetailTables{
    ptnBuildingProvisionalAmountDetail, ptnBuildingProjectProvisionalResDetail, ptnBuildingIncentiveFee,
    ptnBuildingProjectSettlement,       ptnAudiTradeSummary_SummaryDetail,      ptnAudiBQTradeSummary_SummaryDetail};

} // namespace

TarnUpdateNewBidModelHandler::TarnUpdateNewBidModelHandler(IQuillProgressForm* progressForm,
                                                           TarnNewBidUpdateService* service)
    : TarnUpdateModelHandler(service, progressForm), m_bid(*service)
{}

void TarnUpdateNewBidModelHandler::prepare()
{
    // Models passed in earlier are kept; the files are read for those still empty.
    loadIfEmpty(m_oldModel, m_bid.provider()->getBidFile());
    loadIfEmpty(m_oldFuncData, m_bid.provider()->getFuncDataFile());
}

bool TarnUpdateNewBidModelHandler::isUpToDate()
{
    return !m_bid.checkNeedUpdate(m_oldModel);
}

void TarnUpdateNewBidModelHandler::beforeUpdate()
{
    m_bid.doBeforeModelUpdate(m_bid.provider(), {}, m_oldModel, m_in.reference);
}

bool TarnUpdateNewBidModelHandler::updateModel()
{
    m_newModel =
        execBidOldModelToNewModelBuilder(m_in.context, m_bid.oldFileSet(), m_bid.provider(), m_oldModel, m_in.reference,
                                         m_in.product, m_in.transData, m_progressForm, m_oldFuncData);
    return true;
}

void TarnUpdateNewBidModelHandler::afterUpdate()
{
    // The file receives the model as built. What the plugins and the repairs below change is in
    // memory only at this point.
    QuillVelaUtils::saveModelToFile(m_newModel, m_bid.provider()->getBidFile());
    m_bid.fireAfterModelUpdatePlugins(m_bid.provider(), getRootBidNode(), m_newModel, m_oldModel, {});
    repairAuditContractData();
    repairSummaryBidNodeLinks();
    copyOrgHTNBidNodes();
}

void TarnUpdateNewBidModelHandler::finish()
{
    // Without a result the stored hash is left as it was, so a later checkNeedUpdate compares
    // against the same value again.
    if (m_result)
        m_bid.storeBidHash();
    TarnUpdateModelHandler::finish();
}

VelaRecord TarnUpdateNewBidModelHandler::getRootBidNode() const
{
    return rootBidNodeOf(m_newModel);
}

void TarnUpdateNewBidModelHandler::repairAuditContractData() const
{
    // One table tells whether the project dates from before the contract values.
    const VelaTable witness = auditingTable(m_in.reference, ptnBuildingProvisionalAmountDetail);
    // With the table missing or the field present, no audit table is touched.
    if (!witness || witness.hasField(pfnHT_JS_ContractRate))
        return;
    const VelaDatabase business = m_newModel.find(dbnBusinessDB);
    for (const VelaTable& audit : m_newModel.find(dbnAuditingDB).tables()) {
        // A table from kDetailTables gets the business database to find its nested rows in. The
        // others are paired with the business table of the same full name.
        if (std::ranges::any_of(kDetailTables, [&](const QString& name) { return audit.isSelfName(name); }))
            TarnAuditingDBUtils::dealAuditingDBDetailData(business, audit, kWithContractValues);
        else
            TarnAuditingDBUtils::dealGeneralAuditingDBData(business.findTable(audit.fullName()), audit,
                                                           kWithContractValues, kRefresh);
    }
}

void TarnUpdateNewBidModelHandler::repairSummaryBidNodeLinks() const
{
    for (const VelaRecord& row :
         businessTable(m_newModel, ptnSummary).findAll(pfnSummaryItemType, SummaryItemType::Node)) {
        // A link that is set already is kept; only node rows with a null link are worked on.
        if (row.isNull(pfnBidNodeID))
            TarnBidSyncUtils::setSummaryNodeCostCode(row);
    }
}

// Takes the rows from the reference model, replacing whatever the builder put into this table.
void TarnUpdateNewBidModelHandler::copyOrgHTNBidNodes() const
{
    QuillVelaUtils::replaceRows(businessTable(m_newModel, ptnJSSH_OrgHTNBidNode),
                                businessTable(m_in.reference, ptnJSSH_OrgHTNBidNode));
}
