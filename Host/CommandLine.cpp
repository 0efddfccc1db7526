/*
 * Turns the words of the command line into `Arguments`, with `kCommands` as the one table that the
 * checks and the help text go by. `parseCommandLine` spells out repeated IDs, lets the Qt parser
 * split options from files, finds the command, and checks the line against its entry before it
 * converts a value. The checks build on one another: `checkFileNames` relies on the file count
 * that `checkFit` has made sure of. Wrong usage is thrown as a `UsageError`.
 */
#include "CommandLine.h"

#include "Commands.h"
#include "NimbLocale.h"
#include "QuillFileUtils.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

/// Whether a command may write its output to the very file that it reads, an edit written back.
constexpr bool kMayWriteBack = true;
constexpr bool kNoWriteBack = false;

// Which command takes which option: anything else on its line is wrong usage, since an option that is not acted
// upon would let the user believe that it was.
const Command kCommands[] = {
    {"pack",
     "DESCRIPTION.json -o FILE",
     "make a project file from a description",
     1,
     {"o"},
     {"module"},
     pack,
     kNoWriteBack},
    {"dump", "FILE", "print a project's description", 1, {}, {}, dump, kNoWriteBack},
    {"generate",
     "FILE -o AUDIT",
     "make an audit project from one plain project",
     1,
     {"o"},
     {"module"},
     generate,
     kNoWriteBack},
    {"compare",
     "SUBMITTED APPROVED -o AUDIT",
     "make an audit project from a pair",
     2,
     {"o"},
     {"module", "options", "yes"},
     compare,
     kNoWriteBack},
    {"upgrade",
     "AUDIT -o AUDIT",
     "bring an audit project up to date and print the warnings",
     1,
     {"o"},
     {"module"},
     upgrade,
     kMayWriteBack},
    {"delete",
     "AUDIT [--unit ID] --table NAME --id N... -o AUDIT",
     "delete rows; a unit's rows that were submitted, and those of the bid's cost lists,\n"
     "      stay as audited-out rows, and any other row goes; a BidNode row takes its node\n"
     "      away with all below it and both its sides",
     1,
     {"o", "table", "id"},
     {"unit", "module"},
     deleteRows,
     kMayWriteBack},
    {"export-unit",
     "AUDIT [--unit ID] -o FILE",
     "save a unit of a project, or a stand-alone unit, as an audit project of its own",
     1,
     {"o"},
     {"unit", "module"},
     exportUnit,
     kNoWriteBack},
    {"show",
     "AUDIT [--unit ID]",
     "print the tree, or a unit's items, with both sides",
     1,
     {},
     {"unit", "module"},
     show,
     kNoWriteBack},
};

// Begins with a line break, which sets it off from the list of commands by an empty line.
constexpr char kHelpFooter[] = R"(
Options:
  --module YS|JS|BE   budget (the default), settlement or estimate audit; not for dump,
                      and show takes the file's own and refuses another
  --options FILE.ini  the user options, for compare
  --yes               answer the pair check's questions with yes, for compare
  -h, --help          print this text

A password is taken from TARN_PASSWORD.
Exit status: 0 done, 1 failed, 2 wrong usage, 3 pair refused, and after a signal
128 + its number: 129 SIGHUP, 130 SIGINT, 143 SIGTERM.
)";

// "o" becomes "-o" and "unit" becomes "--unit".
QString spelled(const QString& option)
{
    return (option.size() == 1 ? "-" : "--") + option;
}

// The reference points into the static table, so the pointer kept in `Arguments` stays valid after
// the parsing.
const Command& findCommand(const QString& name)
{
    for (const Command& command : kCommands) {
        if (name == QLatin1String(command.name))
            return command;
    }
    throw UsageError(name.isEmpty() ? QStringLiteral("no command given") : "there is no command " + name);
}

// `options` holds a name once for each time that it was given, which the count at the end depends
// on. An option that does not belong is reported first, then a missing one, then a wrong number of
// files.
void checkFit(const Command& command, const QStringList& files, const QStringList& options)
{
    const QString expected = QStringLiteral("expected: %1 %2").arg(command.name, command.synopsis);
    for (const QString& option : options) {
        if (!(command.required + command.optional).contains(option))
            throw UsageError(spelled(option) + " does not belong here; " + expected);
    }
    for (const QString& option : command.required) {
        if (!options.contains(option))
            throw UsageError(spelled(option) + " is missing; " + expected);
    }
    if (files.size() != command.fileCount)
        throw UsageError(expected);
    // Only --id gathers; of any other option a second value would silently win over the first.
    for (const QString& option : options) {
        if (option != QLatin1String("id") && options.count(option) > 1)
            throw UsageError(spelled(option) + " is given twice; " + expected);
    }
}

