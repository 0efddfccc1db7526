#pragma once

#include "IQuillUpdateService.h"
#include "NimbLoadedPlugins.h"

class IQuillContextService;

class QuillBaseUpdateService : public virtual IQuillUpdateService, public IQuillUpdateProgressPlugin
{
public:
    /// `pluginFacades` may be null.
    QuillBaseUpdateService(IQuillContextService* context, NimbPluginFacades* pluginFacades, QuillUpdateType type);

    INimbService* getNimbProjectService() override { return nullptr; }
    INimbService* getNimbOwner() override { return nullptr; }

    void loadPlugins() override;

    void setUpdateType(QuillUpdateType type) override { m_updateType = type; }
    QuillUpdateType getUpdateType() const override { return m_updateType; }

    void setOldProjModel(VelaModel model) override { m_oldProjModel = std::move(model); }
    VelaModel getOldProjModel() const override { return m_oldProjModel; }
    void setNewProjModel(VelaModel model) override { m_newProjModel = std::move(model); }
    VelaModel getNewProjModel() const override { return m_newProjModel; }
    void setOldFuncDataModel(VelaModel model) override { m_oldFuncDataModel = std::move(model); }
    VelaModel getOldFuncDataModel() const override { return m_oldFuncDataModel; }
    void setNewFuncDataModel(VelaModel model) override { m_newFuncDataModel = std::move(model); }
    VelaModel getNewFuncDataModel() const override { return m_newFuncDataModel; }
    void setNewConfigModel(VelaModel model) override { m_newConfigModel = std::move(model); }
    VelaModel getNewConfigModel() const override { return m_newConfigModel; }

    void setPopupProgressForm(IQuillProgressForm* form) override { m_progressForm = form; }
    void setUpdateErrMsgs(QStringList* messages) override { m_updateErrMsgs = messages; }
    void setBidType(QuillBidType type) override { m_bidType = type; }

    void setJobID(int nodeID) override { m_jobID = nodeID; }
    int getJobID() const override { return m_jobID; }
    void setBidNodeType(NodeType type) override { m_bidNodeType = type; }
    void setBidNodeTypeByUpdateType(QuillUpdateKind kind) override;
    NodeType getBidNodeType() const override { return m_bidNodeType; }

    void setBeforeServiceUpdatePlugin(IQuillBeforeServiceUpdatePlugin* plugin) override { m_beforeUpdate = plugin; }
    IQuillBeforeServiceUpdatePlugin* getBeforeServiceUpdatePlugin() const override { return m_beforeUpdate; }
    NimbVector<IQuillQueryCanUpdateBidPlugin*>* getQueryCanUpdateBidPluginContainer() override
    {
        return &m_canUpdateBid;
    }
    NimbVector<IQuillUpdateStepPlugin*>* getUpdateStepPluginContainer() override { return &m_stepPlugins; }
    void setOnAfterJobUpdate(QuillAfterJobUpdateEvent event) override { m_onAfterJobUpdate = std::move(event); }

    /// A form that somebody else is showing is only updated: it is neither begun again nor ended.
    void doBeginProgress(const QString& title) override;
    void doUpdateProgress(const QString& text, int percentage) override;
    void doEndProgress() override;

protected:
    /// loadPlugins() calls it before it turns to the host's libraries.
    virtual void doRegistCommonPluginsBeforeRigons() {}
    /// For the destructor of a service with plug-in lists of its own, which a plug-in may leave when it is unloaded.
    void unloadPlugins() { m_plugins.unload(); }

    // They tell the step plug-ins.
    void doBeforeUpdate(IQuillDataProvider* provider, const VelaModel& oldModel, const VelaModel& newModel,
                        QuillUpdateKind kind);
    void doAfterUpdate(const VelaModel& oldModel, const VelaModel& newModel, QuillUpdateKind kind);
    void doBeforeBidUpdate(IQuillRegionConfigs* regionConfigs, IQuillClassificationConfig* classification,
                           IQuillBidDataProvider* provider, QuillBidType bidType);
    void doAfterBidUpdate(IQuillBidDataProvider* provider, const VelaModel& newBid, QuillBidType bidType,
                          const VelaModel& oldBid);

    IQuillContextService* const m_context;
    NimbPluginFacades* const m_pluginFacades;
    VelaModel m_oldProjModel;
    VelaModel m_newProjModel;
    VelaModel m_oldFuncDataModel;
    VelaModel m_newFuncDataModel;
    VelaModel m_newConfigModel;
    IQuillProgressForm* m_progressForm = nullptr;
    QStringList* m_updateErrMsgs = nullptr;
    QuillBidType m_bidType = QuillBidType::Bill;
    QuillAfterJobUpdateEvent m_onAfterJobUpdate;

private:
    QuillUpdateType m_updateType;
    int m_jobID = IQuillJobDataProvider::kStandAlone;
    NodeType m_bidNodeType = NodeType::Unit;
    bool m_beganProgress = false;
    bool m_pluginsLoaded = false;
    IQuillBeforeServiceUpdatePlugin* m_beforeUpdate = nullptr;
    NimbVector<IQuillQueryCanUpdateBidPlugin*> m_canUpdateBid;
    NimbVector<IQuillUpdateStepPlugin*> m_stepPlugins;
    NimbLoadedPlugins m_plugins;
};

/// Begins a service's progress, and ends it on every exit.
class QuillUpdateProgressScope
{
public:
    QuillUpdateProgressScope(IQuillUpdateProgressPlugin& progress, const QString& title) : m_progress(progress)
    {
        m_progress.doBeginProgress(title);
    }
    ~QuillUpdateProgressScope() { m_progress.doEndProgress(); }
    Q_DISABLE_COPY_MOVE(QuillUpdateProgressScope)

private:
    IQuillUpdateProgressPlugin& m_progress;
};

class QuillBaseUpdateModelHandler : public IQuillUpdateModelHandler
{
public:
    explicit QuillBaseUpdateModelHandler(QuillBaseUpdateService* service) : m_service(service) {}

    bool execute() override;
    /// The old model becomes the new one, of the service too.
    void keepOldModel() override;

    void setOldModel(VelaModel model) { m_oldModel = std::move(model); }
    void setNewModel(VelaModel model) { m_newModel = std::move(model); }
    VelaModel getOldModel() const override { return m_oldModel; }
    VelaModel getNewModel() const override { return m_newModel; }

protected:
    bool m_result = false;
    VelaModel m_oldModel;
    VelaModel m_newModel;
    QuillBaseUpdateService* const m_service;
};
