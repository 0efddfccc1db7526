/*
 * Converts units of the old-generation sample project and checks totals, submitted values, audit
 * rows and deletion marks in the new model. load() or loadStandAlone() sets old and editor,
 * build() makes model from old, and finish() runs the two update handlers over it; convert() is
 * both in a row. The steps are split so that a test can change old before build(), or between the
 * two when only the handlers are to meet the change. An empty editor stands for a unit without an
 * editor copy.
 */
#include "HandlerFixture.h"
#include "IQuillUpdateService.h"
#include "QuillBidSyncUtils.h"
#include "QuillVelaUtils.h"
#include "TarnOldModelUpdateHandler.h"
#include "TarnOldModelUpdateIsRealDelHandler.h"
#include "VelaScopes.h"

using testing::ElementsAre;

namespace {

constexpr int kGeneration = 4;

// Keeps the percentages in the order they are reported and drops the texts. The fixture holds one
// instance for the whole test, so the list grows with each finish().
struct RecordedProgress : IQuillUpdateProgressPlugin
{
    void doBeginProgress(const QString&) override {}
    void doUpdateProgress(const QString&, int percentage) override { percentages.push_back(percentage); }
    void doEndProgress() override {}

    std::vector<int> percentages;
};

class OldUnit : public HandlerFixture
{
protected:
    /// A unit of the sample project, with its editor copy when it has one.
    void load(const QString& nodeID)
    {
        const QJsonObject project = sample("generation4");
        // A node without an entry under the editor's units gives an undefined JSON value here,
        // which the private load() turns into an empty editor model.
        load(identBQEsti, project["units"][nodeID], project["editor"]["units"][nodeID]);
    }

    void loadStandAlone()
    {
        const QJsonObject project = sample("generation4-unit");
        load(identNormEsti, project["unit"], project["editor"]["unit"]);
    }

    // Chooses the template by the tables of old: with a bill item table it is the bill template,
    // otherwise the norm template. The builder's result is fixed from here on, so a later change
    // to old reaches only the handlers.
    void build()
    {
        // As a reader does, which brings the approved side into the plain template first.
        VelaModel source = plainModel(businessTable(old, ptnFBFXBQItem) ? identBQEsti : identNormEsti);
        QuillVelaUtils::copyModelTables(old, source);
        model = execJobTarn4OldModelToNewModelBuilder(&context, source, old, TarnProductType::Budget, {},
                                                      kDefaultTransData, nullptr, {});
    }

    // Needs the model that build() left. The second handler gets neither the editor copy nor the
    // progress plugin, so it has to judge rows by old and model alone.
    void finish()
    {
        TarnOldModelUpdateHandler(old, model, editor, &progress, context.getInstallPath()).execute();
        TarnOldModelUpdateIsRealDelHandler(old, model).execute();
    }

    void convert()
    {
        build();
        finish();
    }

    VelaRecord oldRow(const QString& name, int id) const { return businessTable(old, name).findByID(id); }

