#pragma once

// What the budget-audit bid reader does to a project's files before they are upgraded.

#include "IQuillContextService.h"
#include "IQuillDataProvider.h"
#include "TarnUpgradeWarnings.h"

/// Makes the bid file of a generation-4 audit project fit for its conversion: units without a model file go, with a
/// warning in `warnings`, and the bid takes the options that its first unit implies. A project that mixes bill pricing
/// and norm pricing throws, and its file stays as it was.
void checkJobsForUpdate(IQuillBidDataProvider& source, IQuillContextService& context, TarnUpgradeWarnings& warnings);

/// Removes a function-data file that names no node or whose reports are broken, so that a fresh one takes its place.
void checkFuncDataFile(IQuillBidDataProvider& provider);
