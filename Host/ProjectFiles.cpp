#include "ProjectFiles.h"

#include "NimbFileUtils.h"

#include <QFile>

#include <sys/stat.h>

#include <optional>

namespace {

[[noreturn]] void refuse(const QString& file, const QString& reason)
{
    throw NimbException(file + ": " + reason);
}

QString describe(bool isAudit)
{
    return isAudit ? QStringLiteral("an audit project") : QStringLiteral("a plain project");
}

QuillProjectOverview checkInput(const QString& file, bool wantAudit, const QString& password)
{
    const std::optional<QuillFileKind> kind = QuillFileExtUtils::kindOf(file);
    if (!kind)
        refuse(file, "the extension is not that of a project file");
    if (kind->isAudit != wantAudit)
        refuse(file, "is " + describe(kind->isAudit) + ", and this command needs " + describe(wantAudit));

    QuillProjectOverview overview = QuillProjectOverview::readFromPackage(file, password);
    if (overview.isAudit != kind->isAudit || (!kind->isAudit && overview.module != kind->module))
        refuse(file, "does not hold the kind of project that its extension says");
    return overview;
}

[[noreturn]] void refuseModule(const QString& file, QuillModule owner, QuillModule chosen)
{
    refuse(file, QStringLiteral("belongs to the module %1, not to %2 (see --module)")
                     .arg(moduleCode(owner), moduleCode(chosen)));
}

/// The output is the very file that the command reads: no other name for it, which would be refused as one.
[[noreturn]] void refuseWriteBack(const QString& output, const QString& input)
{
    const QString commands = writeBackCommands().join(QStringLiteral(" and "));
    refuse(output, (output == input ? QStringLiteral("is the input") : "is the input " + input) + ", and only " +
                       commands + " write back to the file that they read");
}

bool isBudgetUnit(const QuillProjectOverview& overview)
{
    return overview.isStandAlone && overview.module == QuillModule::Budget;
}

/// After links; nothing when the file cannot be looked at, which its reading will then say.
std::optional<struct stat> statusOf(const QString& file)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(file).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

} // namespace

bool writesBack(const Arguments& arguments)
{
    return arguments.command->writesBack && !arguments.output.isEmpty() &&
           isSameName(arguments.output, arguments.files.first());
}

void checkCommandFiles(const Arguments& arguments)
{
    const QStringList inputs = arguments.files + QStringList{arguments.optionsFile};
    for (qsizetype index = 0; index < inputs.size(); ++index) {
        const QString& input = inputs.at(index);
        const std::optional<struct stat> status = input.isEmpty() ? std::nullopt : statusOf(input);
        if (!status)
            continue;
        // A pipe or a device could be read for ever, and a folder is nothing that the command can take. Told now,
        // without opening it; the reading opens without waiting and judges what it has opened, so that one put in the
        // file's place after this look is refused as well.
        if (!S_ISREG(status->st_mode))
            refuse(input, QStringLiteral("is not a regular file"));
        // Told now rather than after minutes of work; the write itself checks again when it replaces the output.
        if (arguments.output.isEmpty())
            continue;
        const bool mayWriteBack = index == 0 && arguments.command->writesBack;
        if (!mayWriteBack && isSameName(arguments.output, input))
            refuseWriteBack(arguments.output, input);
        checkOutputSparesInput(arguments.output, input,
                               mayWriteBack ? NimbOutputUse::WriteBack : NimbOutputUse::NewFile);
    }
}

QuillProjectOverview checkPlainInput(const Arguments& arguments, const QString& file)
{
    QuillProjectOverview overview = checkInput(file, false, arguments.password);
    // The unit readers of all modules take budget units.
    if (overview.module != arguments.moduleOrDefault() && !isBudgetUnit(overview))
        refuseModule(file, overview.module, arguments.moduleOrDefault());
    return overview;
}

QuillProjectOverview checkAuditInput(const Arguments& arguments)
{
    return checkInput(arguments.files.first(), true, arguments.password);
}

QuillProjectOverview checkAuditInputOfModule(const Arguments& arguments)
{
    QuillProjectOverview overview = checkAuditInput(arguments);
    const QuillModule chosen = arguments.moduleOrDefault();
    // What the estimate module makes of a stand-alone unit is a budget audit.
    if (overview.module != chosen && !(chosen == QuillModule::Estimate && isBudgetUnit(overview)))
        refuseModule(arguments.files.first(), overview.module, chosen);
    return overview;
}

void checkAuditOutput(const Arguments& arguments)
{
    // An edit written back leaves the file of generation 5 that it read under its name; a new file is of today's.
    const bool keepsGeneration = writesBack(arguments) && QuillFileExtUtils::isTarn5File(arguments.output);
    if (writesBack(arguments) && QuillFileExtUtils::isTarn4File(arguments.output))
        refuse(arguments.output, "is a .tarn4, which is never written back: its edit needs the extension .tarn6");
    if (!keepsGeneration && !QuillFileExtUtils::isTarn6File(arguments.output))
        refuse(arguments.output, "a new audit project needs the extension .tarn6");
}

void checkPackOutput(const Arguments& arguments)
{
    const std::optional<QuillFileKind> kind = QuillFileExtUtils::kindOf(arguments.output);
    if (kind && !kind->isAudit && arguments.module && *arguments.module != kind->module)
        refuseModule(arguments.output, kind->module, *arguments.module);
}
