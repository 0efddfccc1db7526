/*
 * Pairs the nodes of a submitted bid tree with those of the approved one and writes the outcome
 * into the approved table. The roots and bid editors pair first, then the rest go by a key of
 * contract type and name, either as one flat list or level by level, depending on which side has
 * single items. A submitted node left without a partner is copied in as a new node. Every pairing
 * and copy goes through applyNodePair, whose map from submitted to approved IDs tells later steps
 * what is placed and where children belong.
 */
#include "TarnBidNodeMatcher.h"

#include "TarnNewItemSyncronizer.h"
#include "TarnUtils.h"

#include <algorithm>

namespace {

template <typename Test>
VelaRecordList nodesWhere(VelaRecordList nodes, Test test)
{
    std::erase_if(nodes, [&](const VelaRecord& node) { return !test(node); });
    return nodes;
}

bool isBelowRootAndNoBidEditor(const VelaRecord& node)
{
    // The root and the bid editor are paired on their own by node type, so they must not turn up
    // again among the nodes matched by key.
    return nodeType(node) != NodeType::Project && nodeType(node) != NodeType::BidEditor;
}

bool isWithinContract(const VelaRecord& node)
{
    return valueIfPresent(node, pfnJS_HTType).toInt() == kWithinContract;
}

bool isTopLevel(const VelaRecord& node)
{
    return isBelowRootAndNoBidEditor(node) && node.level() == 1;
}

} // namespace

// The root ID is read from the member m_approved, since the parameter has been moved from by then.
// This relies on m_approved being declared before m_rootID.
TarnBidNodeMatcher::TarnBidNodeMatcher(TarnSides<VelaTable> nodes, TarnProductType product)
    : m_approved(std::move(nodes.approved)), m_submitted(std::move(nodes.submitted)),
      m_isSettlement(product == TarnProductType::Settlement), m_rootID(getRootNodeID(m_approved))
{}

void TarnBidNodeMatcher::match()
{
    const VelaRecord approvedRoot = findNode(m_approved, NodeType::Project);
    const VelaRecord submittedRoot = findNode(m_submitted, NodeType::Project);
    if (approvedRoot && submittedRoot)
        applyNodePair({.approved = approvedRoot, .submitted = submittedRoot});
    matchBidEditors();
    // Must run before the test below: it can give the approved tree its first single item, which
    // changes the branch taken.
    gatherApprovedUnits();
    if (findNode(m_approved, NodeType::SingleItem))
        matchWithApprovedSingleItems();
    else
        matchWithoutApprovedSingleItems();
}

int TarnBidNodeMatcher::getRootNodeID(const VelaTable& nodes)
{
    const VelaRecord root = findNode(nodes, NodeType::Project);
    return root ? root.id() : 0;
}

// With a contract type of 2 the name A gives "2|A", so equal names inside and outside the contract
// stay apart. The two-argument form of arg fills both places in one pass, so a "%1" inside a name
// is left as it is.
QString TarnBidNodeMatcher::makeBidNodeKey(const VelaRecord& node)
{
    const QString name = node.asString(pfnNodeName);
    return node.hasField(pfnJS_HTType)
               ? QStringLiteral("%1|%2").arg(QString::number(node.asInteger(pfnJS_HTType)), name)
               : name;
}

// Nodes with the same key keep their order in the list, so duplicates are offered first come,
// first served.
TarnBidNodeMatcher::Candidates TarnBidNodeMatcher::indexByKey(const VelaRecordList& nodes)
{
    Candidates candidates;
    for (const VelaRecord& node : nodes)
        candidates[makeBidNodeKey(node)].push_back(node);
    return candidates;
}

// Outside a settlement every node counts, so the contract helpers then simply cover the whole
// tree.
bool TarnBidNodeMatcher::countsAsContractWork(const VelaRecord& node) const
{
    return !m_isSettlement || isWithinContract(node);
}

