/*
 * Decides whether a submitted and an approved project may be compared, by a chain of checks that
 * stops at the first failure. Some checks apply to one region only and pass elsewhere at once. A
 * difference is either refused with a message or put to the user, whose consent lets the chain go
 * on.
 */
#include "TarnAuditPairCheck.h"

#include "NimbStrUtils.h"
#include "QuillFileUtils.h"
#include "QuillVelaUtils.h"
#include "TarnUtils.h"
#include "WexaMessageBox.h"

namespace {

const QString kShanXi = QStringLiteral("ShanXi");
const QString kYunNan = QStringLiteral("YunNan");
const QString kShangHai = QStringLiteral("ShangHai");
const QString kShenZhen = QStringLiteral("ShenZhen");

constexpr char kChargingDiffers[] = "计费方式不同，无法进行对比！";
constexpr int kFullCostRatiosWay = 2;
constexpr int kCompleteRateKinds[] = {2, 3};

// Holds references only, so it must not outlive the call to checkAuditPair() that fills it.
struct Pair
{
    const VelaModel& submitted;
    const VelaModel& approved;
    const QString& region;
    const QString& module;

    bool isIn(const QString& name) const { return sameText(region, name); }
};

// Returns false in every case, so that it can stand last in an "or" chain: it is reached, and its
// message shown, only when the conditions before it have failed.
bool refuse(const char* text)
{
    WexaMessageBox::tip(QString::fromUtf8(text));
    return false;
}

bool userAgrees(const char* question)
{
    return WexaMessageBox::confirm(QString::fromUtf8(question)) == WexaMessageBox::kYes;
}

bool haveSameInteger(const VelaField& a, const VelaField& b)
{
    return a.asInteger() == b.asInteger();
}

bool haveSameText(const VelaField& a, const VelaField& b)
{
    return sameText(a.asString(), b.asString());
}

/// An option that either project lacks is no difference.
bool optionAgrees(const Pair& pair, const QString& name, bool (*same)(const VelaField&, const VelaField&))
{
    const VelaField submitted = QuillShareVelaUtils::findPropTableField(pair.submitted, dbnBusinessDB, ptnOption, name);
    const VelaField approved = QuillShareVelaUtils::findPropTableField(pair.approved, dbnBusinessDB, ptnOption, name);
    return !submitted || !approved || same(submitted, approved);
}

bool checkCompleteRateShanXi(const Pair& pair)
{
    return !pair.isIn(kShanXi) || optionAgrees(pair, pfnIsCompleteRate, haveSameInteger) || refuse(kChargingDiffers);
}

bool checkJobTplNameYunNan(const Pair& pair)
{
    return !pair.isIn(kYunNan) || optionAgrees(pair, pfnJobTplName, haveSameText) ||
           refuse("普通清单与国际清单暂不支持对比审核，请重新导入！");
}

bool checkChargingWayShangHai(const Pair& pair)
{
    if (!pair.isIn(kShangHai))
        return true;
    if (!pair.submitted || !pair.approved)
        return false;
    return optionAgrees(pair, pfnChargingWay, haveSameInteger) || refuse("送审和审定不是同类文件，请重新输入!");
}

bool haveSameTaxMethod(const Pair& pair)
{
    return TarnUtils::getSDTaxMethod(pair.submitted) == TarnUtils::getSDTaxMethod(pair.approved);
}

bool isSameTaxMethod(const Pair& pair)
{
    if (haveSameTaxMethod(pair))
        return true;
    // Settlement in this region gets no choice; in the other cases the user may accept the
    // difference.
    if (pair.isIn(kShangHai) && moduleOfCode(pair.module) == QuillModule::Settlement)
        return refuse(kChargingDiffers);
    return userAgrees("您导入的送审工程与审定工程计税方式不同，是否继续进行对比审核");
}

bool chargesFullCostRatios(const VelaModel& model)
{
    // The way is compared only for a model that needs one; a model that does not counts as not
    // charging like this.
    return TarnUtils::isSDNeedFullCostRatioWay(model) && TarnUtils::getSDCostRatiosWay(model) == kFullCostRatiosWay;
}

bool checkCostRatiosWayShenZhen(const Pair& pair)
{
    if (!pair.isIn(kShenZhen) || chargesFullCostRatios(pair.submitted) == chargesFullCostRatios(pair.approved))
        return true;
    // Only the submitted side decides between a refusal and a question.
    if (businessTable(pair.submitted, ptnJS_Option))
        return refuse("取费方式不一致，不能执行新建");
    return userAgrees("您导入的送审工程与审定工程取费方式不同，是否继续进行对比审核");
}

bool checkTaxAdjust(const Pair& pair)
{
    // Tax methods that differ have already been accepted by the user in isSameTaxMethod(), so the
    // adjustment is compared only when they are equal. This relies on the order in
    // checkAuditPair().
    return !haveSameTaxMethod(pair) || optionAgrees(pair, pfnTaxAdjustID, haveSameInteger) ||
           refuse("送审和审定不是相同税改文件，请重新输入!");
}

bool isNeedCheckRateType(const Pair& pair)
{
    const auto asksForIt = [](const VelaModel& model) {
        return valueIfPresent(optionsOf(model), pfnImportIsNeedCheckRateType).toBool();
    };
    // Both sides need an option table, but one side asking for the check is enough.
    return businessTable(pair.submitted, ptnOption) && businessTable(pair.approved, ptnOption) &&
           (asksForIt(pair.submitted) || asksForIt(pair.approved));
}

bool hasCompleteRates(const VelaModel& model)
{
    // Both listed kinds count alike: 2 against 3 is no difference here, while 2 against 1 is.
    return std::ranges::count(kCompleteRateKinds, valueIfPresent(optionsOf(model), pfnIsCompleteRate).toInt()) > 0;
}

bool checkRateType(const Pair& pair)
{
    return !isNeedCheckRateType(pair) || hasCompleteRates(pair.submitted) == hasCompleteRates(pair.approved) ||
           refuse("单价形式不一致,不允许新建对比审核");
}

} // namespace

bool checkAuditPair(const VelaModel& submitted, const VelaModel& approved, const QString& region, const QString& module)
{
    const Pair pair{submitted, approved, region, module};
    // Evaluation stops at the first false, so at most one refusal is shown, though questions
    // answered with yes may come before it.
    return checkCompleteRateShanXi(pair) && checkJobTplNameYunNan(pair) && checkChargingWayShangHai(pair) &&
           isSameTaxMethod(pair) && checkCostRatiosWayShenZhen(pair) && checkTaxAdjust(pair) && checkRateType(pair);
}
