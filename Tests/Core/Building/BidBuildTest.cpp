/*
 * Builds whole audit bids and single units from plain projects and checks the result, the failures
 * and the progress reports. The fixture packs a described project, opens it and runs the builders;
 * the tests then compare the audit with the plain files or catch what was thrown. Units are built
 * on worker threads while the form belongs to the calling thread, so several tests deal with that
 * boundary. The last tests take the table copy, the thread budget and the progress proxy on their
 * own.
 */
#include "BuildFixture.h"
#include "TarnAuditingDBUtils.h"
#include "TarnBidModelBuilder.h"
#include "TarnJobModelBuilder.h"
#include "TarnThreadBudget.h"
#include "TarnThreadProgressForm.h"
#include "TestHostParts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

using testing::HasSubstr;

namespace {

class BidBuild : public BuildFixture
{};

/// Every plain row stands in the audit with both sides equal, its link, and one audit row where the table has any.
void expectEqualSides(const VelaTable& plain, const VelaTable& audit)
{
    SCOPED_TRACE(plain.fullName().toStdString());
    // Empty when the audit form has no audit table for this one; the loop below then expects that
    // no row has an audit row either.
    const VelaTable auditRows = auditingTable(audit.model(), audit.fullName());
    if (auditRows) {
        EXPECT_EQ(auditRows.recordCount(), audit.recordCount());
    }
    for (const VelaRecord& source : plain.records()) {
        const VelaRecord row = audit.findByID(source.id());
        // ASSERT_TRUE leaves just this helper. The caller goes on with its next table, and the
        // trace above tells which one failed.
        ASSERT_TRUE(row);
        const VelaRecord auditRow = TarnAuditingDBUtils::getAudiRecByBusRec(row, false);
        EXPECT_EQ(bool(auditRow), bool(auditRows));
        for (const VelaFieldSchema& field : plain.schema().fieldSchemas()) {
            const QString name = field.fieldName();
            // Nested tables, empty values and fields without a submitted twin have nothing to
            // compare.
            if (field.fieldKind() == VelaFieldKind::NestedTable || source.isNull(name) || !row.hasField(ssName(name)))
                continue;
            // The twin of a formula's text field holds the text itself: for QuantityExpr with the
            // formula 2*3 it is "2*3", while the field proper is compared by its value.
            const bool isFormulaText = field.isFormula() && name.endsWith("Expr");
            EXPECT_EQ(row.value(name), source.value(name)) << name.toStdString();
            EXPECT_EQ(row.value(ssName(name)), isFormulaText ? source.expression(name) : source.value(name))
                << name.toStdString();
        }
        if (auditRow.hasField(pfnAmount)) {
            EXPECT_EQ(auditRow.value(pfnAmount), source.value(pfnAmount));
        }
    }
}

/// A form that is not an audit form, and that knows which thread it belongs to.
struct PlainForm : IQuillProgressForm
{
    void beginProgress(const QString& task) override { note(task, 0); }
    void updateProgress(const QString& step, int percentage) override { note(step, percentage); }
    void endProgress() override { note("end", shown); }
    int currentPercentage() override
    {
        EXPECT_EQ(QThread::currentThread(), home);
        return shown;
    }
    // All reports pass through here, so a call from a worker thread fails the test that made the
    // form.
    void note(const QString& text, int percentage)
    {
        EXPECT_EQ(QThread::currentThread(), home);
        shown = percentage;
        texts << text;
    }

    // Taken at construction, so a form has to be made on the thread that starts the build.
    QThread* home = QThread::currentThread();
    int shown = 0;
    QStringList texts;
};

struct FailingPlugin : ITarnBeforeBuildJobModelPlugin
{
    // Throws a plain standard exception, to show that the message does not depend on the program's
    // own exception types. The other units pass.
    void onBeforeBuildJobModel(VelaRecord node, VelaModel, VelaModel, TarnProductType) override
    {
        if (node.id() == 3)
            throw std::runtime_error("out of luck");
    }
};

} // namespace

