#include "QuillSysUtils.h"

#include <QFile>
#include <QThread>

#include <sched.h>
#include <unistd.h>

namespace {

/// Unlike the count of free pages, this includes the caches that the kernel would give up. 0 when it is not reported.
qint64 reportedAvailableMemory()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("MemAvailable:"))
            return line.simplified().split(' ').value(1).toLongLong() * 1024;
    }
    return 0;
}

} // namespace

int QuillSysUtils::getCPUCount()
{
    cpu_set_t cores;
    return sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : QThread::idealThreadCount();
}

void QuillSysUtils::queryPhysicalMemory(qint64& total, qint64& available)
{
    const qint64 pageSize = sysconf(_SC_PAGESIZE);
    total = sysconf(_SC_PHYS_PAGES) * pageSize;
    available = reportedAvailableMemory();
    if (available == 0)
        available = sysconf(_SC_AVPHYS_PAGES) * pageSize;
}
