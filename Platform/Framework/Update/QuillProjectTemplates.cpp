#include "QuillProjectTemplates.h"

#include "NimbStrUtils.h"
#include "QuillException.h"
#include "QuillInstallPathUtils.h"
#include "QuillVelaUtils.h"

namespace {

template <typename Templates>
Templates* installed(Templates* templates)
{
    if (!templates)
        throw QuillException(QStringLiteral("the templates of this kind of project are not installed"));
    return templates;
}

} // namespace

QuillProjectTemplates::QuillProjectTemplates(IQuillContextService* context, const QString& workPath)
    : m_overview(QuillProjectOverview::read(workPath))
{
    const QString region = m_overview.region.isEmpty() ? context->getRegionName() : m_overview.region;
    m_regionConfigs = installed(context->getRegionConfigs(QuillStrUtils::getEnglishRegion(region)));
}

IQuillClassificationConfig* QuillProjectTemplates::plainConfig() const
{
    return installed(m_regionConfigs->getPlainConfig(m_overview.module));
}

bool QuillProjectTemplates::isProjectStale(IQuillBidDataProvider& bid) const
{
    const auto isStaleNode = [&](const VelaRecord& node) {
        const auto unit = openNodeDataProvider(bid, node.id());
        return unit && fileExists(unit->getJobVelaFile()) && isUnitStale(*unit);
    };
    return isBidStale(bid) ||
           std::ranges::any_of(businessTable(bid.getReadOnlyBidModel(), ptnBidNode).records(), isStaleNode);
}

bool QuillProjectTemplates::isBidStale(const IQuillBidDataProvider& bid) const
{
    return isStale(bid, identBidHash, c_sINTarnBidHashValue);
}

bool QuillProjectTemplates::isUnitStale(const IQuillJobDataProvider& unit) const
{
    return isStale(unit, unit.getTemplateHashIdent(), c_sINTarnHash);
}

bool QuillProjectTemplates::isStale(const IQuillDataProvider& provider, const QString& ident,
                                    const QString& auditHashKey) const
{
    if (m_overview.isAudit) {
        const IQuillClassificationConfig* config = installed(m_regionConfigs->getAuditConfig(m_overview.module));
        return !sameText(provider.getIdentValue(auditHashKey), config->getIdentHash(ident, kTemplateHash));
    }
    const QString stored = provider.getTemplateHash();
    return stored.isEmpty() || !sameText(stored, plainConfig()->getIdentHash(ident, kTemplateHash));
}

bool QuillProjectTemplates::hasPlainTemplate(const QString& ident) const
{
    return fileExists(plainConfig()->getIdentHash(ident, kTemplateFileName));
}

QString QuillProjectTemplates::plainTemplateFile(const QString& ident) const
{
    if (!hasPlainTemplate(ident))
        throw QuillException(QStringLiteral("the template %1 is not installed").arg(ident));
    return plainConfig()->getIdentHash(ident, kTemplateFileName);
}

VelaModel QuillProjectTemplates::newPlainModel(const QString& ident) const
{
    return QuillShareVelaUtils::loadVelaModel(plainTemplateFile(ident), kLoadForEditing);
}

void QuillProjectTemplates::storeHash(IQuillDataProvider& provider, const QString& ident) const
{
    if (provider.getClassificationID().isEmpty())
        provider.setClassificationID(plainConfig()->getID());
    provider.setTemplateHashIdent(ident);
    provider.setTemplateHash(plainConfig()->getIdentHash(ident, kTemplateHash));
}

void QuillProjectTemplates::provideFuncData(const IQuillDataProvider& provider) const
{
    if (!fileExists(provider.getFuncDataFile()))
        copyFile(plainTemplateFile(identFuncDataTpl), provider.getFuncDataFile(), false);
}