TEST_F(BidBuild, BothSidesOfEveryRowStartEqual)
{
    generate(sample("submitted"));
    // After the run the plain files lie in this folder and serve as the reference for both sides.
    const QString editorFolder = provider.getVelaFilesPath() + "EditorSHFile/VelaFiles/";
    expectEqualSides(businessTable(load(editorFolder + CBidFile), ptnBidNode), nodes());
    for (const VelaRecord& node : nodes().findAll(pfnNodeType, int(NodeType::Unit))) {
        const VelaModel unit = unitOf(node);
        for (const VelaTable& table : load(editorFolder + CQuillFileName.arg(node.id())).database(0).tables())
            expectEqualSides(table, businessTable(unit, table.fullName()));
        // Two sides that are both zero would also be equal; this makes sure that there are real
        // amounts.
        EXPECT_GT(node.asFloat(pfnAmount), 0);
        EXPECT_FALSE(provider.getNodeIdentValue(node.id(), c_sINTarnHash).isEmpty());
    }
    // One figure has to appear in four places: the total row on both sides, the root node with ID
    // 0, and the submitted content of the cost view.
    const VelaRecord total = businessTable(bid, ptnSummary).locate(pfnSummaryItemType, SummaryItemType::Total);
    EXPECT_EQ(total.asFloat(pfnAmount), nodes().findByID(0).asFloat(pfnAmount));
    EXPECT_EQ(total.asFloat(pfn_SS_Amount), total.asFloat(pfnAmount));
    EXPECT_EQ(businessTable(bid, ptnBidderCostView).locate(pfnCode, CBidAmountID).asFloat(pfn_SS_Content),
              total.asFloat(pfnAmount));
}

TEST_F(BidBuild, TheFormIsOnlyEverUsedOnItsOwnThread)
{
    PlainForm form;
    generate(sample("submitted"), &form);
    // The thread is checked inside the form. These lines check the course: the bid begins, five
    // units begin, and the end comes last.
    EXPECT_EQ(form.texts.first(), "项目开始拷贝审定");
    EXPECT_EQ(form.texts.count("单位开始拷贝审定"), 5);
    EXPECT_EQ(form.texts.last(), "end");
}

TEST_F(BidBuild, AFormThatLetsEventsThroughMayTakeTheEndOfOneUnitInsideAnother)
{
    // A host's bar may run the event loop while it redraws. This one, at the first unit, delivers what the other units
    // post until the end of the next one has been handled inside it. It sends the posted events itself: an event loop
    // run from inside a queued call does not always reach the events posted after that call began.
    struct : TestProgressForm
    {
        void setStepProgress(const QString& text, int percentage) override
        {
            TestProgressForm::setStepProgress(text, percentage);
            // A call that arrives while depth is above zero came out of the event loop below,
            // inside the first unit's report.
            nested = nested || depth > 0;
            if (!text.startsWith("正在处理单位工程(1/"))
                return;
            ++depth;
            // The sleep gives the workers time to finish another unit. The deadline turns a report
            // that does not come into a failed test instead of a hang.
            for (const QDeadlineTimer deadline(60000); !nested && !deadline.hasExpired(); QThread::msleep(5))
                QCoreApplication::sendPostedEvents();
            --depth;
        }
        int depth = 0;
        bool nested = false;
    } form;
    generate(sample("submitted"), &form);
    EXPECT_TRUE(form.nested) << form.calls.join("|").toStdString();
    // Nesting must neither skip nor repeat a count, so 1/5 to 5/5 appear once each.
    for (int finished = 1; finished <= 5; ++finished)
        EXPECT_EQ(form.calls.filter(QString("正在处理单位工程(%1/5)").arg(finished)).size(), 1) << finished;
}

