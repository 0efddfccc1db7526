/*
 * Passes progress calls on to the caller's form, converting percentages into the span on the way
 * out and back into the step's own scale on the way in.
 */
#include "TarnSpanProgressForm.h"

TarnSpanProgressForm::TarnSpanProgressForm(IQuillProgressForm* outer, TarnBarSpan span)
    : m_plain(outer), m_outer(dynamic_cast<ITarnProgressForm*>(outer)), m_span(span)
{}

IQuillProgressForm* TarnSpanProgressForm::form()
{
    // The other methods use `m_outer` unchecked, so this object is handed out only when the cast
    // succeeded.
    return m_outer ? this : m_plain;
}

void TarnSpanProgressForm::beginProgress(const NimbString& taskName)
{
    m_outer->beginProgress(taskName);
}

void TarnSpanProgressForm::updateProgress(const NimbString& stepName, int percentage)
{
    m_outer->updateProgress(stepName, m_span.before(percentage));
}

void TarnSpanProgressForm::endProgress()
{
    m_outer->endProgress();
}

int TarnSpanProgressForm::currentPercentage()
{
    const int shown = m_outer->currentPercentage();
    // kNotShown is a marker, not a position, and must not be scaled.
    return shown == kNotShown ? kNotShown : m_span.share(shown);
}

void TarnSpanProgressForm::restartProgress(const NimbString& taskName)
{
    m_outer->restartProgress(taskName);
}

void TarnSpanProgressForm::setStepProgress(const NimbString& stepText, int percentage)
{
    m_outer->setStepProgress(stepText, m_span.before(percentage));
}

void TarnSpanProgressForm::hideProgress()
{
    m_outer->hideProgress();
}
