#include "BestRatio.h"
#include "NimbFileUtils.h"
#include "VelaModelFile.h"
#include "VelaScopes.h"

#include <QElapsedTimer>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kFields = 80;
constexpr int kLargeTable = 100'000;
constexpr int kRowsPerMaster = 4;
constexpr int kLinkOffset = 500'000;
constexpr int kFirstDataField = 3;

/// A key, a foreign key, a link, and then texts, amounts and codes, of which one in five is filled.
VelaTable makeTable(int rows)
{
    constexpr VelaDataType kTypes[] = {VelaDataType::Text, VelaDataType::Float, VelaDataType::Integer};
    const VelaModel model = VelaModel::create();
    const VelaModeScope schemaMode(model, VelaMode::Schema);
    VelaTable table = model.addDatabase("BusinessDB").addTable("Item");
    table.schema().addField(VelaFieldKind::Key, "ItemID");
    table.schema().addField(VelaFieldKind::ForeignKey, "PID").setMaster("Item", true);
    table.schema().addField(VelaFieldKind::Data, "_SS_ItemID");
    for (int field = kFirstDataField; field < kFields; ++field)
        table.schema().addField(VelaFieldKind::Data, QString("Field%1").arg(field), kTypes[field % 3]);

    std::mt19937 random(1);
    for (int row = 0; row < rows; ++row) {
        const VelaRecord record = table.newRecord();
        record.setAsInteger("PID", row / kRowsPerMaster);
        record.setAsInteger("_SS_ItemID", kLinkOffset + row);
        for (int field = kFirstDataField; field < kFields; ++field) {
            if (random() % 5 != 0)
                continue;
            const int number = static_cast<int>(random() % 1'000'000);
            if (kTypes[field % 3] == VelaDataType::Text)
                record.setAsString(field, QString("现浇混凝土 C%1").arg(number));
            else
                record.setAsFloat(field, number / 100.0);
        }
        table.append(record);
    }
    return table;
}

const VelaTable& tableOf(int rows)
{
    static std::map<int, VelaTable> tables;
    if (!tables.contains(rows))
        tables[rows] = makeTable(rows);
    return tables[rows];
}

/// Looks up every row in turn, as a merge does.
template <typename Find>
void lookUp(benchmark::State& state, Find find)
{
    const int rows = static_cast<int>(state.range(0));
    const VelaTable& table = tableOf(rows);
    if (!find(table, 0))
        return state.SkipWithError("the row was not found");
    for (int row = 0; [[maybe_unused]] const auto iteration : state) {
        benchmark::DoNotOptimize(find(table, row));
        row = (row + 1) % rows;
    }
}

bool byID(const VelaTable& table, int row)
{
    return static_cast<bool>(table.findByID(row + 1));
}

bool byForeignKey(const VelaTable& table, int row)
{
    return !table.findAll(QStringLiteral("PID"), row / kRowsPerMaster).empty();
}

bool byLink(const VelaTable& table, int row)
{
    return static_cast<bool>(table.locate(QStringLiteral("_SS_ItemID"), kLinkOffset + row));
}

BENCHMARK_CAPTURE(lookUp, byID, byID)->Arg(1000)->Arg(kLargeTable);
BENCHMARK_CAPTURE(lookUp, byForeignKey, byForeignKey)->Arg(1000)->Arg(kLargeTable);
BENCHMARK_CAPTURE(lookUp, byLink, byLink)->Arg(1000)->Arg(kLargeTable);

QByteArray csvOf(const VelaTable& table)
{
    QStringList cells;
    for (const VelaFieldSchema& field : table.schema().fieldSchemas())
        cells << field.fieldName();
    QByteArray csv = cells.join(',').toUtf8() + '\n';
    for (const VelaRecord& record : table.records()) {
        for (int field = 0; field < kFields; ++field)
            cells[field] = record.asString(field);
        csv += cells.join(',').toUtf8() + '\n';
    }
    return csv;
}