TEST_F(BidBuild, AFormThatFailsWhileTheUnitsAreBuiltEndsTheRun)
{
    struct : PlainForm
    {
        void beginProgress(const QString& task) override
        {
            // Lets the bid's own beginning pass and throws at the first unit, when workers are
            // already involved. The exception must reach the caller with its type and text
            // unchanged.
            if (task == "单位开始拷贝审定")
                throw VelaException("closed");
        }
    } form;
    EXPECT_EQ(failureOf<VelaException>([&] { generate(sample("submitted"), &form); }), "closed");
}

TEST_F(BidBuild, AWorkersFailureOfAnyKindNamesItsUnit)
{
    FailingPlugin plugin;
    hooks.getBeforeBuildJobModelPlugins()->append(&plugin);
    EXPECT_EQ(failureOf([&] { generate(sample("submitted")); }), "工程BidNodeID=3,转换失败:out of luck");
    // The failed run has not given the caller's bid the submitted columns.
    EXPECT_FALSE(nodes().hasField(pfn_SS_Amount));
}

TEST_F(BidBuild, AFailureWhileAUnitIsTakenBackEndsTheRun)
{
    // The builder is used directly here, so the project has to be opened by hand first.
    ASSERT_TRUE(provider.loadFromFile(packed(sample("submitted"), "plain.quill6")));
    struct Builder : TarnBidModelBuilder
    {
        using TarnBidModelBuilder::TarnBidModelBuilder;
        void afterBuildJobModel(VelaModel&, const VelaRecord&, VelaRecord, const QString&) override
        {
            // Counted before the throw: although the project has five units, the value 1 shows
            // that no other is taken back after the failure.
            ++calls;
            throw VelaException("disk full");
        }
        int calls = 0;
    } builder({nullptr, &context, &provider, load(provider.getBidFile()), product, kDefaultTransData, {}, nullptr, {}});
    EXPECT_EQ(failureOf<VelaException>([&] { builder.buildModel(true); }), "disk full");
    EXPECT_EQ(builder.calls, 1);
}

TEST_F(BidBuild, AMissingTemplateIsNamed)
{
    // No template fits EstiType 4, and the message has to name that value.
    VelaModel unit = plainModel(identBQEsti, json(R"({"Option": [{"EstiType": 4}]})"));
    TarnBidModelBuilder builder({nullptr, &context, &provider, {}, product, kDefaultTransData, {}, nullptr, {}});
    EXPECT_THAT(failureOf([&] { builder.execJobModelBuilder({}, unit, nullptr); }), HasSubstr("EstiType 为 4"));

    // A context without templates makes the bid itself fail, before its units matter.
    TestContext nothingInstalled({}, makeWorkingFolder());
    TarnBidModelBuilder bidBuilder(
        {nullptr, &nothingInstalled, &provider, {}, product, kDefaultTransData, {}, nullptr, {}});
    EXPECT_THAT(failureOf([&] { bidBuilder.buildModel(true); }), HasSubstr("BidFile"));
}