    // These are the ids under which the sample project keys its units.
    const QString civil = "2";
    const QString roadWithoutEditor = "8";
    const QString lawnWithoutEditor = "9";
    RecordedProgress progress;

private:
    void load(const QString& ident, const QJsonValue& unit, const QJsonValue& copy)
    {
        old = filled(auditModel(ident, {}, QuillModule::Budget, kGeneration), unit);
        // isObject() is false for null and undefined alike. Both outcomes replace the editor of an
        // earlier load, so a test can load one unit after another.
        editor = copy.isObject() ? filled(plainModel(ident), copy) : VelaModel();
    }
};

TEST_F(OldUnit, KeepsBothTotalsAndTheItemsStillAddUpToThem)
{
    // The submitted total comes before the approved one. The empty node id stands for the
    // stand-alone unit, which is loaded from a sample of its own.
    const struct
    {
        QString nodeID;
        double submitted;
        double approved;
    } cases[] = {
        {civil, 92400, 65284}, {roadWithoutEditor, 31260, 27640}, {lawnWithoutEditor, 0, 2700}, {{}, 5800, 3850}};
    for (const auto& [nodeID, submitted, approved] : cases) {
        for (const bool withEditor : {true, false}) {
            SCOPED_TRACE(nodeID.toStdString() + (withEditor ? " with" : " without") + " the editor copy");
            // Each pass loads anew, so an editor copy dropped below does not stay missing for the
            // next unit.
            nodeID.isEmpty() ? loadStandAlone() : load(nodeID);
            if (!withEditor)
                editor = {};
            // This snapshot serves the last check of the pass: the conversion may read old but
            // must leave it unchanged.
            const QJsonObject before = QuillDescription::describeModel(old);
            ASSERT_EQ(QuillShareJobInfoUtils::getTotal(old, "_SH_Amount"), submitted);
            ASSERT_EQ(QuillShareJobInfoUtils::getTotal(old), approved);

            convert();

            EXPECT_EQ(QuillShareJobInfoUtils::getTotal(model, pfn_SS_Amount), submitted);
            EXPECT_EQ(QuillShareJobInfoUtils::getTotal(model), approved);
            // With the summary rows gone, getTotal() has to reach the submitted total from the
            // items. A conversion that only copied the summary would pass the checks above and
            // fail here.
            table(ptnSummary).clear();
            EXPECT_EQ(QuillShareJobInfoUtils::getTotal(model, pfn_SS_Amount), submitted);
            EXPECT_EQ(QuillDescription::describeModel(old), before);
        }
    }
}

TEST_F(OldUnit, ConvertsStraightFromTheOldModelToo)
{
    load(civil);
    // Unlike build(), this hands the builder a copy of the old model itself as the source, with no
    // plain template in between.
    VelaModel source = old.clone();
    model = execJobTarn4OldModelToNewModelBuilder(&context, source, old, TarnProductType::Budget, {}, kDefaultTransData,
                                                  nullptr, {});
    finish();

    expectAuditRows({{ptnOtherItem, 1, pfnBaseAmountExpr, "8000 + 2000"}});
    // One audit row for each detail row must come out on this path as well.
    EXPECT_EQ(auditingTable(model, ptnFBFXLMMDetail).recordCount(), table(ptnFBFXLMMDetail).recordCount());
}

TEST_F(OldUnit, SetsItsOptionsAndReportsProgress)
{
    load(civil);
    convert();

    const VelaPropTable options = optionsOf(model);
    EXPECT_FALSE(options.asBoolean(pfnShowLMMDetail));
    EXPECT_FALSE(options.asBoolean(pfnIsUpdateBQOrMeause));
    EXPECT_TRUE(options.asBoolean(pfnIsUpdateFromTarn4));
    EXPECT_EQ(options.value(pfnAuditingProjType), kComparedAudit);
    EXPECT_EQ(options.value(pfnSHLevel), 2);
    EXPECT_EQ(options.value("_SS_ProjectName"), "土建工程(送审)");
    EXPECT_EQ(options.value(pfn_SS_InputVATFactor), 0.9);
    // The match is exact in values and order, so a stage added to the handler changes this list,
    // and a second convert() in this test would append its own percentages.
    EXPECT_THAT(progress.percentages, ElementsAre(20, 30, 40, 45, 50, 55, 60, 65, 75, 85, 90));
}

TEST_F(OldUnit, LeavesEachRowOneAuditRowTheLastOfItsOldOnes)
{
    load(civil);
    convert();

    for (const VelaTable& audit : model.find(dbnAuditingDB).tables()) {
        // An audit table is compared with the business table of the same full name; one without
        // such a partner is passed over.
        const VelaTable business = table(audit.fullName());
        if (!business)
            continue;
        SCOPED_TRACE(audit.fullName().toStdString());
        // Comparing the key columns as unordered lists finds a missing audit row, a stray one and
        // a repeated one, since each business key must turn up exactly once.
        EXPECT_THAT(column(audit, business.schema().primaryKey()),
                    testing::UnorderedElementsAreArray(column(business, business.schema().primaryKey())));
    }
    // Bill item 1 has two audit rows in the old file, as the first-level test below shows. The 120
    // is the quantity of the last one.
    expectAuditRows({{ptnFBFXBQItem, 1, pfnQuantity, 120}});
    for (const QString& name : {ptnTradeSummary_SummaryDetail, ptnBQTradeSummary_SummaryDetail}) {
        SCOPED_TRACE(name.toStdString());
        // A single element means that each nested detail table also ends up with one audit row.
        EXPECT_THAT(column(auditingTable(model, name), pfnAmount), ElementsAre(92400));
        EXPECT_THAT(column(auditingTable(model, name), pfnBaseAmountExpr), ElementsAre("FBFXHJ + CSXMHJ + QTXMHJ"));
    }
}

TEST_F(OldUnit, KeepsRepeatedAuditRowsOfAFirstLevelAudit)
{
    load(civil);
    build();
    // The level changes after build(), so just the handlers see it. At level 1 both old audit rows
    // of bill item 1 must survive, where the sample's own level leaves one.
    optionsOf(old).setAsInteger(pfnSHLevel, 1);
    finish();

    EXPECT_EQ(auditRowsOf(ptnFBFXBQItem, 1).count(), 2);
}

TEST_F(OldUnit, FillsBillItemsNormItemsAndDetailsFromTheEditorCopy)
{
    load(civil);
    convert();

    // An empty expected value means that the field must stay null: bill item 3 and detail 4 get no
    // submitted values, and a zero or a default there would be an error.
    expectRows({{ptnFBFXBQItem, 1, "_SS_LaborRate", 33.33},
                {ptnFBFXBQItem, 1, pfnAuditingDeltaRemark, "按图核减20m3"},
                {ptnFBFXBQItem, 3, "_SS_LaborRate", {}},
                {ptnFBFXNormItem, 1, "_SS_ResidueFactor", 1.015},
                {ptnFBFXNormItem, 1, pfn_SS_ManDayAmount, 40},
                {ptnFBFXNormItem, 1, pfn_SS_Amount, 59200},
                {ptnFBFXNormItem, 2, pfn_SS_CostTypeID, 2},
                {ptnFBFXLMMDetail, 2, pfn_SS_MarketRate, 460},
                {ptnFBFXLMMDetail, 3, pfn_SS_CostTypeID, 2},
                {ptnFBFXLMMDetail, 4, pfn_SS_MarketRate, {}},
                {ptnCSXMLMMDetail, 1, pfn_SS_CostTypeID, 1}});
    // Submitted values have to reach the audit rows too, under the plain field names: the 40 of
    // pfn_SS_ManDayAmount is pfnMandayAmount there.
    expectAuditRows({{ptnFBFXNormItem, 1, pfnNormAmount, 56400},
                     {ptnFBFXNormItem, 1, pfnMandayAmount, 40},
                     {ptnFBFXLMMDetail, 2, pfnMarketRate, 460},
                     {ptnCSXMLMMDetail, 1, pfnMarketRate, 100}});
    // Filling from the editor copy must neither add nor drop detail rows, nor renumber them.
    EXPECT_THAT(column(table(ptnFBFXLMMDetail), pfnLMMDetailID), ElementsAre(1, 2, 3, 4));
}

TEST_F(OldUnit, TakesWhatTheOldRowsLackOfTheirSubmittedSideFromTheEditorCopy)
{
    load(civil);
    // A submitted unit that the old row does have wins over the editor copy, so this one must come
    // through unchanged.
    oldRow(ptnFBFXBQItem, 2).setAsString("_SH_Unit", "块");
    // With its submitted rate gone, row 1 has to get the 500 expected below from the editor copy.
    oldRow(ptnFBFXBQItem, 1).setIsNull("_SH_Rate");
    convert();

    expectRows({{ptnFBFXBQItem, 1, pfn_SS_Unit, "m3"},
                {ptnFBFXBQItem, 1, pfn_SS_Rate, 500},
                {ptnFBFXBQItem, 1, pfn_SS_Quantity, 120},
                {ptnFBFXBQItem, 2, pfn_SS_Unit, "块"},
                {ptnFBFXBQItem, 3, pfn_SS_Unit, {}},
                {ptnFBFXNormItem, 1, pfn_SS_Unit, "10m3"},
                {ptnFBFXNormItem, 4, pfn_SS_Unit, {}},
                {ptnFBFXLMMDetail, 1, pfn_SS_Unit, "工日"},
                {ptnFBFXLMMDetail, 3, pfn_SS_Unit, "m2"},
                {ptnFBFXLMMDetail, 3, pfn_SS_Code, "C210"},
                {ptnCSXMMeasureItem, 2, pfn_SS_Unit, "m2"},
                {ptnCSXMMeasureItem, 2, pfn_SS_Code, "011702002001"},
                {ptnCSXMNormItem, 1, pfn_SS_Unit, "m2"},
                {ptnCSXMLMMDetail, 1, pfn_SS_Unit, "工日"},
                {ptnResource, 1, pfn_SS_Unit, "工日"}});
}

TEST_F(OldUnit, TakesTheSubmittedPricesOfANormPricedUnitFromItsNormRates)
{
    loadStandAlone();
    // Without an editor copy the submitted prices can come only from the old model.
    editor = {};
    // Row 3 covers the fallback: having no submitted norm rate, it must take its submitted rate,
    // 210. Row 1 keeps its norm rate of 1000.
    oldRow(ptnFBFXNormItem, 3).setIsNull("_SH_NormRate");
    oldRow(ptnFBFXNormItem, 3).setAsFloat("_SH_Rate", 210);
    convert();

    expectRows({{ptnFBFXNormItem, 1, pfn_SS_Rate, 1000},
                {ptnFBFXNormItem, 1, pfn_SS_Amount, 4000},
                {ptnFBFXNormItem, 3, pfn_SS_Rate, 210}});
    expectAuditRows({{ptnFBFXNormItem, 1, pfnNormRate, 1000}, {ptnFBFXNormItem, 1, pfnNormAmount, 4000}});
}

TEST_F(OldUnit, RewritesAQuantityFormulaOnlyWhereTheQuantityChanged)
{
    load(civil);
    build();
    // The formula counts single units while the quantity counts the norm's unit. Norm item 1 is
    // measured in 10m3, so 10.5 becomes 10.5 * 10 = 105.
    oldRow(ptnFBFXNormItem, 1).setAsFloat(pfnQuantity, 10.5);
    oldRow(ptnCSXMNormItem, 1).setAsFloat(pfnQuantity, 41);
    // With both quantity fields at 41 the row counts as unchanged and its formula stays empty.
    // Item 2 below gets a new pfnQuantity alone, so its formula is rewritten to 3.
    oldRow(ptnCSXMNormItem, 1).setAsFloat(pfn__Quantity, 41);
    oldRow(ptnCSXMNormItem, 2).setAsFloat(pfnQuantity, 3);
    finish();

    expectRows({{ptnFBFXNormItem, 1, pfnQuantityExpr, 105},
                {ptnFBFXNormItem, 4, pfnQuantityExpr, {}},
                {ptnCSXMNormItem, 1, pfnQuantityExpr, {}},
                {ptnCSXMNormItem, 2, pfnQuantityExpr, 3}});
}

TEST_F(OldUnit, GivesMeasureItemsTheirSubmittedStyleAndFormula)
{
    load(civil);
    convert();

    // Item 1 is priced by a formula and item 2 by norms, which decides the style, the rate lock
    // and whether a base expression or a quantity is expected.
    expectRows({{ptnCSXMMeasureItem, 1, pfnBQRateLocked, false},
                {ptnCSXMMeasureItem, 1, pfn_SS_EstiStyle, EstiStyle::Formula},
                {ptnCSXMMeasureItem, 1, pfn_SS_BaseAmountExpr, "FBFXHJ"},
                {ptnCSXMMeasureItem, 1, pfn_SS_BaseAmountRemark, "分部分项合计"},
                {ptnCSXMMeasureItem, 1, "_SS_QFBaseAmount", 70000},
                {ptnCSXMMeasureItem, 2, pfnBQRateLocked, true},
                {ptnCSXMMeasureItem, 2, pfn_SS_IsQuantifiableBill, true},
                {ptnCSXMMeasureItem, 2, pfn_SS_Code, "011702002001"},
                {ptnCSXMMeasureItem, 3, pfn_SD_OrgRate, 2400},
                {ptnCSXMMeasureItem, 3, pfn_SD_OrgAmount, 2000},
                {ptnCSXMNormItem, 1, "_SS_NormBudgetRate", 45}});
    // The audit rows take the submitted side. Norm item 1 shows that two rates are kept apart: 48
    // goes here as its norm rate, while 45 is its budget rate in the business row.
    expectAuditRows({{ptnCSXMMeasureItem, 1, pfnBaseAmountExpr, "FBFXHJ"},
                     {ptnCSXMMeasureItem, 1, pfnCostRatio, 3},
                     {ptnCSXMMeasureItem, 1, pfnQFBaseAmount, 70000},
                     {ptnCSXMMeasureItem, 2, pfnQuantity, 50},
                     {ptnCSXMMeasureItem, 2, pfnEstiStyle, EstiStyle::Norms},
                     {ptnCSXMMeasureItem, 3, pfnQuantity, 1},
                     {ptnCSXMNormItem, 1, pfnNormRate, 48}});
}

TEST_F(OldUnit, FillsOtherItemsDayWorkAndExtraExpenses)
{
    load(civil);
    convert();

    // Items 3 and 4 are flagged because item 2 already holds their total; summing them as well
    // would count them twice. Item 2 itself stays without a value, and item 5 has an explicit
    // false.
    expectRows({{ptnOtherItem, 1, "_SS_HSEAmount", 300},
                {ptnOtherItem, 2, pfn_SS_NotSumToAmount, {}},
                {ptnOtherItem, 3, pfn_SS_NotSumToAmount, true},
                {ptnOtherItem, 4, pfn_SS_NotSumToAmount, true},
                {ptnOtherItem, 5, pfn_SS_NotSumToAmount, false},
                {ptnDayWorkItem, 1, pfn_SS_ManagementCostProfitRatio, 10},
                {ptnQTXMExtraExpenseItem, 1, pfn_SS_BaseAmountExpr, "300 * 3"}});
    // The extra expense amount agrees with its expression above: 300 * 3 = 900.
    expectAuditRows({{ptnOtherItem, 1, pfnBaseAmountExpr, "8000 + 2000"},
                     {ptnOtherItem, 1, pfnHSEAmount, 300},
                     {ptnOtherItem, 1, pfnSumToSafeCivilization, true},
                     {ptnDayWorkItem, 1, pfnGrossAmount, 1320},
                     {ptnQTXMExtraExpenseItem, 1, pfnAmount, 900},
                     {ptnExtraExpense, 1, pfnAmount, 200},
                     {ptnExtraExpense, 1, pfnRemark, "按实缴纳"}});
}

TEST_F(OldUnit, LeavesProvisionalPricesSummedWhenTheirTotalIsAnotherAmount)
{
    load(civil);
    // Item 2 no longer equals items 3 and 4 together, so it cannot stand for them, and neither may
    // be left out of the sum.
    oldRow(ptnOtherItem, 2).setAsFloat("_SH_Amount", 3001);
    convert();

    expectRows({{ptnOtherItem, 3, pfn_SS_NotSumToAmount, {}}, {ptnOtherItem, 4, pfn_SS_NotSumToAmount, {}}});
}

TEST_F(OldUnit, CompletesTheAuditRowsThatALateFileHasForExtraExpenseItems)
{
    load(civil);
    {
        // The table and its fields are added in schema mode. The inner block ends the scope, so
        // the model is back in its former mode before filled() writes the row.
        const VelaModeScope schemaMode(old, VelaMode::Schema);
        const VelaTable audit = old.find(dbnAuditingDB).addTable("ExtraExpenseItem", VelaTableKind::Rows, pnsQTXM);
        // The table gets just a key and the item's id, so every other field of the audit row has
        // to be completed by the conversion.
        audit.schema().addField(VelaFieldKind::Key, pfnAudiID);
        audit.schema().addField(VelaFieldKind::Data, pfnExtraExpenseItemID);
    }
    filled(old, json(R"({"AuditingDB": {"QTXMExtraExpenseItem": [{"AudiID": 8, "ExtraExpenseItemID": 1}]}})"));
    convert();

    // Neither the remark nor the expression has a field in the table added above, so both values
    // prove that the existing row was completed, not merely copied.
    expectAuditRows(
        {{ptnQTXMExtraExpenseItem, 1, pfnRemark, "三根桩"}, {ptnQTXMExtraExpenseItem, 1, pfnBaseAmountExpr, "900"}});
}

TEST_F(OldUnit, PairsDetailListsWithTheEditorCopyAndAddsWhatWasOnlySubmitted)
{
    load(civil);
    // This title and its cost item are put into the editor copy alone, so they count as submitted
    // and never approved.
    filled(editor, json(R"({"BusinessDB": {
        "OverallServiceCostTitle": [{"OverallServiceCostTitleID": 4, "Description": "总承包服务费"}],
        "OverallServiceCost": [{"OverallServiceCostID": 9, "OverallServiceCostTitleID": 4, "Description": "电梯",
                                "Amount": 700}]}})"));
    convert();

