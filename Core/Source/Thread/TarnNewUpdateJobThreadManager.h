#pragma once

#include "TarnThreadBudget.h"
#include "TarnTypes.h"

#include <QMutex>
#include <QThread>

#include <vector>

class IQuillProgressForm;
class TarnNewBidUpdateService;

/// Upgrades the model file of one bid node.
class TarnNewUpdateJobThread : public QThread
{
    Q_OBJECT

public:
    /// `changed` and `mutex` are shared with the other threads of the step.
    TarnNewUpdateJobThread(TarnNewBidUpdateService* service, VelaRecord node, bool* changed, QMutex* mutex);

    void run() override;
    qint64 getJobFileSize() const;

signals:
    /// The text is the same for every failure; the cause goes to the debug log.
    void updateFialed(const QString& errorInfo);

private:
    TarnNewBidUpdateService* m_service;
    const VelaRecord m_node;
    bool* m_changed;
    QMutex* m_mutex;
};

/// Runs one upgrade thread per node of a kind, as many at a time as the machine can take. It lives on the waiting
/// thread, where the workers' signals arrive queued; so its counters, the progress and the error text need no lock,
/// and the mutex is the workers'.
class TarnNewUpdateJobThreadManager : public QObject
{
    Q_OBJECT

public:
    /// `progressForm` may be null.
    TarnNewUpdateJobThreadManager(TarnNewBidUpdateService* service, VelaModel bid, IQuillProgressForm* progressForm);
    ~TarnNewUpdateJobThreadManager() override;

    void createBuildingEditorThreads();
    void createJobThreads();
    /// Waits in an event loop, and says whether any file was changed. After a failure no further thread starts, and
    /// it throws once none is running.
    bool execute();

signals:
    void threadExecEnd();

private slots:
    void threadEnd();
    void threadFailed(const QString& errorInfo);

protected:
    virtual double getMemoryFactor() const { return TarnThreadBudget::kMemoryFactor; }
    virtual int getMemoryLimitPercent() const { return TarnThreadBudget::kMemoryLimitPercent; }

private:
    /// The part of the bar that the step fills.
    struct Progress
    {
        QString text;
        int from = 0;
        int range = 0;
    };

    void createThreads(NodeType type, Progress progress);
    void scheduleThreads();
    /// Ends the form, and throws when a thread failed or the wait was broken off before all had ended.
    void finishExecute() const;
    int total() const { return static_cast<int>(m_threads.size()); }
    int running() const { return m_started - m_finished; }

    TarnNewBidUpdateService* m_service;
    const VelaModel m_bid;
    IQuillProgressForm* m_progressForm;
    Progress m_progress;
    /// Handed to every worker, and on through the bid's and the unit's upgrade services. It guards what the workers of
    /// one step share: the bid's data provider with its ini file (where each unit's stored hash stands), the rows of
    /// m_bid, m_changed, and the bid's list of upgrade warnings. Each holder takes it for one short step and calls
    /// nothing that takes it again.
    QMutex m_mutex;
    bool m_changed = false;
    QString m_errorText;
    std::vector<std::unique_ptr<TarnNewUpdateJobThread>> m_threads; ///< they start in this order
    int m_started = 0;
    int m_finished = 0;
};
