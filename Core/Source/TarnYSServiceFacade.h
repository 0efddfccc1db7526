/*
 * Declares the budget-audit factory, whose constructors and shared state come from the
 * TarnModuleFacade template. Only the creators that need a budget-specific class are overridden
 * here; the wizard creators are left to the bases.
 */
#pragma once

#include "QuillServiceFacade.h"
#include "TarnModuleFacade.h"

/// The factory of the budget-audit module.
class TarnYSServiceFacade : public TarnModuleFacade<QuillServiceFacade, ITarnYSServiceFacade>
{
public:
    using TarnModuleFacade::TarnModuleFacade;

    IQuillJobService* createJobService(VelaRecord jobNode, IQuillService* owner) override;
    IQuillJobProjectReader* createJobProjectReader() override;
    IQuillBidService* createBidService() override;
    IQuillBidProjectReader* createBidProjectReader() override;
    IQuillJobDataProvider* createJobDataProvider(const QString& path, bool ownFolder, int jobID) override;
    IQuillBidDataProvider* createBidDataProvider() override;
};