    const VelaTable details = table(ptnProvisionalAmountDetail);
    // The three rows are the three cases of pairing: in both models (8000 submitted, 5000
    // approved), only in the old one (no submitted amount), and only in the editor copy (2000
    // submitted, nothing approved). The last kind is appended behind the others and marked as
    // audited out.
    EXPECT_THAT(column(details, pfnDescription), ElementsAre("设计变更", "政策调整", "材料涨价"));
    EXPECT_THAT(column(details, pfn_SS_Amount), ElementsAre(8000, QVariant(), 2000));
    EXPECT_THAT(column(details, pfnAmount), ElementsAre(5000, 0, QVariant()));
    EXPECT_TRUE(details.record(2).asBoolean(pfnIsRealDel));
    // Row 2 was never submitted, so its audit row is an empty one.
    expectAuditRows({{ptnProvisionalAmountDetail, 1, pfnAmount, 8000},
                     {ptnProvisionalAmountDetail, 2, pfnAmount, {}},
                     {ptnProvisionalAmountDetail, details.record(2).id(), pfnAmount, 2000}});

    ASSERT_THAT(column(table(ptnOverallServiceCost), pfn_SS_Amount), ElementsAre(700));
    // The item's link must resolve within the new model, which takes the title row being added
    // along with it.
    EXPECT_TRUE(table(ptnOverallServiceCost).record(0).masterRecord(pfnOverallServiceCostTitleID));
}

