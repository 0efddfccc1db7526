/*
 * Puts pairs of bid models through checkAuditPair, which compares their options by the rules of a
 * region and module and passes the pair, refuses it with a message, or asks and goes by the
 * answer. Each case builds both models from option text, fixes the answer of the message box in
 * advance, and compares the result as well as the texts shown, in their order.
 */
#include "TarnAuditPairCheck.h"
#include "TestHostParts.h"
#include "TestProjects.h"

#include <QJsonArray>

namespace {

const QString kCharging = "计费方式不同，无法进行对比！";
const QString kTaxQuestion = "您导入的送审工程与审定工程计税方式不同，是否继续进行对比审核?";
const QString kRatioQuestion = "您导入的送审工程与审定工程取费方式不同，是否继续进行对比审核?";
const QString kRateType = "单价形式不一致,不允许新建对比审核";

// `options` is the inside of a JSON object without its braces, and becomes the only row of the
// Option table.
VelaModel bidWith(const char* options, QuillModule module)
{
    return plainModel(identBidFile, {{ptnOption, QJsonArray{json('{' + QByteArray(options) + '}')}}}, module);
}

TEST(PairCheck, RefusesOrAsksByRegionAndModule)
{
    // These values count only with their flag: CostRatiosWay 2 alone raises no question. With the
    // rate flag on either side, IsCompleteRate 2 still matches 3, while 1 does not.
    constexpr char fullRatios[] = R"("NeedFullCostRatioWay": true, "CostRatiosWay": 2)";
    constexpr char checkedRates[] = R"("ImportIsNeedCheckRateType": true, "IsCompleteRate": 3)";
    enum Answer { No, Yes };
    const struct
    {
        const char* region;
        const char* module;
        const char* submitted;
        const char* approved;
        // Where no question is expected, the answer is the opposite of the result: Yes for a
        // refusal, No for a pass. A rule that asked instead of deciding would then give the wrong
        // result.
        Answer answer;
        bool passes;
        QStringList shown;
    } cases[] = {
        {"shanxi", "", R"("IsCompleteRate": 1)", R"("IsCompleteRate": 2)", Yes, false, {kCharging}},
        {"YunNan", "", R"("JobTplName": "GB")", R"("JobTplName": "gb")", No, true, {}},
        {"YunNan", "", R"("JobTplName": "GB")", "", Yes, false, {"普通清单与国际清单暂不支持对比审核，请重新导入！"}},
        {"ShangHai", "", R"("ChargingWay": 1)", "", Yes, false, {"送审和审定不是同类文件，请重新输入!"}},
        {"", "", R"("IsCompleteRate": 2, "JobTplName": "GB", "ChargingWay": 1)", fullRatios, No, true, {}},
        {"ShangHai", "js", R"("TaxMethod": 1)", "", Yes, false, {kCharging}},
        {"ShangHai", "", R"("TaxMethod": 1)", "", No, false, {kTaxQuestion}},
        {"", "JS", R"("TaxMethod": 1, "TaxAdjustID": 5)", "", Yes, true, {kTaxQuestion}},
        {"", "", R"("TaxAdjustID": 5)", "", Yes, false, {"送审和审定不是相同税改文件，请重新输入!"}},
        {"ShenZhen", "JS", fullRatios, "", Yes, false, {"取费方式不一致，不能执行新建"}},
        {"ShenZhen", "", R"("TaxMethod": 1)", fullRatios, Yes, true, {kTaxQuestion, kRatioQuestion}},
        {"ShenZhen", "", "", fullRatios, No, false, {kRatioQuestion}},
        {"ShenZhen", "", "", R"("CostRatiosWay": 2)", No, true, {}},
        {"", "", R"("IsCompleteRate": 2)", checkedRates, No, true, {}},
        {"", "", R"("IsCompleteRate": 1)", checkedRates, Yes, false, {kRateType}},
        {"", "", checkedRates, "", Yes, false, {kRateType}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.region << ' ' << c.module << ' ' << c.submitted << " / " << c.approved);
        // A case with a module name, in either letter case, gets settlement models on both sides.
        const QuillModule module = *c.module ? QuillModule::Settlement : QuillModule::Budget;
        TestMessageBox box(c.answer == Yes);
        EXPECT_EQ(checkAuditPair(bidWith(c.submitted, module), bidWith(c.approved, module), c.region, c.module),
                  c.passes);
        // With two differences the tax question comes first, and the ratio question follows only
        // after a Yes.
        EXPECT_EQ(box.shown, c.shown);
    }
}

TEST(PairCheck, AMissingOptionIsNoDifferenceButShangHaiRefusesAMissingModelInSilence)
{
    const VelaModel bid = bidWith(R"("IsCompleteRate": 1, "TaxMethod": null)", QuillModule::Budget);
    TestMessageBox box;
    // IsCompleteRate 1 is refused against 2 in this region, but a model without the option has
    // nothing to differ from.
    EXPECT_TRUE(checkAuditPair(bid, VelaModel::create(), "ShanXi", {}));
    // `{}` is no model, unlike the empty one that create() makes above.
    EXPECT_FALSE(checkAuditPair(bid, {}, "ShangHai", {}));
    EXPECT_EQ(box.shown, QStringList());
}

} // namespace
