#pragma once

#include "TarnAuditJobProjectService.h"

/// The project service of a budget-audit unit, and the base of the estimate audit's.
class TarnYSJobProjectService : public TarnAuditJobProjectService<QuillJobProjectService>,
                                public virtual ITarnYSJobProjectService
{
public:
    using TarnAuditJobProjectService::TarnAuditJobProjectService;

    int getProjectType() override { return c_nTarnYSProjType; }
    IQuillFuncDataService* getFuncDataService() override;
    void createServicePlugin() override;

    VelaModel getAttachedModel() override { return {}; }
    void setAttachedModel(VelaModel) override {}
    ITarnYSJobProjectServicePlugin* getYSJobProjectServicePlugin() override;

protected:
    void doAfterOpenModel() override;
};
