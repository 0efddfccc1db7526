/*
 * Does the audit work that accompanies the framework's bid service: it keeps the editor copy and
 * the basis documents in line with the bid's nodes, and stores template hashes in the units'
 * providers. TarnAuditBidProjectService calls in here from its hooks, mostly after the framework's
 * own part has run. Paths and models are taken from the bid service at the time of the call; the
 * editor model and the classification found for it are kept between calls.
 */
#include "TarnAuditBidProjectService.h"

#include "IQuillContextService.h"
#include "ITarnService.h"
#include "QuillIniCfgFile.h"
#include "QuillInstallPathUtils.h"
#include "TarnBasisfileUtils.h"
#include "TarnDynamicCalcUtils.h"
#include "TarnImportJobBasisfile.h"
#include "TarnSSEditFileProviders.h"
#include "TarnSSEditFileUtils.h"
#include "TarnUtils.h"

QString TarnAuditBidSteps::editorFolder() const
{
    return TarnSSEditFileUtils::getSSEditFilePath(m_bid.getBidDataProvider()->getVelaFilesPath());
}

void TarnAuditBidSteps::resetEditorModels()
{
    m_editorModel.reset();
    for (const VelaRecord& node : businessTable(m_bid.getProjModel(), ptnBidNode).records()) {
        // A node without a job service gives null here, and dynamic_cast passes null through, so
        // such nodes are skipped in the same way as services of another kind.
        if (auto* job = dynamic_cast<ITarnJobService*>(m_bid.findJobService(node.id())))
            job->getTarnJobProjectService()->resetSSEditModel();
    }
}

// A classification that was found is kept for later calls. A null result is not, so the search
// runs again next time, for instance once the editor copy exists.
IQuillClassificationConfig* TarnAuditBidSteps::editorBidInfo()
{
    if (m_editorBidInfo)
        return m_editorBidInfo;
    // Goes through a TarnSSEditModel of its own, which leaves m_editorModel as it is.
    const QuillBidInfo info(TarnSSEditModel().ofBid(m_bid));
    if (!info.getBidModel())
        return nullptr;
    if (IQuillRegionConfigs* region =
            m_bid.getContextService()->getRegionConfigs(QuillStrUtils::getEnglishRegion(info.getRegionName()))) {
        m_editorBidInfo = region->findClassification(info.getBidType(), info.getClassificationID(),
                                                     info.getDisplayClassificationID());
    }
    return m_editorBidInfo;
}

// The service passes an empty building when a single unit is deleted, and the building itself when
// its whole list of records goes.
void TarnAuditBidSteps::deletePartners(const VelaRecordList& nodes, const VelaRecord& building)
{
    TarnDelSSEditFileProvider::execute(&m_bid, editorFolder(), nodes, m_product, building);
}

void TarnAuditBidSteps::deleteAuditingBasisOfJob(int nodeID)
{
    const QString folder = m_bid.getBidDataProvider()->getVelaFilesPath();
    const VelaModel basis = TarnBasisfileUtils::getExsitBasisFileModel(folder, c_sAuditingBasisFileVela);
    if (!basis)
        return;
    // Just the rows that carry this node's ID go; the documents of other nodes stay in the saved
    // model.
    basis.batchRemoveRecord(TarnBasisfileUtils::detailsOf(basis).findAll(pfnBidNodeID, nodeID));
    TarnBasisfileUtils::saveTempModel(folder, basis);
    TarnBasisfileUtils::deleteTempBasisFile(folder);
}

void TarnAuditBidSteps::importJobBasisFile(IQuillJobService* job, const VelaRecord& node, int sourceNodeID)
{
    TarnImportJobBasisfile::execImportJobBasisfile(m_bid.getBidDataProvider()->getVelaFilesPath(),
                                                   job->getJobProjectService()->getJobProvider()->getVelaFilesPath(),
                                                   job, node, sourceNodeID);
}

// Basis documents are taken over for a node of whatever type, but the editor file and the auditing
// process for a Unit alone. The bid's editor folder is the target, and the source node ID tells
// which node the unit had where it came from.
void TarnAuditBidSteps::importSubmittedSide(IQuillJobService* job, const VelaRecord& node, UnitSource source,
                                            int sourceNodeID)
{
    importJobBasisFile(job, node, sourceNodeID);
    if (nodeType(node) != NodeType::Unit)
        return;
    IQuillJobProjectService* unit = job->getJobProjectService();
    const bool fromBid = source == UnitSource::OtherBid;
    TarnImportJobSSEditFileProvider::execute(&m_bid, unit->getJobProvider(), editorFolder(), node, m_product, fromBid,
                                             sourceNodeID);
    TarnDynamicCalcUtils::changeAuditingProcess(m_bid.getProjModel(), unit->getProjModel());
    TarnDynamicCalcUtils::syncAuditingProcessBidToJob(m_bid.getProjModel(), unit->getProjModel());
}

namespace {

// The configuration is looked up from the unit's model, while the hash is taken for the template
// ident of the provider that receives it. The two may belong to different projects. Without a
// configuration the provider keeps the value it had.
void storeHash(IQuillJobProjectService& unit, IQuillJobDataProvider& provider, IQuillContextService* context,
               TarnProductType product)
{
    if (auto* config = TarnUtils::getJobClassificationConfig(unit.getProjModel(), context, product))
        provider.setIdentValue(c_sINTarnHash, config->getIdentHash(provider.getTemplateHashIdent(), kTemplateHash));
}

} // namespace

void TarnAuditBidSteps::storeClassificationHash(IQuillJobService* job) const
{
    IQuillJobProjectService& unit = *job->getJobProjectService();
    storeHash(unit, *unit.getJobProvider(), m_bid.getContextService(), m_product);
}

void TarnAuditBidSteps::storeClassificationHash(IQuillJobService* job, const VelaRecord& node) const
{
    // Opens the provider of the node's own copy in this bid. If there is none, nothing is stored.
    if (const auto provider = openNodeDataProvider(*m_bid.getBidDataProvider(), node.id()))
        storeHash(*job->getJobProjectService(), *provider, m_bid.getContextService(), m_product);
}

// Gives an empty record unless the project is new, is a compared audit and the setting allows it.
// The service asks for this unit when the framework has no current node to offer.
VelaRecord TarnAuditBidSteps::firstUnitToReview(const VelaTable& nodes) const
{
    // The default for a missing setting, so a user who never touched it does get the unit.
    constexpr bool kShownUnlessTurnedOff = true;
    const bool isCompared =
        valueIfPresent(optionsOf(m_bid.getProjModel()), pfnAuditingProjType).toInt() == kComparedAudit;
    if (!m_bid.getIsNewProject() || !isCompared ||
        !QuillIniCfgFile::instance()->readBool(scnPopupMatchSSItem, idnIsPopupMatchSSItem, kShownUnlessTurnedOff))
        return {};
    // Tree order decides, not the order of the table: with a building that holds units 7 and 5 in
    // that sequence, 7 is returned.
    for (const VelaRecord& node : recordsInTreeOrder(nodes)) {
        if (nodeType(node) == NodeType::Unit)
            return node;
    }
    return {};
}
