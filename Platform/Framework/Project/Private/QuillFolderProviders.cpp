#include "QuillFolderProviders.h"

#include "IQuillContextService.h"
#include "NimbStrUtils.h"
#include "QuillInstallPathUtils.h"
#include "QuillVelaUtils.h"

#include <QCryptographicHash>

namespace {
constexpr char kModelExtension[] = "VELA";
constexpr char kTextExtension[] = "txt";
} // namespace

QString QuillInfoPricesProvider::fileOf(int projectID, const QString& key, const char* extension) const
{
    // The key is any text of the project, so only its digest goes into a path.
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return m_project.getWorkPath() +
           QStringLiteral("InfoPrices/%1_%2.%3").arg(projectID).arg(QLatin1String(digest), QLatin1String(extension));
}

VelaModel QuillInfoPricesProvider::getInfoPricesModel(int projectID, const QString& key)
{
    return QuillShareVelaUtils::loadIfExists(fileOf(projectID, key, kModelExtension), kLoadPlain);
}

QString QuillInfoPricesProvider::getInfoPricesText(int projectID, const QString& key)
{
    const QString file = fileOf(projectID, key, kTextExtension);
    if (!fileExists(file))
        return {};
    const QByteArray content = readFile(file);
    return wholeUtf8(content);
}

void QuillInfoPricesProvider::setInfoPrices(int projectID, const QString& key, VelaModel model, const QString& text)
{
    const QString modelFile = fileOf(projectID, key, kModelExtension);
    if (model)
        QuillVelaUtils::saveModelToFile(model, modelFile);
    else
        deleteFile(modelFile);

    const QString textFile = fileOf(projectID, key, kTextExtension);
    if (text.isEmpty())
        deleteFile(textFile);
    else
        writeFile(textFile, text.toUtf8());
}

QString QuillIndexDataProvider::getIndexPath() const
{
    return m_project.getWorkPath() + CIndexFolderName + u'/';
}

QString QuillIndexDataProvider::getIndexModelFile() const
{
    return getIndexPath() + c_sTempIndexModel;
}

void QuillIndexDataProvider::init(IQuillContextService* context)
{
    const QString templates =
        QuillInstallPathUtils::getIndexCorePath(context->getInstallPath(), context->getRegionName());
    copyFile(templates + QStringLiteral("Model/IndexTpl.VELA"), getIndexModelFile(), false);
    m_model = QuillShareVelaUtils::loadVelaModel(getIndexModelFile(), kLoadForEditing);
}
