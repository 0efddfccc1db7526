#include "BestRatio.h"
#include "TarnYSServiceFacade.h"
#include "TestPackages.h"
#include "TestPairs.h"
#include "TestServices.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

constexpr int kSmallUnit = 20'000;
constexpr int kLargeUnit = 80'000;
constexpr int kResources = 500;
constexpr int kRounds = 5;
constexpr int kUnitNode = 2;

QString auditFile(IQuillServiceFacade& facade, int items)
{
    return OpenAudit(facade, packed(projectOf({unitOf(pricedBill(items, kResources))}), "plain.quill6")).saved();
}

/// The time of one command that deletes every tenth row of a table, with the restore and the sync into the bid.
double secondsToDeleteATenth(IQuillServiceFacade& facade, const QString& file, const QString& tableName)
{
    // Else the small unit would work in pages that the large one has left, and only the large one would pay for new.
    malloc_trim(0);
    const OpenAudit audit(facade, file);
    ITarnJobProjectService& unit = audit.unit(kUnitNode);
    const VelaTable table = businessTable(unit.getProjModel(), tableName);
    QList<int> ids;
    for (int position = 0; position < table.recordCount(); position += 10)
        ids.append(table.record(position).id());

    QElapsedTimer timer;
    timer.start();
    unit.deleteRecords(tableName, ids);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    return table.findAll(pfnIsRealDel, true).count() == ids.size() ? seconds : qQNaN();
}

/// A unit of 80,000 items against one of 20,000, in turns. The aim is a ratio of at most 5.
void deleteATenthOfFourTimesTheRows(benchmark::State& state, const char* tableName)
{
    TestContext context;
    TarnYSServiceFacade facade(&context, nullptr);
    static const QString smallFile = auditFile(facade, kSmallUnit);
    static const QString largeFile = auditFile(facade, kLargeUnit);

    recordBestRatio(
        state, kRounds, [&] { return secondsToDeleteATenth(facade, smallFile, tableName); },
        [&] { return secondsToDeleteATenth(facade, largeFile, tableName); }, "the rows did not come back");
}

BENCHMARK_CAPTURE(deleteATenthOfFourTimesTheRows, items, "FBFXBQItem")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(deleteATenthOfFourTimesTheRows, titles, "FBFXBQItemTitle")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
