/*
 * Declares the creation methods of the settlement audit, which code reaches through the inherited
 * interfaces. Three kinds of unit service have a method each, and a fourth method derives a new
 * unit from an open one with the help of the private steps.
 */
#pragma once

#include "JorvServiceFacade.h"
#include "TarnModuleFacade.h"

/// The factory of the settlement-audit module.
class TarnJSServiceFacade : public TarnModuleFacade<JorvServiceFacade, ITarnJSServiceFacade>
{
public:
    using TarnModuleFacade::TarnModuleFacade;

    IQuillJobProjectReader* createJobProjectReader() override;
    IQuillBidService* createBidService() override;
    IQuillBidProjectReader* createBidProjectReader() override;
    IQuillJobDataProvider* createJobDataProvider(const QString& path, bool ownFolder, int jobID) override;
    IQuillBidDataProvider* createBidDataProvider() override;

    IQuillJobService* createHTWJobService(VelaRecord jobNode, IQuillService* owner) override;
    IQuillJobService* createHTNJobService(VelaRecord jobNode, IQuillService* owner) override;
    IQuillJobService* createYSJobService(VelaRecord jobNode, IQuillService* owner) override;

    // Throws if the source has no project model. The new service gets the same owner as the
    // source.
    IQuillJobService* newHTWJobServiceFromJob(IQuillJobService* source) override;

private:
    VelaModel buildJobModelFromSource(VelaModel source);
    static void clearSubmittedQuantityOfBlankItems(const VelaModel& unit);
    // Needs the finished unit, because the classification and the pricing type are looked up from
    // it.
    void identifyNewUnit(IQuillJobDataProvider& provider, const VelaModel& unit, const QString& region) const;
};
