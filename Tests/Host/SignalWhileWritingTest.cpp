#include "NimbFileUtils.h"
#include "TestHost.h"
#include "TestPackages.h"
#include "TestWaits.h"

#include <QDir>
#include <QMap>
#include <QProcess>

#include <QElapsedTimer>

#include <algorithm>
#include <csignal>
#include <functional>
#include <iostream>
#include <limits>
#include <sstream>

using testing::HasSubstr;
using testing::Not;

namespace {

constexpr int kSlowStepMs = 1000; // the sync or the rename, long enough for the signal to come in the middle

/// Runs the host, sends it SIGTERM once `moment` has returned, and hands back its status, or -1 when it did not end
/// normally.
HostRun signalled(const QStringList& arguments, const QMap<QString, QString>& environment,
                  const std::function<void(QProcess& host)>& moment)
{
    const QString temporary = makeWorkingFolder();
    QProcess host;
    startHost(host, arguments, temporary, environment);
    EXPECT_TRUE(host.waitForStarted());
    moment(host);
    if (host.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(host.processId()), SIGTERM);
    // A host that has ended already is not waited for again, which would fail.
    const bool ended = (host.state() == QProcess::NotRunning || host.waitForFinished(60'000)) &&
                       host.exitStatus() == QProcess::NormalExit;
    const HostRun run{ended ? host.exitCode() : -1, host.readAllStandardOutput().toStdString(),
                      host.readAllStandardError().toStdString()};
    const QStringList left = filesBelow(temporary);
    EXPECT_TRUE(QDir(temporary).isEmpty())
        << "the host left its working folder: " << left.join(", ").toStdString() << "\n"
        << run;
    return run;
}

/// As signalled(), with the fault injector slowing the step that `slow` names (SYNC or RENAME), and the signal sent
/// once the host has made the folder `mark` in that step.
HostRun signalledDuring(const QStringList& arguments, const QString& slow, const QString& mark)
{
    return signalled(
        arguments,
        {{"LD_PRELOAD", TARN_FAULT_INJECTOR},
         {"ASAN_OPTIONS", "verify_asan_link_order=0"},
         {"TARN_SLOW_" + slow, QString::number(kSlowStepMs)},
         {"TARN_" + slow + "_MARK", mark}},
        [&](QProcess& host) {
            EXPECT_TRUE(waitUntil([&] { return directoryExists(mark) || host.waitForFinished(1); }, kHostPatience))
                << "the host neither came to the step nor ended";
            EXPECT_TRUE(directoryExists(mark)) << "the host ended before the step";
        });
}

QStringList deleteItem(const QString& audit)
{
    return {"delete", audit, "--unit", "2", "--table", "FBFXBQItem", "--id", "1", "-o", audit};
}

} // namespace

TEST(SignalWhileWriting, ASignalBeforeTheNewFileTakesItsNameLeavesTheOutputAsItWas)
{
    const QString plain = packed(projectOf({oneItemUnit(1)}), "a.quill6");
    const QString audit = madeByHost({"generate", plain});
    const QString marks = makeWorkingFolder();
    const struct
    {
        const char* what;
        QByteArray before; // empty for an output that does not exist yet
        std::function<QStringList(const QString& output)> command;
    } cases[] = {
        {"a new output",
         {},
         [&](const QString& output) {
             return QStringList{"generate", plain, "-o", output};
         }},
        {"an output that exists", "earlier work",
         [&](const QString& output) {
             return QStringList{"generate", plain, "-o", output};
         }},
        {"a write-back", readFile(audit), deleteItem},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = makeWorkingFolder();
        const QString output = folder + "audit.tarn6";
        if (!c.before.isEmpty())
            writeFile(output, c.before);
        const HostRun run = signalledDuring(c.command(output), "SYNC", marks + c.what);
        EXPECT_EQ(run.status, 128 + SIGTERM) << run;
        EXPECT_THAT(run.err, Not(HasSubstr("was written"))) << run;
        EXPECT_EQ(filesBelow(folder), c.before.isEmpty() ? QStringList() : QStringList{"audit.tarn6"});
        EXPECT_TRUE(c.before.isEmpty() || readFile(output) == c.before);
    }
}

TEST(SignalWhileWriting, ASignalAfterTheNewFileTookItsNameSaysThatTheOutputWasWritten)
{
    const QString audit = madeByHost({"generate", packed(projectOf({oneItemUnit(1)}), "a.quill6")});
    const QString marks = makeWorkingFolder();
    const HostRun run = signalledDuring(deleteItem(audit), "RENAME", marks + "renamed");
    EXPECT_EQ(run.status, 128 + SIGTERM) << run;
    EXPECT_EQ(run.err, "tarn-host: " + audit.toStdString() + ": was written before the signal came\n");
    const HostRun shown = runHost({"show", audit, "--unit", "2"});
    EXPECT_THAT(shown.out, HasSubstr("audited-out")) << shown;
}

TEST(SignalWhileWriting, ASignalAtAnyMomentOfAWriteBackLeavesTheFileAsItWasOrSaysThatItWasWritten)
{
    const QString audit = madeByHost({"generate", packed(projectOf({oneItemUnit(1)}), "a.quill6")});
    const QByteArray before = readFile(audit);
    // The thread sanitizer sleeps for a second as the program ends, which would be most of a run, and a signal then
    // comes once the output is written for good.
    const QMap<QString, QString> quickEnd{
        {"TSAN_OPTIONS", qEnvironmentVariable("TSAN_OPTIONS") + " atexit_sleep_ms=0"}};
    // The shortest of a few runs, so that the moments lie within a run even when the first ones are slow.
    qint64 runMs = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 3; ++run) {
        const QString file = makeWorkingFolder() + "audit.tarn6";
        writeFile(file, before);
        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ(runHost(deleteItem(file), quickEnd).status, 0);
        runMs = std::min(runMs, clock.elapsed());
    }

    constexpr int kMoments = 20;
    int kept = 0;
    int told = 0;
    int unready = 0;
    for (int moment = 0; moment < kMoments; ++moment) {
        const QString file = makeWorkingFolder() + "audit.tarn6";
        writeFile(file, before);
        const HostRun run = signalled(deleteItem(file), quickEnd, [&](QProcess& host) {
            host.waitForFinished(static_cast<int>(std::max<qint64>(1, runMs * moment / kMoments)));
        });
        SCOPED_TRACE(std::to_string(moment) + ": " + (std::stringstream() << run).str());
        const bool replaced = readFile(file) != before;
        const bool saysWritten =
            run.err == "tarn-host: " + file.toStdString() + ": was written before the signal came\n";
        if (run.status == 128 + SIGTERM) {
            EXPECT_EQ(replaced, saysWritten);
            EXPECT_TRUE(saysWritten || run.err.empty());
            kept += replaced ? 0 : 1;
            told += saysWritten ? 1 : 0;
        } else if (run.status == 0) {
            EXPECT_TRUE(replaced); // done before the signal came
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_EQ(run.status, -1); // the signal came before the program took it, and it did nothing yet
            EXPECT_FALSE(replaced);
            EXPECT_EQ(run.err, "");
            ++unready;
        }
    }
    std::cout << "of " << kMoments << " signals, " << kept << " kept the file, " << told
              << " said that it was written and " << unready << " came before the host took signals\n";
    // The moments lie within one run, so most of the signals come while the host runs and takes them: a host that
    // let them pass would end every such run as done.
    EXPECT_GE(kept + told, kMoments / 4) << "the host ended too few runs on the signal";
}

TEST(SignalWhileWriting, ASignalAsTheProcessEndsByItselfLetsItEndSoWithoutAWord)
{
    const QString audit = madeByHost({"generate", packed(projectOf({oneItemUnit(1)}), "a.quill6")});
    const QByteArray before = readFile(audit);
    const QString mark = makeWorkingFolder() + "ending";
    // The signal comes once the exit handlers have run; a word of the signal's thread would then be slow enough for
    // the end to overtake it.
    const HostRun run = signalled(
        deleteItem(audit),
        {{"LD_PRELOAD", TARN_FAULT_INJECTOR},
         {"ASAN_OPTIONS", "verify_asan_link_order=0"},
         {"TARN_SLOW_EXIT", "1000"},
         {"TARN_EXIT_MARK", mark},
         {"TARN_SLOW_MESSAGE", "3000"}},
        [&](QProcess& host) {
            EXPECT_TRUE(waitUntil([&] { return directoryExists(mark) || host.waitForFinished(1); }, kHostPatience))
                << "the host neither came to its end nor ended";
            EXPECT_TRUE(directoryExists(mark)) << "the host ended without its exit";
        });
    EXPECT_EQ(run.status, 0) << run;
    EXPECT_EQ(run.err, "") << "a status of 0 and a signal's word disagree";
    EXPECT_FALSE(readFile(audit) == before);
}

TEST(SignalWhileWriting, AUnitWhoseFileHasGoneWhenItIsOpenedIsAFailureNamingIt)
{
    // The file goes between the command's check that the unit is there and the opening of the unit, as the working
    // folder does when a signal comes then.
    const QString audit = madeByHost({"generate", packed(projectOf({oneItemUnit(1)}), "a.quill6")});
    const QByteArray before = readFile(audit);
    const HostRun run = runHost(deleteItem(audit), {{"LD_PRELOAD", TARN_FAULT_INJECTOR},
                                                    {"ASAN_OPTIONS", "verify_asan_link_order=0"},
                                                    {"TARN_GONE_FILE", "/VelaFiles/Quill_2.VELA"},
                                                    {"TARN_GONE_AT", "3"}});
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_EQ(run.err, "tarn-host: " + audit.toStdString() + ": node 2 has no model file\n");
    EXPECT_TRUE(readFile(audit) == before);
}
