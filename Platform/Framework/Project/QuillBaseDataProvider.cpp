#include "QuillBaseDataProvider.h"

#include "NimbFileUtils.h"
#include "NimbZipFile.h"
#include "QuillConfigKeys.h"
#include "QuillFolderProviders.h"

QuillBaseDataProvider::QuillBaseDataProvider(QString section, const QString& folder)
    : m_section(std::move(section)), m_prices(std::make_unique<QuillInfoPricesProvider>(*this))
{
    turnTo(folder.isEmpty() ? makeWorkingFolder() : folder);
    m_ownsWorkPath = folder.isEmpty();
}

QuillBaseDataProvider::~QuillBaseDataProvider()
{
    removeOwnFolder();
}

void QuillBaseDataProvider::removeOwnFolder() noexcept
{
    // Through the platform, so that it waits for a removal that a signal has begun; what cannot be removed now goes
    // with the process's folder.
    if (std::exchange(m_ownsWorkPath, false)) {
        try {
            deleteTree(m_workPath);
        } catch (const NimbException&) {
        }
    }
}

void QuillBaseDataProvider::setWorkPath(const QString& path)
{
    turnTo(path);
}

void QuillBaseDataProvider::turnTo(const QString& folder)
{
    const QString path = includeTrailingPathDelimiter(normalizedPath(folder));
    if (m_workPath.isEmpty() || !path.startsWith(m_workPath))
        removeOwnFolder();
    m_ownsWorkPath = false;
    m_workPath = path;
    m_region = QuillProjectOverview::read(m_workPath).region;
    m_ini.reset();
}

QString QuillBaseDataProvider::getVelaFilesPath() const
{
    return m_workPath + CVelaFilesFolderName + u'/';
}

QString QuillBaseDataProvider::getFuncDataFile() const
{
    return getVelaFilesPath() + CFuncDataFileName;
}

QString QuillBaseDataProvider::getConfigFile() const
{
    return getVelaFilesPath() + CConfigFileName;
}

QuillIniFile* QuillBaseDataProvider::configIni() const
{
    if (m_borrowedIni)
        return m_borrowedIni;
    // Read on first use, so that a folder may be filled after its provider was made.
    const std::scoped_lock lock(m_iniMutex);
    if (!m_ini)
        m_ini = std::make_unique<QuillIniFile>(getVelaFilesPath() + CConfigIniName);
    return m_ini.get();
}

QString QuillBaseDataProvider::getIdentValue(const QString& key) const
{
    return configIni()->readString(m_section, key);
}

void QuillBaseDataProvider::setIdentValue(const QString& key, const QString& value)
{
    configIni()->writeString(m_section, key, value);
}

QString QuillBaseDataProvider::getClassificationID() const
{
    return getIdentValue(QuillConfigKey::ClassificationID);
}

void QuillBaseDataProvider::setClassificationID(const QString& id)
{
    setIdentValue(QuillConfigKey::ClassificationID, id);
}

QString QuillBaseDataProvider::getTemplateHash() const
{
    return getIdentValue(QuillConfigKey::TemplateHash);
}

void QuillBaseDataProvider::setTemplateHash(const QString& hash)
{
    setIdentValue(QuillConfigKey::TemplateHash, hash);
}

QString QuillBaseDataProvider::getTemplateHashIdent() const
{
    return getIdentValue(QuillConfigKey::TemplateHashIdent);
}

void QuillBaseDataProvider::setTemplateHashIdent(const QString& ident)
{
    setIdentValue(QuillConfigKey::TemplateHashIdent, ident);
}

IQuillInfoPricesProvider* QuillBaseDataProvider::getInfoPricesProvider()
{
    return m_borrowedPrices ? m_borrowedPrices : m_prices.get();
}

void QuillBaseDataProvider::unpack(const QString& file, bool isStandAlone)
{
    turnTo(makeWorkingFolder());
    m_ownsWorkPath = true;
    NimbZipFile::extract(file, m_workPath, m_password, QuillFileExtUtils::entryBound(file));
    m_region = QuillProjectOverview::read(m_workPath).region;
    m_dataChanged = false;
    writeOverview(file, isStandAlone);
}

void QuillBaseDataProvider::prepareToPack(const QString& file, bool isStandAlone)
{
    writeOverview(file, isStandAlone);
    configIni()->updateFile();
}

void QuillBaseDataProvider::writeOverview(const QString& file, bool isStandAlone) const
{
    QuillProjectOverview overview = QuillProjectOverview::read(m_workPath);
    overview.isStandAlone = isStandAlone;
    overview.region = m_region;
    if (const std::optional<QuillFileKind> kind = QuillFileExtUtils::kindOf(file)) {
        overview.isAudit = kind->isAudit;
        if (!kind->isAudit)
            overview.module = kind->module;
    }
    overview.write(m_workPath);
}

void QuillBaseDataProvider::savePackage(const NimbZipFile& package, const QString& file, bool isBackup)
{
    package.saveToFile(file, m_password, QuillFileExtUtils::entryBound(file));
    if (!isBackup)
        m_dataChanged = false;
}
