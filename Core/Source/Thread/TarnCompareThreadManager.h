#pragma once

#include "TarnTransitionThreadManager.h"

/// Runs the units of a compare, one TarnCompareThread each.
class TarnCompareThreadManager : public TarnTransitionThreadManager
{
public:
    using TarnTransitionThreadManager::TarnTransitionThreadManager;

    /// `submittedFile` is empty for a unit that only the approved side has.
    void addThread(const QString& submittedFile, TarnUnitTask task);

protected:
    void updateProgress() override;
};
