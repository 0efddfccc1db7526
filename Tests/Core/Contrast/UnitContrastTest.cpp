/*
 * Merges single units and checks how rows pair, which values the audit takes over and when a merge
 * is refused. Most tests write both sides as small JSON tables, let MergedUnit merge them and
 * compare its layout text or single fields. Those that need the state before the merge, a changed
 * schema or a failure call execContrastAuditModelBuilder themselves. ContrastPlugin hooks into a
 * merge from inside, and the parameterized cases at the end cover units whose pricing does not fit
 * the approved one.
 */
#include "MergedUnit.h"
#include "NimbFileUtils.h"
#include "QuillDescription.h"
#include "TarnAuditingDBUtils.h"
#include "TarnModelBuilder.h"
#include "TarnNewJobService.h"
#include "VelaModelFile.h"
#include "VelaScopes.h"

#include <QJsonArray>

using testing::IsEmpty;

namespace {

// Wraps bare row objects as the only table of a unit. Empty text gives a table without rows, which
// lets a case start from an approved side that has nothing to pair with.
QJsonObject rowsOf(const QString& table, const char* rows)
{
    return json("{\"" + table.toUtf8() + "\": [" + rows + "]}");
}

TEST(UnitContrast, ConservesMoney)
{
    int paired = 0;
    int added = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const bool byBills = seed % 2;
        const MergedUnit merged(randomUnitPair(seed, byBills ? EstiType::Bill : EstiType::Norm),
                                byBills ? identBQEsti : identNormEsti);
        // Stops at the first seed that loses money, since the message already names it.
        ASSERT_THAT(merged.faults(), IsEmpty()) << "seed " << seed;
        const std::string details = merged.layout(ptnFBFXLMMDetail);
        // In a layout each paired row has one '=' and each added row one '+', so counting
        // characters counts rows.
        paired += static_cast<int>(std::ranges::count(details, '='));
        added += static_cast<int>(std::ranges::count(details, '+'));
    }
    // Conservation alone would also hold if nothing ever paired or nothing was ever added. These
    // floors keep the random units varied enough to exercise both.
    EXPECT_GT(paired, 20);
    EXPECT_GT(added, 20);
}

