/*
 * Ties together the project service, the container of smaller services and the plug-ins of one bid
 * or unit. The project service and the container are made on first request by the `ensure`
 * templates, which a module calls with its own classes from its getters. The project service gets
 * this object as its plug-in function, and so finds the command plug-ins to run around each
 * command. Everything made here is owned here, and close() takes it down in a fixed order.
 */
#pragma once

#include "NimbLoadedPlugins.h"
#include "QuillBaseBidProjectService.h"
#include "QuillBaseJobProjectService.h"
#include "QuillServiceContainer.h"

/// What bid and job services share. Every pointer that it is given is borrowed; `owner` and the list may be null.
class QuillService : public virtual IQuillService, public IQuillServicePluginFunction
{
public:
    QuillService(IQuillServiceFacade* facade, IQuillContextService* context, IQuillService* owner,
                 NimbPluginFacades* pluginFacades);

    INimbService* getNimbProjectService() override { return getProjectService(); }
    INimbService* getNimbOwner() override { return m_owner; }
    IQuillService* getOwner() override { return m_owner; }
    void loadPlugin() override;
    void freePlugin() override;
    NimbVector<IQuillCommandPlugin*>* getCommandPlugins() override { return &m_commandPlugins; }

protected:
    /// The first of the host's plug-in libraries that is a region's; may be null.
    INimbBizServiveRegionPluginFacade* regionFacade() const;
    /// Finishes a project service that has just been made.
    template <typename ProjectService>
    void initProjectService(ProjectService& project)
    {
        // The caller must have stored `project` in its slot already, so that a request for the
        // project service during this call finds it and does not start a second one.
        project.createServicePlugin();
        project.setQuillServicePluginFunction(this);
    }

    IQuillServiceFacade* const m_facade;
    IQuillContextService* const m_context;
    IQuillService* const m_owner;

private:
    NimbPluginFacades* const m_pluginFacades;
    // Handed out by address: the project service walks this list before and after a command, so
    // plug-ins added later take part without being announced.
    NimbVector<IQuillCommandPlugin*> m_commandPlugins;
    NimbLoadedPlugins m_plugins;
};

/// A module derives from it and names its own classes to ensureProjectService() and ensureContainer().
class QuillBaseBidService : public QuillService, public virtual IQuillBidService
{
public:
    using QuillService::QuillService;
    ~QuillBaseBidService() override;

    IQuillProjectService* getProjectService() override { return getBidProjectService(); }
    void open(IQuillBidDataProvider* provider, VelaModel bid, VelaModel funcData, const QString& localFilePath,
              QuillOpenOptions options) override;
    // Final because the destructor calls it: an override in a derived class would be passed over
    // there, that part of the object being gone already.
    void close() final;

protected:
    // `ProjectService` must derive from QuillBaseBidProjectService and take these four constructor
    // arguments. Only the first call's type counts, as later calls return the stored object.
    template <typename ProjectService>
    IQuillBidProjectService* ensureProjectService()
    {
        if (!m_project) {
            m_project = std::make_unique<ProjectService>(m_facade, m_context, this, regionFacade());
            initProjectService(*m_project);
        }
        return m_project.get();
    }

    template <typename Container>
    IQuillBidServiceContioner* ensureContainer()
    {
        if (!m_container)
            m_container = std::make_unique<Container>(this, getBidProjectService(), regionFacade());
        return m_container.get();
    }

private:
    std::unique_ptr<QuillBaseBidProjectService> m_project;
    // Declared after m_project and so destroyed before it, which its pointer to the project
    // service requires.
    std::unique_ptr<IQuillBidServiceContioner> m_container;
};

/// As QuillBaseBidService. A stand-alone unit has neither an owner nor a node.
class QuillBaseJobService : public QuillService, public virtual IQuillJobService
{
public:
    QuillBaseJobService(IQuillServiceFacade* facade, IQuillContextService* context, IQuillService* owner,
                        NimbPluginFacades* pluginFacades, VelaRecord node);
    ~QuillBaseJobService() override;

    IQuillProjectService* getProjectService() override { return getJobProjectService(); }
    void open(IQuillJobDataProvider* provider, VelaModel unit, const QString& localFilePath,
              QuillOpenOptions options) override;
    void close() final;

protected:
    template <typename ProjectService>
    IQuillJobProjectService* ensureProjectService()
    {
        if (!m_project) {
            // The bid's project service becomes the unit's owner. Without an owner it stays null,
            // and the unit's trigger then has no bid to carry changes to.
            IQuillProjectService* owner = m_owner ? m_owner->getProjectService() : nullptr;
            m_project = std::make_unique<ProjectService>(m_facade, m_context, owner, regionFacade(), m_node);
            initProjectService(*m_project);
        }
        return m_project.get();
    }

    template <typename Container>
    IQuillJobServiceContainer* ensureContainer()
    {
        if (!m_container)
            m_container = std::make_unique<Container>(this, getJobProjectService(), regionFacade());
        return m_container.get();
    }

private:
    // Kept because the project service that needs it is made later, on first request. It is a null
    // record for a stand-alone unit.
    const VelaRecord m_node;
    std::unique_ptr<QuillBaseJobProjectService> m_project;
    std::unique_ptr<IQuillJobServiceContainer> m_container;
};

// The budget product's services need nothing more.
using QuillBidService = QuillBaseBidService;
using QuillJobService = QuillBaseJobService;
