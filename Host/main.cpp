// tarn-host stands where the suite's application would: it loads the audit layer and drives it through its interfaces.

#include "CommandLine.h"
#include "Console.h"
#include "NimbFileUtils.h"
#include "NimbLocale.h"
#include "QuillException.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <malloc.h>

#include <csignal>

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

ExitStatus run(const QStringList& words)
{
    Arguments arguments;
    try {
        arguments = parseCommandLine(words);
        if (arguments.command)
            return arguments.command->run(arguments);
        printResult(helpText().toUtf8());
        return ExitStatus::Done;
    } catch (const UsageError& error) {
        printMessage(error.message() + " (see --help)");
        return ExitStatus::WrongUsage;
    } catch (...) {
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

} // namespace

int main(int argc, char** argv)
{
    // Before any thread starts: a thread of its own then takes the signals that end the process.
    removeWorkingFoldersOnSignals();
    // A closed pipe or a file-size limit is then a failure to write, and the working folders still go at the end.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    growHeapsInLargeSteps();
    useUtf8FileNames();
    const QCoreApplication application(argc, argv);
    return static_cast<int>(run(QCoreApplication::arguments()));
}