TEST(UnitContrast, PairsEachTableByItsRule)
{
    // Rows without an ID of their own are numbered from 1 in the order they are written, so the
    // numbers in a layout are positions in the two lists. Each case isolates one rule, and names
    // that begin with "else" continue the fallback chain of the case before.
    const struct
    {
        const char* name;
        QString table;
        // Row order matters. For the VAT rows, submitted 2 first takes approved 2, which has both
        // its ID and its name "a"; then submitted 1, "c", finds approved 3 by name, and "d" is
        // added. Pairing by name alone could have given approved 1 to submitted 2.
        const char* approved;
        // Some rows are there to compete. In the day-work case, "A" with cost type 12 and "A" with
        // cost type 1 and template 2 both run together as "A12", so submitted 1 pairs with
        // approved 2. Submitted 2 differs from approved 1 only by CanOperator, which is enough to
        // have it added.
        const char* submitted;
        // For "used resources choose first", submitted 3 (R@1) and 2 (R@2) have quantities and go
        // before the unused 1. R@1 sorts first and takes the only approved row, then 2 and 1 are
        // added: "1=3 +2 +1". In the dictionary case, rows of type 3 take no part: approved 3
        // stays alone and submitted 4 appears nowhere.
        const char* layout;
    } cases[] = {
        {"the same name and cost type", ptnResource,
         R"({"Code": "R", "Description": "a", "CostTypeID": 2, "Quantity": 1}, {"Code": "R@1", "Description": "A", "CostTypeID": 1, "Quantity": 1}, {"Code": "R@2", "Description": "a", "CostTypeID": 1, "Quantity": 1})",
         R"({"Code": "R", "Description": "a", "CostTypeID": 1, "Quantity": 1})", "1 2=1 3"},
        {"else the last of the name, by code", ptnResource,
         R"({"Code": "R@2", "Description": "a", "Quantity": 1}, {"Code": "R", "Description": "a", "Quantity": 1})",
         R"({"Code": "R", "Description": "a", "CostTypeID": 1, "Quantity": 1})", "1=1 2"},
        {"else the same code", ptnResource, R"({"Code": "R", "Quantity": 1}, {"Code": "R@1", "Quantity": 1})",
         R"({"Code": "R@1", "Description": "a", "Quantity": 1})", "1 2=1"},
        {"else one in use", ptnResource, R"({"Code": "R", "Description": "a"}, {"Code": "R@1", "Quantity": 1})",
         R"({"Code": "R", "Description": "a", "Quantity": 1})", "1 2=1"},
        {"used resources choose first, by code", ptnResource, R"({"Code": "R@9"})",
         R"({"Code": "R"}, {"Code": "R@2", "Quantity": 1}, {"Code": "R@1", "Quantity": 1})", "1=3 +2 +1"},
        {"measure items by description and style", ptnCSXMMeasureItem,
         R"({"Description": "a", "EstiStyle": 2}, {"Description": "a", "EstiStyle": 3}, {"Description": "a", "EstiStyle": 3})",
         R"({"Description": "a", "EstiStyle": 3}, {"Description": "a", "EstiStyle": 3}, {"Description": "a", "EstiStyle": 3})",
         "1 2=1 3=2 +3"},
        {"quantifiable ones by the code as it stands", ptnCSXMMeasureItem,
         R"({"Code": " c", "IsQuantifiableBill": true}, {"Code": "c", "IsQuantifiableBill": true})",
         R"({"Code": "c", "Description": "a", "IsQuantifiableBill": true})", "1 2=1"},
        {"an other item stays on its level", ptnOtherItem, R"({"Description": "a"}, {"PID": 1, "Description": "b"})",
         R"({"Description": "b"}, {"Description": " a "})", "1=2 2 +1"},
        {"a group of details does not pair with a single one", ptnProvisionalAmountDetail,
         R"({"Description": "a"}, {"Description": "a"}, {"PID": 2, "Description": "b"})",
         R"({"Description": "a"}, {"PID": 1, "Description": "b"}, {"PID": 1, "Description": "c"})", "1 2=1 3=2 +3"},
        {"day-work keys have no separators", ptnDayWorkItemTitle,
         R"({"Description": "A", "CostTypeID": 1}, {"Description": "A", "CostTypeID": 1, "DayWorkGrossRateTempletID": 2})",
         R"({"Description": "A", "CostTypeID": 12}, {"Description": "A", "CostTypeID": 1, "CanOperator": true})",
         "1 2=1 +2"},
        {"a day-work sub-title pairs once", ptnDayWorkItemTitle,
         R"({"Description": "a"}, {"PID": 1, "Description": "b"}, {"PID": 1, "Description": "b"})",
         R"({"Description": "a"}, {"PID": 1, "Description": "b"})", "1=1 2=2 3"},
        {"and is added after its parent", ptnDayWorkItemTitle, "",
         R"({"PID": 2, "Description": "b"}, {"Description": "a"})", "+2 +1"},
        {"dictionary rows by name, then in order", ptnQTXMExtraExpenseDict,
         R"({"Description": "X", "Type": 1}, {"Description": "Y", "Type": 1}, {"Description": "Z", "Type": 3})",
         R"({"Description": "y", "Type": 2}, {"Description": "Z", "Type": 1}, {"Description": "W", "Type": 1}, {"Description": "X", "Type": 3})",
         "1=2 2=1 3 +3"},
        {"the total whatever its name", ptnSummary,
         R"({"Description": "造价"}, {"Description": "合计", "GrossRateTypeID": 1})",
         R"({"Description": "造价", "GrossRateTypeID": 1}, {"Description": "合计"}, {"Description": "造价"})",
         "1=3 2=1 +2"},
        {"VAT rows of one ID and name first", ptnInputVATSummary,
         R"({"Description": "a"}, {"Description": "a"}, {"Description": "c"})",
         R"({"Description": "c"}, {"Description": "a"}, {"Description": "d"})", "1 2=2 3=1 +3"},
        {"trades by code, none added", ptnBQTradeSummary, R"({"Code": "a"})", R"({"Code": "b"}, {"Code": "a"})", "1=2"},
        {"utilities by description, none added", ptnGJXSUtilities, R"({"Description": "a"})",
         R"({"Description": "b"}, {"Description": "a"})", "1=2"},
        {"the last attribute of a name serves all", ptnProjectAttr, R"({"Description": "a"}, {"Description": "a"})",
         R"({"Description": "a"}, {"Description": "a"}, {"Description": "b"})", "1=2 2=2"},
    };
    // Every case runs as a bill-priced budget unit, the defaults of MergedUnit.
    for (const auto& [name, table, approved, submitted, layout] : cases)
        EXPECT_EQ(
            MergedUnit({.approved = rowsOf(table, approved), .submitted = rowsOf(table, submitted)}).layout(table),
            layout)
            << name;

    // Fees by trade, none added; each names a trade of its unit.
    const QByteArray trades = R"("TradeSummary": [{"TradeSummaryID": 3}, {"TradeSummaryID": 4}])";
    // Submitted fee 2 and approved fee 1 both name trade 4, hence "1=2". Submitted fee 1 names
    // trade 3, has no partner and is dropped.
    EXPECT_EQ(MergedUnit({.approved = json("{" + trades + R"(, "AdjustTradeHSEFees1": [{"TradeSummaryID": 4}]})"),
                          .submitted = json("{" + trades + R"(, "AdjustTradeHSEFees1": [{"TradeSummaryID": 3},
                                                                                       {"TradeSummaryID": 4}]})")})
                  .layout(ptnAdjustTradeHSEFees1),
              "1=2");
}

