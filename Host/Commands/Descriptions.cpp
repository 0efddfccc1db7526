#include "AuditLayer.h"
#include "Commands.h"
#include "Console.h"
#include "ProjectFiles.h"
#include "QuillDescription.h"

#include <QJsonDocument>

ExitStatus pack(const Arguments& arguments)
{
    checkPackOutput(arguments);
    QuillContextService context(installationPath());
    QuillDescription::pack(QuillDescription::read(arguments.files.first()), arguments.output,
                           arguments.moduleOrDefault(), &context, arguments.password);
    return ExitStatus::Done;
}

namespace {

/// JSON escapes the control characters below a space inside its texts, but not the others, nor those that reorder a
/// line. Outside its texts none of them can stand, so escaping them everywhere changes nothing that a reader sees.
QByteArray escapedControls(const QByteArray& json)
{
    const QString text = QString::fromUtf8(json);
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar character : text) {
        if (isControl(character) && character >= u' ')
            escaped += QStringLiteral("\\u%1").arg(character.unicode(), 4, 16, QChar(u'0'));
        else
            escaped += character;
    }
    return escaped.toUtf8();
}

} // namespace

ExitStatus dump(const Arguments& arguments)
{
    const QJsonDocument description(QuillDescription::dump(arguments.files.first(), arguments.password));
    printResult(escapedControls(description.toJson()));
    return ExitStatus::Done;
}
