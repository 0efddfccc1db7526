#pragma once

#include "TarnJSJobProjectService.h"
#include "TarnJSResourceTriggers.h"

/// The project service of a unit within the contract.
class TarnJSHTNJobProjectService : public TarnJSJobProjectService<JorvHTNJobProjectService>,
                                   public virtual ITarnJSHTNJobProjectService
{
public:
    using TarnJSJobProjectService::TarnJSJobProjectService;
    ~TarnJSHTNJobProjectService() override;

    void createServicePlugin() override;
    void resourceAttachEvents() override;
    void resourceDetachEvents() final;

    ITarnJSHTNJobProjectServicePlugin* getHTNJobProjectServicePlugin() override;
    VelaModel getSSEditModel() override { return editorModel({}); }

protected:
    void restoreAtCommandEnd() override { restoreThenCompleteStep(); }
    void initResTrigger() override;
    void initOberseverFields() override;

private:
    std::unique_ptr<TarnJSResourceServiceAfterAuditiResFieldUpdate> m_auditTrigger;
    std::unique_ptr<TarnJSResourceServiceAfterResFieldUpdate> m_businessTrigger;
    /// The fields of the resources' audit rows that the audit trigger is on.
    QStringList m_htFields;
};
