/*
 * Converts the bid file of the sample project from its old model and checks the summary, node and
 * text rows that come out. SetUp loads the old model through the provider and fills a separate
 * editor copy; convert() then has the builder make the new model and runs the update handler on
 * it. A test changes old or editor first, calls convert(), and reads the result through table()
 * and contentOf(). Each convert() replaces model, so one test can convert twice.
 */
#include "HandlerFixture.h"
#include "QuillBidDataProvider.h"
#include "QuillVelaUtils.h"
#include "TarnBidOldModelUpdateHandler.h"

using testing::ElementsAre;

namespace {

class OldBid : public HandlerFixture
{
protected:
    void SetUp() override
    {
        const QJsonObject project = sample("generation4");
        // A fatal failure here ends SetUp and keeps the test body from running, so nothing reads
        // an old model that was not loaded.
        ASSERT_TRUE(provider.loadFromFile(packed(project, "old.tarn4")));
        old = QuillShareVelaUtils::loadVelaModel(provider.getBidFile(), kLoadOld);
        editor = filled(plainModel(identBidFile), project["editor"]["bid"]);
    }

    void convert()
    {
        // The source is a clone, so that old stays as it is for the handler below and for a second
        // convert().
        model = execBidTarn4OldModelToNewModelBuilder(&context, nullptr, &provider, old.clone(), old,
                                                      TarnProductType::Budget, kDefaultTransData, nullptr, {});
        TarnBidOldModelUpdateHandler(old, model, editor, nullptr, context.getInstallPath()).execute();
    }

    QVariant contentOf(const QString& name, const QString& code, const QString& field = pfnContent) const
    {
        return table(name).locate(pfnCode, code).value(field);
    }

    QuillBidDataProvider provider;
};

TEST_F(OldBid, RebuildsItsSummaryWithBothTotalsOfTheOldFile)
{
    const VelaRecord oldRoot = businessTable(old, ptnBidNode).findByID(0);
    ASSERT_EQ(oldRoot.value("_SH_Amount"), 158320);
    ASSERT_EQ(oldRoot.value(pfnAmount), 125084);
    convert();

    const VelaTable summary = table(ptnSummary);
    EXPECT_THAT(column(summary, pfnDescription), ElementsAre("综合楼", "室外工程", "专项费用", "项目费用", "总报价"));
    // The first, second and fourth amounts alone make up the total: 126060 + 31260 + 1000 =
    // 158320. The third is left open.
    EXPECT_THAT(column(summary, pfn_SS_Amount), ElementsAre(126060, 31260, testing::_, 1000, 158320));
    expectRows({{ptnSummary, 0, pfnAmount, 125084}, {ptnSummary, 0, pfnSummaryItemType, SummaryItemType::Total}});
    // The approved total in units of ten thousand: 125084 / 10000 = 12.5084. The submitted side
    // sits in pfn_SS_Content of the same kind of row.
    EXPECT_EQ(contentOf(ptnBidderCostView, CBidAmountTenThousandID), "12.5084");
    EXPECT_EQ(contentOf(ptnBidderCostView, CBidderAmountID, pfn_SS_Content), "158320");
    EXPECT_EQ(contentOf(ptnBidderCostView, CBidAmountUpperID, pfn_SS_Content), "壹拾伍万捌仟叁佰贰拾元整");
}

TEST_F(OldBid, AddsEveryBuildingEditorThatNoNodeRowCovers)
{
    // Two building-level editor units directly under the root, which counts them on both sides.
    const VelaTable nodes = businessTable(old, ptnBidNode);
    const VelaRecord oldRoot = nodes.findByID(0);
    for (const auto& [submitted, approved] : {std::pair{40.0, 30.0}, std::pair{7.0, 5.0}}) {
        const VelaRecord node = nodes.newRecord();
        node.setAsInteger(pfnPID, 0);
        node.setAsInteger(pfnNodeType, static_cast<int>(NodeType::BuildingEditor));
        node.setAsFloat("_SH_Amount", submitted);
        node.setAsFloat(pfnAmount, approved);
        nodes.append(node);
        // The root stores its totals, so they have to grow along with the new nodes: 158320 + 40 +
        // 7 = 158367 submitted and 125084 + 30 + 5 = 125119 approved.
        oldRoot.setAsFloat("_SH_Amount", oldRoot.asFloat("_SH_Amount") + submitted);
        oldRoot.setAsFloat(pfnAmount, oldRoot.asFloat(pfnAmount) + approved);
    }
    convert();

    const VelaRecord root = table(ptnBidNode).findByID(0);
    ASSERT_EQ(root.value(pfn_SS_Amount), 158367);
    ASSERT_EQ(root.value(pfnAmount), 125119);
    expectRows({{ptnSummary, 0, pfn_SS_Amount, 158367}, {ptnSummary, 0, pfnAmount, 125119}});
    EXPECT_EQ(contentOf(ptnBidderCostView, CBidderAmountID, pfn_SS_Content), "158367");
    EXPECT_EQ(contentOf(ptnBidderCostView, CBidderAmountTenThousandID, pfn_SS_Content), "15.8367");
    EXPECT_EQ(contentOf(ptnBidderCostView, CBidderAmountUpperID, pfn_SS_Content), "壹拾伍万捌仟叁佰陆拾柒元整");
    EXPECT_EQ(contentOf(ptnBidderCostView, CBidAmountID), "125119");
}

TEST_F(OldBid, TakesFloorAreasAndQuantitiesFromTheEditorCopyBeforeItsOwn)
{
    convert();
    expectRows({{ptnBidNode, 1, pfn_FloorArea, 3200},
                {ptnBidNode, 1, pfn_SS__FloorArea, 3350},
                {ptnBidNode, 2, pfn_SS_Quantity, 3200},
                {ptnBidNode, 4, pfn_SS_Quantity, 2}});

    // Without the editor copy the submitted area of node 1 comes from the old file, 3300 instead
    // of 3350, and what the old file has no value for stays empty.
    editor = {};
    convert();
    expectRows({{ptnBidNode, 1, pfn_SS__FloorArea, 3300},
                {ptnBidNode, 7, pfn_SS__FloorArea, {}},
                {ptnBidNode, 2, pfn_FloorArea, {}}});
}

TEST_F(OldBid, MovesItsDescriptiveData)
{
    convert();

    EXPECT_EQ(contentOf(ptnProjectInfo, "BidName"), "老城区改造工程");
    EXPECT_EQ(contentOf(ptnProjectInfo, CFloorAreaID), "4100");
    EXPECT_EQ(table(ptnProjectInfo).locate(pfnDescription, "审核单位").value(pfnContent), "滨河造价咨询");
    expectRows({{ptnAuditingProcessInfo, 1, pfnAuditor, "王工"}});
    EXPECT_TRUE(optionsOf(model).asBoolean(pfnIsUpdateFromTarn4));
    EXPECT_FALSE(optionsOf(model).asBoolean(pfnShowLMMDetail));
}

} // namespace
