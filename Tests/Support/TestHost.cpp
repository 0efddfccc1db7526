#include "TestHost.h"

#include "NimbFileUtils.h"

#include <QDir>
#include <QProcess>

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

HostRun runIn(QProcess& host, const QStringList& arguments, const QMap<QString, QString>& environment)
{
    const QString temporary = makeWorkingFolder();
    host.setWorkingDirectory(temporary);
    startHost(host, arguments, temporary, environment);
    const bool ended = host.waitForFinished(kPatienceMs) && host.exitStatus() == QProcess::NormalExit;

    HostRun run{ended ? host.exitCode() : -1, host.readAllStandardOutput().toStdString(),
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