VelaRecordList TarnBidNodeMatcher::contractNodes(const VelaTable& nodes, NodeType type) const
{
    return nodesWhere(nodes.records(),
                      [&](const VelaRecord& node) { return nodeType(node) == type && countsAsContractWork(node); });
}

// False when both sides have single items and when neither has; only nodes that count as contract
// work are looked at.
bool TarnBidNodeMatcher::hasSingleItemsOnOneSide(Side side) const
{
    const bool approvedHas = !contractNodes(m_approved, NodeType::SingleItem).empty();
    const bool submittedHas = !contractNodes(m_submitted, NodeType::SingleItem).empty();
    return side == Side::Approved ? approvedHas && !submittedHas : submittedHas && !approvedHas;
}

// A bid has one editor unit, so the two pair whatever their names are.
void TarnBidNodeMatcher::matchBidEditors()
{
    const VelaRecord submitted = findNode(m_submitted, NodeType::BidEditor);
    if (!submitted)
        return;
    if (const VelaRecord approved = findNode(m_approved, NodeType::BidEditor))
        applyNodePair({.approved = approved, .submitted = submitted});
    else
        copySubmittedNode(submitted, m_rootID);
}

// When only the submitted side groups its contract work in single items, the approved contract
// units move under one new single item. Both trees then have that level and can be compared from
// the top down.
void TarnBidNodeMatcher::gatherApprovedUnits()
{
    if (!hasSingleItemsOnOneSide(Side::Submitted))
        return;
    const VelaRecord singleItem = addEmptySingleItem(QStringLiteral("审定"));
    for (const VelaRecord& unit : contractNodes(m_approved, NodeType::Unit))
        unit.setAsInteger(pfnPID, singleItem.id());
}

void TarnBidNodeMatcher::matchWithoutApprovedSingleItems()
{
    // Any submitted single item here lies outside the contract, because one within it would have
    // made gatherApprovedUnits add an approved one. Contract units can therefore pair as a flat
    // list, and the top-level pass leaves them out as already placed.
    if (m_isSettlement && findNode(m_submitted, NodeType::SingleItem)) {
        matchFlatNodes({.approved = contractNodes(m_approved, NodeType::Unit),
                        .submitted = contractNodes(m_submitted, NodeType::Unit)});
        matchTopLevelNodes(ContractUnits::LeftOut);
    } else {
        // Neither side has a single item at this point, so a flat comparison loses no grouping.
        matchFlatNodes({.approved = nodesWhere(m_approved.records(), isBelowRootAndNoBidEditor),
                        .submitted = nodesWhere(m_submitted.records(), isBelowRootAndNoBidEditor)});
    }
}

void TarnBidNodeMatcher::matchWithApprovedSingleItems()
{
    if (!findNode(m_submitted, NodeType::SingleItem)) {
        // Without submitted single items nothing is paired by name; each submitted unit and
        // building editor becomes a new node.
        copySubmittedUnits();
    } else if (m_isSettlement && hasSingleItemsOnOneSide(Side::Approved)) {
        // Only the contract part lacks single items on the submitted side. Its units are gathered
        // under one new node, and what remains is matched level by level.
        copySubmittedHTNUnits();
        matchTopLevelNodes(ContractUnits::LeftOut);
    } else {
        matchTopLevelNodes(ContractUnits::TakePart);
    }
}

void TarnBidNodeMatcher::copySubmittedUnits()
{
    // The root stays the parent when the approved single items all lie outside the contract of a
    // settlement.
    int parentID = m_rootID;
    if (hasSingleItemsOnOneSide(Side::Approved))
        parentID = addEmptySingleItem(m_isSettlement ? QStringLiteral("送审合同内") : QStringLiteral("送审")).id();
    for (const VelaRecord& node : m_submitted.records()) {
        if (nodeType(node) == NodeType::Unit || nodeType(node) == NodeType::BuildingEditor)
            copySubmittedNode(node, parentID);
    }
}