TEST_F(OldUnit, LinksResourcesAndDetailsByCode)
{
    load(civil);
    convert();

    // Resource 1 and measure detail 1 both lead to submitted resource 101. The placeholder with id
    // -1 and detail 4 have no submitted partner, so their links must stay empty.
    expectRows({{ptnResource, 1, pfn_SS_ResID, 101},
                {ptnResource, 1, pfn_SS_BQResQuantity, 40},
                {ptnResource, 1, pfn_SS_BalanceQuantity, 60},
                {ptnResource, 1, pfn_SS_BalanceStyle, 2},
                {ptnResource, 1, pfn_SS_MarketAmount, 6000},
                {ptnResource, -1, pfn_SS_ResID, {}},
                {ptnFBFXLMMDetail, 3, pfn_SS_ResID, 103},
                {ptnFBFXLMMDetail, 4, pfn_SS_ResID, {}},
                {ptnCSXMLMMDetail, 1, pfn_SS_ResID, 101},
                {ptn_SS_MixResLMMDetail, 1, pfnUsage, 0.38},
                {ptn_SS_GrossRateTempletDict, 1, pfnCostRatio, 9}});
    expectAuditRows({{ptnResource, 1, pfnSupplier, "劳务分包"}, {ptnResource, 2, pfnBudgetRate, 420}});
}

