/*
 * Rebuilds the editor's bid around the links in the project's unit nodes, then renames the unit
 * files to match. The editor model is loaded, or made from the project's bid file; each linked
 * unit gets a partner node, and partners without a unit are removed. Only then are files matched,
 * by the project's ids on disk and the partner's ids afterwards. The order matters: renaming
 * relies on every remaining partner having a linked unit, and it still drops nodes, so the model
 * is saved last.
 */
#include "TarnEditorBidSync.h"

#include "NimbFileUtils.h"
#include "QuillBidSyncUtils.h"
#include "QuillVelaUtils.h"
#include "TarnUtils.h"
#include "VelaScopes.h"

#include <QRegularExpression>

namespace {

// A link with this value means that the partner's id equals the unit's own id.
constexpr int kPartnerHasOwnID = -1;

/// Values of `NodeSource`.
constexpr int kOwnSource = 0;
constexpr int kBDSSource = 1;

VelaRecordList nodesOf(const VelaTable& nodes, NodeType type)
{
    return nodes.findAll(pfnNodeType, static_cast<int>(type));
}

bool isSingleItem(const VelaRecord& node)
{
    return node && nodeType(node) == NodeType::SingleItem;
}

bool hasNoSingleItemChild(const VelaRecord& node)
{
    return std::ranges::none_of(node.children(), isSingleItem);
}

/// The names that the file of a submitted unit may have, the preferred one first.
QStringList fileNamesOf(const VelaRecord& partner)
{
    // A node that states no pricing may well have a file.
    if (const QVariant pricing = valueIfPresent(partner, pfnEstiType);
        pricing.isValid() && pricing == EstiType::NoModel)
        return {};
    // An invalid value turns into 0 here, so a node without a source is treated like kOwnSource.
    // An unknown source yields no names, and the node is later removed as one without a file.
    switch (valueIfPresent(partner, pfnNodeSource).toInt()) {
    case kOwnSource:
        return {CQuillFileName, CBDSFileName};
    case kBDSSource:
        return {CBDSFileName};
    default:
        return {};
    }
}

} // namespace

TarnEditorBidSync::TarnEditorBidSync(const VelaModel& bid, QString projectFolder, QString editorFolder)
    : m_projectNodes(businessTable(bid, ptnBidNode)), m_projectFolder(std::move(projectFolder)),
      m_editorFolder(std::move(editorFolder))
{}

void TarnEditorBidSync::syncEditorBidFile()
{
    m_editor = QuillShareVelaUtils::loadIfExists(m_editorFolder + CBidFile, kLoadOld);
    if (!m_editor)
        createEditorBidModel();
    syncEditorBidNodes();
    renameEditorJobFiles();
    QuillVelaUtils::saveModelToFile(m_editor, m_editorFolder + CBidFile);
}

void TarnEditorBidSync::createEditorBidModel()
{
    m_editor = QuillShareVelaUtils::loadVelaModel(m_projectFolder + CBidFile, kLoadOld);
    VelaRecordList nodes = editorNodes().records();
    // What remains in the list is what gets removed: every node but the project itself. The units
    // come back through linkToPartner().
    std::erase_if(nodes, [](const VelaRecord& node) { return nodeType(node) == NodeType::Project; });
    removeBidNodes(nodes);
}

void TarnEditorBidSync::removeBidNodes(const VelaRecordList& nodes) const
{
    for (const VelaRecord& node : nodes) {
        QuillBidResUtils::clearJobResFromBid(m_editor, node.id());
        // Left behind, its summary row would still count in the total.
        m_editor.batchRemoveRecord(businessTable(m_editor, ptnSummary).findAll(pfnBidNodeID, node.id()));
    }
    m_editor.batchRemoveRecord(nodes);
}

// The field has to exist before it is filled, and the links have to be settled before orphans are
// sought, since an orphan is an editor unit that no project unit links to.
void TarnEditorBidSync::syncEditorBidNodes() const
{
    addNormDBSeriesIDField();
    fillNormDBSeriesID();
    for (const VelaRecord& unit : nodesOf(m_projectNodes, NodeType::Unit)) {
        if (!unit.isNull(pfn_SS_BidNodeID))
            linkToPartner(unit);
    }
    VelaRecordList orphans = nodesOf(editorNodes(), NodeType::Unit);
    std::erase_if(orphans, [this](const VelaRecord& node) {
        return static_cast<bool>(m_projectNodes.locate(pfn_SS_BidNodeID, node.id()));
    });
    removeBidNodes(orphans);
}

void TarnEditorBidSync::addNormDBSeriesIDField() const
{
    const VelaModeScope schemaMode(m_editor, VelaMode::Schema);
    if (!editorNodes().hasField(pfnNormDBSeriesID))
        editorNodes().schema().addField(VelaFieldKind::Data, pfnNormDBSeriesID, VelaDataType::Text);
}

void TarnEditorBidSync::fillNormDBSeriesID() const
{
    for (const VelaRecord& node : nodesOf(editorNodes(), NodeType::Unit)) {
        // A value that is already there is kept; only a gap is filled, from the options in the
        // unit's own file in the project folder.
        if (!node.isNull(pfnNormDBSeriesID))
            continue;
        const VelaModel unit =
            QuillShareVelaUtils::loadIfExists(m_projectFolder + CQuillFileName.arg(node.id()), kLoadOldSource);
        QuillShareVelaUtils::copyFieldValue(node, optionsOf(unit), pfnNormDBSeriesID, pfnNormDBSeriesID);
    }
}

