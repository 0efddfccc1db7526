#pragma once

#include "IQuillProjectService.h"

class TarnBidPreviceCostGridCellValueUtils
{
public:
    /// Writes the value of an audit column for the node that `row` stands for, and leaves that of any other column.
    /// The columns are `SSAmount`, `SDAmount`, `DeltaAmount`, `DeltaRatio` (percent of the submitted amount), `Share`
    /// (percent of `previewed`, which may be empty) and, unless `isBudget`, `ContractAmount`. A percentage of nothing
    /// is null.
    static void previceCostGridonQueryCellValue(const QString& identity, const VelaRecord& row,
                                                const VelaRecord& previewed, QVariant& value,
                                                IQuillBidProjectService* bid, bool isBudget);
};
