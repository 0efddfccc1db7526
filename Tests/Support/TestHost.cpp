#include "TestHost.h"

#include "NimbFileUtils.h"

#include <QDir>
#include <QProcess>

#include <sys/wait.h>

#include <optional>

namespace {

constexpr int kPatienceMs = 300'000;

/// Sets the limits in the child, between its fork and its exec.
class LimitedProcess : public QProcess
{
public:
    explicit LimitedProcess(rlimit openFiles) : m_openFiles(openFiles) {}

protected:
    void setupChildProcess() override
    {
        if (m_openFiles.rlim_max != RLIM_INFINITY)
            ::setrlimit(RLIMIT_NOFILE, &m_openFiles);
    }

private:
    rlimit m_openFiles;
};

} // namespace

void startHost(QProcess& host, const QStringList& arguments, const QString& temporary,
               const QMap<QString, QString>& environment)
{
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.remove("TARN_PASSWORD");
    variables.insert("TMPDIR", temporary);
    for (auto entry = environment.begin(); entry != environment.end(); ++entry)
        variables.insert(entry.key(), entry.value());
    host.setProcessEnvironment(variables);
    host.setStandardInputFile(QProcess::nullDevice());
    host.start(normalizedPath(TestContext::testInstallPath() + "/../../bin/tarn-host"), arguments);
}

namespace {

/// The status of a host that has ended normally, or none. QProcess learns of a child's end from a signal, which the
/// thread sanitizer may hold back for good when the child ends as soon as it has started; so the system is asked as
/// well, without reaping the child, which stays QProcess's to reap.
std::optional<int> normalEnd(QProcess& host)
{
    constexpr int kSliceMs = 1000;
    for (int waited = 0; waited < kPatienceMs; waited += kSliceMs) {
        if (host.waitForFinished(kSliceMs))
            return host.exitStatus() == QProcess::NormalExit ? std::optional(host.exitCode()) : std::nullopt;
        if (host.state() == QProcess::NotRunning)
            return std::nullopt; // it never started
        siginfo_t ended = {};
        if (::waitid(P_PID, static_cast<id_t>(host.processId()), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid != 0) {
            while (host.waitForReadyRead(kSliceMs)) {
            }
            return ended.si_code == CLD_EXITED ? std::optional(ended.si_status) : std::nullopt;
        }
    }
    return std::nullopt;
}

HostRun runIn(QProcess& host, const QStringList& arguments, const QMap<QString, QString>& environment)
{
    const QString temporary = makeWorkingFolder();
    host.setWorkingDirectory(temporary);
    startHost(host, arguments, temporary, environment);
    const std::optional<int> status = normalEnd(host);
    const bool ended = status.has_value();

    HostRun run{status.value_or(-1), host.readAllStandardOutput().toStdString(),
                host.readAllStandardError().toStdString()};
    EXPECT_TRUE(ended) << run;
    EXPECT_TRUE(QDir(temporary).isEmpty()) << "the host left files behind";
    return run;
}

} // namespace

std::ostream& operator<<(std::ostream& stream, const HostRun& run)
{
    return stream << "status " << run.status << "\nout: " << run.out << "\nerr: " << run.err;
}

HostRun runHost(const QStringList& arguments, const QMap<QString, QString>& environment)
{
    QProcess host;
    return runIn(host, arguments, environment);
}

HostRun runHostWithFileLimits(const QStringList& arguments, rlim_t soft, rlim_t hard,
                              const QMap<QString, QString>& environment)
{
    LimitedProcess host({soft, hard});
    return runIn(host, arguments, environment);
}

HostRun runHostWithOutputTo(const QStringList& arguments, const QString& file)
{
    QProcess host;
    host.setStandardOutputFile(file);
    return runIn(host, arguments, {});
}

QString madeByHost(const QStringList& arguments, const QString& fileName)
{
    QString file = makeWorkingFolder() + fileName;
    const HostRun run = runHost(arguments + QStringList{"-o", file});
    EXPECT_EQ(run.status, 0) << run;
    return file;
}
