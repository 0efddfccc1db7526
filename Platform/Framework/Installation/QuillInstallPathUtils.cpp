#include "QuillInstallPathUtils.h"

#include "NimbFileUtils.h"
#include "QuillNames.h"

#include <QHash>

#include <algorithm>

namespace {

const QString kAuditProduct = QStringLiteral("Tarn");
const QString kBudgetProduct = QStringLiteral("Yarv");
const QString kSettlementProduct = QStringLiteral("Sorn");
const QString kIndexProduct = QStringLiteral("Index");

// 陕西 has its own spelling, which keeps it apart from 山西.
const QHash<QString, QString> kEnglishRegions = {
    {"北京", "BeiJing"},     {"天津", "TianJin"},  {"河北", "HeBei"},     {"山西", "ShanXi"},
    {"内蒙古", "NeiMengGu"}, {"辽宁", "LiaoNing"}, {"吉林", "JiLin"},     {"黑龙江", "HeiLongJiang"},
    {"上海", "ShangHai"},    {"江苏", "JiangSu"},  {"浙江", "ZheJiang"},  {"安徽", "AnHui"},
    {"福建", "FuJian"},      {"江西", "JiangXi"},  {"山东", "ShanDong"},  {"河南", "HeNan"},
    {"湖北", "HuBei"},       {"湖南", "HuNan"},    {"广东", "GuangDong"}, {"深圳", "ShenZhen"},
    {"广西", "GuangXi"},     {"海南", "HaiNan"},   {"重庆", "ChongQing"}, {"四川", "SiChuan"},
    {"贵州", "GuiZhou"},     {"云南", "YunNan"},   {"西藏", "XiZang"},    {"陕西", "ShaanXi"},
    {"甘肃", "GanSu"},       {"青海", "QingHai"},  {"宁夏", "NingXia"},   {"新疆", "XinJiang"},
};

QString corePath(const QString& installPath, const QString& product)
{
    return includeTrailingPathDelimiter(installPath) + product + "/Core/";
}

QString regionPath(const QString& installPath, const QString& product, const QString& region)
{
    // The region may come from a project file, and must not lead out of the installation.
    if (!QuillInstallPathUtils::isPlainFolderName(region))
        return corePath(installPath, product);
    return includeTrailingPathDelimiter(installPath) + product + "/Regions/" + region + '/';
}

} // namespace

bool QuillInstallPathUtils::isPlainFolderName(const QString& text)
{
    return !text.isEmpty() && std::ranges::all_of(text, [](QChar character) {
        return character.isLetterOrNumber() || character == '_' || character == '-';
    });
}

QString QuillInstallPathUtils::getTarnRegionPath(const QString& installPath, const QString& region)
{
    return regionPath(installPath, kAuditProduct, region);
}

QString QuillInstallPathUtils::getTarnCorePath(const QString& installPath, const QString&)
{
    return corePath(installPath, kAuditProduct);
}

QString QuillInstallPathUtils::getTarnRegionVelaFilesPath(const QString& installPath, const QString& region)
{
    return getTarnRegionPath(installPath, region) + CVelaFilesFolderName + '/';
}

QString QuillInstallPathUtils::getYarvRegionPath(const QString& installPath, const QString& region)
{
    return regionPath(installPath, kBudgetProduct, region);
}

QString QuillInstallPathUtils::getYarvCorePath(const QString& installPath, const QString&)
{
    return corePath(installPath, kBudgetProduct);
}

QString QuillInstallPathUtils::getSornCoreVelaPath(const QString& installPath, const QString&)
{
    return corePath(installPath, kSettlementProduct) + CVelaFilesFolderName + '/';
}

QString QuillInstallPathUtils::getIndexCorePath(const QString& installPath, const QString&)
{
    return corePath(installPath, kIndexProduct);
}

QString QuillInstallPathUtils::getLibrariesPath(const QString& installPath)
{
    return includeTrailingPathDelimiter(installPath) + "Libraries/";
}

QString QuillInstallPathUtils::findProductFile(const QString& installPath, const QString& product,
                                               const QString& region, const QString& relativePath)
{
    const QString regional = regionPath(installPath, product, region) + relativePath;
    return fileExists(regional) ? regional : corePath(installPath, product) + relativePath;
}

QString QuillInstallPathUtils::findTarnFile(const QString& installPath, const QString& region,
                                            const QString& relativePath)
{
    return findProductFile(installPath, kAuditProduct, region, relativePath);
}

QString QuillStrUtils::getEnglishRegion(const QString& region)
{
    return kEnglishRegions.value(region, region);
}