TEST(UnitContrast, MeasureItemsKeepTheirTradeAndTheirFormula)
{
    // A measure item's trade comes from its title. Submitted 7 is under trade 20 and so belongs to
    // approved item 2, although its title has ID 1 like that of approved item 1. Submitted 8 is
    // under trade 30, which the approved side does not have, so it is added.
    const MergedUnit merged({.approved = json(R"({
        "Option": [{"MultiTradeCalcCost": true}],
        "CSXMMeasureItemTitle": [{"TradeSummaryID": 10}, {"TradeSummaryID": 20}],
        "CSXMMeasureItem": [{"MeasureItemTitleID": 1, "EstiStyle": 1}, {"MeasureItemTitleID": 2, "EstiStyle": 1}]})"),
                             .submitted = json(R"({
        "CSXMMeasureItemTitle": [{"TradeSummaryID": 20}, {"TradeSummaryID": 30}],
        "CSXMMeasureItem": [{"MeasureItemID": 7, "MeasureItemTitleID": 1, "EstiStyle": 1},
                            {"MeasureItemID": 8, "MeasureItemTitleID": 2, "EstiStyle": 1}],
        "CSXMFormulaEstiItem": [{"MeasureItemID": 7, "BaseAmount": {"formula": "FBFXHJ * 2"}, "CostRatio": 3},
                                {"MeasureItemID": 8, "BaseAmount": 9}],
        "FBFXBQItem": [{"Amount": 50}]})")});

    EXPECT_EQ(merged.layout(ptnCSXMMeasureItem), "1 2=7 +8");
    const VelaRecord paired = merged.partner(ptnCSXMMeasureItem, 7);
    // The bill item amounts to 50, so FBFXHJ * 2 gives 100. The audit keeps the expression as well
    // as its result.
    EXPECT_EQ(paired.asFloat(pfn_SS_BaseAmount), 100);
    EXPECT_EQ(paired.asString(pfn_SS_BaseAmountExpr), "FBFXHJ * 2");
    EXPECT_EQ(TarnAuditingDBUtils::getAudiRecByBusRec(paired, false).asFloat(pfnCostRatio), 3);

    const VelaRecord added = merged.partner(ptnCSXMMeasureItem, 8);
    // The added item keeps trade 30, the one its submitted title named.
    EXPECT_EQ(added.asInteger(pfnAutoTradeSummaryID), 30);
    // The submitted base amount of 9 must not show up as an approved one, or the approved total
    // would grow by an item that was never approved.
    EXPECT_TRUE(merged.table(ptnCSXMFormulaEstiItem).locate(pfnMeasureItemID, added.id()).isNull(pfnBaseAmount));
}

