#pragma once

#include "INimbService.h"
#include "VelaRecord.h"

class IQuillBidDataProvider;
class IQuillBidProjectReader;
class IQuillBidProjectWriter;
class IQuillBidService;
class IQuillJobDataProvider;
class IQuillJobProjectReader;
class IQuillJobProjectWriter;
class IQuillJobService;
class IQuillNewBidWizardService;
class IQuillNewJobWizardService;
class IQuillService;

/// The factory of one module. Each call makes a new object, which the caller owns and deletes before the facade; null
/// means that the module has nothing of that kind.
class IQuillServiceFacade
{
public:
    virtual ~IQuillServiceFacade() = default;

    virtual IQuillNewBidWizardService* createNewBidWizardService(NimbPluginFacades* pluginFacades) = 0;
    virtual IQuillNewJobWizardService* createNewJobWizardService(NimbPluginFacades* pluginFacades) = 0;
    /// A stand-alone unit has neither a node nor an owner.
    virtual IQuillJobService* createJobService(VelaRecord jobNode, IQuillService* owner) = 0;
    virtual IQuillJobProjectReader* createJobProjectReader() = 0;
    virtual IQuillJobProjectWriter* createJobProjectWriter() = 0;
    virtual IQuillBidService* createBidService() = 0;
    virtual IQuillBidProjectReader* createBidProjectReader() = 0;
    virtual IQuillBidProjectWriter* createBidProjectWriter() = 0;
    /// The arguments are those of QuillJobDataProvider.
    virtual IQuillJobDataProvider* createJobDataProvider(const QString& path, bool ownFolder, int jobID) = 0;
    virtual IQuillBidDataProvider* createBidDataProvider() = 0;
};
