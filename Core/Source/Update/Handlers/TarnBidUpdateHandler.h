#pragma once

#include "VelaModel.h"

/// Finishes a bid that was rebuilt from an older audit bid: its option tables and its analysis reports.
class TarnBidUpdateHandler
{
public:
    /// `submitted` is the editor copy and may be empty.
    TarnBidUpdateHandler(VelaModel oldModel, VelaModel newModel, VelaModel submitted);
    virtual ~TarnBidUpdateHandler() = default;

    void execute() const;

    /// Fills the twins of a property table from the old model and, where that has none, from the editor copy.
    /// It serves units as well as bids.
    void dealTableSSFields(const QString& tableName) const;

private:
    VelaModel m_oldModel;
    VelaModel m_newModel;
    VelaModel m_submitted;
};
