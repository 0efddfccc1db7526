#pragma once

#include "IQuillDataProvider.h"

#include <memory>

class NimbZipFile;

/// What the providers of bids and of units share: the folder, the configuration ini and the package.
class QuillBaseDataProvider : public virtual IQuillDataProvider
{
public:
    ~QuillBaseDataProvider() override;
    Q_DISABLE_COPY_MOVE(QuillBaseDataProvider)

    QString getWorkPath() const override { return m_workPath; }
    void setWorkPath(const QString& path) override;
    void setOwnWorkPath(bool owns) override { m_ownsWorkPath = owns; }
    QString getVelaFilesPath() const override;
    QString getFuncDataFile() const override;
    QString getConfigFile() const override;

    QString getPassWord() const override { return m_password; }
    void setPassWord(const QString& password) override { m_password = password; }
    QString getRegion() const override { return m_region; }
    void setRegion(const QString& region) override { m_region = region; }
    bool isDataChanged() const override { return m_dataChanged; }
    void setDataChanged(bool changed) override { m_dataChanged = changed; }

    QString getIdentValue(const QString& key) const override;
    void setIdentValue(const QString& key, const QString& value) override;
    QString getClassificationID() const override;
    void setClassificationID(const QString& id) override;
    QString getTemplateHash() const override;
    void setTemplateHash(const QString& hash) override;
    QString getTemplateHashIdent() const override;
    void setTemplateHashIdent(const QString& ident) override;

    IQuillInfoPricesProvider* getInfoPricesProvider() override;

protected:
    /// `section` is the project's own in the configuration ini. Without a folder it makes one of its own.
    explicit QuillBaseDataProvider(QString section, const QString& folder = {});

    QuillIniFile* configIni() const;
    /// Unpacks into a fresh working folder, whose overview then agrees with the file's extension.
    void unpack(const QString& file, bool isStandAlone);
    /// Writes the overview and the configuration ini, so that the folder is complete for `file`.
    void prepareToPack(const QString& file, bool isStandAlone);
    // Values of `isStandAlone`.
    static constexpr bool kStandAloneUnit = true;
    static constexpr bool kConstructionProject = false;
    void savePackage(const NimbZipFile& package, const QString& file, bool isBackup);

    QuillIniFile* m_borrowedIni = nullptr;
    IQuillInfoPricesProvider* m_borrowedPrices = nullptr;

private:
    void turnTo(const QString& folder);
    void writeOverview(const QString& file, bool isStandAlone) const;
    void removeOwnFolder() noexcept;

    const QString m_section;
    QString m_workPath;
    QString m_password;
    QString m_region;
    bool m_ownsWorkPath = false;
    bool m_dataChanged = false;
    mutable std::mutex m_iniMutex;
    mutable std::unique_ptr<QuillIniFile> m_ini;
    std::unique_ptr<IQuillInfoPricesProvider> m_prices;
};
