#pragma once

#include "ITarnContextService.h"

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
constexpr TarnReadStep SubmittedRead{"送审工程升级完成，开始升级审定工程", 30};
constexpr TarnReadStep Done{"审核完成", 100};
} // namespace TarnReadSteps

/// A reader's hold on the host's progress form. A host without one gets no progress.
class TarnReadProgress
{
public:
    explicit TarnReadProgress(IQuillContextService* context) : m_context(dynamic_cast<ITarnContextService*>(context)) {}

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
    void end() const;

private:
    void restart(bool show);

    ITarnContextService* m_context;
    ITarnProgressForm* m_form = nullptr;
};
