/*
 * Overrides the creation methods of the inherited facade, so that code which knows only the base
 * interfaces gets estimate-audit objects. The constructors come from TarnModuleFacade, and the
 * class adds no state.
 */
#pragma once

#include "QuillServiceFacade.h"
#include "TarnModuleFacade.h"

/// The factory of the estimate-audit module.
class TarnBEServiceFacade : public TarnModuleFacade<BexoServiceFacade, ITarnBEServiceFacade>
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
