/*
 * Turns the workers' progress calls into signals and merges the percentages of parallel units into
 * one rising figure. startUnits() sets the count and the span and drops old reports;
 * updateProgress() and finishUnit() then fill a table keyed by thread, from which figureLocked()
 * takes the mean. The main thread feeds the real bar's position back through notePercentage(), and
 * updates that would not pass it are held back.
 */
#include "TarnThreadProgressForm.h"

#include <QMutex>
#include <QThread>

#include <algorithm>
#include <numeric>

namespace {
/// One for all proxies. It keeps each test and its emit together, so that of two workers' updates the one that
/// passed the test first is also queued first.
QMutex forwardOnlyMutex;

constexpr int kFull = TarnBarSpan::kFull;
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
    if (m_units > 0) {
        int& own = m_unitPercentages[QThread::currentThread()];
        // A unit's own figure can only rise, and a report outside 0 to kFull cannot distort the
        // mean.
        own = std::max(own, std::clamp(percentage, 0, kFull));
        percentage = figureLocked();
    }
    // m_percentage lags behind while signals wait in the queue, so m_passedOn remembers what was
    // already sent; without it a lower figure could be queued after a higher one.
    if (m_percentage < percentage && m_passedOn < percentage) {
        m_passedOn = percentage;
        emit doUpdateProgressForm(stepName, percentage);
    }
}

void TarnThreadProgressForm::endProgress()
{
    emit doEndProgressForm();
}

int TarnThreadProgressForm::currentPercentage()
{
    const QMutexLocker lock(&forwardOnlyMutex);
    return m_units > 0 ? m_unitPercentages.value(QThread::currentThread()) : m_percentage.load();
}

void TarnThreadProgressForm::notePercentage()
{
    m_percentage = m_realForm ? m_realForm->currentPercentage() : 0;
}

void TarnThreadProgressForm::startUnits(int count, TarnBarSpan span)
{
    const QMutexLocker lock(&forwardOnlyMutex);
    m_units = count;
    m_span = span;
    m_unitPercentages.clear();
}

void TarnThreadProgressForm::finishUnit(const QThread* thread)
{
    const QMutexLocker lock(&forwardOnlyMutex);
    m_unitPercentages[thread] = kFull;
}

int TarnThreadProgressForm::unitsFigure() const
{
    const QMutexLocker lock(&forwardOnlyMutex);
    return figureLocked();
}

// The caller holds the mutex, which is not recursive. Units that have not reported count as 0:
// with a span of 20 to 100, a kFull of 100 and 4 units, a single unit at 50 gives 20 + 50 * 80 /
// 400 = 30.
int TarnThreadProgressForm::figureLocked() const
{
    if (m_units <= 0)
        return m_span.to;
    const qint64 sum = std::accumulate(m_unitPercentages.begin(), m_unitPercentages.end(), qint64(0));
    return m_span.from + static_cast<int>(sum * (m_span.to - m_span.from) / (qint64(kFull) * m_units));
}
