/*
 * Checks the turning of formula codes into words and the reading of the number in front of a unit.
 */
#include "QuillPricingUtils.h"
#include "QuillTypes.h"
#include "TestProjects.h"

TEST(PricingUtils, PutsAFormulasCodesIntoWords)
{
    const VelaModel unit = plainModel(identBQEsti, json(R"({"Summary": [
        {"SummaryID": 1, "CostCode": "A", "Description": "直接费"},
        {"SummaryID": 2, "Code": "A1", "Description": "人工费"}, {"SummaryID": 3, "Code": "B"}]})"));
    // Codes match whole: A12 stays although A and A1 are known. B stays as its row has no
    // description, and FBFXHJ has words without any row.
    const std::pair<QString, QString> cases[] = {{"(A-A1)*1.05", "(直接费-人工费)*1.05"},
                                                 {"FBFXHJ+B+A12", "分部分项合计+B+A12"},
                                                 {"FRound(2e3, 2)", "FRound(2e3, 2)"},
                                                 {"", ""}};
    for (const auto& [formula, words] : cases)
        EXPECT_EQ(QuillRateDetailStringParser::translate(formula, businessTable(unit, ptnSummary)), words);
    EXPECT_EQ(QuillRateDetailStringParser::translate("A", {}), "A");
}

TEST(PricingUtils, ReadsTheFactorInFrontOfAUnit)
{
    // A missing number and a zero both give 1, so the factor is not 0 for any of these units.
    const std::pair<QString, double> cases[] = {{"100m2", 100}, {" 0.5t", 0.5}, {"m3", 1}, {"0m", 1}, {"", 1}};
    for (const auto& [unit, factor] : cases)
        EXPECT_EQ(QuillShareStrUtils::getUnitBasicFactor(unit), factor) << unit.toStdString();
}
