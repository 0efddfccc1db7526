/*
 * Sends debug messages to one Qt logging category, each led by its source position.
 */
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

void QuillDebugLogUtils::log(const QString& message, const char* function, const char* file, int line) const
{
    // qCDebug tests the category first, so a silent log never works out the file name.
    qCDebug(tarnLog).noquote().nospace() << extractFileName(QString::fromUtf8(file)) << ':' << line << ' ' << function
                                         << ": " << message;
}
