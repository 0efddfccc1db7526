#include "TestHost.h"

#include "NimbFileUtils.h"
#include "TestAttributes.h"
#include "TestWaits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

constexpr int kPatienceMs = static_cast<int>(kHostPatience.count());

/// The folder that holds the built host's bin, lib and share.
QString builtInstallation()
{
    return normalizedPath(TestContext::testInstallPath() + "/../..");
}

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
    startHostProgram(host, builtInstallation() + "/bin/tarn-host", arguments, temporary, environment);
}

void startHostProgram(QProcess& host, const QString& program, const QStringList& arguments, const QString& temporary,
                      const QMap<QString, QString>& environment)
{
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.remove("TARN_PASSWORD");
    variables.insert("TMPDIR", temporary);
    for (auto entry = environment.begin(); entry != environment.end(); ++entry)
        variables.insert(entry.key(), entry.value());
    host.setProcessEnvironment(variables);
    host.setStandardInputFile(QProcess::nullDevice());
    host.start(program, arguments);
}

namespace {

/// The status of a host that has ended normally, or none. QProcess learns of a child's end from a signal, which the
/// thread sanitizer may hold back for good when the child ends as soon as it has started; so the system is asked as
/// well, without reaping the child, which stays QProcess's to reap.
std::optional<int> normalEnd(QProcess& host)
{
    constexpr int kSliceMs = 20; // so that the end is seen within moments, as a test of its timing needs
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

namespace {

/// The host, run as the user and group that own nothing.
class NobodysProcess : public QProcess
{
protected:
    void setupChildProcess() override
    {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)
            ::_exit(EXIT_FAILURE);
    }
};

} // namespace

NobodysHost::NobodysHost(const QString& folder) : m_folder(folder)
{
    const QString built = builtInstallation();
    for (const char* part : {"bin", "lib", "share"}) {
        const int copied = QProcess::execute("cp", {"-R", "--preserve=mode", built + u'/' + part, m_copy.path()});
        EXPECT_EQ(copied, 0) << "cannot copy the host's " << part;
    }
    forceDirectories(m_folder + "/tmp");
    for (const auto& [path, mode] : {std::pair{m_copy.path(), 0755}, {m_folder, 0777}, {m_folder + "/tmp", 0777}})
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << std::strerror(errno);
    m_environment.insert("LD_LIBRARY_PATH", m_copy.path() + "/lib"); // the copy's own, as the host names the build's
    // A sanitizer that cannot read its suppressions ends the program before it starts.
    static const QRegularExpression suppressions(QStringLiteral("suppressions=([^ :]+)"));
    int copies = 0;
    for (const char* variable : {"ASAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        QString options = qEnvironmentVariable(variable);
        for (QRegularExpressionMatchIterator found = suppressions.globalMatch(options); found.hasNext();) {
            const QRegularExpressionMatch named = found.next();
            const QString copy = m_copy.path() + QStringLiteral("/suppressions-%1").arg(++copies);
            EXPECT_TRUE(QFile::copy(named.captured(1), copy)) << "cannot copy " << named.captured(1).toStdString();
            EXPECT_EQ(::chmod(QFile::encodeName(copy).constData(), 0644), 0) << std::strerror(errno);
            options.replace(named.captured(0), "suppressions=" + copy);
        }
        if (copies > 0)
            m_environment.insert(variable, options);
    }
}

QString NobodysHost::cannotRun() const
{
    if (::geteuid() != 0)
        return QStringLiteral("only root may run a program as another user");
    // Asked of the system by a child that has become nobody, as the host will; between its fork and its end it makes
    // only calls that are safe in the child of a process with threads.
    const QByteArray program = QFile::encodeName(m_copy.path() + "/bin/tarn-host");
    const QByteArray templates = QFile::encodeName(m_copy.path() + "/share/tarn");
    const QByteArray folder = QFile::encodeName(m_folder + "/tmp");
    const pid_t child = ::fork();
    if (child < 0)
        return QStringLiteral("cannot start a process: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)
            ::_exit(1);
        const bool reaches = ::access(program.constData(), X_OK) == 0 &&
                             ::access(templates.constData(), R_OK | X_OK) == 0 &&
                             ::access(folder.constData(), W_OK | X_OK) == 0;
        ::_exit(reaches ? 0 : 2);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return {};
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
        return QStringLiteral("nobody (%1) cannot reach the folders below TMPDIR (%2) where the host and its files lie")
            .arg(kNobody)
            .arg(QDir::tempPath());
    return QStringLiteral("cannot become nobody (%1)").arg(kNobody);
}

HostRun NobodysHost::run(const QStringList& arguments) const
{
    NobodysProcess host;
    host.setWorkingDirectory(m_folder);
    startHostProgram(host, m_copy.path() + "/bin/tarn-host", arguments, m_folder + "/tmp", m_environment);
    const std::optional<int> status = normalEnd(host);
    HostRun run{status.value_or(-1), host.readAllStandardOutput().toStdString(),
                host.readAllStandardError().toStdString()};
    EXPECT_TRUE(status.has_value()) << run;
    return run;
}
