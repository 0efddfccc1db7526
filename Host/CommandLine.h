#pragma once

#include "NimbException.h"
#include "QuillTypes.h"

#include <QStringList>

#include <optional>

enum class ExitStatus { Done = 0, Failed = 1, WrongUsage = 2, PairRefused = 3 };

class UsageError : public NimbException
{
public:
    using NimbException::NimbException;
};

struct Command;

struct Arguments
{
    const Command* command = nullptr; ///< null when only help was asked for
    QStringList files;
    QString output;
    std::optional<int> unit;
    QString table;
    QList<int> ids;
    std::optional<QuillModule> module;
    QString optionsFile;
    bool answerYes = false;
    QString password;

    QuillModule moduleOrDefault() const { return module.value_or(QuillModule::Budget); }
};

struct Command
{
    const char* name;
    const char* synopsis;
    const char* summary;
    int fileCount;
    /// Names of the options that it must and may have; --help goes with every command.
    QStringList required;
    QStringList optional;
    /// Failures are thrown.
    ExitStatus (*run)(const Arguments&);
    /// Whether its output may be the very file that it reads, an edit written back.
    bool writesBack;
};

/// Throws a UsageError. `words` begins with the program's name.
Arguments parseCommandLine(const QStringList& words);
QString helpText();
/// The commands that may write an edit back to the file that they read.
QStringList writeBackCommands();
