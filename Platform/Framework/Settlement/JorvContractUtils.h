#pragma once

#include "QuillTypes.h"

/// The contract amount (`JS_ContractAmount`) on its way from a unit's summary up the bid tree and into the bid's
/// summary. Nodes outside the contract take no part in it, nor do the bids of other products.
class JorvContractUtils
{
public:
    /// The contract-total row is the one for the contract price or, in a summary without such a row, the total row.
    /// `row` may be a deleted one.
    static bool isContractTotalRow(const VelaRecord& row);
    /// 0 for a unit without a contract-total row.
    static double getContractAmount(const VelaModel& unit);

    /// Gives each node the sum of its children; one that has none within the contract keeps its amount.
    static void rollUpContractAmount(const VelaTable& nodes);
    /// Gives the rows that stand for nodes their amounts, and the total row the sum of the top-level rows.
    static void refreshSummaryContractAmount(const VelaTable& summary);

    /// Writes the amount to a node within the contract, and brings the tree and the bid's summary in step.
    static void setContractAmount(const VelaRecord& node, double amount);
    /// For a node that is about to go, with all below it.
    static void takeOutOfContract(const VelaRecord& node);
};
