#include "TarnBEBidProjectService.h"

#include "IQuillContextService.h"
#include "QuillInstallPathUtils.h"
#include "QuillVelaUtils.h"
#include "TarnProjectServicePlugins.h"

namespace {

const QString c_sForeignEquipmentTemplatePath =
    QStringLiteral("\\项目模板\\进口设备单价计算器\\进口设备单价计算器模板.FPE");

} // namespace

IQuillProjectServicePlugin* TarnBEBidProjectService::createServicePlugin()
{
    return setServicePlugin(std::make_unique<TarnBEBidProjectServicePlugin>(m_regionFacade));
}

ITarnBEBidProjectServicePlugin* TarnBEBidProjectService::getBEBidProjectServicePlugin()
{
    return pluginAs<ITarnBEBidProjectServicePlugin>();
}

void TarnBEBidProjectService::fillForeignEquipmentDetail(VelaRecord record)
{
    if (!record || !record.table().isSelfName(ptnForeignEquipment) || !record.hasField(pfnForeignEquipmentDetail))
        return;
    if (!m_calculatorTemplate)
        m_calculatorTemplate = loadCalculatorTemplate();

    // Under new IDs, since the rows that are there may have the template's.
    const VelaTable details = record.asTable(pfnForeignEquipmentDetail);
    for (const VelaRecord& line : businessTable(m_calculatorTemplate, ptnForeignEquipmentDetailTpl).records())
        QuillVelaUtils::appendWithNewID(details, line);
}

QString TarnBEBidProjectService::getLibraryBaseDir()
{
    IQuillLibraryRegistry* registry = getContextService() ? getContextService()->getLibraryRegistry() : nullptr;
    const IQuillClassificationConfig* config = registry ? getConfigInfo() : nullptr;
    const QStringList names = config ? config->getLibraryNames() : QStringList();
    const IQuillLibraryEntry* library = names.isEmpty() ? nullptr : registry->findLibrary(names.first());
    return library ? library->getFolder() : QString();
}

VelaModel TarnBEBidProjectService::loadCalculatorTemplate()
{
    // The text is the project file's, and must not lead out of the library.
    const QString pricing = valueIfPresent(optionsOf(getBidInfo()->getBidModel()), pfnEstiType).toString();
    if (!QuillInstallPathUtils::isPlainFolderName(pricing))
        return {};
    return QuillShareVelaUtils::loadIfExists(
        getLibraryBaseDir() + pricing + withSlashes(c_sForeignEquipmentTemplatePath), kLoadPlain);
}
