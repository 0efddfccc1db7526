#include "ProjectFiles.h"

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

bool isBudgetUnit(const QuillProjectOverview& overview)
{
    return overview.isStandAlone && overview.module == QuillModule::Budget;
}

} // namespace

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
    const bool keepsGeneration =
        QuillFileExtUtils::isTarn5File(arguments.files.first()) && QuillFileExtUtils::isTarn5File(arguments.output);
    if (!keepsGeneration && !QuillFileExtUtils::isTarn6File(arguments.output))
        refuse(arguments.output, "a new audit project needs the extension .tarn6");
}
