#pragma once

#include "TarnTypes.h"

class TarnAnalyseUtils
{
public:
    /// Completes the group that was made of a generation-4 project's information with those of the audit's own rows
    /// that it lacks. The rows are built in, so nothing is read from `installPath`.
    static void addSHInfo2ProjInfoForTarn4Update(const VelaDatabase& business, const QString& installPath,
                                                 const VelaRecord& title);
};
