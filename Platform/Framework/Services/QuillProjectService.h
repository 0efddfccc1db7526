#pragma once

#include "QuillCommandLog.h"
#include "QuillFuncDataService.h"

#include <mutex>

class IQuillDataProvider;

/// Deletes a provider unless it is only borrowed.
struct QuillProviderDeleter
{
    bool owns = true;

    template <typename Provider>
    void operator()(Provider* provider) const
    {
        if (owns)
            delete provider;
    }
};

template <typename Provider>
using QuillProviderPtr = std::unique_ptr<Provider, QuillProviderDeleter>;

/// What the project services of bids and of units share. Every pointer that it is given is borrowed.
class QuillProjectService : public virtual IQuillProjectService
{
public:
    QuillProjectService(IQuillServiceFacade* facade, IQuillContextService* context,
                        INimbBizServiveRegionPluginFacade* regionFacade);

    INimbService* getNimbProjectService() override { return this; }
    INimbService* getNimbOwner() override { return getOwner(); }

    void setNeedBeforeAndAfterExec(bool need) override { m_needBeforeAndAfterExec = need; }
    IQuillServiceFacade* getServiceFacade() override { return m_facade; }
    IQuillContextService* getContextService() override { return m_context; }
    IQuillProjectServicePlugin* getServicePlugin() override { return m_servicePlugin.get(); }
    void setQuillServicePluginFunction(IQuillServicePluginFunction* function) override { m_pluginFunction = function; }
    NimbVector<IQuillAfterOpenModelPlugin*>* getAfterOpenModelPlugins() override { return &m_afterOpenModelPlugins; }
    NimbVector<IQuillAfterChangePlugin*>* getAfterChangePlugins() override { return &m_afterChangePlugins; }
    IQuillCommentService* getCommentService() override { return m_comments; }
    void setCommentService(IQuillCommentService* comments) override { m_comments = comments; }

    VelaModel getProjModel() override { return m_model; }
    VelaModel getConfigModel() override { return m_config; }
    void setConfigModel(VelaModel config) override { m_config = std::move(config); }
    QString getLocalFilePath() override { return m_localFilePath; }
    bool getIsNewProject() override { return m_isNewProject; }
    int getWorkType() override { return m_workType; }
    void setWorkType(int workType) override { m_workType = workType; }

    void setBeforeExecute(const QString& command) override;
    void setAfterExecute(const QString& command) override;
    IQuillCommandLog* getCommandLog() override { return &m_commandLog; }
    void deleteRecords(const QString& tableName, const QList<int>& ids) override;

    /// Lets go of all that could call back into the service, while that is still whole.
    virtual void close();

    /// Guards what a bid and its units keep in the configuration ini.
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

protected:
    virtual void doBeforeExecute(const QString& command);
    virtual void doAfterExecute(const QString& command);
    virtual void doAfterOpenModel();
    /// The edit log of a model file names the commands since the last save. It lies in the working folder only.
    virtual QString getProjLogFileName(const QString& modelFile);

    virtual bool isInCommand() { return false; }
    virtual IQuillDataProvider* dataProvider() = 0;
    virtual QString modelFile() = 0;

    /// Needs the provider. Loads what the service has not been given.
    void openModel(VelaModel model, const QString& localFilePath, bool isNewProject);
    const VelaModel& projModel() const { return m_model; }
    void requireOpen() const;
    /// Throws while isInCommand(): the model may lack rows then that the command's end puts back.
    void requireSavable();
    /// The rows that deleteRecords() is asked for.
    VelaRecordList findRecords(const QString& tableName, const QList<int>& ids) const;
    void removeEditLog();
    /// Keeps the service's own plug-in and lets it load the region's.
    IQuillProjectServicePlugin* setServicePlugin(std::unique_ptr<QuillProjectServicePlugin> plugin);

    INimbBizServiveRegionPluginFacade* const m_regionFacade;
    QuillCommandLog m_commandLog;
    std::unique_ptr<QuillBaseFuncDataService> m_funcDataService;
    bool m_keepsEditLog = false;

private:
    void afterChange(const QString& command);

    IQuillServiceFacade* const m_facade;
    IQuillContextService* const m_context;
    IQuillServicePluginFunction* m_pluginFunction = nullptr;
    IQuillCommentService* m_comments = nullptr;
    NimbVector<IQuillAfterOpenModelPlugin*> m_afterOpenModelPlugins;
    NimbVector<IQuillAfterChangePlugin*> m_afterChangePlugins;
    std::unique_ptr<QuillProjectServicePlugin> m_servicePlugin;
    VelaModel m_model;
    VelaModel m_config;
    QString m_localFilePath;
    int m_workType = QuillWorkType::Editing;
    bool m_isNewProject = false;
    bool m_needBeforeAndAfterExec = false;
    std::recursive_mutex m_mutex;
};
