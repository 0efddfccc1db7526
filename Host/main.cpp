// tarn-host stands where the suite's application would: it loads the audit layer and drives it through its interfaces.

#include "CommandLine.h"
#include "Console.h"
#include "NimbDescriptor.h"
#include "NimbFileUtils.h"
#include "NimbLocale.h"
#include "ProjectFiles.h"
#include "QuillException.h"
#include "QuillSysUtils.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <dirent.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <optional>

namespace {

/// Where the working folders lie; nothing when TMPDIR cannot hold them, and so holds none.
QString workingFoldersPlace()
{
    try {
        return temporaryFolder();
    } catch (const NimbException&) {
        return {};
    }
}

/// Says which of the user's files a failure is about. To be called inside a catch block. The working folders mean
/// nothing to the user: a failure to write in one is told as one of TMPDIR, which holds them, and other paths in them
/// are left out.
QString failureLine(const Arguments& arguments)
{
    QString text = currentFailureText();
    try {
        throw;
    } catch (const NimbException& failure) {
        const NimbFileRole role = failure.role();
        if (role == NimbFileRole::WorkingFolder && failure.fault().writing)
            return QStringLiteral("TMPDIR %1: cannot write: %2").arg(workingFoldersPlace(), failure.cause());
        if (role == NimbFileRole::Output || role == NimbFileRole::TemporaryFolder)
            return text;
    } catch (...) { // named below by the command's files
    }
    if (const QString place = workingFoldersPlace(); !place.isEmpty())
        text.remove(QRegularExpression(QRegularExpression::escape(place) + R"(/tarn-\w{6}/\d+/)"));
    for (const QString& file : arguments.files + QStringList{arguments.output, arguments.optionsFile}) {
        if (!file.isEmpty() && text.startsWith(file + u':'))
            return text;
    }
    return arguments.files.isEmpty() ? text : arguments.files.join(", ") + ": " + text;
}

/// What a write-back or a replace is waiting for.
QString waitText(NimbLockHolder holder)
{
    switch (holder) {
    case NimbLockHolder::Edit:
        return QStringLiteral("waiting until another edit of it ends");
    case NimbLockHolder::Replace:
        return QStringLiteral("waiting until another command that replaces it ends");
    case NimbLockHolder::EditOfOtherName:
        return QStringLiteral(
            "waiting until an edit of it under another name, a hard link, has parted that name from it");
    case NimbLockHolder::AnotherProgram:
        break;
    }
    return QStringLiteral("waiting until another program lets go of its lock on it");
}

ExitStatus run(const QStringList& words)
{
    Arguments arguments;
    try {
        arguments = parseCommandLine(words);
        if (arguments.command) {
            checkCommandFiles(arguments);
            setReplaceWaitNotice(
                [](const QString& path, NimbLockHolder holder) { printMessage(path + ": " + waitText(holder)); });
            // Held from before the project is read to after it is replaced, so that a second edit of it waits for this
            // one and then reads what it wrote.
            std::optional<NimbWriteBack> writeBack;
            if (writesBack(arguments)) {
                const QString& file = arguments.files.first();
                writeBack.emplace(file,
                                  [&file](NimbLockHolder holder) { printMessage(file + ": " + waitText(holder)); });
            }
            return arguments.command->run(arguments);
        }
        printResult(helpText().toUtf8());
        return ExitStatus::Done;
    } catch (const UsageError& error) {
        printMessage(error.message() + " (see --help)");
        return ExitStatus::WrongUsage;
    } catch (...) {
        // The signal's thread is taking the working folders away, and ends the process.
        if (!isEndingOnSignal())
            printMessage(failureLine(arguments));
        return ExitStatus::Failed;
    }
}

/// A model is a million small blocks. Left to itself, the allocator grows a worker's heap a page at a time, each with a
/// system call that holds up all other workers, and gives it back after every unit.
void growHeapsInLargeSteps()
{
    constexpr int kWholeHeap = 64 << 20; // address space only, until it is used
    mallopt(M_TOP_PAD, kWholeHeap);
    mallopt(M_TRIM_THRESHOLD, 2 * kWholeHeap);
    mallopt(M_MMAP_THRESHOLD, kWholeHeap / 16);
}

/// The descriptors open now: those that the program was given, and the standard ones.
rlim_t openDescriptors()
{
    rlim_t count = 0;
    const NimbFolderListing folder(::opendir("/proc/self/fd"));
    if (!folder.isOpen())
        return STDERR_FILENO + 1;
    while (const dirent* entry = ::readdir(folder.get()))
        count += entry->d_name[0] != '.' ? 1 : 0;
    return count - 1; // the folder's own
}

/// Every thread of an event loop needs descriptors of its own, and one that cannot have them ends the process on the
/// spot, leaving the working folders. So the program takes all the descriptors that it may, as servers do, and does not
/// start without enough for its workers, one on each core, each with a few files open.
bool hasEnoughDescriptors()
{
    rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return true;
    if (limit.rlim_cur != limit.rlim_max) {
        const rlimit raised = {limit.rlim_max, limit.rlim_max};
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    constexpr rlim_t kFixed = 32;
    constexpr rlim_t kEachCore = 4;
    const rlim_t needed = openDescriptors() + kFixed + kEachCore * static_cast<rlim_t>(QuillSysUtils::getCPUCount());
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= needed)
        return true;
    printMessage(QStringLiteral("too few file descriptors: %1 may be open, and a run on this machine needs %2 (see "
                                "ulimit -n)")
                     .arg(limit.rlim_cur)
                     .arg(needed));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything is made on the disk, and before any thread starts.
    if (!hasEnoughDescriptors())
        return static_cast<int>(ExitStatus::Failed);
    // Before any thread starts: a thread of its own then takes the signals that end the process.
    removeWorkingFoldersOnSignals(
        [](const QString& output) { printMessage(output + QStringLiteral(": was written before the signal came")); });
    // A closed pipe or a file-size limit is then a failure to write, and the working folders still go at the end.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    growHeapsInLargeSteps();
    useUtf8FileNames();
    const QCoreApplication application(argc, argv);
    return static_cast<int>(run(QCoreApplication::arguments()));
}
