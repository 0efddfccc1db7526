#pragma once

#include "IQuillUpdateService.h"
#include "ITarnProjectReader.h"
#include "TarnBidReadSteps.h"

class TarnYSBidUpdateJobPlugin : public IQuillBeforeServiceUpdatePlugin
{
public:
    void doBeforeUpdate(VelaModel model, QuillUpdateKind kind) override;
};

/// The bid reader of the budget audit. It borrows all that it is made with; the hook host may be null.
class TarnYSBidProjectReader : public QuillBidProjectReader, public virtual ITarnYSBidProjectReader
{
public:
    TarnYSBidProjectReader(IQuillServiceFacade* facade, ITarnNewJobService* hookHost, IQuillContextService* context,
                           NimbPluginFacades* pluginFacades);

    void read(const QString& path, IQuillBidDataProvider** provider, QString& error, bool& upgraded,
              QuillReadFlags flags) override;

    void setProjectName(const QString& name) override { m_steps.projectName = name; }
    void setExtraText(const QString& text) override { m_steps.extraText = text; }
    void readContrast(const QString& submittedPath, const QString& approvedPath, IQuillBidDataProvider** provider,
                      QString& error, bool& upgraded, ITarnBidMatchForm* matchForm, bool& accepted,
                      QuillReadFlags flags) override;
    void setTransData(TarnTransData transData) override { m_steps.transData = transData; }
    QString getErrorMessage() override { return m_steps.joinedMessages(); }

protected:
    void copyToTempDataProvider(IQuillBidDataProvider* source) override;
    IQuillBidDataProvider* createBidDataProvider(const QString& file, const QuillBidOpenEvent& event,
                                                 const QString& password) override;
    ITarnProgressForm* getTarnProgressObject() override { return m_steps.progress.form(); }
    QuillUpdateServiceMgr* creatUpdateServiceMgr(IQuillContextService* context, NimbPluginFacades* pluginFacades,
                                                 IQuillDataProvider* provider) override;
    void queryUpdateServicePlugin(IQuillUpdateService* service) override;
    void syncTarnModelToBid(VelaRecord node, VelaModel unit) override;
    void removeEditorFolderEntries(QStringList& files) override;
    IQuillBidDataProvider* loadAuditBidDataProviderFromPath(const QString& path) override;

    virtual TarnProductType getProductType() const { return TarnProductType::Budget; }
    /// Whether read() makes an audit project of the file.
    virtual bool isReadableFile(const QString& path) const;

private:
    void generateAudit(const TarnBidReadRequest& request);
    void openAudit(const TarnBidReadRequest& request);
    void convertOldAudit(const TarnBidReadRequest& request);
    void upgradeAuditData(IQuillBidDataProvider& provider);

    TarnBidReadSteps m_steps;
    bool m_readingOldAudit = false;
    TarnYSBidUpdateJobPlugin m_beforeUpdate;
};
