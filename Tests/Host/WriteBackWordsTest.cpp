// What a command that writes a file says when another has it, or when its file goes while it is edited.

#include "NimbFileUtils.h"
#include "TestHost.h"
#include "TestPackages.h"

#include <QDir>
#include <QProcess>
#include <QThread>

#include <chrono>
#include <optional>

#include <unistd.h>

namespace {

// Five minutes, applied to each wait by itself and not to a whole test.
constexpr int kPatienceMs = 300'000;

QStringList compareSamples()
{
    return {"compare", packed(sample("submitted"), "a.quill6"), packed(sample("approved"), "b.quill6")};
}

/// A host that writes a file, held in the first sync of its new file, while it holds the file's lock, until finish().
class HeldInItsSync
{
public:
    explicit HeldInItsSync(const QStringList& arguments)
    {
        // The folder has to exist before the host starts, because its presence is what holds the
        // sync.
        forceDirectories(m_hold);
        m_host.setReadChannel(QProcess::StandardError);
        startHost(m_host, arguments, m_temporary,
                  {{"LD_PRELOAD", TARN_FAULT_INJECTOR},
                   {"ASAN_OPTIONS", "verify_asan_link_order=0"},
                   {"TARN_SYNC_HOLD", m_hold},
                   {"TARN_SYNC_MARK", m_syncing}});
        const auto start = std::chrono::steady_clock::now();
        while (!directoryExists(m_syncing) && m_host.state() != QProcess::NotRunning &&
               std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kPatienceMs))
            QThread::msleep(1);
        EXPECT_TRUE(directoryExists(m_syncing)) << "the host did not come to its sync";
    }
    // Releases the host when a test leaves early, as a failed ASSERT does. After an explicit
    // finish() this second call finds the folder gone and the process ended, and does not wait.
    ~HeldInItsSync() { finish(); }
    Q_DISABLE_COPY_MOVE(HeldInItsSync)

    HostRun finish()
    {
        ::rmdir(QFile::encodeName(m_hold).constData());
        // The state is asked first because waitForFinished() returns false for a process that has
        // already ended.
        const bool ended = (m_host.state() == QProcess::NotRunning || m_host.waitForFinished(kPatienceMs)) &&
                           m_host.exitStatus() == QProcess::NormalExit;
        return {ended ? m_host.exitCode() : -1, m_host.readAllStandardOutput().toStdString(),
                m_host.readAllStandardError().toStdString()};
    }

private:
    // The process is declared last and so destroyed first, while the paths it was given still
    // exist as members.
    const QString m_temporary = makeWorkingFolder();
    const QString m_hold = makeWorkingFolder() + "hold";
    const QString m_syncing = makeWorkingFolder() + "syncing";
    QProcess m_host;
};

} // namespace

TEST(WriteBackWords, AReplaceThatWaitsForAnotherReplaceSaysSo)
{
    const QString audit = madeByHost(compareSamples());
    // The constructor returns only after the wait for the sync, so the second command starts while
    // this one holds the lock.
    HeldInItsSync first(compareSamples() + QStringList{"-o", audit});
    QProcess second;
    // canReadLine(), waitForReadyRead() and readLine() work on the current channel, and the
    // message comes on standard error.
    second.setReadChannel(QProcess::StandardError);
    startHost(second, compareSamples() + QStringList{"-o", audit}, makeWorkingFolder());
    // Runs until a whole line is there, or until nothing more comes in time or the process ends.
    while (!second.canReadLine() && second.waitForReadyRead(kPatienceMs)) {
    }
    EXPECT_EQ(second.readLine().trimmed().toStdString(),
              "tarn-host: " + audit.toStdString() + ": waiting until another command that replaces it ends");
    // The message is read before this call, which releases the first host; the second can replace
    // the file only afterwards.
    EXPECT_EQ(first.finish().status, 0);
    EXPECT_TRUE(second.waitForFinished(kPatienceMs));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
}

TEST(WriteBackWords, AWriteBackWhoseFileIsRemovedMeanwhileFailsAndMakesNoFile)
{
    const QString audit = madeByHost(compareSamples());
    // The output is the input file itself, so this is a write-back. The host is stopped after
    // reading the audit and before its new file takes the name.
    HeldInItsSync edit({"delete", audit, "--unit", "2", "--table", "FBFXBQItem", "--id", "2", "-o", audit});
    ASSERT_TRUE(QFile::remove(audit));
    const HostRun run = edit.finish();
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_EQ(run.err, "tarn-host: " + audit.toStdString() +
                           ": has been moved or removed since it was read, and the edit is not written\n");
    EXPECT_FALSE(QFile::exists(audit));
    // Hidden files are listed too, so a new file left half-way under a hidden name would be
    // noticed.
    EXPECT_EQ(QDir(QFileInfo(audit).path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}
