#include "TestProjects.h"

#include "NimbFileUtils.h"
#include "QuillDescription.h"
#include "VelaModelFile.h"

#include <QJsonDocument>

namespace {

IQuillRegionConfigs& installedConfigs()
{
    static TestContext context;
    return *context.getRegionConfigs({});
}

VelaModel modelOf(const IQuillClassificationConfig* config, const QString& ident, const QJsonObject& tables)
{
    const QString path = config ? config->getIdentHash(ident, kTemplateFileName) : QString();
    if (path.isEmpty())
        throw NimbException("no template for " + ident);
    const VelaModel model = VelaModelFile::load(path);
    QuillDescription::fillModel(model, {{dbnBusinessDB, tables}});
    return model;
}

} // namespace

TestContext::TestContext(const QString& region, const QString& installPath) : QuillContextService(installPath, region)
{}

QString TestContext::testInstallPath()
{
    return QStringLiteral(TARN_INSTALLATION_DIR);
}

QJsonObject json(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (!document.isObject())
        throw NimbException(error.errorString() + " before: " + QString::fromUtf8(text.mid(error.offset, 60)));
    return document.object();
}

VelaModel plainModel(const QString& ident, const QJsonObject& tables, QuillModule module, int generation)
{
    return modelOf(installedConfigs().getPlainConfig(module, generation), ident, tables);
}

VelaModel auditModel(const QString& ident, const QJsonObject& tables, QuillModule module, int generation)
{
    return modelOf(installedConfigs().getAuditConfig(module, generation), ident, tables);
}

QJsonObject sample(const QString& name)
{
    return QuillDescription::read(QStringLiteral(TARN_SAMPLES_DIR "/%1.json").arg(name));
}

QString packed(const QJsonObject& description, const QString& fileName, QuillModule module)
{
    TestContext context;
    const QString file = makeWorkingFolder() + fileName;
    QuillDescription::pack(description, file, module, &context);
    return file;
}
