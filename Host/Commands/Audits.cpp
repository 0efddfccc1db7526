/*
 * Runs the three commands that make or renew an audit project, along one path: check the output
 * and the input, read into a `Project`, write it. Only `compare` has a second outcome besides
 * `Done`, the refused pair, which is returned as a status and not thrown.
 */
#include "Commands.h"
#include "Project.h"
#include "ProjectFiles.h"

namespace {

constexpr bool kUpgrade = true;

} // namespace

ExitStatus generate(const Arguments& arguments)
{
    checkAuditOutput(arguments);
    Project project(arguments, checkPlainInput(arguments, arguments.files.first()));
    project.read(kUpgrade);
    project.write();
    return ExitStatus::Done;
}

ExitStatus compare(const Arguments& arguments)
{
    checkAuditOutput(arguments);
    const QuillProjectOverview submitted = checkPlainInput(arguments, arguments.files.at(0));
    const QuillProjectOverview approved = checkPlainInput(arguments, arguments.files.at(1));
    if (submitted.isStandAlone != approved.isStandAlone)
        throw NimbException(QStringLiteral("a construction project cannot be compared with a stand-alone unit"));
    if (submitted.module != approved.module)
        throw NimbException(QStringLiteral("the projects are of different modules"));

    // The approved overview can stand for both sides here, as the checks above have made sure that
    // kind and module agree.
    Project project(arguments, approved);
    // A refused pair returns before `write` is reached.
    if (!project.readPair()) {
        printMessage(arguments.files.join(", ") + ": the pair is refused");
        return ExitStatus::PairRefused;
    }
    project.write();
    return ExitStatus::Done;
}

ExitStatus upgrade(const Arguments& arguments)
{
    checkAuditOutput(arguments);
    Project project(arguments, checkAuditInputOfModule(arguments));
    project.read(kUpgrade);
    // Before the writing, which must be the last thing that can fail.
    // On a terminal each warning has a line of its own.
    for (const TarnUpgradeWarning& warning : project.upgradeWarnings())
        printMessage("warning: " + warning.formatted());
    project.write();
    return ExitStatus::Done;
}
