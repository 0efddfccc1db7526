#pragma once

// The bid reader of the budget audit, and the plug-in that it hands to its upgrades. The writer is the framework's
// QuillBidProjectWriter.

#include "IQuillUpdateService.h"
#include "TarnAuditBidProjectReader.h"

/// Before a unit of the bid is upgraded, turns the summaries' bases that name a retired variable into their last value.
class TarnYSBidUpdateJobPlugin : public IQuillBeforeServiceUpdatePlugin
{
public:
    void doBeforeUpdate(VelaModel model, QuillUpdateKind kind) override;
};

/// The bid reader of the budget audit.
class TarnYSBidProjectReader : public TarnAuditBidProjectReader<QuillBidProjectReader>,
                               public virtual ITarnYSBidProjectReader
{
public:
    using TarnAuditBidProjectReader::TarnAuditBidProjectReader;

    void read(const QString& path, IQuillBidDataProvider** provider, QString& error, bool& upgraded,
              QuillReadFlags flags) override;

    void readContrast(const QString& submittedPath, const QString& approvedPath, IQuillBidDataProvider** provider,
                      QString& error, bool& upgraded, ITarnBidMatchForm* matchForm, bool& accepted,
                      QuillReadFlags flags) override;
    QString getErrorMessage() override { return m_steps.warnings.joined(); }
    QList<TarnUpgradeWarning> upgradeWarnings() const override { return m_steps.warnings.list(); }

protected:
    void copyToTempDataProvider(IQuillBidDataProvider* source) override;
    IQuillBidDataProvider* createBidDataProvider(const QString& file, const QuillBidOpenEvent& event,
                                                 const QString& password) override;
    void queryUpdateServicePlugin(IQuillUpdateService* service) override;
    /// The framework's slot for an audit file; the budget audit knows it as loadTarnYSBidDataProviderFromPath().
    IQuillBidDataProvider* loadAuditBidDataProviderFromPath(const QString& path) override;
    IQuillBidDataProvider* loadTarnYSBidDataProviderFromPath(const QString& path);

    TarnProductType getProductType() const override { return TarnProductType::Budget; }
    /// Whether read() makes an audit project of the file.
    virtual bool isReadableFile(const QString& path) const;

private:
    void generateAudit(const TarnBidReadRequest& request);
    void openAudit(const TarnBidReadRequest& request);
    void convertOldAudit(const TarnBidReadRequest& request);
    void upgradeAuditData(IQuillBidDataProvider& provider);

    bool m_readingOldAudit = false;
    TarnYSBidUpdateJobPlugin m_beforeUpdate;
};
