#pragma once

// Small steps of an upgrade.

#include "TarnTypes.h"

class TarnNewUpdateUtils
{
public:
    /// Carries the auditor's analysis reports over.
    static void dealAnalyseReport(const VelaModel& oldModel, const VelaModel& newModel);
};

class TarnJSHTWdoSummaryJCData
{
public:
    /// Names the unnamed rows of an outside-contract unit's summary after their fee type, such as the price difference.
    static void execute(const VelaTable& summary);
};