void TarnBidNodeMatcher::copySubmittedHTNUnits()
{
    const int parentID = addEmptySingleItem(QStringLiteral("送审合同内")).id();
    for (const VelaRecord& unit : contractNodes(m_submitted, NodeType::Unit))
        copySubmittedNode(unit, parentID);
}

void TarnBidNodeMatcher::matchFlatNodes(const TarnSides<VelaRecordList>& nodes)
{
    // Each match removes its candidate. With two submitted nodes "A" and one approved "A", the
    // first pairs and the second is copied under the root.
    Candidates candidates = indexByKey(nodes.approved);
    for (const VelaRecord& node : nodes.submitted) {
        if (!matchNodeCandidates(candidates, node, DepthCheck::Off))
            copySubmittedNode(node, m_rootID);
    }
}

void TarnBidNodeMatcher::matchTopLevelNodes(ContractUnits contractUnits)
{
    // An approved node whose pfn_SS_BidNodeID is filled already has a submitted partner and must
    // not get a second one.
    const auto isFree = [](const VelaRecord& node) { return isTopLevel(node) && node.isNull(pfn_SS_BidNodeID); };
    const auto takesPart = [&](const VelaRecord& node) {
        return isTopLevel(node) && (contractUnits == ContractUnits::TakePart || nodeType(node) != NodeType::Unit ||
                                    !isWithinContract(node));
    };
    matchNodeLevel({.approved = nodesWhere(m_approved.records(), isFree),
                    .submitted = nodesWhere(m_submitted.records(), takesPart)},
                   DepthCheck::On, m_rootID);
}

// Goes down only through pairs, so the children of a node are compared with the children of its
// partner and nothing else. A node without a partner takes its whole subtree along. The depth
// check applies to the starting level alone.
void TarnBidNodeMatcher::matchNodeLevel(const TarnSides<VelaRecordList>& level, DepthCheck depthCheck, int parentID)
{
    Candidates candidates =
        indexByKey(nodesWhere(level.approved, [](const VelaRecord& node) { return node.isNull(pfn_SS_BidNodeID); }));
    for (const VelaRecord& node : level.submitted) {
        // An earlier flat pass may have placed this node already, for instance a contract unit
        // that sits below a single item.
        if (m_partnerIDs.contains(node.id()))
            continue;
        if (const VelaRecord partner = matchNodeCandidates(candidates, node, depthCheck))
            matchNodeLevel({.approved = partner.children(), .submitted = node.children()}, DepthCheck::Off,
                           partner.id());
        else
            copySubmittedSubtree(node, parentID);
    }
}

/// Pairs the node with the first candidate that fits, and uses that one up. A unit never fits a single item of its
/// name: its money would have no model to go to.
VelaRecord TarnBidNodeMatcher::matchNodeCandidates(Candidates& candidates, const VelaRecord& submitted,
                                                   DepthCheck depthCheck)
{
    // An unknown key yields an empty list here, so the search ends without a find and the caller
    // copies the node.
    VelaRecordList& sameKey = candidates[makeBidNodeKey(submitted)];
    const auto found = std::ranges::find_if(sameKey, [&](const VelaRecord& candidate) {
        return nodeType(candidate) == nodeType(submitted) &&
               (depthCheck == DepthCheck::Off || hasSameSingleItemDepth(candidate, submitted));
    });
    if (found == sameKey.end())
        return {};
    // Taken as a copy before the erase, which invalidates the iterator.
    VelaRecord partner = *found;
    sameKey.erase(found);
    applyNodePair({.approved = partner, .submitted = submitted});
    return partner;
}

void TarnBidNodeMatcher::applyNodePair(const TarnSides<VelaRecord>& pair)
{
    TarnNewItemSyncronizer::copyFieldsFromSH(pair.approved, pair.submitted);
    m_partnerIDs.insert(pair.submitted.id(), pair.approved.id());
}

