#include "BuildFixture.h"
#include "TestPairs.h"

namespace {

/// "table T, row R, field F: formula" for each formula of the table, its nested tables too, that cannot be evaluated.
void collectInvalidFormulas(const VelaTable& table, QStringList& found)
{
    const QList<VelaFieldSchema> fields = table.schema().fieldSchemas();
    for (const VelaRecord& row : table.records()) {
        for (const VelaFieldSchema& field : fields) {
            if (field.fieldKind() == VelaFieldKind::NestedTable)
                collectInvalidFormulas(row.asTable(field.index()), found);
            else if (field.isFormula() && row.isInvalid(field.index()))
                found << QString("table %1, row %2, field %3: %4")
                             .arg(table.fullName())
                             .arg(row.id())
                             .arg(field.fieldName(), row.expression(field.index()));
        }
    }
}

QStringList invalidFormulas(const VelaModel& model)
{
    QStringList found;
    for (const VelaDatabase& database : model.databases()) {
        for (const VelaTable& table : database.tables())
            collectInvalidFormulas(table, found);
    }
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