TEST(UnitContrast, FillsIndexesAttributesAndNestedRows)
{
    const MergedUnit merged({.approved = json(R"({
        "CostIndex": [{"CostIndexID": 1, "Value": 4}, {"CostIndexID": 2, "Value": 5}],
        "ProjectIndexInfo": [{"Name": "a"}], "ProjectAttr": [{"Description": "层数"}],
        "TradeSummary": [{"Code": "a", "SummaryDetail": [{"Description": "x", "Amount": 1}, {"Description": "z"}]}]})"),
                             .submitted = json(R"({
        "CostIndex": [{"CostIndexID": 9, "Code": "N", "Value": 2.5}, {"CostIndexID": 1, "Value": {"formula": "FBFXHJ"}}],
        "FBFXBQItem": [{"Amount": 0.1}, {"Amount": 0.2}],
        "ProjectIndexInfo": [{"Name": "a", "Index": "1"}, {"Name": "a", "Index": "2"}],
        "ProjectAttr": [{"Description": "层数", "Content": "6"}],
        "GrossRateTempletDict": [{"Code": "T"}],
        "Option": [{"InputVATFactor": 0.13}],
        "TradeSummary": [{"TradeSummaryID": 5, "Code": "a", "SummaryDetail": [
            {"Description": "y", "Amount": 7}, {"Description": "x", "Amount": 8}]}]})")});

    const VelaTable indexes = merged.table(ptnCostIndex);
    // Indexes pair by ID, not by position: submitted 1 is the second row. Its formula sums 0.1 and
    // 0.2, which in binary is not exactly 0.3, hence the comparison with a tolerance.
    EXPECT_DOUBLE_EQ(indexes.findByID(1).asFloat(pfn_SS_Value), 0.3);
    EXPECT_TRUE(indexes.findByID(2).isNull(pfn_SS_Value));
    // An index that only the submitted side has keeps its ID 9 and gets a submitted value, while
    // its approved value stays null.
    EXPECT_EQ(indexes.findByID(9).asFloat(pfn_SS_Value), 2.5);
    EXPECT_TRUE(indexes.findByID(9).isNull(pfnValue));
    // Two submitted rows share the name "a"; the last one wins.
    EXPECT_EQ(merged.table(ptnProjectIndexInfo).record(0).asString(pfn_SS_Index), "2");
    EXPECT_EQ(merged.table(ptnProjectAttr).record(0).asString(pfn_SS_Content), "6");
    EXPECT_EQ(merged.table(ptn_SS_GrossRateTempletDict).record(0).asString(pfnCode), "T");
    EXPECT_EQ(optionsOf(merged.audit).asFloat(pfn_SS_InputVATFactor), 0.13);

    QStringList details;
    for (const VelaRecord& row : merged.partner(ptnTradeSummary, 5).asTable(pfnSummaryDetail).records()) {
        const VelaRecord auditRow = TarnAuditingDBUtils::getAudiRecByBusRec(row, false);
        // Each entry reads description, approved amount, slash, submitted amount. In "x1/8 z/
        // y/7", x is on both sides, z has no amount on either, and y was submitted only and so
        // comes after the approved rows with an empty approved amount.
        details.append(row.asString(pfnDescription) + row.asString(pfnAmount) + '/' + auditRow.asString(pfnAmount));
    }
    EXPECT_EQ(details.join(' '), "x1/8 z/ y/7");
}

