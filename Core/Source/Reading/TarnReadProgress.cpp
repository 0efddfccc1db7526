#include "TarnReadProgress.h"

ITarnProgressForm* TarnReadProgress::form()
{
    if (!m_form && m_context)
        m_form = m_context->getProgressForm();
    return m_form;
}

void TarnReadProgress::restart(bool show)
{
    m_form = nullptr;
    if (form() && show)
        m_form->restartProgress(QStringLiteral("正在生成审核文件"));
    step(TarnReadSteps::Start);
}

void TarnReadProgress::step(const TarnReadStep& step) const
{
    if (m_form && m_form->currentPercentage() != IQuillProgressForm::kNotShown)
        m_form->setStepProgress(QString::fromUtf8(step.text), step.percentage);
}

void TarnReadProgress::end() const
{
    if (m_form)
        m_form->hideProgress();
}
