#include "TarnThreadProgressForm.h"

#include <QMutex>

namespace {
/// One for all proxies. It keeps each test and its emit together, so that of two workers' updates the one that
/// passed the test first is also queued first.
QMutex forwardOnlyMutex;
} // namespace

TarnThreadProgressForm::TarnThreadProgressForm(IQuillProgressForm* realForm) : m_realForm(realForm)
{
    notePercentage();
}

void TarnThreadProgressForm::beginProgress(const NimbString& taskName)
{
    emit doBeginProgressForm(taskName);
}

void TarnThreadProgressForm::updateProgress(const NimbString& stepName, int percentage)
{
    const QMutexLocker lock(&forwardOnlyMutex);
    if (m_percentage < percentage)
        emit doUpdateProgressForm(stepName, percentage);
}

void TarnThreadProgressForm::endProgress()
{
    emit doEndProgressForm();
}

void TarnThreadProgressForm::notePercentage()
{
    m_percentage = m_realForm ? m_realForm->currentPercentage() : 0;
}
