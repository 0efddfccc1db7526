#pragma once

// The whole program, file to file. Each benchmark reports a ratio of two things that it measures in turns, so that a
// busy machine slows both.

#include "NimbFileUtils.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

/// The shortest time and the most memory of the runs of one command.
class Command
{
public:
    explicit Command(QStringList words) : m_words(std::move(words)) {}

    bool run()
    {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        process.start(m_words.first(), m_words.mid(1));
        process.waitForStarted();
        // The kernel's own figure for a child includes the memory of the parent that it was forked from.
        for (const qint64 id = process.processId(); process.state() == QProcess::Running; process.waitForFinished(10))
            megabytes = std::max(megabytes, peakMegabytesOf(id));
        seconds = std::min(seconds, static_cast<double>(timer.nsecsElapsed()) / 1e9);
        return process.error() != QProcess::FailedToStart && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    double seconds = std::numeric_limits<double>::infinity();
    double megabytes = 0;

private:
    static double peakMegabytesOf(qint64 processID)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(processID));
        const QString text = status.open(QIODevice::ReadOnly) ? status.readAll() : QByteArray();
        return text.section("VmHWM:", 1).section("kB", 0, 0).toDouble() * 1024 / 1e6;
    }

    QStringList m_words;
};

/// Reports the time of `measured`, and how many times that of `yardstick` it is.
inline void reportRatio(benchmark::State& state, Command measured, Command yardstick)
{
    constexpr int kRounds = 5;
    for ([[maybe_unused]] const auto iteration : state) {
        for (int round = 0; round < kRounds; ++round) {
            if (!yardstick.run() || !measured.run())
                return state.SkipWithError("a command failed");
        }
        state.SetIterationTime(measured.seconds);
    }
    state.counters["ratio"] = measured.seconds / yardstick.seconds;
    state.counters["yardstickSeconds"] = yardstick.seconds;
    state.counters["peakMB"] = measured.megabytes;
}

inline QStringList host(const QString& command, const QStringList& files)
{
    return QStringList{TARN_HOST, command} + files + QStringList{"-o", makeWorkingFolder() + "audit.tarn6"};
}

inline void wholeProgram(benchmark::internal::Benchmark* benchmark)
{
    benchmark->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}