TEST(UnitContrast, AWithinContractUnitGetsItsContractValues)
{
    const MergedUnit merged({.approved = json(R"({"OtherItem": [{"Description": "a", "Amount": 4}]})"),
                             .submitted = json(R"({"TaxItem": [{}], "JS_Option": [{"JS_ContractAmount": 9}],
        "OtherItem": [{"Description": "a", "Amount": 5}, {"Description": "b", "Amount": 6}]})")},
                            identHTNBQEsti, nullptr, QuillModule::Settlement);
    // Takes a submitted ID and reads the contract amount from the audit record that belongs to its
    // partner row.
    const auto contractAmount = [&](int id) {
        return TarnAuditingDBUtils::getAudiRecByBusRec(merged.partner(ptnOtherItem, id), false).value(pfnHT_Amount);
    };
    // Item 1 pairs by its description, and its submitted amount 5 becomes the contract amount.
    // Item 2 was added by the merge and gets none: the value is null, not zero.
    EXPECT_EQ(contractAmount(1), QVariant(5.0));
    EXPECT_EQ(contractAmount(2), QVariant());
    EXPECT_EQ(optionsOf(merged.audit, ptnJS_Option).asFloat(pfn_SS_JS_ContractAmount), 9);
}

// Hooks into a merge that runs with its host. The host's lists hold the object's address, so it
// must stay in place and outlive every merge that uses them.
struct ContrastPlugin : ITarnAfterContrastAuditPlugin, ITarnQueryMatchDataFlagPlugin
{
    ContrastPlugin()
    {
        host.getAfterContrastAuditPlugins()->append(this);
        host.getQueryMatchDataFlagPlugins()->append(this);
    }
    void onAfterContrastAudit(VelaModel approved, VelaModel, TarnProductType) override { afterContrast(approved); }
    void onQueryMatchDataFlag(VelaModel, QString tableName, bool& flag) override
    {
        // Raises the flag for this one table and clears it for all others, so that only service
        // costs pair differently.
        flag = tableName == ptnOverallServiceCost;
    }

    TestContext context;
    TarnNewJobService host{nullptr, &context, nullptr};
    // Does nothing by default, because calling an empty std::function would throw in tests that
    // only need the flag.
    std::function<void(const VelaModel&)> afterContrast = [](const VelaModel&) {};
};

TEST(UnitContrast, AServiceCostWithItemsDoesNotStayWithALumpSum)
{
    // Approved 1 is a lump sum without items and approved 2 has one item. Submitted 7 has an item
    // too, and all three share the description "a".
    const TestPair pair{
        .approved = json(R"({"OverallServiceCost": [{"Description": "a"}, {"Description": "a"}],
                              "OverallServiceCostItem": [{"OverallServiceCostID": 2}]})"),
        .submitted = json(R"({"OverallServiceCost": [{"OverallServiceCostID": 7, "Description": "a", "Amount": 5}],
                               "OverallServiceCostItem": [{"OverallServiceCostID": 7, "Amount": 5}]})")};
    const MergedUnit split(pair);
    // Without the flag, 7 neither stays with the lump sum nor moves on to row 2: it is added, and
    // its item with it.
    EXPECT_EQ(split.layout(ptnOverallServiceCost), "1 2 +7");
    EXPECT_EQ(split.layout(ptnOverallServiceCostItem), "1 +1");
    // The lump sum must not keep the submitted amount 5 either, since the added row carries it
    // already.
    EXPECT_TRUE(
        TarnAuditingDBUtils::getAudiRecByBusRec(split.table(ptnOverallServiceCost).record(0), false).isNull(pfnAmount));

    ContrastPlugin plugin;
    // With the flag raised, 7 pairs with the row that has items, and the items then pair below it.
    const MergedUnit flagged(pair, identBQEsti, &plugin.host);
    EXPECT_EQ(flagged.layout(ptnOverallServiceCost), "1 2=7");
    EXPECT_EQ(flagged.layout(ptnOverallServiceCostItem), "1=1");
}

