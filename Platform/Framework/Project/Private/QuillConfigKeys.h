#pragma once

#include <QString>

/// The framework's own keys in a section of the configuration ini.
namespace QuillConfigKey {
inline const QString ClassificationID = QStringLiteral("ClassificationID");
inline const QString TemplateHash = QStringLiteral("TemplateHash");
inline const QString TemplateHashIdent = QStringLiteral("TemplateHashIdent");
inline const QString FuncDataHash = QStringLiteral("FuncDataHash");
} // namespace QuillConfigKey
