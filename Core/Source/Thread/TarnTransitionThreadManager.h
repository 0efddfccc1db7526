#pragma once

#include "TarnThreadBudget.h"
#include "TarnThreadProgressForm.h"
#include "TarnTransitionThread.h"

#include <QMutex>

#include <exception>
#include <future>
#include <vector>

class TarnBidModelBuilder;

/// Runs one thread per unit, as many at a time as the machine can take. It lives on the waiting thread; its destructor
/// waits for the threads that still run, and their results are dropped.
///
/// The workers reach the manager only through recordFailure() and the progress proxy. Their finished signals and the
/// proxy's signals arrive queued on the waiting thread, so the counters, the lists and the owner's models are touched
/// there alone and take no lock.
class TarnTransitionThreadManager : public QObject
{
    Q_OBJECT

public:
    TarnTransitionThreadManager(TarnBidModelBuilder* owner, IQuillProgressForm* realForm);
    ~TarnTransitionThreadManager() override;

    void addThread(TarnUnitTask task);
    /// Waits in an event loop until every unit is built and handed back, or throws the first failure.
    void startThreads();

    // For the threads. Workers call only threadProgressForm() and recordFailure(); the rest serves onEndThread(), which
    // runs on the manager's thread.
    TarnBidModelBuilder* owner() const { return m_owner; }
    IQuillProgressForm* threadProgressForm() { return &m_proxy; }
    /// The first failure of a run stays; later ones are dropped.
    void recordFailure(const std::exception_ptr& failure);
    bool hasFailed() const;
    /// Lets go of a unit on another thread: freeing its rows would hold up the one thread that takes all units back.
    void discard(VelaModel unit);

signals:
    void threadExecEnd();

private slots:
    void threadEnd();
    void BeginProgressForm(const NimbString& TaskName);
    void UpdateProgressForm(const NimbString& StepName, int Percentage);
    void EndProgressForm();

protected:
    virtual double getMemoryFactor() const { return TarnThreadBudget::kMemoryFactor; }
    virtual int getMemoryLimitPercent() const { return TarnThreadBudget::kMemoryLimitPercent; }
    virtual void updateProgress();

    void adopt(std::unique_ptr<TarnTransitionThread> thread);
    /// Where the units stand on the bar, the finished ones and what the running ones have reported.
    int unitsFigure() const;

private:
    void scheduleThreads();
    QList<TarnTransitionThread*> getRunningThreads() const;
    template <typename Call>
    void showProgress(Call call);

    TarnBidModelBuilder* m_owner;
    TarnThreadProgressForm m_proxy;
    /// Guards m_failure alone, the one member that the workers write. It is never held while the host's form is
    /// called: a form that lets events through would run another threadEnd() inside this one.
    mutable QMutex m_mutex;
    bool m_running = true;
    std::vector<std::unique_ptr<TarnTransitionThread>> m_threads;
    QList<TarnTransitionThread*> m_pending;
    int m_finished = 0;
    int m_total = 0;
    IQuillProgressForm* m_realForm;
    std::exception_ptr m_failure;
    std::vector<std::future<void>> m_discarding; ///< the thread sanitizer cannot follow a hand-over through Qt's pool
};
