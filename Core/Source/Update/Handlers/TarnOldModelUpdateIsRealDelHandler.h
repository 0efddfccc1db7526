#pragma once

#include "VelaModel.h"

/// Marks the audited-out rows of a unit that was converted from generation 4, which had only `Symbol`. What stands
/// below a row outweighs its own symbol: a row is not audited out while anything in it is still approved.
class TarnOldModelUpdateIsRealDelHandler
{
public:
    TarnOldModelUpdateIsRealDelHandler(VelaModel oldModel, VelaModel newModel);
    virtual ~TarnOldModelUpdateIsRealDelHandler() = default;

    /// Does nothing when either model is empty.
    void execute() const;

private:
    void markDetails(const QString& tableName) const;
    /// `partTable` holds the rows that price those of `tableName`.
    void markItems(const QString& tableName, const QString& partTable) const;
    void markResources() const;

    VelaModel m_oldModel;
    VelaModel m_newModel;
};
