// Commands that write one file at once take turns, and say whom they wait for.

#include "NimbFileUtils.h"
#include "TestHost.h"
#include "TestPackages.h"
#include "TestWaits.h"

#include <QDir>
#include <QProcess>

#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using testing::HasSubstr;

namespace {

const int kPatienceMs = static_cast<int>(kHostPatience.count());

/// A host started in the background, whose standard error can be read line by line while it runs.
class RunningHost
{
public:
    explicit RunningHost(const QStringList& arguments, const QMap<QString, QString>& environment = {})
    {
        m_host.setReadChannel(QProcess::StandardError);
        startHost(m_host, arguments, m_temporary, environment);
    }
    ~RunningHost() { m_host.waitForFinished(kPatienceMs); }
    Q_DISABLE_COPY_MOVE(RunningHost)

    bool hasEnded() { return m_host.state() == QProcess::NotRunning || m_host.waitForFinished(1); }

    /// The next line on standard error, once it is written; empty once the host has ended without one.
    std::string nextErrorLine()
    {
        while (!m_host.canReadLine() && m_host.waitForReadyRead(kPatienceMs)) {
        }
        const QByteArray line = m_host.readLine();
        m_err += line.toStdString();
        return line.trimmed().toStdString();
    }

    HostRun finish()
    {
        const bool ended = (m_host.state() == QProcess::NotRunning || m_host.waitForFinished(kPatienceMs)) &&
                           m_host.exitStatus() == QProcess::NormalExit;
        HostRun run{ended ? m_host.exitCode() : -1, m_host.readAllStandardOutput().toStdString(),
                    m_err + m_host.readAllStandardError().toStdString()};
        EXPECT_TRUE(QDir(m_temporary).isEmpty()) << "the host left files behind";
        return run;
    }

private:
    const QString m_temporary = makeWorkingFolder();
    QProcess m_host;
    std::string m_err; // the lines read so far
};

QStringList compareSamples()
{
    return {"compare", packed(sample("submitted"), "a.quill6"), packed(sample("approved"), "b.quill6")};
}

QStringList deletion(const QString& audit)
{
    return {"delete", audit, "--unit", "2", "--table", "FBFXBQItem", "--id", "2", "-o", audit};
}

/// The items of unit 2 as `show` prints them, with their audited-out marks.
std::string shownUnit(const QString& audit)
{
    const HostRun run = runHost({"show", audit, "--unit", "2"});
    EXPECT_EQ(run.status, 0) << run;
    return run.out;
}

/// A write-back of `audit` held in the sync of its new file, which it makes while it holds the file's lock, until
/// finish().
class HeldWriteBack
{
public:
    explicit HeldWriteBack(const QString& audit)
    {
        forceDirectories(m_hold);
        m_host.emplace(deletion(audit), QMap<QString, QString>{
                                            {"LD_PRELOAD", TARN_FAULT_INJECTOR},
                                            {"ASAN_OPTIONS", "verify_asan_link_order=0"},
                                            {"TARN_SYNC_HOLD", m_hold},
                                            {"TARN_SYNC_MARK", m_syncing},
                                        });
        if (!waitUntil([&] { return directoryExists(m_syncing) || m_host->hasEnded(); }, kHostPatience))
            failAndEnd("a write-back of " + audit.toStdString() + " to reach the sync of its new file");
        EXPECT_TRUE(directoryExists(m_syncing)) << "the write-back ended before the sync of its new file";
    }

    HostRun finish()
    {
        ::rmdir(QFile::encodeName(m_hold).constData());
        return m_host->finish();
    }

private:
    const QString m_hold = makeWorkingFolder() + "hold";
    const QString m_syncing = makeWorkingFolder() + "syncing";
    std::optional<RunningHost> m_host;
};

} // namespace

TEST(WriteLock, AnOutputWrittenDuringAWriteBackOfItWaitsForItAndThenReplacesItsFile)
{
    const QString audit = madeByHost(compareSamples());
    const std::string deleted = [&] {
        const QString copy = makeWorkingFolder() + "copy.tarn6";
        writeFile(copy, readFile(audit));
        EXPECT_EQ(runHost(deletion(copy)).status, 0);
        return shownUnit(copy);
    }();
    const std::string fresh = shownUnit(audit);
    ASSERT_NE(deleted, fresh) << "the deletion shows";

    HeldWriteBack edit(audit);
    RunningHost compare(compareSamples() + QStringList{"-o", audit});
    EXPECT_EQ(compare.nextErrorLine(), "tarn-host: " + audit.toStdString() + ": waiting until another edit of it ends");
    const HostRun edited = edit.finish();
    const HostRun compared = compare.finish();
    EXPECT_EQ(edited.status, 0) << edited;
    EXPECT_EQ(compared.status, 0) << compared;
    EXPECT_EQ(shownUnit(audit), fresh) << "the compare's output came last";
}

TEST(WriteLock, AWriteBackSaysWhetherItWaitsForAnotherNameOfTheFileOrForAnotherProgram)
{
    const QString audit = madeByHost(compareSamples());
    {
        const NimbDescriptor held(::open(QFile::encodeName(audit).constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
        RunningHost edit(deletion(audit));
        EXPECT_EQ(edit.nextErrorLine(),
                  "tarn-host: " + audit.toStdString() + ": waiting until another program lets go of its lock on it");
        ::flock(held.get(), LOCK_UN);
        EXPECT_EQ(edit.finish().status, 0);
    }

    // An edit through another hard link parts the names: this one then edits the file that it names, alone.
    const QString linked = madeByHost(compareSamples());
    const QString other = makeWorkingFolder() + "other.tarn6";
    ASSERT_EQ(::link(QFile::encodeName(linked).constData(), QFile::encodeName(other).constData()), 0);
    const std::string before = shownUnit(other);
    HeldWriteBack first(linked);
    RunningHost second(deletion(other));
    EXPECT_EQ(second.nextErrorLine(),
              "tarn-host: " + other.toStdString() +
                  ": waiting until an edit of it under another name, a hard link, has parted that name from it");
    const HostRun firstRun = first.finish();
    const HostRun secondRun = second.finish();
    EXPECT_EQ(firstRun.status, 0) << firstRun;
    EXPECT_EQ(secondRun.status, 0) << secondRun;
    EXPECT_EQ(shownUnit(other), shownUnit(linked)) << "each name holds one deletion of the same rows";
    struct stat one = {};
    struct stat two = {};
    ASSERT_EQ(::stat(QFile::encodeName(linked).constData(), &one), 0);
    ASSERT_EQ(::stat(QFile::encodeName(other).constData(), &two), 0);
    EXPECT_NE(one.st_ino, two.st_ino) << "the names are parted";
    EXPECT_NE(shownUnit(other), before);
}
