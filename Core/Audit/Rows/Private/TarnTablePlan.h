#pragma once

#include "TarnTypes.h"

#include <QStringList>

/// What the merge needs to know of an audit table and the submitted table that it is filled from.
struct TarnTablePlan
{
    enum class Kind { Other, Title, BillItem, MeasureItem, NormItem, MaterialDetail, ServiceCost };

    TarnTablePlan(const VelaTableSchema& target, const VelaTableSchema& source);
    static std::shared_ptr<const TarnTablePlan> of(const VelaRecord& target, const VelaRecord& source);

    Kind kind;
    VelaCopyPlan twins;
    VelaCopyPlan shown; ///< the plain fields that describe an added row
    QString link;       ///< empty for a table without one
    QString ownerKey;   ///< the foreign key to the title or item that owns a row; may be empty
    bool ownerIsTitle = false;
    bool isTree;
    QStringList nestedTables; ///< those that have a submitted side
};

/// The moves into those twins that have no plain field beside them, from the table that holds their values: a material
/// detail's from its resource, a measure item's from its formula row.
struct TarnBorrowedTwins
{
    TarnBorrowedTwins(const VelaTableSchema& target, const VelaTableSchema& source);

    VelaCopyPlan moves;
};
