#pragma once

#include "TarnTypes.h"

/// Carries the resources of a settlement audit's units into their bid.
class TarnJSBidSyncUtils
{
public:
    /// A within-contract unit's resources, contract values included; any other unit is left alone.
    static void syncJobModelResHTToBid(const VelaRecord& node, const VelaModel& unit);
};