/// An empty name is no file: taken for none it would drop what was asked for, and read it would name nothing.
void checkFileNames(const Command& command, const QStringList& files, const QCommandLineParser& parser)
{
    // A synopsis has to begin with the placeholders of its files, in their order: for `compare` an
    // empty second file has index 1 and is reported as "APPROVED".
    const QStringList placeholders = QString::fromLatin1(command.synopsis).split(u' ');
    for (qsizetype index = 0; index < files.size(); ++index) {
        if (files.at(index).isEmpty())
            throw UsageError(placeholders.at(index) + " takes a file name");
    }
    for (const QString& option : {QStringLiteral("o"), QStringLiteral("options")}) {
        // Whether it is set is asked separately, since --options may be left out but may not be
        // given an empty name.
        if (parser.isSet(option) && parser.value(option).isEmpty())
            throw UsageError(spelled(option) + " takes a file name");
    }
}

int idOf(const QString& option, const QString& text)
{
    bool isNumber = false;
    // Also fails when the number does not fit an int, so 3000000000 is refused although it is all
    // digits.
    const int id = text.toInt(&isNumber);
    if (!isNumber)
        throw UsageError(QStringLiteral("%1 takes a whole number, not \"%2\"").arg(spelled(option), text));
    return id;
}

/// The parser takes one value after an option. The whole numbers that follow the value of --id are more of its values.
QStringList withIdsSpelledOut(const QStringList& words)
{
    // "--id 3 4 -o x" becomes "--id 3 --id 4 -o x"; the first word that is no whole number ends
    // the row.
    static const QRegularExpression wholeNumber(QStringLiteral("^[0-9]+$"));
    QStringList spelledOut;
    bool takesIds = false;
    for (qsizetype index = 0; index < words.size(); ++index) {
        const QString& word = words.at(index);
        // What follows a bare "--" is positional for the parser, digits or not, so it is copied as
        // it stands.
        if (word == QLatin1String("--")) {
            spelledOut += words.mid(index);
            break;
        }
        if (takesIds && wholeNumber.match(word).hasMatch()) {
            spelledOut << QStringLiteral("--id") << word;
            continue;
        }
        spelledOut << word;
        // This spelling carries its first value itself, so more numbers may follow at once. Any
        // other word clears the flag, and a number after it is an ordinary argument again.
        takesIds = word.startsWith(QLatin1String("--id="));
        // The next word is taken as the value whatever it looks like, and `idOf` judges it later.
        // A last "--id" with nothing behind it is left for the parser to refuse.
        if (word == QLatin1String("--id") && index + 1 < words.size()) {
            spelledOut << words.at(++index);
            takesIds = true;
        }
    }
    return spelledOut;
}

} // namespace

Arguments parseCommandLine(const QStringList& words)
{
    QCommandLineParser parser;
    parser.addOptions({{"o", {}, "FILE"}, {"unit", {}, "ID"}, {"module", {}, "CODE"}, {"options", {}, "FILE"}});
    parser.addOptions({{"table", {}, "NAME"}, {"id", {}, "N"}});
    parser.addOptions({QCommandLineOption("yes"), QCommandLineOption(QStringList{"h", "help"})});
    if (!parser.parse(withIdsSpelledOut(words)))
        throw UsageError(parser.errorText());

    Arguments arguments;
    // Help is answered before the checks, since no entry of the table lists it and `checkFit`
    // would turn it down.
    if (parser.isSet("help"))
        return arguments;
    arguments.command = &findCommand(parser.positionalArguments().value(0));
    arguments.files = parser.positionalArguments().mid(1);
    checkFit(*arguments.command, arguments.files, parser.optionNames());
    checkFileNames(*arguments.command, arguments.files, parser);

    arguments.output = parser.value("o");
    // Stays without a value unless it is given, so unit 0 can be told from no unit.
    if (parser.isSet("unit"))
        arguments.unit = idOf("unit", parser.value("unit"));
    arguments.table = parser.value("table");
    for (const QString& id : parser.values("id"))
        arguments.ids.append(idOf("id", id));
    // The module is stored and tested in one step: a code that is not known leaves it empty and is
    // refused, while a missing option leaves the choice to `moduleOrDefault`.
    if (parser.isSet("module") && !(arguments.module = moduleOfCode(parser.value("module"))))
        throw UsageError(QStringLiteral("--module takes YS, JS or BE"));
    arguments.optionsFile = parser.value("options");
    arguments.answerYes = parser.isSet("yes");
    // Its bytes as they are, though they be no valid UTF-8: two that differ must not open the same package.
    arguments.password = fromSystemBytes(qgetenv("TARN_PASSWORD"));
    // An empty password is no password, and a package meant to be locked would go out plain.
    if (arguments.password.isEmpty() && qEnvironmentVariableIsSet("TARN_PASSWORD"))
        throw UsageError(QStringLiteral("TARN_PASSWORD is set but empty"));
    return arguments;
}

QStringList writeBackCommands()
{
    QStringList names;
    for (const Command& command : kCommands) {
        if (command.writesBack)
            names.append(command.name);
    }
    return names;
}

QString helpText()
{
    QString text = QStringLiteral("Usage: tarn-host COMMAND [OPTIONS]\n\nCommands:\n");
    // Built from the same table as the checks, so a new entry shows up without a change here.
    for (const Command& command : kCommands)
        text += QStringLiteral("  %1 %2\n      %3\n").arg(command.name, command.synopsis, command.summary);
    return text + kHelpFooter;
}
