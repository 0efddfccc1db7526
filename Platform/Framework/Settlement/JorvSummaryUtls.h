#pragma once

#include "VelaModel.h"

class JorvSummaryUtls
{
public:
    /// Adds the fee types of an installed dictionary that the unit lacks. A missing file adds none.
    static void importGrossRateTypeDict(const QString& path, const VelaModel& unit);
};
