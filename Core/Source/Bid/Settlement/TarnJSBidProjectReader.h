#pragma once

#include "TarnAuditBidProjectReader.h"

class TarnJSBidProjectReader : public TarnAuditBidProjectReader<JorvBidProjectReader>,
                               public virtual ITarnJSBidProjectReader
{
public:
    using TarnAuditBidProjectReader::TarnAuditBidProjectReader;

    void read(const QString& path, IQuillBidDataProvider** provider, QString& error, bool& upgraded,
              QuillReadFlags flags) override;
    void readContrast(const QString& submittedPath, const QString& approvedPath, IQuillBidDataProvider** provider,
                      QString& error, bool& upgraded, ITarnBidMatchForm* matchForm, bool& accepted,
                      QuillReadFlags flags) override;

protected:
    IQuillBidDataProvider* createBidDataProvider(const QString& file, const QuillBidOpenEvent& event,
                                                 const QString& password) override;
    IQuillBidDataProvider* loadAuditBidDataProviderFromPath(const QString& path) override;
    TarnProductType getProductType() const override { return TarnProductType::Settlement; }

private:
    /// Takes the host's form anew, and restarts it when `show` is set; the result hides it when it is destroyed.
    [[nodiscard]] auto beginReadProgress(bool show) { return m_steps.progress.begin(show); }
    /// Only while the form is shown.
    void stepReadProgress(const TarnReadStep& step) { m_steps.progress.step(step); }

    void generateAudit(const TarnBidReadRequest& request);
    void openAudit(const TarnBidReadRequest& request);
};
