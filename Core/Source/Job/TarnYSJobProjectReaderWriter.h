#pragma once

// The unit reader of the budget audit. The writer is the framework's QuillJobProjectWriter.

#include "ITarnProjectReader.h"
#include "QuillBaseJobProjectReader.h"
#include "TarnReaderCommon.h"

/// The reader of stand-alone units of the budget audit. It borrows all that it is made with; the hook host may be null.
class TarnYSJobProjectReader : public QuillBaseJobProjectReader, public virtual ITarnYSJobProjectReader
{
public:
    TarnYSJobProjectReader(ITarnNewJobService* hookHost, IQuillContextService* context,
                           NimbPluginFacades* pluginFacades);

    void read(const QString& path, QString& error, QuillReadFlags flags, VelaModel funcData,
              IQuillJobDataProvider** provider) override;

    void setProjectName(const QString& name) override { m_common.projectName = name; }
    void setExtraText(const QString& text) override { m_common.extraText = text; }
    void readContrast(const QString& submittedPath, const QString& approvedPath, QString& error, bool& accepted,
                      QuillReadFlags flags, VelaModel funcData, IQuillJobDataProvider** provider) override;
    void setTransData(TarnTransData transData) override { m_common.transData = transData; }
    QString getErrorMessage() override { return m_common.warnings.joined(); }
    QList<TarnUpgradeWarning> upgradeWarnings() const override { return m_common.warnings.list(); }

protected:
    void fixSummaryBaseAmount(VelaModel model) override;
    IQuillJobDataProvider* createJobDataProvider(const QString& path, bool ownFolder, const QString& password,
                                                 int jobID) override;
    ITarnProgressForm* getTarnProgressObject() override { return m_common.progress.form(); }
    QuillUpdateServiceMgr* creatUpdateServiceMgr(IQuillContextService* context, NimbPluginFacades* pluginFacades,
                                                 IQuillDataProvider* provider) override;
    bool logFileExist(const QString& velaFilesPath, QString& logFile) override;

    TarnProductType m_product = TarnProductType::Budget;

private:
    struct Request
    {
        QString path;
        QString& error;
        QuillReadFlags flags;
        VelaModel funcData;
        IQuillJobDataProvider** provider;
    };

    /// The framework's read, which must leave a provider.
    void frameworkRead(const Request& request);
    /// Reads a plain unit that is to become an audit, or one side of one.
    void readSource(Request request);
    void generateAudit(const Request& request);
    void convertOldAudit(const Request& request);
    bool buildContrast(const QString& submittedPath, const Request& approved);
    VelaModel takeJobModel();

    void saveReadModels();
    void saveAuditUnit();
    void upgradeSSEditData();
    void upgradeAuditData();

    TarnReaderCommon m_common;
    bool m_readingOldAudit = false;
};
