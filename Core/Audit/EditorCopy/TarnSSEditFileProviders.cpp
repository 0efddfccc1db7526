/*
 * Both providers open the editor copy as a TarnSSEditProject, change it, save it and only then
 * reset the service's models. Deleting follows the links from audit nodes to their partners.
 * Importing first finds the submitted file inside the source's own editor copy, then creates a
 * partner, writes the file under the partner's ID and carries identity values, total and resources
 * along.
 */
#include "TarnSSEditFileProviders.h"

#include "NimbReversed.h"
#include "QuillVelaUtils.h"
#include "TarnSSEditFileUtils.h"
#include "TarnSSEditProject.h"

namespace {

/// Where an editor copy keeps one unit.
struct SubmittedUnit
{
    // Empty when the source node has no partner, which makes the import stop before it changes
    // anything.
    QString file;
    QString iniSection;
};

SubmittedUnit findSubmittedUnit(const QString& velaFilesPath, bool fromBid, int nodeID)
{
    const QString models = TarnSSEditFileUtils::editorModelsOf(velaFilesPath);
    // A unit of a bid whose node is not known is treated like a stand-alone one, with the fixed
    // file name and section.
    if (!fromBid || nodeID == IQuillBidProjectService::kNoSourceNode)
        return {models + CJobFileName, c_sSNTemplate};

    const VelaModel bid = QuillShareVelaUtils::loadVelaModel(velaFilesPath + CBidFile, kLoadSource);
    const QVariant partnerID = valueIfPresent(businessTable(bid, ptnBidNode).findByID(nodeID), pfn_SS_BidNodeID);
    if (!partnerID.isValid())
        return {};
    // File and section go by the partner's ID, not by the node's own: a node 7 that is linked to
    // partner 12 reads the file of unit 12 and section "12".
    return {models + getNodeModelFileName(NodeType::Unit, partnerID.toInt()), partnerID.toString()};
}

} // namespace

void TarnDelSSEditFileProvider::execute(ITarnBidProjectService* bid, const QString& editorFolder,
                                        const VelaRecordList& nodes, TarnProductType, const VelaRecord& building)
{
    TarnSSEditProject editor(editorFolder);
    if (!editor)
        return;
    // A node without a partner is skipped, and the root of the copy is never removed.
    const auto removePartner = [&](const VelaRecord& node) {
        if (const VelaRecord partner = editor.findPartner(node); partner && nodeType(partner) != NodeType::Project)
            editor.remove(partner);
    };
    // Backwards through the tree order, so that children go before their parent. The other way
    // round, remove() would first hang each doomed child one level higher.
    std::ranges::for_each(NimbReversed(nodes), removePartner);
    removePartner(building);
    editor.save();
    bid->resetSSEditModel();
}

void TarnImportJobSSEditFileProvider::execute(ITarnBidProjectService* bid, IQuillJobDataProvider* source,
                                              const QString& editorFolder, const VelaRecord& node, TarnProductType,
                                              bool fromBid, int sourceNodeID)
{
    const SubmittedUnit unit = findSubmittedUnit(source->getVelaFilesPath(), fromBid, sourceNodeID);
    TarnSSEditProject editor(editorFolder);
    if (!editor || unit.file.isEmpty() || !fileExists(unit.file))
        return;

    // Read before anything is added, so that a damaged file leaves no orphan.
    const VelaModel submitted = QuillShareVelaUtils::loadVelaModel(unit.file, kLoadSource);
    // The partner has to exist first, because the model file is registered under its ID.
    const VelaRecord partner = editor.ensurePartner(node);
    QuillVelaUtils::saveModelToFile(submitted, editor.createModelFile(partner));
    // The identity values of the unit move along and are stored under the new partner's ID, which
    // may differ from the one in the source.
    for (const auto& [key, value] :
         QuillIniFile(extractFilePath(unit.file) + CConfigIniName).readSectionValues(unit.iniSection))
        editor.provider().setNodeIdentValue(partner.id(), key, value);
    editor.syncUnit(partner, submitted);
    editor.save();
    bid->resetSSEditModel();
}