TEST(UnitContrast, DayWorkItemsPairByDescriptionWhereTitlesHaveNoLink)
{
    TestContext context;
    const VelaModel audit = auditModel(identBQEsti, json(R"({"DayWorkItem": [{"Description": "a"}]})"));
    {
        // The field can be removed in schema mode only while this scope lasts. The braces end it,
        // so the merge below runs in the model's former mode.
        const VelaModeScope schemaMode(audit, VelaMode::Schema);
        businessTable(audit, ptnDayWorkItemTitle).schema().removeField(pfn_SS_DayWorkItemTitleID);
    }
    VelaModel submitted =
        plainModel(identBQEsti, json(R"({"DayWorkItem": [{"Description": "b"}, {"Description": "a"}]})"));
    execContrastAuditModelBuilder(audit, submitted, &context, nullptr, QuillModule::Budget, {});

    const VelaTable items = businessTable(audit, ptnDayWorkItem);
    // Approved "a" finds submitted 2 by its description, with no help from the titles.
    EXPECT_EQ(items.record(0).asInteger(pfn_SS_DayWorkItemID), 2);
    // Submitted "b" has no partner and no title link to follow, so it is added under a title with
    // this fixed name.
    EXPECT_EQ(items.record(1).masterRecord(pfnDayWorkItemTitleID).asString(pfnDescription), "仅送审项目");
}

TEST(UnitContrast, AFailureLeavesTheApprovedModelAsItWas)
{
    const TestPair pair = randomUnitPair(1, EstiType::Bill);
    const VelaModel audit = auditModel(identBQEsti, pair.approved);
    // The snapshot covers the whole model, so anything the failed merge leaves behind shows up in
    // the comparison.
    const QJsonObject before = QuillDescription::describeModel(audit);
    const QString file = makeWorkingFolder() + "submitted.VELA";
    VelaModelFile::save(plainModel(identBQEsti, pair.submitted), file);

    ContrastPlugin plugin;
    VelaModel submitted;
    const auto merge = [&] {
        // The submitted handle starts out empty and a file is named, so the builder has to load
        // the model from there.
        execContrastAuditModelBuilder(audit, submitted, &plugin.context, &plugin.host, QuillModule::Budget, file);
    };
    // Runs late in the merge, when submitted amounts are already in the audit. Throwing here shows
    // that work already done is taken back, not just that a merge can be refused up front.
    plugin.afterContrast = [](const VelaModel& model) {
        EXPECT_TRUE(model.loadModelState());
        EXPECT_FALSE(businessTable(model, ptnSummary).record(0).isNull(pfn_SS_Amount));
        EXPECT_TRUE(optionsOf(model).isNull(pfn_SS_EstiType));
        throw NimbException("refused");
    };
    EXPECT_EQ(failureOf(merge), "refused");
    EXPECT_TRUE(QuillDescription::describeModel(audit) == before);
    // The load state seen inside the hook has to be reset on the way out of the exception as well.
    EXPECT_FALSE(audit.loadModelState());
    // After a failure the caller still holds the loaded submitted model; only a merge that
    // succeeds releases it.
    EXPECT_TRUE(submitted);

    plugin.afterContrast = [](const VelaModel&) {};
    // The same audit merges normally on a second try, which it could not if the failure had left
    // rows or an open command behind.
    merge();
    EXPECT_FALSE(submitted);
    EXPECT_FALSE(audit.fetchCommand());
    EXPECT_THAT(conservationFaults(audit, {.approved = plainModel(identBQEsti, pair.approved),
                                           .submitted = VelaModelFile::load(file)}),
                IsEmpty());
}

TEST(UnitContrast, ModelsWithoutTheTablesMergeToNothing)
{
    TestContext context;
    // Covers a model with no tables at all and the empty audits of both pricings. Having nothing
    // to merge still counts as success, so the submitted handle is released.
    for (const VelaModel& approved : {VelaModel::create(), auditModel(identBQEsti), auditModel(identNormEsti)}) {
        VelaModel submitted = VelaModel::create();
        execContrastAuditModelBuilder(approved, submitted, &context, nullptr, QuillModule::Budget, {});
        EXPECT_FALSE(submitted);
    }
}

TEST(UnitContrast, UnitsThatArePricedInDifferentWaysAreRefused)
{
    TestContext context;
    VelaModel bill = plainModel(identBQEsti, randomUnitPair(1, EstiType::Bill).submitted);
    VelaModel norm = plainModel(identNormEsti, randomUnitPair(1, EstiType::Norm).submitted);
    // Checks both directions, as a bill unit has no place in a norm audit nor a norm unit in a
    // bill audit.
    EXPECT_THROW(
        execContrastAuditModelBuilder(auditModel(identNormEsti), bill, &context, nullptr, QuillModule::Budget, {}),
        NimbException);
    EXPECT_THROW(
        execContrastAuditModelBuilder(auditModel(identBQEsti), norm, &context, nullptr, QuillModule::Budget, {}),
        NimbException);
}

