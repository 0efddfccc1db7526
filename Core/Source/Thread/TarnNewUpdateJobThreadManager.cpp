/*
 * Updates the files of a bid's nodes in parallel and blocks the caller until they are done. One of
 * the create methods fills the thread list, then execute() starts as many threads as the memory
 * budget admits and runs an event loop, in which each finished thread makes room for the next.
 * Workers share `m_changed` and `m_mutex`, while the counters and the error text are touched only
 * by slots and methods of the manager. A failure stops further starts and is thrown from execute()
 * at the end.
 */
#include "TarnNewUpdateJobThreadManager.h"

#include "IQuillProgressForm.h"
#include "QuillDebugLogUtils.h"
#include "QuillException.h"
#include "TarnNewBidUpdateService.h"

#include <QEventLoop>

namespace {

/// Call it inside a catch block; returns the text for the user.
QString logFailure(const QString& where, const char* function)
{
    // The details go to the log only; the user gets a general text.
    QuillDebugLogUtils::getInstance()->log(where + QLatin1String(": ") + currentFailureText(), function);
    return QStringLiteral("升级失败请重试");
}

} // namespace

TarnNewUpdateJobThread::TarnNewUpdateJobThread(TarnNewBidUpdateService* service, VelaRecord node, bool* changed,
                                               QMutex* mutex)
    : m_service(service), m_node(std::move(node)), m_changed(changed), m_mutex(mutex)
{}

void TarnNewUpdateJobThread::run()
{
    // An exception that left run() would end the whole process, so every failure is turned into a
    // signal.
    try {
        m_service->updateNodeFileInThread(m_node, m_mutex, *m_changed, nullptr);
    } catch (...) {
        emit updateFialed(logFailure(QStringLiteral("node %1").arg(m_node.id()), "TarnNewUpdateJobThread::run"));
    }
}

qint64 TarnNewUpdateJobThread::getJobFileSize() const
{
    // Called while other workers may be running, so the lookup takes the mutex that they were
    // given. A node without file info counts as 0 bytes.
    const QMutexLocker lock(m_mutex);
    const IQuillJobFileInfo* file = m_service->provider()->findJobFileInfo(m_node.id());
    return file ? fileSize(file->getFilePath()) : 0;
}

TarnNewUpdateJobThreadManager::TarnNewUpdateJobThreadManager(TarnNewBidUpdateService* service, VelaModel bid,
                                                             IQuillProgressForm* progressForm)
    : m_service(service), m_bid(std::move(bid)), m_progressForm(progressForm)
{}

TarnNewUpdateJobThreadManager::~TarnNewUpdateJobThreadManager()
{
    // Workers hold pointers to this object's flag and mutex, so none may outlive it, even after an
    // interrupted loop. For a thread that was never started, wait() returns at once.
    for (const auto& thread : m_threads)
        thread->wait();
}

void TarnNewUpdateJobThreadManager::createBuildingEditorThreads()
{
    using namespace TarnBidUpgradeProgress;
    createThreads(NodeType::BuildingEditor,
                  {c_sUpdateAllBuildingEditorDataMasg, BuildingEditors, Units - BuildingEditors});
}

void TarnNewUpdateJobThreadManager::createJobThreads()
{
    using namespace TarnBidUpgradeProgress;
    createThreads(NodeType::Unit, {c_sUpdatingAllJobDataMsg, Units, End - Units});
}

void TarnNewUpdateJobThreadManager::createThreads(NodeType type, Progress progress)
{
    // The progress range is replaced while the threads are appended, so a manager given both node
    // types would report all of them with the later type's text and range.
    m_progress = std::move(progress);
    for (const VelaRecord& node : businessTable(m_bid, ptnBidNode).findAll(pfnNodeType, static_cast<int>(type))) {
        auto thread = std::make_unique<TarnNewUpdateJobThread>(m_service, node, &m_changed, &m_mutex);
        // Both signals are emitted in the worker and delivered through the manager's event loop,
        // so the slots need no lock. A failure is emitted before `finished`, so threadEnd already
        // sees its error text.
        connect(thread.get(), &QThread::finished, this, &TarnNewUpdateJobThreadManager::threadEnd);
        connect(thread.get(), &TarnNewUpdateJobThread::updateFialed, this,
                &TarnNewUpdateJobThreadManager::threadFailed);
        m_threads.push_back(std::move(thread));
    }
}

bool TarnNewUpdateJobThreadManager::execute()
{
    scheduleThreads();
    // With no nodes nothing is started and threadExecEnd would never come, so the loop would not
    // end.
    if (running() > 0) {
        QEventLoop loop;
        connect(this, &TarnNewUpdateJobThreadManager::threadExecEnd, &loop, &QEventLoop::quit);
        loop.exec();
    }
    finishExecute();
    const QMutexLocker lock(&m_mutex);
    return m_changed;
}

void TarnNewUpdateJobThreadManager::finishExecute() const
{
    if (m_progressForm)
        m_progressForm->endProgress();
    // Tested before the count, because a failure also leaves threads unstarted and would otherwise
    // be reported as an interruption.
    if (!m_errorText.isEmpty())
        throw QuillException(m_errorText);
    // An application that is told to quit ends every event loop.
    if (m_finished < total())
        throw QuillException(QStringLiteral("升级被中断"));
}

void TarnNewUpdateJobThreadManager::scheduleThreads()
{
    // Also covers an empty list, which would divide by zero below.
    if (m_finished == total())
        return;
    // Multiplying first keeps the fraction: from 10, range 30 and 1 of 4 finished give 10 + 30 / 4
    // = 17, whereas 1 / 4 first would give 0 and stay at 10.
    if (m_progressForm)
        m_progressForm->updateProgress(m_progress.text, m_progress.from + m_finished * m_progress.range / total());
    TarnThreadBudget budget(running(), getMemoryFactor(), getMemoryLimitPercent());
    // A file that is too large for the budget still starts when nothing else runs; otherwise it
    // would wait forever, with no finished thread left to trigger another attempt.
    while (m_started < total() && (budget.admit(m_threads[m_started]->getJobFileSize()) || running() == 0))
        m_threads[m_started++]->start();
}

void TarnNewUpdateJobThreadManager::threadEnd()
{
    ++m_finished;
    // An exception of the host's form must not unwind through the event loop.
    try {
        // After a failure no new thread starts, but those already running are allowed to finish.
        if (m_errorText.isEmpty())
            scheduleThreads();
    } catch (...) {
        threadFailed(logFailure(m_progress.text, "TarnNewUpdateJobThreadManager::threadEnd"));
    }
    // Evaluated after scheduling, so the loop ends only if no successor was started.
    if (running() == 0)
        emit threadExecEnd();
}

void TarnNewUpdateJobThreadManager::threadFailed(const QString& errorInfo)
{
    // A later failure replaces an earlier one, so execute() throws the last text.
    m_errorText = errorInfo;
}
