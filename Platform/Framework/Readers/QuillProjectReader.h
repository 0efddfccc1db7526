#pragma once

#include "INimbService.h"
#include "IQuillProjectReader.h"

class IQuillContextService;
class IQuillProgressForm;
class IQuillUpdateService;
class QuillUpdateServiceMgr;

/// What the readers of bids and of units share. The context and the plug-in list (which may be null) are borrowed.
class QuillProjectReader : public virtual IQuillProjectReader
{
public:
    QuillProjectReader(IQuillContextService* context, NimbPluginFacades* pluginFacades);

    void setOnQueryPassword(QuillPasswordQuery query) override { m_queryPassword = std::move(query); }
    void setOnOpenProjectFilePlugin(IQuillUpdateProgressPlugin* plugin) override { m_openPlugin = plugin; }
    bool checkProjectNeedUpdate(const QString& workPath) override;
    VelaModel getOldModel() override { return m_oldModel; }
    void setOldModel(VelaModel model) { m_oldModel = std::move(model); }

    IQuillContextService* getContextService() const { return m_context; }
    NimbPluginFacades* getPluginFacades() const { return m_pluginFacades; }
    /// The file of the last read.
    const QString& getFileName() const { return m_fileName; }
    /// True when the last read found a stale audit project and has begun the progress form for its upgrade. Whoever
    /// does that upgrade ends the form.
    bool isShowingProgress() const { return m_showingProgress; }

    /// The form on which upgrades show their progress; may be null.
    virtual IQuillProgressForm* getTarnProgressObject() { return nullptr; }
    /// A new manager, which the caller owns, for the upgrade of plain data.
    virtual QuillUpdateServiceMgr* creatUpdateServiceMgr(IQuillContextService* context,
                                                         NimbPluginFacades* pluginFacades,
                                                         IQuillDataProvider* provider);
    /// A service of such a manager, with its plug-ins loaded.
    std::unique_ptr<IQuillUpdateService> createPlainUpdateService(IQuillDataProvider* provider);

protected:
    /// Forgets the last read and runs `read`. A failure of the data engine comes out under the file's name.
    void runRead(const QString& path, const std::function<void()>& read);
    /// Calls `open` without a password and, when one is needed, again with the host's answer.
    void openWithPassword(const std::function<void(const QString& password)>& open) const;
    bool isOldGenerationFile() const;
    void beginAuditUpgradeProgress(QuillReadFlags flags);
    /// Runs `update` on a service that has the old model and is set up for the file's generation.
    void runPlainUpdate(IQuillDataProvider& provider, QuillReadFlags flags,
                        const std::function<void(IQuillUpdateService&)>& update);
    void loadFuncData(const IQuillDataProvider& provider);
    void addWarning(QString& error, const QString& text) const;

    IQuillContextService* const m_context;
    NimbPluginFacades* const m_pluginFacades;
    VelaModel m_oldModel;
    VelaModel m_funcDataModel;

private:
    QString m_fileName;
    bool m_showingProgress = false;
    QuillPasswordQuery m_queryPassword;
    IQuillUpdateProgressPlugin* m_openPlugin = nullptr;
};
