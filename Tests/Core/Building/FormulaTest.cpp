#include "BuildFixture.h"
#include "QuillVelaUtils.h"
#include "TestPairs.h"

namespace {

/// "table T, row R, field F: formula" for each formula of the model that cannot be evaluated.
QStringList invalidFormulas(const VelaModel& model)
{
    QStringList found;
    for (const QuillInvalidFormula& formula : QuillVelaUtils::invalidFormulas(model))
        found << QString("table %1, row %2, field %3: %4")
                     .arg(formula.table)
                     .arg(formula.row)
                     .arg(formula.field, formula.expression);
    return found;
}

class Formulas : public BuildFixture
{
protected:
    /// Every formula of the bid and of each of its units, by the unit's name.
    QStringList invalidFormulasOfAudit()
    {
        QStringList found = invalidFormulas(bid);
        for (const VelaRecord& node : nodes().records()) {
            if (!ownsModelFile(nodeType(node)))
                continue;
            for (const QString& fault : invalidFormulas(unitOf(node)))
                found << node.asString(pfnNodeName) + ": " + fault;
        }
        return found;
    }
};

// Units on one side only have a zero on the other, which no formula may divide by.
TEST_F(Formulas, EveryFormulaOfACompareMadeAuditCanBeEvaluated)
{
    compare(sample("submitted"), sample("approved"));
    EXPECT_EQ(invalidFormulasOfAudit(), QStringList());
}

class RandomFormulas : public Formulas, public testing::WithParamInterface<unsigned>
{};

TEST_P(RandomFormulas, EveryFormulaOfACompareMadeAuditCanBeEvaluated)
{
    const unsigned seed = GetParam();
    const TestPair pair = randomProjectPair(seed, seed % 2 ? EstiType::Bill : EstiType::Norm);
    compare(pair.submitted, pair.approved);
    EXPECT_EQ(invalidFormulasOfAudit(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Compare, RandomFormulas, testing::Range(1U, 4U));

TEST_F(Formulas, EveryFormulaOfAGeneratedAuditCanBeEvaluated)
{
    generate(sample("submitted"));
    EXPECT_EQ(invalidFormulasOfAudit(), QStringList());
}

} // namespace
