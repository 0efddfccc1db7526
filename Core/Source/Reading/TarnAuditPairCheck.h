#pragma once

#include "VelaModel.h"

/// Whether two plain projects can be compared. A refusal has told the user why, or was the user's own answer; both go
/// through WexaMessageBox. `region` is an English region name, and of the module codes only "JS" matters.
/// Order: (submitted, approved).
bool checkAuditPair(const VelaModel& submitted, const VelaModel& approved, const QString& region,
                    const QString& module);
