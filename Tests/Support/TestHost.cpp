#include "TestHost.h"

#include "NimbFileUtils.h"

#include <QDir>
#include <QProcess>

namespace {
constexpr int kPatienceMs = 300'000;
}

std::ostream& operator<<(std::ostream& stream, const HostRun& run)
{
    return stream << "status " << run.status << "\nout: " << run.out << "\nerr: " << run.err;
}

HostRun runHost(const QStringList& arguments, const QMap<QString, QString>& environment)
{
    const QString temporary = makeWorkingFolder();
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.remove("TARN_PASSWORD");
    variables.insert("TMPDIR", temporary);
    for (auto entry = environment.begin(); entry != environment.end(); ++entry)
        variables.insert(entry.key(), entry.value());

    QProcess host;
    host.setProcessEnvironment(variables);
    host.setWorkingDirectory(temporary);
    host.setStandardInputFile(QProcess::nullDevice());
    host.start(normalizedPath(TestContext::testInstallPath() + "/../../bin/tarn-host"), arguments);
    const bool ended = host.waitForFinished(kPatienceMs) && host.exitStatus() == QProcess::NormalExit;

    const HostRun run{ended ? host.exitCode() : -1, host.readAllStandardOutput().toStdString(),
                      host.readAllStandardError().toStdString()};
    EXPECT_TRUE(ended) << run;
    EXPECT_TRUE(QDir(temporary).isEmpty()) << "the host left files behind";
    return run;
}

QString madeByHost(const QStringList& arguments, const QString& fileName)
{
    QString file = makeWorkingFolder() + fileName;
    const HostRun run = runHost(arguments + QStringList{"-o", file});
    EXPECT_EQ(run.status, 0) << run;
    return file;
}
