/*
 * Passes a unit's resources on to the bid only when getjobJSHTType gives kWithinContract for it.
 */
#include "TarnJSBidSyncUtils.h"

#include "TarnAuditingDBUtils.h"
#include "TarnBidSyncUtils.h"

void TarnJSBidSyncUtils::syncJobModelResHTToBid(const VelaRecord& node, const VelaModel& unit)
{
    if (TarnAuditingDBHTUtils::getjobJSHTType(unit) == kWithinContract)
        TarnBidSyncUtils::syncResourcesToBid(node, unit);
}
