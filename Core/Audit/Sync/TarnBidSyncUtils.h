#pragma once

#include "TarnTypes.h"

/// Carries an audit unit into its bid.
class TarnBidSyncUtils
{
public:
    /// Both totals go to the node, the nodes above it and the bid's summary; then the unit's resources, cost indexes
    /// and item counts. The two texts list, with commas, further fields of the unit's options and of its total row
    /// that the node takes under the same names.
    static void syncTarnModelToBidWithoutBidService(const VelaRecord& node, const VelaModel& unit,
                                                    const QString& optionFields, const QString& summaryFields,
                                                    QuillJobToBidType type, TarnProductType product);
    /// Only what the framework's own sync of a plain unit leaves out: the submitted side.
    static void syncTarnModelToBid(const VelaRecord& node, const VelaModel& unit, const QString& optionFields,
                                   const QString& summaryFields, QuillJobToBidType type);

    /// Gives the bid's resources the twins that a sum of the submitted side needs, where an older template left them
    /// out.
    static void addSSFieldForResSum(const VelaModel& bid);
    /// The same for the twins that a unit's sync fills, which it appends to the comma-separated `fields` but for those
    /// already there. The sync carries each resource by field name, so a twin that the bid lacks would be lost.
    static void addSSSysncRegionFields(const VelaModel& bid, QString& fields);

    /// The figures that the bid's analysis shows for a unit: both totals, up the tree.
    static void syncDefMacroOfAnalyse(const VelaRecord& node, const VelaModel& unit);
    static void sysBQItemsCountsInfo(const VelaRecord& node, const VelaModel& unit);
    /// All of the unit's resources but the placeholder, with both sides' values.
    static void syncResourcesToBid(const VelaRecord& node, const VelaModel& unit);

    /// Gives the summary rows that stand for a node its submitted amount.
    static void setSummarySSBaseAmount(const VelaRecord& node);
    /// Lets a summary row that came from the submitted side stand for the partner of its submitted node, if there is
    /// one.
    static void setSummaryNodeCostCode(const VelaRecord& summaryRow);
};
