#pragma once

// The ways from one row of a project to another, and small questions that many steps ask.

#include "QuillTypes.h"

/// Each is empty when the row is, when its table has no such link, or when the link leads nowhere.
VelaRecord parentOf(const VelaRecord& row);
VelaRecord resourceOf(const VelaRecord& row);

/// Empty for a measure item that has none.
VelaRecord formulaRowOf(const VelaRecord& measureItem);
/// An item that is priced by formula has a formula row, also when nothing of it is approved.
void ensureFormulaRow(const VelaRecord& measureItem);

bool isAuditedOut(const VelaRecord& row);

/// Does nothing for a row without the field `GUID`.
void giveNewGUID(const VelaRecord& row);

/// True also for a model without that option.
bool estimatesByMarketRate(const VelaModel& model);
