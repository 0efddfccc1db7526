#pragma once

#include "IQuillContextService.h"

#include <QJsonObject>

/// Projects as JSON text, in place of the suite's editors. Bad input throws a QuillException that says where it is.
class QuillDescription
{
public:
    /// Puts a model's description (databases, tables, rows) into a model made from a template. `where` names the
    /// model in messages.
    static void fillModel(const VelaModel& model, const QJsonObject& description, const QString& where = {});
    static QJsonObject describeModel(const VelaModel& model);

    /// Writes a project file of the kind that its extension says; `module` is that of an audit project.
    static void pack(const QJsonObject& description, const QString& file, QuillModule module,
                     IQuillContextService* context, const QString& password = {});
    static QJsonObject dump(const QString& file, const QString& password = {});

    /// Reads a description file; a larger one is refused unread.
    static constexpr qint64 kLargestDescription = qint64{1} << 30;
    static QJsonObject read(const QString& path);
};
