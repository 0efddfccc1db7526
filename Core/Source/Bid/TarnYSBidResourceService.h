#pragma once

#include "QuillBidResourceService.h"

/// Lets the auditor edit a resource's change remark for all units at once.
class TarnYSBidResourceService : public QuillBidResourceService
{
public:
    using QuillBidResourceService::QuillBidResourceService;

    QuillBidResourceTempModelTrigger* createTempModelTrigger() override;
    void addAuditFieldsToTempModel(VelaModel model) override;
};
