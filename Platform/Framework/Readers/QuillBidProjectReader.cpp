#include "QuillBidProjectReader.h"

#include "IQuillUpdateService.h"
#include "QuillBidSyncUtils.h"
#include "QuillProjectTemplates.h"

#include <QRegularExpression>

namespace {

/// The provider has loaded the bid to check it; a second load would give the same.
VelaModel takeBidModel(IQuillBidDataProvider& provider)
{
    VelaModel bid = provider.getReadOnlyBidModel();
    provider.closeReadOnlyBidModel();
    return bid;
}

} // namespace

void QuillBaseBidProjectReader::read(const QString& path, IQuillBidDataProvider** provider, QString& error,
                                     bool& upgraded, QuillReadFlags flags)
{
    upgraded = false;
    const auto onMissingFile = [&](const VelaRecord& node) {
        addWarning(error, QStringLiteral("unit %1 has no file").arg(node.id()));
    };
    const auto open = [&] {
        std::unique_ptr<IQuillBidDataProvider> opened;
        openWithPassword([&](const QString& key) { opened.reset(createBidDataProvider(path, onMissingFile, key)); });
        return opened.release();
    };
    readProject(path, provider, error, open,
                [&](IQuillBidDataProvider& project) { upgraded = upgradeIfNeeded(project, flags); });
}

void QuillBaseBidProjectReader::readFromPath(const QString& path, IQuillBidDataProvider** provider, QString& error)
{
    const auto open = [&] {
        return QuillProjectOverview::read(path).isAudit ? loadAuditBidDataProviderFromPath(path)
                                                        : loadBidDataProviderFromPath(path);
    };
    readProject(path, provider, error, open, {});
}

void QuillBaseBidProjectReader::readProject(const QString& path, IQuillBidDataProvider** provider, QString& error,
                                            const std::function<IQuillBidDataProvider*()>& open,
                                            const std::function<void(IQuillBidDataProvider&)>& upgrade)
{
    m_bidModel = {};
    if (provider)
        *provider = nullptr;
    runRead(path, [&] {
        std::unique_ptr<IQuillBidDataProvider> opened(open());
        if (!opened)
            return addWarning(error, QStringLiteral("holds no construction project"));
        IQuillBidDataProvider& project = *opened;
        if (provider)
            *provider = opened.release();
        if (upgrade)
            upgrade(project);
        loadMissingModels(project);
        warnOfStrayUnitFiles(project, error);
    });
}

bool QuillBaseBidProjectReader::upgradeIfNeeded(IQuillBidDataProvider& provider, QuillReadFlags flags)
{
    const QuillProjectTemplates templates(m_context, provider.getWorkPath());
    if (!isOldGenerationFile() && !(flags.upgrade && templates.isProjectStale(provider)))
        return false;

    const bool isAudit = templates.overview().isAudit;
    if (isAudit)
        copyToTempDataProvider(&provider);
    m_oldModel = takeBidModel(provider);
    if (isAudit && !isOldGenerationFile()) {
        beginAuditUpgradeProgress(flags);
        return false;
    }
    carryIntoCurrentTemplates(provider, flags);
    return true;
}

void QuillBaseBidProjectReader::carryIntoCurrentTemplates(IQuillBidDataProvider& provider, QuillReadFlags flags)
{
    runPlainUpdate(provider, flags, [&](IQuillUpdateService& service) {
        if (const QVariant bidType = valueIfPresent(optionsOf(m_oldModel, ptnBidOption), pfnBidType); bidType.isValid())
            service.setBidType(static_cast<QuillBidType>(bidType.toInt()));
        service.setOnAfterJobUpdate(
            [this](const VelaRecord& node, const VelaModel& unit) { syncTarnModelToBid(node, unit); });
        queryUpdateServicePlugin(&service);
        service.updateBid();
        m_bidModel = service.getNewProjModel();
        m_funcDataModel = service.getNewFuncDataModel();
    });
}

void QuillBaseBidProjectReader::loadMissingModels(IQuillBidDataProvider& provider)
{
    if (!m_bidModel)
        m_bidModel = takeBidModel(provider);
    if (!m_funcDataModel)
        loadFuncData(provider);
}

void QuillBaseBidProjectReader::warnOfStrayUnitFiles(IQuillBidDataProvider& provider, QString& error)
{
    static const QRegularExpression unitFile(QStringLiteral(R"(/Quill_(\d+)\.VELA$)"));
    const QString folder = provider.getVelaFilesPath();
    QStringList files;
    for (const QString& path : findFilesRecursively(folder).filter(unitFile))
        files.append(path.mid(folder.size() - 1));
    removeEditorFolderEntries(files);
    for (const QString& file : files) {
        const IQuillJobFileInfo* known = provider.findJobFileInfo(unitFile.match(file).captured(1).toInt());
        if (!known || known->getFilePath() != folder + file.mid(1))
            addWarning(error, QStringLiteral("the unit file %1 belongs to no node").arg(file.mid(1)));
    }
}

IQuillBidDataProvider* QuillBaseBidProjectReader::createBidDataProvider(const QString& file,
                                                                        const QuillBidOpenEvent& event,
                                                                        const QString& password)
{
    return createBidDataProviderOf<QuillBidDataProvider>(file, event, password);
}

IQuillBidDataProvider* QuillBaseBidProjectReader::loadBidDataProviderFromPath(const QString& path)
{
    auto provider = std::make_unique<QuillBidDataProvider>();
    return provider->loadFromPath(path) ? provider.release() : nullptr;
}

IQuillBidDataProvider* QuillBaseBidProjectReader::loadAuditBidDataProviderFromPath(const QString& path)
{
    return loadBidDataProviderFromPath(path);
}

void QuillBaseBidProjectReader::syncTarnModelToBid(VelaRecord node, VelaModel unit)
{
    QuillBidSyncUtils::syncJobAmountToBid(node, unit);
}
