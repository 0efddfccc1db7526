#pragma once

#include "VelaTable.h"

/// Copies rows of an older audit table into its current form, with their IDs and by field name. Older tables kept
/// `CostRatio` as a text, which becomes the number that it spells, and `BalanceStyle` as a floating-point number.
class TarnAuditRowCopy
{
public:
    TarnAuditRowCopy(VelaTable source, VelaTable target);

    /// A row whose ID the target has already is passed over.
    void append(const VelaRecord& row) const;
    void appendAll() const;

private:
    VelaTable m_source;
    VelaTable m_target;
    VelaCopyPlan m_sameType;
    VelaCopyPlan m_converted;
};

/// Copies a value between fields of any two types; a floating-point number is truncated for an integer field.
void copyOldValue(const VelaField& target, const VelaField& source);
