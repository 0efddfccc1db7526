#pragma once

// A service stands for one open project. It owns its project service and its container, makes each on first request,
// and belongs to the main thread, as does everything reached through it.

#include "INimbService.h"
#include "IQuillProjectService.h"
#include "IQuillServiceContainer.h"

class IQuillService : public virtual INimbService
{
public:
    /// The bid's service for a unit of a bid, else null.
    virtual IQuillService* getOwner() = 0;
    virtual IQuillProjectService* getProjectService() = 0;
    /// Asks the host's plug-in libraries for plug-ins. Opening does that, and closing frees them.
    virtual void loadPlugin() = 0;
    virtual void freePlugin() = 0;
    /// Takes triggers and plug-ins off the project without saving it. Destroying the service closes it too.
    virtual void close() = 0;
};

struct QuillOpenOptions
{
    bool isNewProject = false; ///< it has just been generated
    bool ownsProvider = true;  ///< the service deletes the provider, also when opening fails
};

class IQuillBidService : public virtual IQuillService
{
public:
    virtual IQuillBidProjectService* getBidProjectService() = 0;
    virtual IQuillBidServiceContioner* getBidServiceContainer() = 0;
    /// Once. Empty models are loaded from the provider.
    virtual void open(IQuillBidDataProvider* provider, VelaModel bid, VelaModel funcData, const QString& localFilePath,
                      QuillOpenOptions options) = 0;
};

class IQuillJobService : public virtual IQuillService
{
public:
    virtual IQuillJobProjectService* getJobProjectService() = 0;
    virtual IQuillJobServiceContainer* getJobServiceContainer() = 0;
    /// Once. An empty model is loaded from the provider, as are function data and configuration unless the project
    /// service was given them before.
    virtual void open(IQuillJobDataProvider* provider, VelaModel unit, const QString& localFilePath,
                      QuillOpenOptions options) = 0;
};
