#pragma once

#include <QString>

/// The debug log: Qt's logging category "tarn", silent unless QT_LOGGING_RULES turns "tarn.debug" on.
/// Safe from any thread.
class QuillDebugLogUtils
{
public:
    static QuillDebugLogUtils* getInstance();

    void log(const QString& message, const char* function, const char* file = __builtin_FILE(),
             int line = __builtin_LINE()) const;
};