/// Reports saving plus loading against two imports of the same rows by the sqlite3 shell; 1 or less is the aim.
void saveAndLoad(benchmark::State& state)
{
    const VelaTable& table = tableOf(kLargeTable);
    const QString folder = makeWorkingFolder();
    writeFile(folder + "rows.csv", csvOf(table));
    const auto importRows = [&] {
        deleteFile(folder + "rows.db");
        return QProcess::execute("sqlite3", {folder + "rows.db", ".import --csv '" + folder + "rows.csv' rows"}) == 0;
    };

    double ours = 0;
    double theirs = 0;
    for ([[maybe_unused]] const auto iteration : state) {
        QElapsedTimer timer;
        timer.start();
        VelaModelFile::save(table.model(), folder + "rows.VELA");
        const VelaModel loaded = VelaModelFile::load(folder + "rows.VELA");
        const qint64 milliseconds = timer.restart();
        for (int imports = 0; imports < 2; ++imports) {
            if (!importRows())
                return state.SkipWithError("sqlite3 failed");
        }
        theirs += timer.elapsed();
        ours += milliseconds;
        state.SetIterationTime(milliseconds / 1e3);
    }
    state.counters["ratioToTwoImports"] = ours / theirs;
    state.counters["fileBytes"] = fileSize(folder + "rows.VELA");
    state.counters["sqliteBytes"] = fileSize(folder + "rows.db");
}

BENCHMARK(saveAndLoad)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

/// Tells whether a model file has a database, against a load of it, as the refusal of an audit dressed as a plain
/// project does for each of its units: a plain model, which has one database, and an audit's, whose audit database
/// follows the rows of the first. The aim is a ratio far below 1 for the plain one and at most 1 for the audit's.
void holdsDatabaseAgainstLoad(benchmark::State& state)
{
    const bool isAudit = state.range(0) != 0;
    const VelaModel model = tableOf(kLargeTable).model().clone();
    if (isAudit) {
        const VelaModeScope schemaMode(model, VelaMode::Schema);
        model.addDatabase("AuditingDB").addTable("Item").schema().addField(VelaFieldKind::Key, "AudiID");
    }
    const QString file = makeWorkingFolder() + "unit.VELA";
    VelaModelFile::save(model, file);
    const auto secondsOf = [&](const std::function<bool()>& holds) {
        QElapsedTimer timer;
        timer.start();
        return holds() == isAudit ? static_cast<double>(timer.nsecsElapsed()) / 1e9 : qQNaN();
    };
    constexpr int kRounds = 5;
    recordBestRatio(
        state, kRounds, [&] { return secondsOf([&] { return bool(VelaModelFile::load(file).find("AuditingDB")); }); },
        [&] { return secondsOf([&] { return VelaModelFile::holdsDatabase(file, "AuditingDB"); }); },
        "the scan and the load disagree");
}

BENCHMARK(holdsDatabaseAgainstLoad)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

/// Deletes a tenth of the rows and puts them back where they stood, as the restore of audited-out rows does.
void deleteAndRestore(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const VelaTable table = tableOf(rows).model().clone().database(0).table(0);
    table.record(0).isLeaf();
    for ([[maybe_unused]] const auto iteration : state) {
        std::vector<std::pair<VelaRecord, int>> deleted;
        for (int id = rows / 2; id < rows; id += 5) {
            const VelaRecord record = table.findByID(id);
            deleted.emplace_back(record, record.recNo());
            record.Delete();
        }
        for (auto row = deleted.rbegin(); row != deleted.rend(); ++row) {
            const VelaRecord restored = table.newRecord();
            restored.assign(row->first);
            table.insert(row->second, restored);
        }
    }
    state.SetItemsProcessed(state.iterations() * rows / 10);
}

BENCHMARK(deleteAndRestore)->Arg(10'000)->Arg(kLargeTable)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
