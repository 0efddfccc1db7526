#include "AuditLayer.h"
#include "Commands.h"
#include "QuillDescription.h"

#include <QJsonDocument>

ExitStatus pack(const Arguments& arguments)
{
    QuillContextService context(installationPath());
    QuillDescription::pack(QuillDescription::read(arguments.files.first()), arguments.output,
                           arguments.moduleOrDefault(), &context, arguments.password);
    return ExitStatus::Done;
}

ExitStatus dump(const Arguments& arguments)
{
    printResult(QJsonDocument(QuillDescription::dump(arguments.files.first(), arguments.password)).toJson());
    return ExitStatus::Done;
}
