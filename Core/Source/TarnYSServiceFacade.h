#pragma once

#include "ITarnServiceFacade.h"
#include "QuillServiceFacade.h"
#include "TarnNewJobService.h"

/// The factory of the budget-audit module. All its readers share one hook host, so they must not outlive it.
class TarnYSServiceFacade : public QuillServiceFacade, public virtual ITarnYSServiceFacade
{
public:
    using QuillServiceFacade::QuillServiceFacade;

    /// Made, and offered to the host's plug-ins, at the first call.
    TarnNewJobService* getNewJobService();

    IQuillJobService* createJobService(VelaRecord jobNode, IQuillService* owner) override;
    IQuillJobProjectReader* createJobProjectReader() override;
    IQuillBidService* createBidService() override;
    IQuillBidProjectReader* createBidProjectReader() override;
    IQuillJobDataProvider* createJobDataProvider(const QString& path, bool ownFolder, int jobID) override;
    IQuillBidDataProvider* createBidDataProvider() override;

private:
    std::unique_ptr<TarnNewJobService> m_hookHost;
};
