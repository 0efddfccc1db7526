#pragma once

#include "ITarnContextService.h"

#include <QScopeGuard>

#include <optional>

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
/// asked for one bar from its start to its end (a compare does): then the bar only moves forward, restarts and begins
/// show a hidden bar but leave a running one as it stands, hides and ends are left to the read, and an update counts
/// within the span that the read gives the step now running.
class TarnRunProgressForm : public ITarnProgressForm
{
public:
    static constexpr int kFull = 100;

    /// `host` is borrowed. Steps show only while the host shows its bar, which the read starts.
    void reset(ITarnProgressForm* host);
    void start(const NimbString& taskName);
    /// One bar for the whole read, until the next reset.
    void keepOneBar() { m_oneBar = true; }
    /// Updates from now on run from `from` to `to` of the whole bar.
    void setSpan(int from, int to);

    void beginProgress(const NimbString& taskName) override;
    void updateProgress(const NimbString& stepName, int percentage) override;
    void endProgress() override;
    /// Within the span, as the step that asks sees it.
    int currentPercentage() override;
    void restartProgress(const NimbString& taskName) override;
    void setStepProgress(const NimbString& stepText, int percentage) override;
    void hideProgress() override;

private:
    /// Where `percentage` of the span stands on the bar, when that moves the bar on; else nothing.
    std::optional<int> forward(int percentage);

    ITarnProgressForm* m_host = nullptr;
    bool m_oneBar = false;
    int m_shown = -1;
    int m_from = 0;
    int m_to = kFull;
};

/// A reader's hold on the host's progress form. A host without one gets no progress.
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
    /// Only while the form is shown.
    void step(const TarnReadStep& step) const;
    /// The read's own steps and the steps that follow share the bar: these run from `from` to `to` of it.
    void setSpan(int from, int to) { m_run.setSpan(from, to); }
    void keepOneBar() { m_run.keepOneBar(); }
    void end() const;

private:
    void restart(bool show);
    ITarnProgressForm* hostForm();

    ITarnContextService* m_context;
    ITarnProgressForm* m_host = nullptr;
    /// Changed by steps too, which change no state of the read.
    mutable TarnRunProgressForm m_run;
};
