#include "BestRatio.h"
#include "NimbFileUtils.h"
#include "NimbIniFile.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLargeFile = 100'000;
constexpr int kRounds = 3;

/// A file of `sections` sections of two keys each, as an overview or an options file holds.
QByteArray iniText(int sections)
{
    QByteArray text;
    for (int section = 0; section < sections; ++section)
        text += "[Unit" + QByteArray::number(section) + "]\nName=土建" + QByteArray::number(section) +
                "\nID=" + QByteArray::number(section) + '\n';
    return text;
}

/// Reads the file, looks up every key and writes it back.
double secondsToReadAndWrite(const QString& file, int sections)
{
    QElapsedTimer timer;
    timer.start();
    NimbIniFile ini(file);
    int found = 0;
    for (int section = 0; section < sections; ++section)
        found += ini.readInteger("unit" + QString::number(section), "id", -1) == section ? 1 : 0;
    ini.updateFile();
    return found == sections ? timer.nsecsElapsed() / 1e9 : qQNaN();
}

/// A file of 100,000 sections against one of 25,000, in turns. The aim is a ratio of at most 5.
void readAndWriteFourTimesTheSections(benchmark::State& state)
{
    const QString folder = makeWorkingFolder();
    writeFile(folder + "small.ini", iniText(kLargeFile / 4));
    writeFile(folder + "large.ini", iniText(kLargeFile));

    recordBestRatio(
        state, kRounds, [&] { return secondsToReadAndWrite(folder + "small.ini", kLargeFile / 4); },
        [&] { return secondsToReadAndWrite(folder + "large.ini", kLargeFile); }, "a key was not found");
}

BENCHMARK(readAndWriteFourTimesTheSections)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
