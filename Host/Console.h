#pragma once

// The host's window: results on standard output, everything else on standard error, all in UTF-8.

#include "ITarnContextService.h"
#include "WexaMessageBox.h"

/// Throws when the text cannot be written.
void printResult(const QByteArray& text);
/// One line, under the program's name.
void printMessage(const QString& text);

/// A character that a project file could use to command the terminal or to reorder what it shows.
bool isControl(QChar character);
/// The text on one line and without control characters.
QString printable(QString text);

/// The progress form and the message box, which share the last line of the terminal. It is the message box's handler
/// for as long as it lives. Without a terminal there is no bar, and nobody to ask.
class Console : public ITarnProgressForm, public IWexaMessageHandler
{
public:
    explicit Console(bool answerYes);
    ~Console() override;
    Q_DISABLE_COPY_MOVE(Console)

    void beginProgress(const QString& taskName) override { restartProgress(taskName); }
    void updateProgress(const QString& stepName, int percentage) override { setStepProgress(stepName, percentage); }
    void endProgress() override { hideProgress(); }
    int currentPercentage() override { return m_percentage; }

    void restartProgress(const QString& taskName) override;
    void setStepProgress(const QString& stepText, int percentage) override;
    void hideProgress() override;

    void tip(const QString& text) override;
    bool confirm(const QString& text) override;

private:
    void eraseBar();

    const bool m_answerYes;
    const bool m_hasTerminal;
    int m_percentage = kNotShown;
    bool m_barIsDrawn = false;
};
