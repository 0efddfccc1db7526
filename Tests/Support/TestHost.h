#pragma once

// Runs the built tarn-host. A test program that does so names `tarn-host` among its dependencies.

#include "TestProjects.h"

#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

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

/// As startHost(), with the host `program`.
void startHostProgram(QProcess& host, const QString& program, const QStringList& arguments, const QString& temporary,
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

/// The host as the user and group that own nothing run it, in `folder`, which it opens to all, with a TMPDIR of its own
/// there. The build may lie in a folder that only its owner may enter (a home of mode 0700), so the host, its libraries
/// and its templates are copied into a folder of mode 0755 below TMPDIR, whence it runs; so are the suppressions that
/// a sanitizer's options name.
class NobodysHost
{
public:
    explicit NobodysHost(const QString& folder);
    Q_DISABLE_COPY_MOVE(NobodysHost)

    /// Why it cannot run here, for the test to skip with; empty where it can.
    QString cannotRun() const;
    HostRun run(const QStringList& arguments) const;

private:
    QString m_folder;
    QTemporaryDir m_copy;
    QMap<QString, QString> m_environment;
};
