#pragma once

#include "QuillBaseDataProvider.h"

class QuillJobDataProvider : public QuillBaseDataProvider, public virtual IQuillJobDataProvider
{
public:
    static constexpr bool kOwnFolder = true;
    static constexpr bool kGivenFolder = false;

    /// With kGivenFolder it works in the project folder `path`. With kOwnFolder it starts with an empty folder,
    /// whatever `path` is.
    explicit QuillJobDataProvider(const QString& path = {}, bool ownFolder = kOwnFolder, int jobID = kStandAlone);

    bool loadFromFile(const QString& file) override;
    /// Throws for a unit of a bid, whose folder is the bid's.
    void saveToFile(const QString& file, const QString& displayPath, bool isBackup) override;

    QString getJobVelaName() const override { return m_jobVelaName; }
    void setJobVelaName(const QString& name) override { m_jobVelaName = name; }
    QString getJobVelaFile() const override;
    QuillIniFile* getConfigIni() override { return configIni(); }
    void setConfigIni(QuillIniFile* ini) override { m_borrowedIni = ini; }
    void setInfoPricesProvider(IQuillInfoPricesProvider* provider) override { m_borrowedPrices = provider; }
    QString getFuncDataHash() const override;
    void setFuncDataHash(const QString& hash) override;

protected:
    /// May take entries out of the package, which holds every file of the folder, before it is written.
    virtual void filterPackedFiles(NimbZipFile*) {}

private:
    const int m_jobID;
    QString m_jobVelaName;
};
