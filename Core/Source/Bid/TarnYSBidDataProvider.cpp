/*
 * Adapts the framework's bid provider to audit projects and opens such providers from a path. A
 * save goes through saveToFile(), which tidies the audit folder before the framework writes.
 * filesFilter() takes the basis files off the list when their option is off. That option belongs
 * to the model-file folder, so it outlives one call and is set again after use. Loading runs
 * through one helper that logs the outcome and hands the provider over to the caller.
 */
#include "TarnYSBidDataProvider.h"

#include "QuillDebugLogUtils.h"
#include "TarnBasisfileUtils.h"
#include "TarnProjectFolders.h"

namespace {
constexpr const char* kOtherProductsBidFiles[] = {"Zabo4/Bid.VELA", "Tibo4/Bid.VELA", "Pibo9/Bid.VELA"};
}

QStringList TarnYSBidDataProvider::filesFilter(const QString&, QStringList& files)
{
    // The option has to be read before the setOption() below switches it back on; in the other
    // order the basis would never be left out.
    if (!TarnBasisfileUtils::getOptionState(getVelaFilesPath())) {
        QStringList basisFiles;
        findFiles(TarnBasisfileUtils::getBasisFilePath(getVelaFilesPath()), {}, basisFiles);
        for (const QString& file : std::as_const(basisFiles))
            files.removeOne(file);
    }
    TarnBasisfileUtils::setOption(getVelaFilesPath(), TarnBasisfileUtils::kWithBasis);
    return files;
}

void TarnYSBidDataProvider::saveToFile(const QString& file, const QString& displayPath, bool isBackup)
{
    tidyAuditFolderForSave(*this, displayPath);
    QuillBidDataProvider::saveToFile(file, displayPath, isBackup);
}

QString TarnYSBidDataProvider::getQuillFilesPath()
{
    QString folder = includeTrailingPathDelimiter(getWorkPath() + CQuillFilesFolderName);
    forceDirectories(folder);
    return folder;
}

QString TarnYSBidDataProvider::getQuillBidFilePath()
{
    // getQuillFilesPath() creates the folder, so even a lookup that finds nothing leaves an empty
    // folder behind.
    const QString folder = getQuillFilesPath();
    for (const char* name : kOtherProductsBidFiles) {
        if (fileExists(folder + QLatin1String(name)))
            return folder + QLatin1String(name);
    }
    return {};
}

bool TarnYSBidDataProvider::checkJobFileExist(const VelaRecord& node)
{
    // A unit that declares itself without a model counts as present, so its absent file is not
    // reported as missing.
    return isUnitWithoutModel(node) || QuillBidDataProvider::checkJobFileExist(node);
}

bool isUnitWithoutModel(const VelaRecord& node)
{
    // The field test comes first, so a node without the field counts as a unit with a model.
    return node.hasField(pfnEstiType) && node.asInteger(pfnEstiType) == EstiType::NoModel;
}

IQuillBidDataProvider* createBidDataProvider(const QString& file, const QuillBidOpenEvent& event,
                                             const QString& password)
{
    return createBidDataProviderOf<TarnYSBidDataProvider>(file, event, password);
}

IQuillBidDataProvider* loadTarnYSBidDataProviderFromPath(const QString& path)
{
    return loadProviderFromPath(std::make_unique<TarnYSBidDataProvider>(), path, __func__);
}

IQuillBidDataProvider* loadProviderFromPath(std::unique_ptr<IQuillBidDataProvider> provider, const QString& path,
                                            const char* function)
{
    const QuillDebugLogUtils* logger = QuillDebugLogUtils::getInstance();
    try {
        // A failed load is no exception: the provider is destroyed here, the log gets "R:1" and
        // the caller gets null. A successful load logs "R:0". When loadFromPath() throws, the
        // unique_ptr frees the provider and no "R:" line is written.
        if (!provider->loadFromPath(path)) {
            provider.reset();
            logger->log(QStringLiteral("loadFromPath failed"), function);
        }
    } catch (...) {
        logger->log(QStringLiteral("try catch"), function);
        throw;
    }
    logger->log(QStringLiteral("R:%1").arg(provider ? 0 : 1), function);
    return provider.release();
}
