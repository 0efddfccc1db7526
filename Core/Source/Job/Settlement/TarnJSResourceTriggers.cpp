/*
 * Routes changes of a unit's resources to TarnJSBidSyncUtils, which applies them to the bid. For
 * each event canSyncToBid() says whether the resource takes part and doSyncToBid() makes the call
 * that fits it. The update and delete calls also say whether the unit lies within or outside the
 * contract. The audit variant swaps the changed row for the resource it belongs to.
 */
#include "TarnJSResourceTriggers.h"

#include "TarnJSBidSyncUtils.h"

namespace {

constexpr bool kWithin = true;
constexpr bool kOutside = false;
constexpr bool kAddIfMissing = true;

} // namespace

void TarnJSResourceServiceAfterResFieldUpdate::doSyncToBid(VelaModel bid, VelaModel unit, int nodeID, VelaField field)
{
    // While the unit is being repriced from the bid, a resource that the bid lacks is not added to
    // it. In the other modes it is.
    const bool addIfMissing = m_job->getJobServiceMode() != QuillJobServiceMode::RepricingFromBid;
    TarnJSBidSyncUtils::syncJobResourceToBidAfterUpdate(bid, unit, nodeID, field, kWithin, {}, {}, addIfMissing);
}

bool TarnJSResourceServiceAfterResFieldUpdate::canSyncToBid(VelaRecord resource)
{
    return TarnJSBidSyncUtils::isCanSyncJobResourceToBid(resource);
}

// The changed field sits in an audit row, so the resource is looked up through that row's ResID.
// This has to precede the base call, because both overrides below read m_resource and not their
// own argument.
void TarnJSResourceServiceAfterAuditiResFieldUpdate::afterUpdateField(VelaField& field, bool formulaChanged)
{
    if (field)
        m_resource = field.record().masterRecord(pfnResID);
    TarnJSResourceServiceAfterResFieldUpdate::afterUpdateField(field, formulaChanged);
}

// Passes the whole resource, since the changed field belongs to the audit row. Unlike the parent
// class, it adds a missing resource in every job mode.
void TarnJSResourceServiceAfterAuditiResFieldUpdate::doSyncToBid(VelaModel bid, VelaModel unit, int nodeID, VelaField)
{
    if (m_resource)
        TarnJSBidSyncUtils::syncJobResourceToBidAfterUpdate(bid, unit, nodeID, m_resource, kWithin, {}, {},
                                                            kAddIfMissing);
}

bool TarnJSResourceServiceAfterAuditiResFieldUpdate::canSyncToBid(VelaRecord)
{
    return TarnJSBidSyncUtils::isCanSyncJobResourceToBid(m_resource);
}

bool TarnJSHTWResourceServiceAfterInsertResRecord::canSyncToBid(VelaRecord resource)
{
    return TarnJSBidSyncUtils::isCanSyncJobResourceToBid(resource);
}

void TarnJSHTWResourceServiceAfterInsertResRecord::doSyncToBid(VelaModel bid, VelaModel, VelaRecord resource,
                                                               int nodeID)
{
    TarnJSBidSyncUtils::syncJobResourceToBid(bid, resource, nodeID, {}, {});
}

void TarnJSHTWResourceServiceAfterDeleteResRecord::doSyncToBid(VelaModel bid, VelaModel unit, int nodeID,
                                                               VelaRecord resource)
{
    TarnJSBidSyncUtils::syncJobResourceToBidAfterDelete(bid, unit, nodeID, resource, kOutside, {}, {});
}

void TarnJSHTWResourceServiceAfterResFieldUpdate::doSyncToBid(VelaModel bid, VelaModel unit, int nodeID,
                                                              VelaField field)
{
    TarnJSBidSyncUtils::syncJobResourceToBidAfterUpdate(bid, unit, nodeID, field, kOutside, {}, {}, kAddIfMissing);
}

bool TarnJSHTWResourceServiceAfterResFieldUpdate::canSyncToBid(VelaRecord resource)
{
    return TarnJSBidSyncUtils::isCanSyncJobResourceToBid(resource);
}
