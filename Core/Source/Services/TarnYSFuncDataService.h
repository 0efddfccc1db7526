/*
 * Supplies function data whose reports are made for the budget product: the data service passes
 * its report service type to the inherited ensureReportService and returns what that yields.
 */
#pragma once

#include "TarnFuncReportService.h"

class TarnYSFuncReportService : public TarnFuncReportService
{
public:
    explicit TarnYSFuncReportService(IQuillProjectService* project)
        : TarnFuncReportService(project, TarnProductType::Budget)
    {}
};

class TarnYSFuncDataService : public QuillBaseFuncDataService
{
public:
    using QuillBaseFuncDataService::QuillBaseFuncDataService;

    IQuillFuncReportService* getFuncReportService() override { return ensureReportService<TarnYSFuncReportService>(); }
};
