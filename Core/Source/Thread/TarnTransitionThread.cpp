/*
 * Converts one unit on a worker thread: run() loads the source file, builds the model and keeps it
 * in m_result, or reports the failure to the manager. Once the thread has finished, onEndThread()
 * hands the model to the bid builder on the manager's thread. The worker writes m_result and the
 * other side reads it only after wait(), so it needs no lock.
 */
#include "TarnTransitionThread.h"

#include "NimbFileUtils.h"
#include "QuillException.h"
#include "QuillVelaUtils.h"
#include "TarnBidModelBuilder.h"
#include "TarnJobModelBuilder.h"
#include "TarnTransitionThreadManager.h"

TarnTransitionThread::TarnTransitionThread(TarnTransitionThreadManager* manager, TarnUnitTask task)
    : m_task(std::move(task)), m_manager(manager)
{}

IQuillProgressForm* TarnTransitionThread::progressForm() const
{
    return m_manager->threadProgressForm();
}

void TarnTransitionThread::run()
{
    // No exception may leave run(), since one that escapes a QThread ends the whole process.
    try {
        m_result = doTransition();
    } catch (...) {
        const QString text =
            QStringLiteral("工程BidNodeID=%1,转换失败:%2").arg(QString::number(m_task.node.id()), currentFailureText());
        NimbFileFault fault; // the file and the cause stay, for the caller to tell failures apart
        try {
            // Throws the failure in hand once more, so that the handlers below can sort it by
            // type; for anything but a NimbException, fault stays as it was constructed.
            throw;
        } catch (const NimbException& failure) {
            fault = failure.fault();
        } catch (...) {
        }
        m_manager->recordFailure(std::make_exception_ptr(NimbException(text, fault)));
    }
}

qint64 TarnTransitionThread::getEstimateSize() const
{
    return fileSize(m_task.jobFile);
}

VelaModel TarnTransitionThread::doTransition()
{
    VelaModel source = QuillShareVelaUtils::loadVelaModel(m_task.jobFile, kLoadSource);
    TarnJobModelBuilder builder(m_task.hookHost, m_task.context, m_task.product, m_task.transData, m_task.transText,
                                progressForm(), {});
    builder.setBidNodeRecord(m_task.node);
    return builder.buildModel(source, {.templateForEditing = false});
}

void TarnTransitionThread::onEndThread()
{
    // The finished signal is emitted shortly before the thread is really over, so its end is
    // awaited before the result is taken.
    wait();
    // The thread object stays in the manager's list until the manager goes; emptying m_result
    // keeps it from holding the model that long.
    VelaModel result = std::exchange(m_result, {});
    // The result is empty when run() failed. After a failure of another unit a good result is
    // dropped as well, because startThreads() will throw anyway.
    if (!result || m_manager->hasFailed())
        return;
    // An exception must not unwind through the event loop.
    try {
        result.fetchCommand();
        m_manager->owner()->afterBuildJobModel(result, m_task.node, m_task.funcDataNode, m_task.jobFile);
        m_task.node.model().fetchCommand();
        m_manager->discard(std::move(result));
    } catch (...) {
        m_manager->recordFailure(std::current_exception());
    }
}
