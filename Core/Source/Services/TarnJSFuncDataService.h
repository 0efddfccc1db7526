#pragma once

#include "JorvServices.h"
#include "TarnFuncReportService.h"

class TarnJSFuncReportService : public TarnFuncReportService
{
public:
    explicit TarnJSFuncReportService(IQuillProjectService* project);

    /// Always into the project's own function data.
    void importJobReportOfNode(IQuillService* service, VelaRecord node) override;
    /// The node is read anew by its ID: from `model` when that is a bid, else from the project's model.
    void fillReportAttributes(VelaRecord node, VelaModel model) override;
};

class TarnJSFuncDataService : public JorvFuncDataService
{
public:
    using JorvFuncDataService::JorvFuncDataService;

    IQuillFuncReportService* getFuncReportService() override { return ensureReportService<TarnJSFuncReportService>(); }
};