// Gives the deepest level at which a single item stands below the node, and at least 1. Nested
// single items at levels 2 and 3 give 3; a node without any gives 1. Levels count from the tree's
// root, so the results compare well only for nodes on the same level.
int TarnBidNodeMatcher::getSingleItemDepth(const VelaRecord& node)
{
    int depth = 1;
    for (const VelaRecord& below : node.descendants()) {
        if (nodeType(below) == NodeType::SingleItem)
            depth = std::max(depth, below.level());
    }
    return depth;
}

bool TarnBidNodeMatcher::hasSameSingleItemDepth(const VelaRecord& a, const VelaRecord& b)
{
    return getSingleItemDepth(a) == getSingleItemDepth(b);
}

void TarnBidNodeMatcher::copySubmittedSubtree(const VelaRecord& submitted, int parentID)
{
    // The top node goes first, because its entry in m_partnerIDs is what its children look up as
    // their parent.
    copySubmittedNode(submitted, parentID);
    copySubmittedNodes(submitted.descendants());
}

void TarnBidNodeMatcher::copySubmittedNodes(const VelaRecordList& nodes)
{
    for (const VelaRecord& node : nodes)
        copySubmittedNode(node, m_partnerIDs.value(node.asInteger(pfnPID)));
}

void TarnBidNodeMatcher::copySubmittedNode(const VelaRecord& submitted, int parentID)
{
    // A descendant that was paired earlier keeps its place in the approved tree, even when the
    // single item above it is copied now.
    if (m_partnerIDs.contains(submitted.id()))
        return;
    const VelaRecord node = m_approved.newRecord();
    applyNodePair({.approved = node, .submitted = submitted});
    node.setValue(pfnNodeType, submitted.value(pfnNodeType));
    // The unit keeps the submitted model, and so its pricing, which its node states as every other unit's does.
    if (submitted.hasField(pfnEstiType))
        setIfPresent(node, pfnEstiType, submitted.value(pfnEstiType));
    node.setAsInteger(pfnPID, parentID);
    if (submitted.hasField(pfnJS_HTType))
        setIfPresent(node, pfnJS_HTType, submitted.value(pfnJS_HTType));
    // The place in the table follows from where the submitted node stands in its own tree, not
    // from the parent given here.
    addNode(node, isTopLevelHTNNode(submitted));
}

VelaRecord TarnBidNodeMatcher::addEmptySingleItem(const QString& suffix)
{
    VelaRecord node = m_approved.newRecord();
    node.setAsInteger(pfnNodeType, static_cast<int>(NodeType::SingleItem));
    // The suffix 送审 gives the name 新建空单项(送审).
    node.setAsString(pfnNodeName, QStringLiteral("%1(%2)").arg(emptySingleItemName(), suffix));
    node.setAsInteger(pfnPID, m_rootID);
    addNode(node, m_isSettlement);
    return node;
}

// A settlement lists its within-contract nodes before the others.
void TarnBidNodeMatcher::addNode(const VelaRecord& node, bool amongContractNodes) const
{
    TarnUtils::setRecordGUID(node);
    // Without a contract node to follow, the new row goes to the end of the table.
    if (const VelaRecord last = amongContractNodes ? findLastTopLevelHTNNode() : VelaRecord())
        m_approved.insert(last.recNo() + 1, node);
    else
        m_approved.append(node);
}

// Works for nodes of either tree, since the root is looked up in the node's own table. A null
// parent is ruled out first because a tree without a root has root ID 0, which an empty parent
// could otherwise equal.
bool TarnBidNodeMatcher::isTopLevelHTNNode(const VelaRecord& node) const
{
    return m_isSettlement && isWithinContract(node) && !node.isNull(pfnPID) &&
           node.asInteger(pfnPID) == getRootNodeID(node.table());
}

VelaRecord TarnBidNodeMatcher::findLastTopLevelHTNNode() const
{
    const VelaRecordList nodes =
        nodesWhere(m_approved.records(), [this](const VelaRecord& node) { return isTopLevelHTNNode(node); });
    return nodes.empty() ? VelaRecord() : nodes.back();
}
