#pragma once

#include "TarnUpdateModelHandler.h"

class TarnNewBidUpdateService;

/// Rebuilds a bid model whose template has changed, and repairs what older releases left unfinished in it.
class TarnUpdateNewBidModelHandler : public TarnUpdateModelHandler
{
public:
    TarnUpdateNewBidModelHandler(IQuillProgressForm* progressForm, TarnNewBidUpdateService* service);

    void prepare() override;
    bool isUpToDate() override;
    bool updateModel() override;
    void beforeUpdate() override;
    void afterUpdate() override;
    void finish() override;

private:
    VelaRecord getRootBidNode() const;
    void repairAuditContractData() const;
    void repairSummaryBidNodeLinks() const;
    void copyOrgHTNBidNodes() const;

    TarnNewBidUpdateService& m_bid;
};
