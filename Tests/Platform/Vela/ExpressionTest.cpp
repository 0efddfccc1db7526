/*
 * Evaluates expressions against a parent row and its child, both as free text and as formulas
 * stored in a field. Free text is compared with an expected value or with part of the error
 * message. Stored formulas are followed through changes of the model, copies and saved files,
 * where a field that cannot be evaluated may fall back on its last value. A cycle or an overflow
 * throws on reading instead, and an overflow also stops saving and copying. The last test calls
 * the rounding function directly.
 */
#include "SmallModel.h"
#include "VelaNumbers.h"

#include <cmath>
#include <limits>

using testing::HasSubstr;

namespace {

// The parent is declared first because members are made in that order, and the child's PID of 1
// refers to it. The child has no Quantity and the parent no Done, which the cases on nulls rely
// on.
struct VelaExpression : testing::Test, SmallModel
{
    VelaRecord parent = add(items, {{"Code", "A"}, {"Type", 1}, {"Rate", 10.0}, {"Quantity", 2}});
    VelaRecord child = add(items, {{"PID", 1}, {"Code", "B"}, {"Type", 2}, {"Rate", 2.5}, {"Done", true}});
};

TEST_F(VelaExpression, Evaluates)
{
    add(child.asTable("Notes"), {{"Rate", 4}});
    model.setVariable("XMHJ", "FBFXItem.Rate.SUM");
    // All are evaluated on the child. A null is not equal to 0, is not less than 1 and counts as
    // different from 0. The filtered sums give 10 - (10 + 2.5) = -2.5. FRound takes a half away
    // from zero by the decimal text: 2.675 is stored slightly below that figure, yet gives 2.68.
    // IIF evaluates only the branch it takes, so the 1 / 0 in the other does no harm.
    const std::pair<const char*, QVariant> cases[] = {
        {"1 + 2 * 3 - 4 / 8", 6.5},
        {"-(1 - 3) * 1.5e2 + .5", 300.5},
        {"10 - 2 - 3", 5.0},
        {"rate * 2 + Quantity", 5.0},
        {"Quantity", {}},
        {"'it''s ' + Code", "it's B"},
        {"Type = 2 AND not (Code <> 'B') or 1 > 2", true},
        {"Code = 'b'", false},
        {"Done = True", true},
        {"Quantity = 0", false},
        {"Quantity <> 0", true},
        {"Quantity < 1", false},
        {"(Quantity is NULL) and ISNULL(Quantity) and Rate is not null", true},
        {"Type in [1, 2]", true},
        {"Type in [3]", false},
        {"~PID.Code", "A"},
        {"~PID.~PID.Code", {}},
        {"FBFXItem.Rate[Type = 1].SUM - FBFX:Item.Rate[isNULL(PID) or Done].sum", -2.5},
        {"FBFXItem.Rate[Type = 9].SUM", 0.0},
        {"FBFXItem.Code[Rate < 5]", "B"},
        {"Notes.Rate.SUM + Option.Digits", 6.0},
        {"xmhj", 12.5},
        {"FRound(2.675, 2)", 2.68},
        {"FRound(-1.005, 2)", -1.01},
        {"FRound(0.285 * 100, 0)", 29.0},
        {"FRound(99.995, 2)", 100.0},
        {"FRound(0.005, 2) + FRound(0.0004, 2)", 0.01},
        {"FRound(1250, -2)", 1300.0},
        {"FloatToStr(FRound(12345678901234.56, 2))", "12345678901234.56"},
        {"FormatFloat('#,###.00', -1234567.895)", "-1,234,567.90"},
        {"FormatFloat('0.##%', 0.5)", "0.5%"},
        {"RMBNum(0)", "零元整"},
        {"RMBNum(10.5)", "壹拾元伍角整"},
        {"RMBNum(-0.07)", "负柒分"},
        {"RMBNum(100020304.05)", "壹亿零贰万零叁佰零肆元零伍分"},
        {"RMBNum(1200000)", "壹佰贰拾万元整"},
        {"iif(Quantity is NULL, 'none', 1 / 0)", "none"},
        {"IIF(Type in [3], 1 / 0, Rate * 2)", 5.0},
    };
    for (const auto& [text, expected] : cases) {
        const QVariant result = child.evalExpr(text);
        // The type is compared as well, since as text a null looks like an empty string and the
        // number 5 like the text "5".
        EXPECT_EQ(result.userType(), expected.userType()) << text;
        EXPECT_EQ(result.toString(), expected.toString()) << text;
    }
    // A long chain of operators is not deep nesting: 5000 times "1+" and a last 1 give 5001, while
    // the 100,000 open brackets in the next test are refused.
    EXPECT_EQ(child.evalExpr(QString("1+").repeated(5000) + "1"), 5001.0);
}

TEST_F(VelaExpression, RefusesWhatItCannotEvaluate)
{
    // The child's Type is 2, so the IIF with 1 / 0 takes the branch that divides. The last two
    // must end in an error message rather than exhaust the stack.
    const std::pair<QString, const char*> cases[] = {
        {"1 +", "is missing"},
        {"1 2", "operator"},
        {"'open", "quote"},
        {"1..2", "malformed"},
        {"Nothing", "Nothing"},
        {"Nowhere.Rate.SUM", "Nowhere"},
        {"Sin(1)", "Sin"},
        {"FRound()", "arguments"},
        {"IIF(true, 1)", "arguments"},
        {"IIF(Type = 2, 1 / 0, 0)", "division"},
        {"1 / 0", "division"},
        {"Code * 2", "no number"},
        {QString("(").repeated(100'000), "too deeply"},
        {QString("-").repeated(100'000), "too deeply"},
    };
    for (const auto& testCase : cases) {
        // The message has to name the table as well as the cause.
        EXPECT_THAT(refusalOf([&] { child.evalExpr(testCase.first); }),
                    AllOf(HasSubstr("FBFXItem"), HasSubstr(testCase.second)));
    }
}

TEST_F(VelaExpression, FormulaFollowsTheModelAndKeepsItsLastValue)
{
    // Each added resource brings a Rate of 1.5. With the parent's Rate of 10, Amount is 15 after
    // the first and 30 after the second, though the formula itself is not set again.
    parent.setExpression("Quantity", "Resource.Rate.SUM");
    add(resources);
    EXPECT_EQ(parent.asFloat("Amount"), 15);
    add(resources);
    EXPECT_EQ(parent.asFloat("Amount"), 30);

    // This text cannot be parsed, so the field is marked invalid and goes on showing 3, the sum it
    // had before.
    parent.setExpression("Quantity", "GCL * (");
    EXPECT_TRUE(parent.isInvalid("Quantity"));
    EXPECT_EQ(parent.asFloat("Quantity"), 3);

    // The third argument is the value that stands until the formula gives one. The copy reads 7
    // until GCL is set to 4, and then 8.
    parent.setExpression("Quantity", "GCL * 2", 7);
    const VelaModel copy = VelaModelFile::fromBytes(VelaModelFile::toBytes(model));
    const VelaRecord loaded = copy.findTable("Business", "FBFXItem").record(0);
    EXPECT_EQ(loaded.expression("Quantity"), "GCL * 2");
    EXPECT_EQ(loaded.asFloat("Quantity"), 7);
    copy.setVariable("GCL", "4");
    EXPECT_EQ(loaded.asFloat("Quantity"), 8);
    EXPECT_FALSE(loaded.isInvalid("Quantity"));

    // A plain value takes the place of the formula, and its expression is the short decimal text.
    parent.setAsFloat("Quantity", 0.1);
    EXPECT_EQ(parent.expression("Quantity"), "0.1");
}

TEST_F(VelaExpression, ConstantFormulaIsStillSoundOrBrokenInACopy)
{
    parent.setExpression("Quantity", "1 / 0");
    // The given 9 does not outlive the formula: 1 / 4 can be worked out, so both copies read 0.25.
    // The parent's 1 / 0 cannot, so it keeps its earlier 2 and stays invalid.
    child.setExpression("Quantity", "1 / 4", 9);
    const SmallModel other;
    other.items.appendFrom(items);
    for (const VelaTable& copy : {other.items, model.clone().findTable("Business", "FBFXItem")}) {
        EXPECT_TRUE(copy.record(0).isInvalid("Quantity"));
        EXPECT_EQ(copy.record(0).asFloat("Quantity"), 2);
        EXPECT_EQ(copy.record(1).asFloat("Quantity"), 0.25);
    }
}

TEST_F(VelaExpression, CycleThrowsOnReadingButIsSaved)
{
    // Three ways round to the same field: through Amount, which depends on Quantity, through a sum
    // that includes the row itself, and through a variable that refers to itself.
    for (const char* formula : {"Amount + 1", "FBFXItem.Quantity.SUM", "Loop"}) {
        model.setVariable("Loop", "Loop + 1");
        parent.setExpression("Quantity", formula);
        EXPECT_THAT(refusalOf([&] { parent.asFloat("Quantity"); }), AllOf(HasSubstr("Quantity"), HasSubstr("itself")));
        EXPECT_TRUE(parent.isInvalid("Quantity"));
        // Cloning keeps the text of the formula and does not fail on the cycle.
        EXPECT_EQ(model.clone().findTable("Business", "FBFXItem").record(0).expression("Quantity"), formula);
    }
}

TEST_F(VelaExpression, AResultTooLargeForANumberIsAnErrorThatNamesItsPlace)
{
    // Two rates of 1e308 add up to 2e308, above the largest double of about 1.8e308.
    for (int i = 0; i < 2; ++i)
        add(resources, {{"Rate", 1e308}});
    parent.setExpression("Quantity", "Resource.Rate.SUM", 5);
    // 2.5 * 1e308 overflows too, so both rows have a formula without a result and the messages
    // must tell them apart.
    child.setExpression("Quantity", "Rate * 1e308", 6);
    const QString parentPlace = QString("table FBFXItem, row %1, field Quantity").arg(parent.id());
    const QString childPlace = QString("table FBFXItem, row %1, field Quantity").arg(child.id());
    const SmallModel other;
    const std::pair<std::function<void()>, QString> cases[] = {
        {[&] { parent.asFloat("Quantity"); }, parentPlace},
        {[&] { parent.asFloat("Amount"); }, parentPlace}, // it depends on the quantity
        {[&] { child.asFloat("Quantity"); }, childPlace},
        {[&] { items.evalExpr("FBFXItem.Quantity.SUM"); }, parentPlace},
        {[&] { items.evalExpr("1e300 * 1e300"); }, "table FBFXItem"},
        {[&] { items.evalExpr("-1e308 - 1e308"); }, "table FBFXItem"},
        // Its last value is no sound figure to save or copy in its place.
        {[&] { VelaModelFile::toBytes(model); }, parentPlace},
        {[&] { model.clone(); }, parentPlace},
        {[&] { other.items.appendFrom(items); }, parentPlace},
    };
    for (const auto& [read, place] : cases)
        EXPECT_THAT(refusalOf(read), AllOf(HasSubstr(place.toStdString()), HasSubstr("too large")));
    // Division by zero keeps its own message and is not reported as a number that is too large.
    EXPECT_THAT(refusalOf([&] { items.evalExpr("1 / 0"); }), HasSubstr("division"));
    // The refused append has added no rows, not even those it could have copied.
    EXPECT_EQ(other.items.recordCount(), 0);

    // A formula that overflows can be mended, and then the model is saved as it stands.
    child.setExpression("Quantity", "Rate * 2");
    EXPECT_EQ(child.asFloat("Quantity"), 5);
    // With one rate lowered the sum is 1 + 1e308, which a double can hold, so saving works again.
    resources.record(0).setAsFloat("Rate", 1);
    const VelaModel copy = VelaModelFile::fromBytes(VelaModelFile::toBytes(model));
    const VelaRecord loaded = copy.findTable("Business", "FBFXItem").record(0);
    EXPECT_EQ(loaded.expression("Quantity"), "Resource.Rate.SUM");
    EXPECT_EQ(loaded.asFloat("Quantity"), 1 + 1e308);
}

TEST_F(VelaExpression, SumLosesNoCentToTheOrderOfRows)
{
    // Near 1e15 neighbouring doubles lie 0.125 apart, so plain addition would lose each 0.01 and
    // end at 0. The sum has to carry the lost parts along to reach 0.03.
    for (const double rate : {1e15, 0.01, 0.01, 0.01, -1e15})
        add(resources, {{"Rate", rate}});
    EXPECT_EQ(items.evalExpr("FRound(Resource.Rate.SUM, 2)").toDouble(), 0.03);
}

TEST(VelaRound, RoundsAsFRoundAndKeepsWhatIsNoFigure)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(velaRound(2.675, 2), 2.68);
    EXPECT_EQ(velaRound(-1250, -2), -1300);
    EXPECT_EQ(velaRound(kInfinity, 2), kInfinity);
    EXPECT_EQ(velaRound(-kInfinity, -3), -kInfinity);
    // NaN is not equal to itself, so a comparison of values could not show this.
    EXPECT_TRUE(std::isnan(velaRound(std::numeric_limits<double>::quiet_NaN(), 2)));
}

} // namespace