/// A submitted unit whose rows an approved unit of the other pricing has no place for.
struct LossyPair
{
    const char* name;
    QString approvedIdent;
    QString submittedIdent;
    QByteArray submitted;
    const char* refusal; ///< a part of the error text
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const LossyPair& pair, std::ostream* out)
{
    *out << pair.name;
}

// A unit that states its pricing is refused by that pricing, even with few rows. Where EstiType is
// null, the error names the filled tables that have no counterpart, joined by "、" as in the last
// case.
const LossyPair kLossyPairs[] = {
    {"norm_items_without_titles", identBQEsti, identNormEsti,
     R"({"Option": [{"EstiType": 2}], "FBFXNormItem": [{"NormItemID": 1, "Code": "1-1", "Amount": 50},
                                                         {"NormItemID": 2, "Code": "1-2", "Amount": 7}]})",
     "定额计价（EstiType 2）"},
    {"all_in_norm_items", identBQEsti, identNormEsti,
     R"({"Option": [{"EstiType": 3}], "FBFXNormItem": [{"NormItemID": 1, "Code": "1-1", "Amount": 50}]})",
     "审定单位工程为清单计价（EstiType 1）"},
    {"bill_items", identNormEsti, identBQEsti,
     R"({"Option": [{"EstiType": 1}], "FBFXBQItem": [{"BQItemID": 1, "Code": "010101001001", "Amount": 300}]})",
     "送审单位工程为清单计价（EstiType 1）"},
    // Without a pricing to tell, the tables do.
    {"unpriced_norm_items", identBQEsti, identNormEsti,
     R"({"Option": [{"EstiType": null}], "FBFXNormItem": [{"NormItemID": 1, "Code": "1-1", "Amount": 50}]})",
     "FBFXNormItem"},
    {"unpriced_bill_work_scopes", identNormEsti, identBQEsti,
     R"({"Option": [{"EstiType": null}], "FBFXBQItemTitle": [{"BQItemTitleID": 1}],
         "FBFXBQItem": [{"BQItemID": 1, "BQItemTitleID": 1, "Amount": 300}],
         "FBFXBQWorkScope": [{"BQWorkScopeID": 1, "BQItemID": 1, "Description": "挖土"}]})",
     "FBFXBQItemTitle、FBFXBQItem、FBFXBQWorkScope"},
};

class LossyContrast : public testing::TestWithParam<LossyPair>
{};

TEST_P(LossyContrast, IsRefusedBeforeTheApprovedUnitChanges)
{
    TestContext context;
    // Gives the approved unit one row of its own kind, so that there is something a wrong merge
    // could damage.
    const bool byBills = GetParam().approvedIdent == identBQEsti;
    const VelaModel audit =
        auditModel(GetParam().approvedIdent, byBills ? rowsOf(ptnFBFXBQItem, R"({"BQItemID": 1, "Amount": 300})")
                                                     : rowsOf(ptnFBFXNormItem, R"({"NormItemID": 1, "Amount": 300})"));
    // The pricing is set before the snapshot below, so it belongs to the state that has to
    // survive.
    optionsOf(audit).setAsInteger(pfnEstiType, byBills ? EstiType::Bill : EstiType::Norm);
    const QJsonObject before = QuillDescription::describeModel(audit);
    VelaModel submitted = plainModel(GetParam().submittedIdent, json(GetParam().submitted));

    EXPECT_THAT(
        failureOf([&] { execContrastAuditModelBuilder(audit, submitted, &context, nullptr, QuillModule::Budget, {}); }),
        testing::HasSubstr(GetParam().refusal));
    // A refusal must come before the first write, or at least leave no trace of one.
    EXPECT_TRUE(QuillDescription::describeModel(audit) == before);
}

// GoogleTest builds test names from these, so each has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(UnitContrast, LossyContrast, testing::ValuesIn(kLossyPairs),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
