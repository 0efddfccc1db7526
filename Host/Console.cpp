#include "Console.h"

#include "NimbFileUtils.h"
#include "NimbStrUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <unistd.h>

namespace {

constexpr int kBarWidth = 30;
constexpr int kMaxStepLength = 20;
constexpr char kEraseLine[] = "\r\033[K";

void printError(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stderr);
}

} // namespace

void printResult(const QByteArray& text)
{
    const auto size = static_cast<std::size_t>(text.size());
    const bool written = std::fwrite(text.constData(), 1, size, stdout) == size && std::fflush(stdout) == 0;
    // A reader that closes the pipe has seen all that it wanted.
    if (written || errno == EPIPE)
        return;
    // The fault is the output's, not that of the file that the command read.
    const int error = errno;
    throw NimbWriteFailure(QStringLiteral("standard output"), QString::fromLocal8Bit(std::strerror(error)),
                           NimbFileRole::Output, error);
}

void printMessage(const QString& text)
{
    printError(QStringLiteral("tarn-host: ") + printable(text) + u'\n');
}

bool isControl(QChar character)
{
    // The marks have the direction of a letter, but are as invisible as the embeddings and move text as they do.
    constexpr char16_t kMarks[] = {u'\u200E', u'\u200F', u'\u061C'}; // left-to-right, right-to-left, Arabic letter
    if (std::ranges::find(kMarks, character.unicode()) != std::end(kMarks))
        return true;
    switch (character.direction()) {
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true; // they would reorder what the terminal shows after them
    default:
        break;
    }
    const QChar::Category category = character.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

QString printable(QString text)
{
    for (int index = 0; index < text.size(); ++index) {
        if (isControl(text.at(index)))
            text[index] = u' ';
        else if (isLoneSurrogate(text, index))
            text[index] = QChar::ReplacementCharacter; // a byte of a name that is no UTF-8
    }
    return text;
}

Console::Console(bool answerYes) : m_answerYes(answerYes), m_hasTerminal(isatty(STDERR_FILENO) != 0)
{
    WexaMessageBox::setHandler(this);
}

Console::~Console()
{
    WexaMessageBox::setHandler(nullptr);
    eraseBar();
}

void Console::restartProgress(const QString& taskName)
{
    m_percentage = 0;
    setStepProgress(taskName, 0);
}

void Console::setStepProgress(const QString& stepText, int percentage)
{
    if (m_percentage == kNotShown)
        return;
    m_percentage = qBound(0, percentage, 100);
    if (!m_hasTerminal)
        return;
    const QString bar = QString(m_percentage * kBarWidth / 100, u'#').leftJustified(kBarWidth, u'.');
    printError(kEraseLine + QStringLiteral("[%1] %2% ").arg(bar).arg(m_percentage, 3) +
               printable(stepText).left(kMaxStepLength));
    m_barIsDrawn = true;
}

void Console::hideProgress()
{
    m_percentage = kNotShown;
    eraseBar();
}

void Console::eraseBar()
{
    if (std::exchange(m_barIsDrawn, false))
        printError(kEraseLine);
}

void Console::tip(const QString& text)
{
    eraseBar();
    printMessage(text);
}

bool Console::confirm(const QString& text)
{
    if (m_answerYes || !isatty(STDIN_FILENO)) {
        tip(text + (m_answerYes ? " yes" : " no (--yes agrees)"));
        return m_answerYes;
    }
    eraseBar();
    printError(printable(text) + " [y/N] ");
    std::string line;
    std::getline(std::cin, line);
    return QStringList{"y", "yes", "是"}.contains(QString::fromStdString(line).trimmed(), Qt::CaseInsensitive);
}
