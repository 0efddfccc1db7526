#pragma once

#include "ITarnJSService.h"
#include "JorvProjectServices.h"
#include "TarnAuditBidProjectService.h"

class TarnJSBidProjectService : public TarnAuditBidProjectService<JorvBidProjectService, TarnProductType::Settlement>,
                                public virtual ITarnJSBidProjectService
{
public:
    using TarnAuditBidProjectService::TarnAuditBidProjectService;

    int getProjectType() override { return c_nTarnJSProjType; }
    IQuillFuncDataService* getFuncDataService() override;

    IQuillProjectServicePlugin* createServicePlugin() override;
    void syncQuillModelToBid(const QuillSyncJobResToBidParam& param, const QString& optionFields,
                             const QString& summaryFields, IQuillBidProjectService* bid,
                             IQuillBidResourceService* resources) override;
    void syncJobResourceTableToBid(VelaModel bid, VelaModel unit, int nodeID, bool withinContract,
                                   const QString& fields) override;

    ITarnJSBidProjectServicePlugin* getJSBidProjectServicePlugin() override;

protected:
    void innerDataProvider(IQuillJobService* job, const QString& sourceFile, int nodeID, int sourceNodeID) override;
};
