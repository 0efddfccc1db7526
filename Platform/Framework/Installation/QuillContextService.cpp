#include "QuillContextService.h"

#include "NimbFileUtils.h"
#include "QuillInstallPathUtils.h"
#include "QuillRegionConfigs.h"

#include <QDir>

#include <mutex>

namespace {

class LibraryEntry final : public IQuillLibraryEntry
{
public:
    explicit LibraryEntry(QString folder) : m_folder(std::move(folder)) {}
    QString getFolder() const override { return m_folder; }

private:
    const QString m_folder;
};

class LibraryRegistry final : public IQuillLibraryRegistry
{
public:
    explicit LibraryRegistry(const QString& folder)
    {
        for (const QString& name : QDir(normalizedPath(folder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            m_entries.try_emplace(name, folder + name + '/');
    }

    IQuillLibraryEntry* findLibrary(const QString& name) override
    {
        const auto found = m_entries.find(name);
        return found == m_entries.end() ? nullptr : &found->second;
    }

private:
    std::map<QString, LibraryEntry> m_entries;
};

} // namespace

struct QuillContextService::Private
{
    Private(const QString& path, const QString& region)
        : installPath(path), regionName(region), libraries(QuillInstallPathUtils::getLibrariesPath(path))
    {}

    const QString installPath;
    const QString regionName;
    LibraryRegistry libraries;

    std::mutex regionsMutex;
    std::map<QString, QuillRegionConfigs> regions;
};

QuillContextService::QuillContextService(const QString& installPath, const QString& regionName)
    : d(std::make_unique<Private>(installPath, regionName))
{}

QuillContextService::~QuillContextService() = default;

QString QuillContextService::getInstallPath() const
{
    return d->installPath;
}

QString QuillContextService::getRegionName() const
{
    return d->regionName;
}

IQuillRegionConfigs* QuillContextService::getRegionConfigs(const QString& englishRegion)
{
    const std::scoped_lock lock(d->regionsMutex);
    QuillRegionConfigs& configs = d->regions.try_emplace(englishRegion, d->installPath, englishRegion).first->second;
    return configs.isEmpty() ? nullptr : &configs;
}

IQuillLibraryRegistry* QuillContextService::getLibraryRegistry()
{
    return &d->libraries;
}
