/*
 * Lets several steps of a read share one progress bar. TarnReadProgress places the main steps and
 * sets the span for the work between them, while the form it hands out maps each inner step's own
 * 0 to 100 into that span. In this mode the bar never moves back, and inner steps cannot hide or
 * end it; outside it, calls pass straight to the host form.
 */
#include "TarnReadProgress.h"

void TarnRunProgressForm::reset(ITarnProgressForm* host)
{
    *this = {};
    m_host = host;
}

void TarnRunProgressForm::start(const NimbString& taskName)
{
    // Below zero, so that a first step at 0 still counts as a move forward.
    m_shown = -1;
    m_host->restartProgress(taskName);
}

void TarnRunProgressForm::keepOneBar()
{
    m_oneBar = true;
    m_shown = -1;
    m_span = {};
}

void TarnRunProgressForm::beginProgress(const NimbString& taskName)
{
    if (!m_oneBar)
        m_host->beginProgress(taskName);
    else if (m_host->currentPercentage() == kNotShown)
        start(taskName);
}

void TarnRunProgressForm::restartProgress(const NimbString& taskName)
{
    if (!m_oneBar)
        m_host->restartProgress(taskName);
    else
        beginProgress(taskName);
}

void TarnRunProgressForm::hideProgress()
{
    if (!m_oneBar)
        m_host->hideProgress();
}

void TarnRunProgressForm::endProgress()
{
    if (!m_oneBar)
        m_host->endProgress();
}

int TarnRunProgressForm::currentPercentage()
{
    if (!m_oneBar || m_host->currentPercentage() == kNotShown)
        return m_host->currentPercentage();
    // Converts back to the inner step's scale: with a span of 20 to 60 and the bar at 30, the step
    // is told 25.
    return m_span.share(m_shown);
}

bool TarnRunProgressForm::moveTo(int shown)
{
    // A hidden bar is not to be shown by a step inside the read.
    if (m_host->currentPercentage() == kNotShown || shown <= m_shown)
        return false;
    m_shown = shown;
    return true;
}

void TarnRunProgressForm::updateProgress(const NimbString& stepName, int percentage)
{
    if (!m_oneBar)
        m_host->updateProgress(stepName, percentage);
    else if (const int shown = m_span.before(percentage); moveTo(shown))
        m_host->updateProgress(stepName, shown);
}

void TarnRunProgressForm::setStepProgress(const NimbString& stepText, int percentage)
{
    if (!m_oneBar)
        m_host->setStepProgress(stepText, percentage);
    else if (const int shown = m_span.before(percentage); moveTo(shown))
        m_host->setStepProgress(stepText, shown);
}

void TarnRunProgressForm::showStep(const NimbString& stepText, int shown)
{
    if (!m_oneBar || moveTo(shown))
        m_host->setStepProgress(stepText, shown);
}

ITarnProgressForm* TarnReadProgress::hostForm()
{
    // Fetched on first use and then kept; while there is none, each call asks again.
    if (!m_host && m_context) {
        m_host = m_context->getProgressForm();
        m_run.reset(m_host);
    }
    return m_host;
}

ITarnProgressForm* TarnReadProgress::form()
{
    return hostForm() ? &m_run : nullptr;
}

void TarnReadProgress::restart(bool show)
{
    // Forces hostForm() to fetch the form anew and reset the run form with it.
    m_host = nullptr;
    m_stepSpan = {};
    m_stepShown = 0;
    if (hostForm()) {
        m_run.keepOneBar();
        if (show)
            m_run.start(QStringLiteral("正在生成审核文件"));
    }
    step(TarnReadSteps::Start);
}

void TarnReadProgress::keepOneBar()
{
    m_stepSpan = {};
    m_stepShown = 0;
    if (hostForm())
        m_run.keepOneBar();
}

void TarnReadProgress::step(const TarnReadStep& step)
{
    // Recorded even when no bar is visible, because workUntil() starts its span here.
    m_stepShown = m_stepSpan.at(step.percentage);
    if (m_host && m_host->currentPercentage() != IQuillProgressForm::kNotShown)
        m_run.showStep(QString::fromUtf8(step.text), m_stepShown);
}

void TarnReadProgress::workUntil(const TarnReadStep& next)
{
    m_run.setSpan(barSpan(m_stepShown, m_stepSpan.at(next.percentage)));
}

void TarnReadProgress::end()
{
    if (!m_host)
        return;
    // Goes to the host directly, as the run form ignores hiding while it keeps one bar. The reset
    // then ends that mode.
    m_host->hideProgress();
    m_run.reset(m_host);
}
