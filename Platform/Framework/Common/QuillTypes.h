#pragma once

// The meaning of the numbers that the data model stores.

#include "QuillNames.h"
#include "VelaModel.h"

/// The suite's products; their codes are YS, BE and JS.
enum class QuillModule { Budget = 0, Estimate = 1, Settlement = 2 };

enum class NodeType { Project = 0, SingleItem = 1, Unit = 2, BidEditor = 3, BuildingEditor = 4 };

inline NodeType nodeType(const VelaRecord& node)
{
    return static_cast<NodeType>(node.asInteger(pfnNodeType));
}

/// Units and both kinds of editor unit have a model file of their own.
inline bool ownsModelFile(NodeType type)
{
    return type == NodeType::Unit || type == NodeType::BidEditor || type == NodeType::BuildingEditor;
}

/// Values of `EstiType`. Both 2 and 3 mean norm pricing.
namespace EstiType {
constexpr int NoModel = 0;
constexpr int Bill = 1;
constexpr int Norm = 2;
constexpr int NormAllIn = 3;
} // namespace EstiType

/// Values of a measure item's `EstiStyle`.
namespace EstiStyle {
constexpr int Formula = 1;
constexpr int Norms = 2;
constexpr int LumpSum = 3;
} // namespace EstiStyle

/// Values of `SummaryItemType` in a bid's summary.
namespace SummaryItemType {
constexpr int Node = 1;
constexpr int Total = 2;
} // namespace SummaryItemType

constexpr int kTotalGrossRateType = 1; ///< `GrossRateTypeID` of the total row of a unit's summary
constexpr int kWithinContract = 0;     ///< `JS_HTType`; any other value is outside the contract
constexpr int kComparedAudit = 2;      ///< `AuditingProjType` of an audit made from two projects

/// Why a unit is carried into its bid.
enum class QuillJobToBidType {
    Edit = 0,
    Totals = 1, ///< an edit of a unit whose triggers look after its resources
    Rebuild = 3,
};

inline VelaTable businessTable(const VelaModel& model, const QString& name)
{
    return model.findTable(dbnBusinessDB, name);
}

inline VelaTable auditingTable(const VelaModel& model, const QString& name)
{
    return model.findTable(dbnAuditingDB, name);
}

/// The record of a property table of the business database; empty, and without fields, when there is none.
inline VelaPropTable optionsOf(const VelaModel& model, const QString& table = ptnOption)
{
    return VelaPropTable(businessTable(model, table));
}

/// The first node of a type; empty when there is none.
inline VelaRecord findNode(const VelaTable& nodes, NodeType type)
{
    return nodes.locate(pfnNodeType, static_cast<int>(type));
}

/// Invalid when the record is empty, lacks the field or holds null there.
inline QVariant valueIfPresent(const VelaRecord& record, const QString& field)
{
    return record.hasField(field) ? record.value(field) : QVariant();
}

/// Does nothing when the record is empty or lacks the field.
inline void setIfPresent(const VelaRecord& record, const QString& field, const QVariant& value)
{
    if (record.hasField(field))
        record.setValue(field, value);
}
