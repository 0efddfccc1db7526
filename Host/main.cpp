// tarn-host stands where the suite's application would: it loads the audit layer and drives it through its interfaces.

#include "CommandLine.h"
#include "Console.h"
#include "NimbFileUtils.h"
#include "NimbLocale.h"
#include "ProjectFiles.h"
#include "QuillException.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <malloc.h>

#include <csignal>

namespace {

/// Says which of the user's files a failure is about. The working folders mean nothing to the user, and are left out.
QString failureLine(QString text, const Arguments& arguments)
{
    if (text.startsWith(QLatin1String("TMPDIR ")))
        return text;
    const QRegularExpression workingFolder(QRegularExpression::escape(QDir::tempPath()) + R"(/tarn-\w{6}/\d+/)");
    // A full disk or a size limit met in the working folder is a failure to write the output, for the system's reason.
    static const QRegularExpression failedWrite(
        R"(: cannot (?:write|create the folder|create the working folder): ([^\n]*)$)");
    if (const QRegularExpressionMatch write = failedWrite.match(text);
        write.hasMatch() && text.left(write.capturedStart()).contains(QDir::tempPath() + u'/')) {
        const QString cause = write.captured(1);
        return arguments.output.isEmpty() ? QStringLiteral("the working folder: cannot write: ") + cause
                                          : arguments.output + QStringLiteral(": cannot write: ") + cause;
    }
    text.remove(workingFolder);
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
        if (arguments.command) {
            checkCommandFiles(arguments);
            return arguments.command->run(arguments);
        }
        printResult(helpText().toUtf8());
        return ExitStatus::Done;
    } catch (const UsageError& error) {
        printMessage(error.message() + " (see --help)");
        return ExitStatus::WrongUsage;
    } catch (...) {
        printMessage(failureLine(currentFailureText(), arguments));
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