TEST_F(BidBuild, AUnitDropsTheEditorsMarksAndKeepsItsFormulasAndNestedRows)
{
    // The rows are linked by their IDs: the norm item and its detail both point to resource 7, the
    // detail to norm item 1, and the formula row to measure item 1.
    VelaModel source = plainModel(identBQEsti, json(R"({
        "Option": [{"BQLocked": true, "JustShowMainBQItem": true, "FBFXFilterCondition": "x", "EstiByMarketRate": false}],
        "FBFXBQItem": [{"BQItemID": 1, "BGColor": "red", "QuantityExpr": {"formula": "2*3"}, "Amount": 5}],
        "FBFXNormItem": [{"NormItemID": 1, "BQItemID": 1, "ResID": 7}],
        "FBFXLMMDetail": [{"LMMDetailID": 1, "NormItemID": 1, "ResID": 7, "IsPreDeleted": true, "Factor1": 2}],
        "Resource": [{"ResID": 7, "Code": "R7", "CostTypeID": 2, "BudgetRate": 8, "MarketRate": 9}],
        "CSXMMeasureItem": [{"MeasureItemID": 1, "EstiStyle": 1}],
        "CSXMFormulaEstiItem": [{"MeasureItemID": 1, "BaseAmount": {"formula": "FBFXHJ"}, "CostRatio": 3}],
        "TradeSummary": [{"TradeSummaryID": 4, "SummaryDetail": [{"SummaryID": 2, "Amount": 11}]}]})"));
    const VelaModel unit =
        TarnJobModelBuilder(nullptr, &context, product, kDefaultTransData, {}, nullptr, {}).buildModel(source, {});

    // The builder empties the model it was given, so the source cannot be used after the call.
    EXPECT_FALSE(source);
    EXPECT_EQ(unit.mode(), VelaMode::Normal);
    // Each filter must match some row. The detail marked as deleted gets Factor1 0 on the approved
    // side. Its audit row has MarketRate 8, the resource's BudgetRate and not its MarketRate 9, as
    // EstiByMarketRate is false. The formula FBFXHJ comes to 5, the amount of the one bill item.
    // The audit row of the nested summary carries its owner's ID 4 beside its own 2.
    const struct
    {
        VelaTable table;
        const char* holds;
    } cases[] = {
        {businessTable(unit, ptnOption), "not BQLocked and not JustShowMainBQItem and FBFXFilterCondition = ''"},
        {businessTable(unit, ptnFBFXBQItem), "BGColor = '' and _SS_QuantityExpr = '2*3'"},
        {businessTable(unit, ptnFBFXLMMDetail), "not IsPreDeleted and Factor1 = 0 and _SS_Code = 'R7'"},
        {auditingTable(unit, ptnFBFXLMMDetail), "MarketRate = 8 and Code = 'R7'"},
        {auditingTable(unit, ptnFBFXNormItem), "CostTypeID = 2"},
        {auditingTable(unit, ptnCSXMMeasureItem), "BaseAmount = 5 and BaseAmountExpr = 'FBFXHJ' and CostRatio = 3"},
        {businessTable(unit, ptnTradeSummary).record(0).asTable(pfnSummaryDetail),
         "_SS_Amount = 11 and _SS_SummaryID = 2"},
        {auditingTable(unit, ptnAudiTradeSummary_SummaryDetail),
         "TradeSummaryID = 4 and SummaryID = 2 and Amount = 11"},
    };
    for (const auto& [table, holds] : cases)
        EXPECT_TRUE(table.locateEx(holds)) << holds;
}

TEST_F(BidBuild, AUnitWithRowsThatItsAuditTemplateCannotHoldIsRefused)
{
    // Rows of the bill tables in a unit that says it is priced by norm, whose template has no bill tables.
    VelaModel source = plainModel(identBQEsti, json(R"({"Option": [{"EstiType": 2}],
        "FBFXBQWorkScope": [{"BQWorkScopeID": 1, "Description": "挖土"}]})"));
    // The build must stop and name the table rather than drop its row silently.
    EXPECT_THAT(
        failureOf([&] {
            TarnJobModelBuilder(nullptr, &context, product, kDefaultTransData, {}, nullptr, {}).buildModel(source, {});
        }),
        HasSubstr("FBFXBQWorkScope"));
}

TEST_F(BidBuild, AShanghaiSettlementWithoutATotalRowComputesItsIndexes)
{
    VelaModel source = plainModel(identHTWBQEsti, json(R"({"Option": [{"Region": "ShangHai"}], "Summary": [
        {"GrossRateTypeID": 2000001, "Amount": 100}, {"GrossRateTypeID": 2004010, "Amount": 30.5}]})"),
                                  QuillModule::Settlement);
    const VelaModel unit =
        TarnJobModelBuilder(nullptr, &context, TarnProductType::Settlement, kDefaultTransData, {}, nullptr, {})
            .buildModel(source, {});
    // With no total row to read, the index comes from the two summary rows: 100 - 30.5 = 69.5, the
    // same for both types.
    for (const int type : {1001, 1003})
        EXPECT_EQ(businessTable(unit, ptnAuditingIndexInfo).locate(pfnIndexType, type).asString(pfnIndex), "69.5");
    EXPECT_TRUE(businessTable(unit, ptnGrossRateTypeDict).findByID(2004010));
}