// Replaces the link by a real partner id and makes sure that this partner exists. Unit 7 with the
// link -1 gets partner 7, unless some unit already links to 7; then unit 7 loses its link.
void TarnEditorBidSync::linkToPartner(const VelaRecord& unit) const
{
    int partnerID = unit.asInteger(pfn_SS_BidNodeID);
    if (partnerID == kPartnerHasOwnID) {
        partnerID = unit.id();
        // The search cannot hit this unit itself, because its own link still holds the marker
        // until the end of the method.
        if (m_projectNodes.locate(pfn_SS_BidNodeID, partnerID))
            return unit.setIsNull(pfn_SS_BidNodeID);
    }
    if (!editorNodes().findByID(partnerID))
        createPartner(unit, partnerID);
    unit.setAsInteger(pfn_SS_BidNodeID, partnerID);
}

void TarnEditorBidSync::createPartner(const VelaRecord& unit, int partnerID) const
{
    // Looks in the editor bid for a node with the id of the unit's parent in the project. It
    // serves as the parent only if it is a SingleItem there; otherwise, or when none is found,
    // getDefaultParentNode() decides.
    const VelaRecord namesake = editorNodes().findByID(unit.asInteger(pfnPID));
    const VelaRecord partner = editorNodes().newRecord();
    partner.setID(partnerID);
    partner.setAsInteger(pfnNodeType, static_cast<int>(NodeType::Unit));
    partner.setAsInteger(pfnPID, (isSingleItem(namesake) ? namesake : getDefaultParentNode()).id());
    setIfPresent(partner, pfnQuantity, unit.asInteger(pfn_SS_Quantity));
    setIfPresent(partner, pfnCostList, unit.value(pfn_SS_CostList));
    setIfPresent(partner, pfnNodeName, unit.value(pfnNodeName));
    setIfPresent(partner, pfnEstiType, unit.value(pfnEstiType));
    TarnUtils::setRecordGUID(partner);
    editorNodes().append(partner);
}

// Picks the last SingleItem that has no SingleItem among its children, so that a unit is not put
// beside nested ones; without such a node, the project node takes it.
VelaRecord TarnEditorBidSync::getDefaultParentNode() const
{
    const VelaRecordList buildings = nodesOf(editorNodes(), NodeType::SingleItem);
    const auto last = std::find_if(buildings.rbegin(), buildings.rend(), hasNoSingleItemChild);
    return last != buildings.rend() ? *last : findNode(editorNodes(), NodeType::Project);
}

// No file gets its new name until every unit has claimed its own, so that none can be taken for another's.
void TarnEditorBidSync::renameEditorJobFiles() const
{
    // If unit 7 has partner 12 and unit 12 has partner 7, renaming directly would make 7's file
    // collide with 12's. Here both are first moved to temporary names, and the map holds the final
    // path for each.
    SwapMap swaps;
    VelaRecordList withoutFile;
    for (const VelaRecord& partner : nodesOf(editorNodes(), NodeType::Unit)) {
        // syncEditorBidNodes() has removed the partners that no unit links to, so a unit is found
        // for each one left.
        const VelaRecord unit = m_projectNodes.locate(pfn_SS_BidNodeID, partner.id());
        if (!renameEditorJobFile(partner, unit.id(), swaps)) {
            // Nodes without a file are only collected here and removed after the loop; the unit
            // loses its link at once, so that it does not point to a partner that is about to go.
            withoutFile.push_back(partner);
            unit.setIsNull(pfn_SS_BidNodeID);
        }
    }
    removeBidNodes(withoutFile);
    // This has to happen before the final renames: afterwards the claimed files would bear
    // ordinary unit names again and be deleted too. It also clears leftover files from the paths
    // that the renames need.
    removeOrphanJobFiles();
    for (auto swap = swaps.cbegin(); swap != swaps.cend(); ++swap)
        renameFile(swap.value(), swap.key());
}

bool TarnEditorBidSync::renameEditorJobFile(const VelaRecord& partner, int projectID, SwapMap& swaps) const
{
    // The first name with a file wins. If a second file exists as well, it stays unclaimed and is
    // left to removeOrphanJobFiles().
    for (const QString& pattern : fileNamesOf(partner)) {
        if (renameWithTempSwap(swaps, pattern, partner, projectID))
            return true;
    }
    return false;
}

bool TarnEditorBidSync::renameWithTempSwap(SwapMap& swaps, const QString& pattern, const VelaRecord& partner,
                                           int projectID) const
{
    const QString name = pattern.arg(partner.id());
    // For a target such as Quill_12.VELA the temporary name is Quill_12Temp.VELA, which the
    // pattern in removeOrphanJobFiles() does not match.
    const QString aside = m_editorFolder + extractFileNameOnly(name) + QLatin1String("Temp") + extractFileExt(name);
    if (!renameFile(m_editorFolder + pattern.arg(projectID), aside))
        return false;
    // The final path is the key, so each target can be entered only once.
    swaps.insert(m_editorFolder + name, aside);
    return true;
}

/// The files that no unit has claimed: the others are still moved aside.
void TarnEditorBidSync::removeOrphanJobFiles() const
{
    // The digits must stand directly before the extension and the name must match as a whole, so
    // files moved aside and models with other kinds of names are spared.
    static const QRegularExpression unitFile(QStringLiteral(R"(^(Quill|BDS)_\d+\.VELA$)"));
    QStringList files;
    findFiles(m_editorFolder, QStringLiteral("*.VELA"), files);
    for (const QString& file : std::as_const(files)) {
        if (unitFile.match(extractFileName(file)).hasMatch())
            deleteFile(file);
    }
}
