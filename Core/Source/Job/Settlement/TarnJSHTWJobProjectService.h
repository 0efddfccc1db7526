/*
 * Declares how such a unit creates, attaches and detaches its resource triggers and which editor
 * model it shows.
 */
#pragma once

#include "TarnJSJobProjectService.h"

/// The project service of a unit outside the contract.
class TarnJSHTWJobProjectService : public TarnJSJobProjectService<JorvHTWJobProjectService>,
                                   public virtual ITarnJSHTWJobProjectService
{
public:
    using TarnJSJobProjectService::TarnJSJobProjectService;
    ~TarnJSHTWJobProjectService() override;

    void createServicePlugin() override;
    void resourceAttachEvents() override;
    // Final, because the destructor calls it and no subclass can then expect its own version to
    // run there.
    void resourceDetachEvents() final;

    ITarnJSHTWJobProjectServicePlugin* getHTWJobProjectServicePlugin() override;
    void restoreDeletedRecords() override { restoreThenCompleteStep(); }
    // Empty when the unit has no bid project service.
    VelaModel getSSEditModel() override { return editorModel(NodeType::Unit); }

protected:
    void initResTrigger() override;
    void initOberseverFields() override;
};
