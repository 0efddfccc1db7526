#pragma once

#include "ITarnContextService.h"
#include "TarnBarSpan.h"

#include <QScopeGuard>

/// One step of a read, as the progress form shows it.
struct TarnReadStep
{
    const char* text;
    int percentage;
};

namespace TarnReadSteps {
constexpr TarnReadStep Start{"开始生成审核", 0};
constexpr TarnReadStep PlainDataRead{"升级完成，开始拷贝审定送审", 50};
/// A plain bid goes on to a copy that reports steps of its own from 25 on.
constexpr TarnReadStep PlainBidRead{PlainDataRead.text, 20};
constexpr TarnReadStep SubmittedRead{"送审工程升级完成，开始升级审定工程", 30};
/// Of a compare: the build that follows starts the form anew.
constexpr TarnReadStep ApprovedBidRead{"审定工程升级完成，进入项目结构匹配", 100};
constexpr TarnReadStep ApprovedUnitRead{"审定工程升级完成，开始对比审定送审", 60};
// Of the opening of an audit project that may need its upgrades.
constexpr TarnReadStep AuditRead{"处理完成，开始处理送审编辑数据", 30};
constexpr TarnReadStep EditorCopyUpgrade{"处理送审编辑数据", 35};
constexpr TarnReadStep EditorCopyUpgraded{"处理送审完成，开始处理审核数据", 60};
constexpr TarnReadStep Done{"审核完成", 100};
} // namespace TarnReadSteps

/// What the builders and upgrades of one read get for the host's form. It passes every call on, unless the read has
/// asked for one bar from its start to its end (every read that shows its steps does): then the bar only moves
/// forward, restarts and begins show a hidden bar but leave a running one as it stands, hides and ends are left to the
/// read, and an update counts within the span that the read gives the work now running, short of the span's end.
class TarnRunProgressForm : public ITarnProgressForm
{
public:
    static constexpr int kFull = TarnBarSpan::kFull;

    /// `host` is borrowed. Steps show only while the host shows its bar, which the read starts. Back to passing every
    /// call on.
    void reset(ITarnProgressForm* host);
    void start(const NimbString& taskName);
    /// One bar for the whole read, from where it stands now, until the next reset.
    void keepOneBar();
    /// Updates from now on run over `span` of the whole bar.
    void setSpan(TarnBarSpan span) { m_span = span; }
    /// One of the read's own steps, at `shown` of the whole bar.
    void showStep(const NimbString& stepText, int shown);

    void beginProgress(const NimbString& taskName) override;
    void updateProgress(const NimbString& stepName, int percentage) override;
    void endProgress() override;
    /// Within the span, as the work that asks sees it.
    int currentPercentage() override;
    void restartProgress(const NimbString& taskName) override;
    void setStepProgress(const NimbString& stepText, int percentage) override;
    void hideProgress() override;

private:
    /// Whether the bar at `shown` moves on; then it stands there.
    bool moveTo(int shown);

    ITarnProgressForm* m_host = nullptr;
    bool m_oneBar = false;
    int m_shown = -1;
    TarnBarSpan m_span;
};

/// A reader's hold on the host's progress form. A host without one gets no progress.
///
/// A read that begins the bar keeps one bar to its end: its own steps stand at their fixed places on it, and
/// the work between two steps (a build, an upgrade) fills the part of the bar between them, however it counts.
class TarnReadProgress
{
public:
    explicit TarnReadProgress(IQuillContextService* context) : m_context(dynamic_cast<ITarnContextService*>(context)) {}

    /// What the builders get: null without a host's form.
    ITarnProgressForm* form();

    /// Starts the making of an audit, on the form when `show` is set. The form is hidden when the result is destroyed.
    static constexpr bool kShown = true;
    [[nodiscard]] auto begin(bool show)
    {
        restart(show);
        return qScopeGuard([this] { end(); });
    }
    /// For a bar that the framework's read has begun: from now on it is one bar, up to end().
    void keepOneBar();
    /// Only while the form is shown.
    void step(const TarnReadStep& step);
    /// The work that follows, up to the step `next`, fills the bar from the last step to where `next` stands.
    void workUntil(const TarnReadStep& next);
    /// The read's own steps run over `span` of the bar (a compare gives its reading a part of it).
    void setStepSpan(TarnBarSpan span) { m_stepSpan = span; }
    void end();

private:
    void restart(bool show);
    ITarnProgressForm* hostForm();

    ITarnContextService* m_context;
    ITarnProgressForm* m_host = nullptr;
    TarnRunProgressForm m_run;
    TarnBarSpan m_stepSpan;
    /// Where the last step stands on the bar.
    int m_stepShown = 0;
};
