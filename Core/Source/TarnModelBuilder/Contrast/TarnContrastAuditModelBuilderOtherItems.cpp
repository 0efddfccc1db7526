// The other items, the lists that back them, and the overall service costs.

#include "ITarnNewJobService.h"
#include "TarnContrastAuditModelBuilder.h"
#include "TarnNewItemSyncronizer.h"
#include "TarnNewItemTitleFunctions.h"

namespace {

using Syncronizer = TarnNewItemSyncronizer;

/// Returns the submitted rows that are left.
VelaRecordList matchByDescription(const TarnSides<VelaTable>& tables, bool asTree)
{
    VelaRecordList unmatched;
    // The rows are compared by description; `asTree` tells whether the parent structure counts as
    // well.
    Syncronizer::doMatchData_Normal(tables.approved, tables.submitted, pfnDescription, &unmatched, asTree);
    return unmatched;
}

void addUnderOtherItemTitle(const VelaTable& titles, const VelaRecordList& rows,
                            decltype(&Syncronizer::newOtherItem_SH) add)
{
    // Leaves before a title is requested, so that a merge with nothing to add does not create one.
    if (rows.empty())
        return;
    const VelaRecord title = TarnNewItemTitleFunctions::forceNewOtherItemTitle(titles);
    for (const VelaRecord& row : rows)
        add(title, row);
}

void addServiceCost(const VelaTable& approved, const VelaRecord& submitted)
{
    // Approved models without a title table take the cost as a plain row of the cost table itself.
    const VelaTable titles = approved.database().findTable(ptnOverallServiceCostTitle);
    if (titles)
        Syncronizer::newOverallServiceCost_SH(TarnNewItemTitleFunctions::forceOverallServiceCostTitle(titles),
                                              submitted);
    else
        Syncronizer::newProvisionalAmountDetailItem_SH(approved, submitted);
}

} // namespace

void TarnContrastAuditModelBuilder::matchOtherItem(const Models& models)
{
    addUnderOtherItemTitle(businessTable(models.approved, ptnOtherItemTitle),
                           matchByDescription(models.tables(ptnOtherItem), Syncronizer::kAsList),
                           Syncronizer::newOtherItem_SH);
}

void TarnContrastAuditModelBuilder::matchOtherHSE(const Models& models)
{
    const auto rows = models.tables(ptnOtherHSE);
    // Without this field in the approved table the rows are neither paired nor added.
    if (rows.approved.hasField(pfn_SS_Description))
        addUnderOtherItemTitle(businessTable(models.approved, ptnOtherHSETitle),
                               matchByDescription(rows, Syncronizer::kAsList), Syncronizer::newOtherHSEItem_SH);
}

void TarnContrastAuditModelBuilder::matchDetailTable(const Models& models, const QString& tableName)
{
    const auto rows = models.tables(tableName);
    // A parent field in the approved table is what makes the rows pair as a tree. Rows left over
    // go into that same table, without a title.
    for (const VelaRecord& row : matchByDescription(rows, rows.approved.hasField(pfnPID)))
        Syncronizer::newProvisionalAmountDetailItem_SH(rows.approved, row);
}

void TarnContrastAuditModelBuilder::matchOverallServiceCost(const Models& models) const
{
    const auto costs = models.tables(ptnOverallServiceCost);
    if (!costs.both())
        return;
    // The list is the default; the host, if there is one, may change the flag, which it is handed
    // for that purpose.
    bool asTree = Syncronizer::kAsList;
    if (m_hookHost)
        m_hookHost->onQueryMatchDataFlag(models.approved, ptnOverallServiceCost, asTree);
    for (const VelaRecord& row : matchByDescription(costs, asTree))
        addServiceCost(costs.approved, row);
}

void TarnContrastAuditModelBuilder::matchOverallServiceCostItem(const Models& models)
{
    const auto items = models.tables(ptnOverallServiceCostItem);
    if (!items.both())
        return;
    // Relies on the links that matchOverallServiceCost() left in the approved costs, and so has to
    // run after it.
    const auto costs = models.tables(ptnOverallServiceCost);
    const auto approvedItemsOf = [&](const VelaRecord& cost) {
        // Both lookups start from the approved cost: its own ID selects the approved items, its
        // link the submitted ones. A cost with ID 4 linked to 9 compares items of 4 with items of
        // 9.
        return items.approved.findAll(pfnOverallServiceCostID, cost.value(pfnOverallServiceCostID));
    };
    const auto submittedItemsOf = [&](const VelaRecord& cost) {
        return items.submitted.findAll(pfnOverallServiceCostID, cost.value(pfn_SS_OverallServiceCostID));
    };

    VelaRecordList paired;
    VelaRecordList auditedOut;
    for (const VelaRecord& cost : costs.approved.records()) {
        // No link means no submitted cost, hence no submitted items to bring over.
        if (cost.isNull(pfn_SS_OverallServiceCostID))
            continue;
        // Tested first: for such a cost the approved items are not compared, and the submitted
        // ones are handed over without pairing.
        if (cost.asBoolean(pfnIsRealDel)) {
            // Compares only whether there are items, not how many. Three against two is a pair,
            // and so is none against none; three against none splits the cost in two.
            auditedOut.push_back(cost);
        } else if (approvedItemsOf(cost).empty() == submittedItemsOf(cost).empty()) {
            paired.push_back(cost);
        } else {
            // A cost that is built up from items and one that is a lump sum only share their name.
            const VelaRecord partner =
                costs.submitted.locate(pfnOverallServiceCostID, cost.value(pfn_SS_OverallServiceCostID));
            // The partner was looked up beforehand, through the link that the approved row gives
            // up here. The submitted cost then gets a row of its own.
            Syncronizer::clearRecordInfo_SH(cost);
            addServiceCost(costs.approved, partner);
        }
    }
    // Items are written only after each linked cost has been put into one of the three cases.
    for (const VelaRecord& cost : paired)
        Syncronizer::doMatchData_OverallServiceCostItemWithTitle(approvedItemsOf(cost), submittedItemsOf(cost), cost);
    for (const VelaRecord& cost : auditedOut)
        Syncronizer::doMatchData_OverallServiceItemNoMatchTitle(items.approved, submittedItemsOf(cost), cost);
}
