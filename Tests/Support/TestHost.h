#pragma once

// Runs the built tarn-host. A test program that does so names `tarn-host` among its dependencies.

#include "TestProjects.h"

#include <QMap>
#include <QProcess>

#include <sys/resource.h>

struct HostRun
{
    int status = -1; ///< -1 after a crash or a hang, which also fail the test
    std::string out;
    std::string err;
};

std::ostream& operator<<(std::ostream& stream, const HostRun& run);

/// Starts the built host in `host` with `arguments`, its TMPDIR `temporary`, standard input empty, without a password,
/// and the further `environment`.
void startHost(QProcess& host, const QStringList& arguments, const QString& temporary,
               const QMap<QString, QString>& environment = {});

/// Without a terminal and without a password. Leaving a temporary file behind fails the test.
HostRun runHost(const QStringList& arguments, const QMap<QString, QString>& environment = {});

/// As runHost(), with the limits on open files lowered to `soft` and `hard` before the host starts.
HostRun runHostWithFileLimits(const QStringList& arguments, rlim_t soft, rlim_t hard,
                              const QMap<QString, QString>& environment = {});

/// As runHost(), with standard output sent to `file`; HostRun::out is then empty.
HostRun runHostWithOutputTo(const QStringList& arguments, const QString& file);

/// Runs a command that writes a project: `arguments` and "-o" with a new file of that name, which it returns.
/// A status other than 0 fails the test.
QString madeByHost(const QStringList& arguments, const QString& fileName = QStringLiteral("audit.tarn6"));
