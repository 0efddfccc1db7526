#pragma once

#include "TarnOldModelUpdateHandler.h"

/// Finishes a bid that was rebuilt from one of generation 4, once its units are converted. It reports no progress.
class TarnBidOldModelUpdateHandler : public TarnOldModelUpdateHandler
{
public:
    using TarnOldModelUpdateHandler::TarnOldModelUpdateHandler;

    void execute() override;

private:
    void dealFloorArea();
    void dealBidProjectInfo();
    void dealBidNodeSSFields();
    void rebuildSummary();
    void dealBidderCostView();
    void markBidUpdateFromOld();
};
