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