TEST_F(OldUnit, FillsSummariesAndIndexes)
{
    load(civil);
    convert();

    // The remark spells out the base expression checked below, FBFXHJ + CSXMHJ + QTXMHJ, in words.
    expectRows({{ptnSummary, 1, pfn_SS_GrossRateTypeID, kTotalGrossRateType},
                {ptnSummary, 1, pfn_SS_BaseAmountRemark, "分部分项合计 + 措施项目合计 + 其他项目合计"},
                {ptnSummary, 1, "_SS_QFBaseAmount", 70000},
                {ptnCostIndex, 1, pfn_SS_Value, 92400},
                {ptnCostIndex, 1200, pfn_SS_Value, 8200},
                {ptnProjectIndexInfo, 1, pfn_SS_Index, "28.88"},
                {ptnDeltaRes, 1, pfnAmount, 3000},
                {ptnContractBQItem, 1, pfnQuantity, 110},
                {ptnAuditingLink, 1, pfnSSRecordID, 101}});
    expectAuditRows(
        {{ptnSummary, 1, pfnBaseAmountExpr, "FBFXHJ + CSXMHJ + QTXMHJ"}, {ptnSummary, 1, pfnAmount, 92400}});
    for (const QString& name : {ptnTradeSummary, ptnBQTradeSummary}) {
        expectRows({{name, 1, pfn_SS_Description, "建筑工程"}, {name, 1, pfn_SS_Amount, 92400}});
        // The detail rows are nested in a field of the summary record, so they are reached through
        // that record and not by a table name.
        const VelaRecord detail = table(name).record(0).asTable(pfnSummaryDetail).record(0);
        EXPECT_EQ(detail.value(pfn_SS_GrossRateTypeID), kTotalGrossRateType);
        EXPECT_EQ(detail.value("_SS_QFBaseAmount"), 70000);
    }
}

