#include "QuillDebugLogUtils.h"

#include "NimbFileUtils.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(tarnLog, "tarn", QtWarningMsg)
}

QuillDebugLogUtils* QuillDebugLogUtils::getInstance()
{
    static QuillDebugLogUtils instance;
    return &instance;
}

void QuillDebugLogUtils::log(const QString& message, const char* function, const std::source_location& where) const
{
    qCDebug(tarnLog).noquote().nospace() << extractFileName(QString::fromUtf8(where.file_name())) << ':' << where.line()
                                         << ' ' << function << ": " << message;
}
