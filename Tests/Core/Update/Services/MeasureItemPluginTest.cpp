/*
 * Calls doAfterUpdate() directly on small unit models made from JSON and checks the measure items
 * that it rewrites. The first test gives it an empty reference and looks at the submitted fields,
 * the second a reference whose styles decide which approved bases are fixed.
 */
#include "TarnAfterJobUpdateOnNonActualEstiPlugin.h"
#include "TarnAuditingDBUtils.h"
#include "TestServices.h"

using testing::ElementsAre;

namespace {

TEST(MeasureItemPlugin, TurnsASubmittedLumpSumIntoAFormulaOfSixDigits)
{
    const VelaModel unit = auditModel(identBQEsti, json(R"({"CSXMMeasureItem": [
        {"MeasureItemID": 1, "_SS_EstiStyle": 3, "OrgRate": 2.718281828, "_SS_BaseAmountExpr": "old"},
        {"MeasureItemID": 2, "_SS_EstiStyle": 1, "OrgRate": 1250000},
        {"MeasureItemID": 3, "_SS_EstiStyle": 1, "OrgRate": 7, "_SS_BaseAmountExpr": "FBFXHJ"},
        {"MeasureItemID": 4, "_SS_EstiStyle": 2, "OrgRate": 7}]})"));
    const VelaTable items = businessTable(unit, ptnCSXMMeasureItem);
    // Only item 1 has an auditing row before the call, which is why the last list has one entry.
    TarnAuditingDBUtils::refreshAudiRec(items.findByID(1));

    TarnAfterJobUpdateOnNonActualEstiPlugin().doAfterUpdate(nullptr, {}, unit, {}, {});
    // Style 3 becomes 1 with the rate as its formula, in six significant digits: 2.718281828 gives
    // "2.71828" and 1250000 gives "1.25e+06". An existing formula of style 1 stays.
    EXPECT_THAT(rowsOf(items, {"_SS_EstiStyle", "_SS_BaseAmountExpr", "_SS_BaseAmountRemark"}),
                ElementsAre("1|2.71828|2.71828", "1|1.25e+06|1.25e+06", "1|FBFXHJ|", "2||"));
    EXPECT_THAT(rowsOf(auditingTable(unit, ptnCSXMMeasureItem), {"EstiStyle", "BaseAmountExpr"}),
                ElementsAre("1|2.71828"));
}

TEST(MeasureItemPlugin, FixesTheApprovedBaseOfAFormerLumpSumUnlessItIsDynamic)
{
    const VelaModel reference = auditModel(identBQEsti, json(R"({"CSXMMeasureItem": [
        {"MeasureItemID": 1, "EstiStyle": 3}, {"MeasureItemID": 2, "EstiStyle": 3}, {"MeasureItemID": 3, "EstiStyle": 3},
        {"MeasureItemID": 4, "EstiStyle": 1}, {"MeasureItemID": 5, "EstiStyle": 3}]})"));
    // Item 3 has no formula row, and item 4 had style 1 before, so neither is changed.
    const VelaModel unit = auditModel(identBQEsti, json(R"({"CSXMMeasureItem": [
        {"MeasureItemID": 1, "EstiStyle": 1, "_SD_OrgAmount": 80, "DynamicCalc": false},
        {"MeasureItemID": 2, "EstiStyle": 1, "_SD_OrgAmount": 80, "DynamicCalc": true},
        {"MeasureItemID": 3, "EstiStyle": 1, "_SD_OrgAmount": 80},
        {"MeasureItemID": 4, "EstiStyle": 1, "_SD_OrgAmount": 80}],
        "CSXMFormulaEstiItem": [{"MeasureItemID": 1, "BaseAmount": 10}, {"MeasureItemID": 2, "BaseAmount": 20},
                                {"MeasureItemID": 4, "BaseAmount": 40}]})"));

    TarnAfterJobUpdateOnNonActualEstiPlugin().doAfterUpdate(nullptr, {}, unit, {}, reference);
    EXPECT_THAT(rowsOf(businessTable(unit, ptnCSXMMeasureItem), {"_SD_BaseAmountExpr", "_SD_BaseAmount"}),
                ElementsAre("10|80", "20|80", "|", "|"));
    // Only item 1 gets 80 as its base. Item 2 is dynamic and keeps its 20.
    EXPECT_THAT(rowsOf(businessTable(unit, ptnCSXMFormulaEstiItem), {"BaseAmount"}), ElementsAre("80", "20", "40"));
}

} // namespace
