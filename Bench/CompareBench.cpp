#include "NimbFileUtils.h"
#include "TarnMatchKeys.h"
#include "TestPackages.h"
#include "TestPairs.h"
#include "WholeProgram.h"

namespace {

constexpr int kLargeBill = 100'000;

QStringList compareOf(const QList<TestPair>& units)
{
    QList<QJsonObject> submitted;
    QList<QJsonObject> approved;
    for (const TestPair& unit : units) {
        submitted.append(unitOf(unit.submitted));
        approved.append(unitOf(unit.approved));
    }
    return host("compare",
                {packed(projectOf(submitted), "submitted.quill6"), packed(projectOf(approved), "approved.quill6")});
}

QString csvFileOf(const QJsonObject& tables)
{
    const QStringList fields = {pfnBQItemID, pfnBQItemTitleID, pfnCode, pfnDescription, pfnSpec,
                                pfnUnit,     pfnQuantity,      pfnRate, pfnAmount};
    QByteArray csv = "MatchKey," + fields.join(',').toUtf8() + '\n';
    for (const VelaRecord& item : businessTable(plainModel(identBQEsti, tables), ptnFBFXBQItem).records()) {
        QStringList cells{makeBQItemKey(item)};
        for (const QString& field : fields)
            cells.append(item.asString(field));
        csv += cells.join(',').toUtf8() + '\n';
    }
    QString file = makeWorkingFolder() + "bill.csv";
    writeFile(file, csv);
    return file;
}

/// Against the sqlite3 shell, which imports the same two bills with ready-made keys into a database in memory, indexes
/// one and full-joins them into a table. The aim is a ratio of at most 3, in at most 800 MB.
void compareAgainstSqlite(benchmark::State& state)
{
    const TestPair pair = billPair(kLargeBill);
    reportRatio(
        state, Command(compareOf({pair})),
        Command({"sqlite3", "-bail", ":memory:", ".import --csv '" + csvFileOf(pair.submitted) + "' submitted",
                 ".import --csv '" + csvFileOf(pair.approved) + "' approved", "CREATE INDEX keys ON approved(MatchKey)",
                 "CREATE TABLE audit AS SELECT * FROM submitted FULL JOIN approved USING (MatchKey)"}));
}

/// Against a quarter of the rows. The aim is a ratio of at most 5.
void compareFourTimesTheRows(benchmark::State& state, BillChanges changes)
{
    reportRatio(state, Command(compareOf({billPair(kLargeBill, changes)})),
                Command(compareOf({billPair(kLargeBill / 4, changes)})));
}

/// The same for an audit of one project.
void generateFourTimesTheRows(benchmark::State& state)
{
    const auto generate = [](int items) {
        return Command(host("generate", {packed(projectOf({unitOf(billPair(items).submitted)}), "plain.quill6")}));
    };
    reportRatio(state, generate(kLargeBill), generate(kLargeBill / 4));
}

/// 32 units of 3,000 items on one core, against eight. The aim is a ratio of at least 2.
void compareOnOneCore(benchmark::State& state)
{
    QList<TestPair> units;
    for (unsigned seed = 1; seed <= 32; ++seed)
        units.append(billPair(3000, BillChanges::Usual, seed));
    const QStringList compare = compareOf(units);
    reportRatio(state, Command(QStringList{"taskset", "-c", "0"} + compare),
                Command(QStringList{"taskset", "-c", "0-7"} + compare));
}

BENCHMARK(compareAgainstSqlite)->Apply(wholeProgram);
BENCHMARK_CAPTURE(compareFourTimesTheRows, usual, BillChanges::Usual)->Apply(wholeProgram);
BENCHMARK_CAPTURE(compareFourTimesTheRows, renamedTitles, BillChanges::RenamedTitles)->Apply(wholeProgram);
BENCHMARK_CAPTURE(compareFourTimesTheRows, equalKeys, BillChanges::EqualKeys)->Apply(wholeProgram);
BENCHMARK_CAPTURE(compareFourTimesTheRows, nothingShared, BillChanges::NothingShared)->Apply(wholeProgram);
BENCHMARK(generateFourTimesTheRows)->Apply(wholeProgram);
BENCHMARK(compareOnOneCore)->Apply(wholeProgram);

} // namespace
