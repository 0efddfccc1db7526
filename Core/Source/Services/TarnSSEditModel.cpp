/*
 * Finds the model file of an open bid or unit and keeps the loaded model in m_model, so that later
 * calls return it without reading the disk again. A unit with an owner takes its file from the
 * bid's folder, and one without an owner from its own provider's.
 */
#include "TarnSSEditModel.h"

#include "IQuillDataProvider.h"
#include "QuillVelaUtils.h"
#include "TarnSSEditFileUtils.h"

namespace {

VelaModel load(const IQuillDataProvider* provider, const QString& fileName)
{
    if (!provider)
        return {};
    return QuillShareVelaUtils::loadIfExists(
        TarnSSEditFileUtils::editorModelsOf(provider->getVelaFilesPath()) + fileName, kLoadSource);
}

} // namespace

VelaModel TarnSSEditModel::ofBid(IQuillBidProjectService& bid)
{
    if (!m_model)
        m_model = load(bid.getBidDataProvider(), CBidFile);
    return m_model;
}

VelaModel TarnSSEditModel::ofJob(IQuillJobProjectService& job, std::optional<NodeType> fileType)
{
    if (m_model)
        return m_model;
    if (!job.getOwner())
        return m_model = load(job.getJobProvider(), CJobFileName);

    IQuillBidProjectService* bid = job.getBidProjectService();
    const VelaRecord node = job.getBidNodeRecord();
    // The file is named by the partner's node ID, not by the unit's own.
    if (const QVariant partnerID = valueIfPresent(node, pfn_SS_BidNodeID); bid && partnerID.isValid())
        m_model =
            load(bid->getBidDataProvider(), getNodeModelFileName(fileType.value_or(nodeType(node)), partnerID.toInt()));
    return m_model;
}
