#pragma once

#include <QString>

#include <source_location>

/// The debug log: Qt's logging category "tarn", silent unless QT_LOGGING_RULES turns "tarn.debug" on.
/// Safe from any thread.
class QuillDebugLogUtils
{
public:
    static QuillDebugLogUtils* getInstance();

    void log(const QString& message, const char* function,
             const std::source_location& where = std::source_location::current()) const;
};
