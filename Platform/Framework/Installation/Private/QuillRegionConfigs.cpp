#include "QuillRegionConfigs.h"

#include "QuillFileUtils.h"
#include "QuillInstallPathUtils.h"

#include <QCryptographicHash>

namespace {

const QString kCatalogueFile = QStringLiteral("Classifications.ini");
const QString kSharedSection = QStringLiteral("Templates");
const QString kNormQualifier = QStringLiteral("Norm");
const QString kTemplateExtension = QStringLiteral(".VELA");

constexpr int kBillPricedBid = 1;
constexpr int kNormPricedBid = 5;

QString sectionOf(QuillModule module, bool isAudit, int generation)
{
    static const QStringList products = {"Budget", "Estimate", "Settlement"};
    const bool isCurrent =
        generation > QuillFileKind::kOldestGeneration && generation <= QuillFileKind::kCurrentGeneration;
    return products.value(static_cast<int>(module)) + (isAudit ? "Audit" : "") +
           (isCurrent ? QString() : QString::number(generation));
}

} // namespace

/// One section of the catalogue, for bill pricing or, with the qualifier, for norm pricing.
class QuillRegionConfigs::Classification final : public IQuillClassificationConfig
{
public:
    Classification(const QuillRegionConfigs& owner, QString section, QString qualifier)
        : m_owner(owner), m_section(std::move(section)), m_qualifier(std::move(qualifier))
    {}

    QString getID() const override { return m_section + m_qualifier; }
    QString getDisplayID() const override { return getID(); }
    QString getQualifier() const override { return m_qualifier; }
    QStringList getBQDBIDs() const override { return list("BQDBIDs"); }
    QStringList getNormDBSeriesIDs() const override { return list("NormDBSeriesIDs"); }
    QStringList getLibraryNames() const override { return list("Libraries"); }

    IQuillClassificationConfig* forPricing(int estiType) override
    {
        const bool isNorm = estiType == EstiType::Norm || estiType == EstiType::NormAllIn;
        return m_owner.find(isNorm ? m_section + kNormQualifier : m_section);
    }

    QString getValue(const QString& ident) const override
    {
        const QString variant = entry(m_qualifier + ident);
        const QString value = variant.isEmpty() ? entry(ident) : variant;
        return value.endsWith(kTemplateExtension) ? entry("Folder") + value : value;
    }

    int getIntValue(const QString& ident) const override { return m_owner.m_ini.readInteger(m_section, ident, -1); }

    QString getIdentHash(const QString& ident, bool asFileName) const override
    {
        const QString name = getValue(ident == identBidHash ? identBidFile : ident);
        if (!name.endsWith(kTemplateExtension))
            return {};
        QString path =
            QuillInstallPathUtils::findProductFile(m_owner.m_installPath, entry("Product"), m_owner.m_region, name);
        if (asFileName)
            return path;
        return QString::fromLatin1(QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex());
    }

private:
    QString entry(const QString& key) const
    {
        return m_owner.m_ini.readString(m_section, key, m_owner.m_ini.readString(kSharedSection, key));
    }

    QStringList list(const QString& key) const { return entry(key).split(',', Qt::SkipEmptyParts); }

    const QuillRegionConfigs& m_owner;
    const QString m_section;
    const QString m_qualifier;
};

QuillRegionConfigs::QuillRegionConfigs(const QString& installPath, const QString& region)
    : m_installPath(installPath), m_region(region), m_ini(includeTrailingPathDelimiter(installPath) + kCatalogueFile)
{
    for (const QString& section : m_ini.readSections()) {
        if (section == kSharedSection)
            continue;
        for (const QString& qualifier : {QString(), kNormQualifier})
            m_classifications[section + qualifier] = std::make_unique<Classification>(*this, section, qualifier);
    }
}

QuillRegionConfigs::~QuillRegionConfigs() = default;

QList<IQuillClassificationConfig*> QuillRegionConfigs::getClassifications(int bidType)
{
    IQuillClassificationConfig* budget = getPlainConfig(QuillModule::Budget, QuillFileKind::kCurrentGeneration);
    if (!budget || (bidType != kBillPricedBid && bidType != kNormPricedBid))
        return {};
    return {budget->forPricing(bidType == kBillPricedBid ? EstiType::Bill : EstiType::Norm)};
}

IQuillClassificationConfig* QuillRegionConfigs::findClassification(int bidType, const QString& id,
                                                                   const QString& displayID)
{
    for (IQuillClassificationConfig* classification : getClassifications(bidType)) {
        // Projects from before there were display IDs have none.
        if (classification->getID() == id && (displayID.isEmpty() || classification->getDisplayID() == displayID))
            return classification;
    }
    return nullptr;
}

IQuillClassificationConfig* QuillRegionConfigs::getPlainConfig(QuillModule module, int generation)
{
    return find(sectionOf(module, false, generation));
}

IQuillClassificationConfig* QuillRegionConfigs::getAuditConfig(QuillModule module, int generation)
{
    return find(sectionOf(module, true, generation));
}

IQuillClassificationConfig* QuillRegionConfigs::find(const QString& id) const
{
    const auto found = m_classifications.find(id);
    return found == m_classifications.end() ? nullptr : found->second.get();
}
