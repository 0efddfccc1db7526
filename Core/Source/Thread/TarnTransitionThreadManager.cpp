/*
 * Runs the unit threads and gathers their results on the waiting thread. startThreads() starts a
 * first batch and sits in an event loop; for each finished thread onEndThread() hands the model
 * back, then threadEnd() counts it, moves the bar and starts more. The loop ends when all units
 * are counted or a failure is found, and the first failure is thrown. Units have to be added
 * before startThreads(), which fixes the total.
 */
#include "TarnTransitionThreadManager.h"

#include "TarnBidModelBuilder.h"

#include <QEventLoop>

TarnTransitionThreadManager::TarnTransitionThreadManager(TarnBidModelBuilder* owner, IQuillProgressForm* realForm)
    : m_owner(owner), m_proxy(realForm), m_realForm(realForm)
{
    connect(&m_proxy, &TarnThreadProgressForm::doBeginProgressForm, this,
            &TarnTransitionThreadManager::BeginProgressForm);
    connect(&m_proxy, &TarnThreadProgressForm::doUpdateProgressForm, this,
            &TarnTransitionThreadManager::UpdateProgressForm);
    connect(&m_proxy, &TarnThreadProgressForm::doEndProgressForm, this, &TarnTransitionThreadManager::EndProgressForm);
}

TarnTransitionThreadManager::~TarnTransitionThreadManager()
{
    // Here rather than in the threads' own destructors: a running thread still uses all of its object, and of this one.
    for (const auto& thread : m_threads)
        thread->wait();
}

void TarnTransitionThreadManager::addThread(TarnUnitTask task)
{
    adopt(std::make_unique<TarnTransitionThread>(this, std::move(task)));
}

void TarnTransitionThreadManager::adopt(std::unique_ptr<TarnTransitionThread> thread)
{
    // In this order, so that a unit is handed back before it is counted.
    connect(thread.get(), &QThread::finished, thread.get(), &TarnTransitionThread::onEndThread);
    connect(thread.get(), &QThread::finished, this, &TarnTransitionThreadManager::threadEnd);
    // m_threads owns the object until the manager is destroyed; m_pending only borrows it until it
    // is started.
    m_pending.append(thread.get());
    m_threads.push_back(std::move(thread));
}

void TarnTransitionThreadManager::startThreads()
{
    m_total = m_pending.size();
    // This comes before the first start, so that even the earliest report of a worker is counted
    // as that of one unit.
    m_proxy.startUnits(m_total,
                       {.from = TarnBidModelBuilder::kUnitsProgressFrom, .to = TarnBidModelBuilder::kFullProgress});
    scheduleThreads();
    // With no units at all, or a failure already recorded, scheduleThreads() has emitted
    // threadExecEnd before the loop was there to hear it; entering the loop then would wait
    // forever.
    if (m_running) {
        QEventLoop loop;
        connect(this, &TarnTransitionThreadManager::threadExecEnd, &loop, &QEventLoop::quit);
        loop.exec();
    }
    m_proxy.endProgress();

    // Locked only after endProgress(): on this thread its signal runs EndProgressForm() at once,
    // and if the form throws, recordFailure() takes this same mutex.
    const QMutexLocker lock(&m_mutex);
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void TarnTransitionThreadManager::recordFailure(const std::exception_ptr& failure)
{
    const QMutexLocker lock(&m_mutex);
    if (!m_failure)
        m_failure = failure;
}

bool TarnTransitionThreadManager::hasFailed() const
{
    const QMutexLocker lock(&m_mutex);
    return m_failure != nullptr;
}

void TarnTransitionThreadManager::discard(VelaModel unit)
{
    // The destructor of a future from std::async blocks until its task is done, so only finished
    // ones are erased here. The launch policy matters too: a deferred task would never report
    // ready.
    std::erase_if(m_discarding,
                  [](const auto& task) { return task.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    m_discarding.push_back(std::async(std::launch::async, [unit = std::move(unit)]() mutable { unit = {}; }));
}

void TarnTransitionThreadManager::threadEnd()
{
    ++m_finished;
    // The sender is the thread that finished, the key under which the proxy keeps its reports.
    m_proxy.finishUnit(qobject_cast<QThread*>(sender()));
    showProgress([this] { updateProgress(); });
    scheduleThreads();
}

void TarnTransitionThreadManager::scheduleThreads()
{
    // After a failure the wait ends although other threads may still run; the destructor waits for
    // those.
    if (hasFailed() || m_finished == m_total) {
        m_running = false;
        emit threadExecEnd();
        return;
    }
    const int running = getRunningThreads().size();
    TarnThreadBudget budget(running, getMemoryFactor(), getMemoryLimitPercent());
    QList<TarnTransitionThread*> chosen;
    // Units are taken from the back, so the ones added last start first. A refused unit stays in
    // the list for the next pass.
    while (!m_pending.isEmpty() && budget.admit(m_pending.last()->getEstimateSize()))
        chosen.append(m_pending.takeLast());
    // If the budget admits nothing while nothing runs, no thread end would ever call this method
    // again. One unit is then started whatever the budget says.
    if (chosen.isEmpty() && !m_pending.isEmpty() && running == 0)
        chosen.append(m_pending.takeFirst());
    for (TarnTransitionThread* thread : std::as_const(chosen))
        thread->start(QThread::InheritPriority);
}

QList<TarnTransitionThread*> TarnTransitionThreadManager::getRunningThreads() const
{
    QList<TarnTransitionThread*> running;
    for (const auto& thread : m_threads) {
        if (thread->isRunning())
            running.append(thread.get());
    }
    return running;
}

int TarnTransitionThreadManager::unitsFigure() const
{
    return m_proxy.unitsFigure();
}

void TarnTransitionThreadManager::updateProgress()
{
    m_owner->setStepProgress(QStringLiteral("正在处理单位工程(%1/%2)...").arg(m_finished).arg(m_total), unitsFigure());
}

// Calls the host's form and then notes the bar's new position, which the proxy compares later
// updates with. An exception from the form is recorded instead of passing through the event loop,
// and the next scheduleThreads() ends the run because of it. Without a form the call is skipped.
template <typename Call>
void TarnTransitionThreadManager::showProgress(Call call)
{
    if (!m_realForm)
        return;
    try {
        call();
        m_proxy.notePercentage();
    } catch (...) {
        recordFailure(std::current_exception());
    }
}

void TarnTransitionThreadManager::BeginProgressForm(const NimbString& TaskName)
{
    showProgress([&] { m_realForm->beginProgress(TaskName); });
}

void TarnTransitionThreadManager::UpdateProgressForm(const NimbString& StepName, int Percentage)
{
    showProgress([&] { m_realForm->updateProgress(StepName, Percentage); });
}

void TarnTransitionThreadManager::EndProgressForm()
{
    showProgress([&] { m_realForm->endProgress(); });
}
