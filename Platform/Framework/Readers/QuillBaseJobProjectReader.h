#pragma once

#include "QuillProjectReader.h"

class QuillBaseJobProjectReader : public QuillProjectReader, public virtual IQuillJobProjectReader
{
public:
    using QuillProjectReader::QuillProjectReader;

    void read(const QString& path, QString& error, QuillReadFlags flags, VelaModel funcData,
              IQuillJobDataProvider** provider) override;

    VelaModel getJobModel() override { return m_jobModel; }
    VelaModel getFuncDataModel() override { return m_funcDataModel; }
    IQuillJobDataProvider* getJobDataProvider() override { return m_provider; }

protected:
    /// May repair the old model before it is carried into the current template.
    virtual void fixSummaryBaseAmount(VelaModel /*model*/) {}
    /// A new provider, which the caller owns, that has loaded nothing yet.
    virtual IQuillJobDataProvider* createJobDataProvider(const QString& path, bool ownFolder, const QString& password,
                                                         int jobID);
    /// Whether the model-file folder holds the edit log of a session that was never saved; it gets a warning.
    virtual bool logFileExist(const QString& /*velaFilesPath*/, QString& /*logFile*/) { return false; }

    VelaModel m_jobModel;
    IQuillJobDataProvider* m_provider = nullptr;

private:
    bool openProvider(IQuillJobDataProvider** provider);
    void upgradeIfNeeded(QuillReadFlags flags);

    std::unique_ptr<IQuillJobDataProvider> m_ownProvider;
};
