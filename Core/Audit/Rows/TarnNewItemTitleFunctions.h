#pragma once

#include "TarnTypes.h"

/// The titles of an audit model's items.
class TarnNewItemTitleFunctions
{
public:
    // The one title of a table that collects the submitted rows which have no other place; it is made when it is first
    // asked for. Empty when the table is missing. They share that one rule, and differ only in the table that the
    // caller gives them; the suite names one for each kind of item.
    static VelaRecord forceNewBQItemTitle(const VelaTable& titles);
    static VelaRecord forceNewNormItemTitle(const VelaTable& titles);
    static VelaRecord forceNewMeasureItemTitle(const VelaTable& titles);
    static VelaRecord forceNewOtherItemTitle(const VelaTable& titles);
    static VelaRecord forceNewDayWorkItemTitle(const VelaTable& titles);
    static VelaRecord forceOverallServiceCostTitle(const VelaTable& titles);
    /// One for each dictionary row, in a table whose titles belong to such rows.
    static VelaRecord forceNewExtraExpenseTitle(const VelaTable& titles, int extraExpenseID);

    /// For the titles of two paired items, either of which may be empty: links them, and the titles above them, where
    /// both are free and neither has a namesake on the other side. An approved title that stays without a partner gets
    /// its own name as its submitted one, which is the name that it has after a restore.
    static void linkTitles(VelaRecord approved, VelaRecord submitted);
};