TEST_F(OldUnit, MovesItsDescriptiveData)
{
    load(civil);
    convert();

    expectRows({{ptnAuditingProcessInfo, 1, pfnAuditingTime, "2016-05-12"},
                {ptnAnalyseReport, 1, pfnDescription, "审核分析"},
                {ptnProjectAttr, 1, pfnCode, CFloorAreaID},
                {ptnProjectAttr, 1, pfn_SS_Content, "3350"},
                {ptnProjectAttr, 3, pfn_SS_ProjectAttrID, 13},
                {ptnProjectAttr, 3, pfn_SS_Content, "框剪"}});
    EXPECT_THAT(column(table(ptnProjectInfoTitle), pfnDescription), ElementsAre("审核信息", "基本信息"));
    const VelaTable info = table(ptnProjectInfo);
    EXPECT_THAT(column(info, pfnDescription), ElementsAre("工程名称", "审核单位", "审核时间", "审核人"));
    EXPECT_EQ(info.record(1).value(pfnContent), "滨河造价咨询");
    // Just the audit time row carries a type; the other rows must keep null there, not zero.
    EXPECT_THAT(column(info, pfnType), ElementsAre(QVariant(), QVariant(), 5, QVariant()));
}

TEST_F(OldUnit, MakesDoWithItsOwnValuesWithoutAnEditorCopy)
{
    load(roadWithoutEditor);
    convert();

    // The three partial indexes add up to the total index: 30400 + 500 + 360 = 31260. The same
    // total appears in the index texts, once in capital numerals and once with separators.
    expectRows({{ptnCSXMMeasureItem, 1, pfn_SS_EstiStyle, EstiStyle::Norms},
                {ptnCSXMLMMDetail, 1, pfn_SS_ResID, 21},
                {ptnCostIndex, 1, pfn_SS_Value, 31260},
                {ptnCostIndex, 1100, pfn_SS_Value, 30400},
                {ptnCostIndex, 1200, pfn_SS_Value, 500},
                {ptnCostIndex, 1300, pfn_SS_Value, 360},
                {ptnProjectIndexInfo, 1, pfn_SS_Index, "叁万壹仟贰佰陆拾元整"},
                {ptnProjectIndexInfo, 2, pfn_SS_Index, "31,260.00"}});
    // The day work row gets its gross amount, but pfnAmount must stay empty: with no editor copy
    // it is not filled from the 360.
    expectAuditRows({{ptnFBFXNormItem, 1, pfnMandayAmount, 64},
                     {ptnCSXMNormItem, 1, pfnNormAmount, 500},
                     {ptnDayWorkItem, 1, pfnGrossAmount, 360},
                     {ptnDayWorkItem, 1, pfnAmount, {}}});

    load(lawnWithoutEditor);
    convert();
    expectRows({{ptnProjectIndexInfo, 1, pfn_SS_Index, "3.00"}, {ptnSummary, 1, pfn_SS_GrossRateTypeID, 1}});
}

