#pragma once

#include "ITarnContextService.h"
#include "TarnBarSpan.h"

/// Lets a step that counts its progress from 0 to 100 run inside a span of its caller's bar, so that the caller's
/// own figures before and after it stay in order. Begins and ends pass on; whether they start or hide the bar is the
/// caller's form's affair.
class TarnSpanProgressForm : public ITarnProgressForm
{
public:
    /// `outer` is borrowed and may be null.
    TarnSpanProgressForm(IQuillProgressForm* outer, TarnBarSpan span);

    /// What the step gets: null without a form, and the caller's form itself when it is not an audit form, which the
    /// builders drive in a way of its own.
    IQuillProgressForm* form();

    void beginProgress(const NimbString& taskName) override;
    void updateProgress(const NimbString& stepName, int percentage) override;
    void endProgress() override;
    int currentPercentage() override;
    void restartProgress(const NimbString& taskName) override;
    void setStepProgress(const NimbString& stepText, int percentage) override;
    void hideProgress() override;

private:
    IQuillProgressForm* m_plain;
    ITarnProgressForm* m_outer;
    TarnBarSpan m_span;
};
