#include "TarnReadProgress.h"

#include <algorithm>

void TarnRunProgressForm::reset(ITarnProgressForm* host)
{
    *this = {};
    m_host = host;
}

void TarnRunProgressForm::start(const NimbString& taskName)
{
    m_shown = -1;
    m_host->restartProgress(taskName);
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

void TarnRunProgressForm::setSpan(int from, int to)
{
    m_from = from;
    m_to = std::max(from, to);
}

int TarnRunProgressForm::currentPercentage()
{
    if (!m_oneBar || m_host->currentPercentage() == kNotShown)
        return m_host->currentPercentage();
    return m_to > m_from ? std::clamp((m_shown - m_from) * kFull / (m_to - m_from), 0, kFull) : 0;
}

std::optional<int> TarnRunProgressForm::forward(int percentage)
{
    const int shown = m_from + std::clamp(percentage, 0, kFull) * (m_to - m_from) / kFull;
    // A hidden bar is not to be shown by a step inside the read.
    if (m_host->currentPercentage() == kNotShown || shown <= m_shown)
        return std::nullopt;
    m_shown = shown;
    return shown;
}

void TarnRunProgressForm::updateProgress(const NimbString& stepName, int percentage)
{
    if (!m_oneBar)
        m_host->updateProgress(stepName, percentage);
    else if (const std::optional<int> shown = forward(percentage))
        m_host->updateProgress(stepName, *shown);
}

void TarnRunProgressForm::setStepProgress(const NimbString& stepText, int percentage)
{
    if (!m_oneBar)
        m_host->setStepProgress(stepText, percentage);
    else if (const std::optional<int> shown = forward(percentage))
        m_host->setStepProgress(stepText, *shown);
}

ITarnProgressForm* TarnReadProgress::hostForm()
{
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
    m_host = nullptr;
    if (hostForm() && show)
        m_run.start(QStringLiteral("正在生成审核文件"));
    step(TarnReadSteps::Start);
}

void TarnReadProgress::step(const TarnReadStep& step) const
{
    if (m_host && m_host->currentPercentage() != IQuillProgressForm::kNotShown)
        m_run.setStepProgress(QString::fromUtf8(step.text), step.percentage);
}

void TarnReadProgress::end() const
{
    if (m_host)
        m_host->hideProgress();
}
