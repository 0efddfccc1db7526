/*
 * Completes the submitted side of the resources and ties them to the submitted model. Resources
 * are matched by code, since the link to a submitted resource is only set up here; the same map
 * from code to ID then links the detail rows. The audit rows take their fields through that link,
 * so a resource has to be linked before its audit row is filled.
 */
#include "TarnOldModelUpdateHandler.h"
#include "TarnUpdateRows.h"
#include "TarnUtils.h"

#include <algorithm>

namespace {

/// Late files of generation 4 have twins of these; earlier ones have them in the editor copy alone.
const QStringList kLateTwins{pfnBQResQuantity, pfnMeasureResQuantity, pfnBQMarketAmount,       pfnMeasureMarketAmount,
                             pfnListDetail,    pfnHasDetail,          pfnNeedListDetail,       pfnPSCostRatio,
                             pfnSupplyTypeID,  pfnOSMQuantity,        pfnOSMPSCostRatioAmount, pfnOSMPSCostRatioRate,
                             pfnIsRefered};
const QStringList kBalanceFields{pfnBalance, pfnBalanceQuantity, pfnBalanceAmount};
const QStringList kAuditRowFields{pfnSupplyRate, pfnPSCostRatio,   pfnSupplyTypeID,       pfnOSMQuantity, pfnOriginate,
                                  pfnSupplier,   pfnBQResQuantity, pfnMeasureResQuantity, pfnBudgetRate};

bool hasOldTwin(const VelaTable& table, const QString& field)
{
    return table.hasField(c_sSHPrefix + field);
}

// A code that is not in the map leaves the present link as it is.
void linkByCode(const VelaRecord& row, const QMap<QString, int>& ids)
{
    if (!hasValue(row, pfn_SS_Code))
        return;
    if (const auto found = ids.find(row.asString(pfn_SS_Code)); found != ids.end())
        setIfPresent(row, pfn_SS_ResID, *found);
}

} // namespace

void TarnOldModelUpdateHandler::copySubmittedResourceFields()
{
    QStringList missing;
    // The twins are checked one by one, so a field that the old file did have is not copied again
    // while its missing neighbours are.
    for (const QString& field : kLateTwins) {
        if (!hasOldTwin(oldTable(ptnResource), field))
            missing.append(field);
    }
    const VelaTable submitted = submittedTable(ptnResource);
    const auto firstOfSameCode = [&](const VelaRecord& row) {
        // A row without a submitted code gets no partner; otherwise it could pair with a submitted
        // resource whose code is empty as well.
        return hasValue(row, pfn_SS_Code) ? firstRowWith(submitted, pfnCode, row.value(pfn_SS_Code)) : VelaRecord();
    };
    copyRows(newTable(ptnResource), {submitted, firstOfSameCode}, intoTwins(missing));
    fillShownSSFields(newTable(ptnResource), {submitted, firstOfSameCode});
}

void TarnOldModelUpdateHandler::updateResourceAmounts()
{
    const VelaTable old = oldTable(ptnResource);
    const VelaTable resources = newTable(ptnResource);
    // If the old file had none of the balance twins, nothing was recorded as balanced, and the
    // whole submitted quantity becomes the balance: 40 submitted gives a balance of 40. A single
    // one of these twins is enough to skip this.
    if (std::ranges::none_of(kBalanceFields, [&](const QString& field) { return hasOldTwin(old, field); }))
        copyRows(resources, themselves(resources), {{pfn_SS_BalanceQuantity, pfn_SS_Quantity}});
    copyRows(resources, byID(old), {{pfn_SS_MarketAmount, c_sSHPrefix + pfnAmount}});
    linkSubmittedResources();
}

void TarnOldModelUpdateHandler::linkSubmittedResources()
{
    ResourceIDs ids;
    mapSubmittedResourcesByCode(ids);
    // Has to be fixed before the loop, because the loop itself adds to the map when there are no
    // submitted resources. Asked inside, the answer would change after the first resource.
    const bool keepsOwnLinks = ids.isEmpty();
    const VelaTable resources = newTable(ptnResource);
    for (const VelaRecord& audit : newAuditTable(ptnResource).records()) {
        const VelaRecord resource = rowNamedBy(resources, audit, pfnResID);
        if (!hasValue(resource, pfn_SS_Code))
            continue;
        if (!keepsOwnLinks)
            linkByCode(resource, ids);
        else if (hasValue(resource, pfn_SS_ResID))
            ids.insert(resource.asString(pfn_SS_Code), resource.asInteger(pfn_SS_ResID));
        // Follows the linking, as the submitted row is found through the link just set.
        copyResourceFieldsFromSubmitted(audit);
    }
    // Details wait until the loop is over, because only then does the map hold the codes of all
    // the resources visited.
    linkLMMDetailResources(ids, ptnFBFXLMMDetail);
    linkLMMDetailResources(ids, ptnCSXMLMMDetail);
}

void TarnOldModelUpdateHandler::mapSubmittedResourcesByCode(ResourceIDs& ids) const
{
    // When a code occurs more than once, the map keeps the ID of the last resource that has it.
    for (const VelaRecord& resource : submittedTable(ptnResource).records())
        ids.insert(textOf(resource, pfnCode), resource.id());
}

void TarnOldModelUpdateHandler::copyResourceFieldsFromSubmitted(const VelaRecord& audit)
{
    // Goes from the audit row to its resource, and from there by the submitted ID to the source
    // row.
    const VelaRecord submitted = rowNamedBy(submittedTable(ptnResource), audit.masterRecord(pfnResID), pfn_SS_ResID);
    if (!submitted)
        return;
    for (const QString& field : kAuditRowFields)
        copyValue(audit, field, submitted, field);
}

void TarnOldModelUpdateHandler::linkLMMDetailResources(const ResourceIDs& ids, const QString& tableName)
{
    for (const VelaRecord& detail : newTable(tableName).records())
        linkByCode(detail, ids);
}

void TarnOldModelUpdateHandler::addSubmittedMixResDetails()
{
    if (m_submitted)
        TarnUtils::addSSMixResLMMDetail(m_submitted, m_newModel);
}