TEST(TableCopy, TurnsAnOldCostRatioIntoItsNumberAndLeavesExcludedTablesAlone)
{
    const VelaModel old = auditModel(identBQEsti, json(R"({"OtherItem": [{"Amount": 1}]})"), QuillModule::Budget, 4);
    const VelaTable oldRows = auditingTable(old, ptnCSXMMeasureItem);
    // The old model holds the ratio as text. "2.5" becomes the number 2.5, and text that is no
    // number becomes 0.
    for (const char* ratio : {"2.5", "按实"}) {
        const VelaRecord row = oldRows.newRecord();
        row.setAsString(pfnCostRatio, ratio);
        oldRows.append(row);
    }
    const VelaModel target = auditModel(identBQEsti);
    PlainForm form;
    // The copy is given 20 percent of the bar and starts from what the form shows: 10 + 20 = 30 at
    // the end.
    form.shown = 10;
    execUpdateDataCopyExecutor(old, target, {ptnOtherItem}, &form, 20, false);

    const VelaTable rows = auditingTable(target, ptnCSXMMeasureItem);
    // Found by its old ID, so the copy keeps the IDs.
    EXPECT_EQ(rows.findByID(oldRows.record(0).id()).value(pfnCostRatio), 2.5);
    EXPECT_EQ(rows.record(1).value(pfnCostRatio), 0.0);
    EXPECT_EQ(businessTable(target, ptnOtherItem).recordCount(), 0);
    EXPECT_EQ(form.shown, 30);
}

// With four cores and enough memory, four threads plus one may run: none running admits 5, three
// running admit 2, five admit none. In the last case 8 of 10 GB are in use, which is 80 percent
// already, so even an empty file is refused.
TEST(ThreadBudget, TakesOneMoreThanTheFreeCoresWhileMemoryLasts)
{
    constexpr qint64 kGB = 1'000'000'000;
    const struct
    {
        int running;
        qint64 available, fileSize;
        int admitted;
    } cases[] = {
        {0, 10 * kGB, 1000, 5},     {3, 10 * kGB, 1000, 2}, {5, 10 * kGB, 1000, 0},
        {0, 5 * kGB, 5'000'000, 2}, // each is reckoned at 1 GB, and the third would make it 80 percent
        {0, 2 * kGB, 0, 0},
    };
    for (const auto& c : cases) {
        TarnThreadBudget budget(c.running, TarnThreadBudget::kMemoryFactor, TarnThreadBudget::kMemoryLimitPercent,
                                {4, 10 * kGB, c.available});
        int admitted = 0;
        // The bound of ten ends the loop should the budget admit without limit.
        while (admitted < 10 && budget.admit(c.fileSize))
            ++admitted;
        EXPECT_EQ(admitted, c.admitted);
    }
}

TEST(ThreadProgress, OnlyMovesForward)
{
    PlainForm form;
    TarnThreadProgressForm proxy(&form);
    // Connected without a receiver object, so the handler runs at once inside updateProgress.
    // notePercentage takes no value and therefore comes after the form has been updated.
    QObject::connect(&proxy, &TarnThreadProgressForm::doUpdateProgressForm, [&](const QString& step, int percentage) {
        form.updateProgress(step, percentage);
        proxy.notePercentage();
    });
    for (const int percentage : {30, 20, 30, 40})
        proxy.updateProgress(QString::number(percentage), percentage);
    // 20 is a step back and the second 30 no step forward, so neither reaches the form.
    EXPECT_EQ(form.texts, (QStringList{"30", "40"}));
}
