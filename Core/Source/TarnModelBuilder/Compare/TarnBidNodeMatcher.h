#pragma once

#include "TarnSides.h"
#include "TarnTypes.h"

#include <QHash>

/// Lays the submitted bid tree onto the approved one. Every submitted unit ends in exactly one node of the approved
/// table: a partner that takes its values and its ID in the twins, or a new node that has no name of its own yet.
class TarnBidNodeMatcher
{
public:
    TarnBidNodeMatcher(TarnSides<VelaTable> nodes, TarnProductType product);

    void match();

    /// 0 for a tree without a root.
    static int getRootNodeID(const VelaTable& nodes);
    /// The names of the single items that the matching makes start with this.
    static QString emptySingleItemName() { return QStringLiteral("新建空单项"); }

private:
    using Candidates = QHash<QString, VelaRecordList>;
    enum class Side { Approved, Submitted };
    /// Whether the top-level units within the contract take part in a matching.
    enum class ContractUnits { LeftOut, TakePart };
    /// Whether a pair must stand as deep below single items on both sides.
    enum class DepthCheck { Off, On };

    static QString makeBidNodeKey(const VelaRecord& node);
    static Candidates indexByKey(const VelaRecordList& nodes);
    bool countsAsContractWork(const VelaRecord& node) const;
    VelaRecordList contractNodes(const VelaTable& nodes, NodeType type) const;
    bool hasSingleItemsOnOneSide(Side side) const;

    void matchBidEditors();
    void gatherApprovedUnits();
    void matchWithoutApprovedSingleItems();
    void matchWithApprovedSingleItems();
    void copySubmittedUnits();
    void copySubmittedHTNUnits();

    void matchFlatNodes(const TarnSides<VelaRecordList>& nodes);
    void matchTopLevelNodes(ContractUnits contractUnits);
    void matchNodeLevel(const TarnSides<VelaRecordList>& level, DepthCheck depthCheck, int parentID);
    VelaRecord matchNodeCandidates(Candidates& candidates, const VelaRecord& submitted, DepthCheck depthCheck);
    void applyNodePair(const TarnSides<VelaRecord>& pair);
    static int getSingleItemDepth(const VelaRecord& node);
    static bool hasSameSingleItemDepth(const VelaRecord& a, const VelaRecord& b);

    void copySubmittedSubtree(const VelaRecord& submitted, int parentID);
    /// Each under the node that its parent has here, so parents must come first.
    void copySubmittedNodes(const VelaRecordList& nodes);
    void copySubmittedNode(const VelaRecord& submitted, int parentID);
    VelaRecord addEmptySingleItem(const QString& suffix);
    void addNode(const VelaRecord& node, bool amongContractNodes) const;
    bool isTopLevelHTNNode(const VelaRecord& node) const;
    VelaRecord findLastTopLevelHTNNode() const;

    VelaTable m_approved;
    VelaTable m_submitted;
    bool m_isSettlement;
    int m_rootID;
    QHash<int, int> m_partnerIDs; ///< of the submitted nodes that have their place
};
