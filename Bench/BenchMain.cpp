/*
 * Runs the registered benchmarks with a Qt application object alive, and returns 2 on an argument
 * the benchmark library does not know.
 */
#include "NimbLocale.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    useUtf8FileNames();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    const QCoreApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