TEST_F(OldUnit, AuditsRowsOutByTheirSymbolAndByWhatIsBelowThem)
{
    load(civil);
    convert();

    // Norm item 3 has only the placeholder below it; 4 has the symbol, but an approved detail.
    EXPECT_THAT(column(table(ptnFBFXLMMDetail), pfnIsRealDel), ElementsAre(QVariant(), QVariant(), true, QVariant()));
    EXPECT_THAT(column(table(ptnFBFXNormItem), pfnIsRealDel), ElementsAre(false, false, true, false));
    EXPECT_THAT(column(table(ptnFBFXBQItem), pfnIsRealDel), ElementsAre(false, true, false));
    EXPECT_THAT(column(table(ptnCSXMMeasureItem), pfnIsRealDel), ElementsAre(false, false, false, true));
    EXPECT_THAT(column(table(ptnResource), pfnIsRealDel), ElementsAre(false, false, false, true, false));

    // Item 2 has the symbol, and stays for as long as its child 3 does.
    loadStandAlone();
    convert();
    EXPECT_THAT(column(table(ptnFBFXNormItem), pfnIsRealDel), ElementsAre(false, false, false, true));
    // Id -1 makes this detail the placeholder, so item 3 no longer has anything kept below it and
    // is marked. Its parent, item 2, then loses its reason to stay, and the flags go from false,
    // false, false, true to false, true, true, true.
    oldRow(ptnFBFXLMMDetail, 2).setAsInteger(pfnResID, -1);
    convert();
    EXPECT_THAT(column(table(ptnFBFXNormItem), pfnIsRealDel), ElementsAre(false, true, true, true));
}

TEST_F(OldUnit, SkipsWhatTheOldModelLacks)
{
    load(civil);
    // The model is built while old is still whole, so it has rows for the handlers to work on when
    // they find old emptied.
    build();
    {
        const VelaModeScope schemaMode(old, VelaMode::Schema);
        // This covers a missing column, and the loop below covers missing rows in every table;
        // finish() has to cope with both.
        businessTable(old, ptnResource).schema().removeField("_SH_Amount");
        for (const VelaDatabase& database : old.databases()) {
            for (const VelaTable& rows : database.tables())
                rows.clear();
        }
    }
    finish();

    expectRows({{ptnResource, 1, pfn_SS_MarketAmount, {}}, {ptnFBFXNormItem, 1, pfnQuantityExpr, {}}});
    // Old is empty by now, so the measure item's FBFXHJ can come only from the built model or the
    // editor copy. The other item's expression has no such source and stays empty.
    expectAuditRows({{ptnOtherItem, 1, pfnBaseAmountExpr, {}}, {ptnCSXMMeasureItem, 1, pfnBaseAmountExpr, "FBFXHJ"}});
}

} // namespace
