#pragma once

#include "IQuillProgressForm.h"
#include "TarnBarSpan.h"

#include <QHash>
#include <QObject>

#include <atomic>

class QThread;

/// The progress form of the worker threads: its calls reach the main thread as signals, and only updates that move
/// the bar forward are passed on. Workers call it concurrently; only updateProgress() and currentPercentage() lock,
/// and m_percentage, written on the main thread, is atomic.
///
/// Once it knows how many units there are, each worker's percentage counts for its own unit, and what it passes on is
/// one figure for all of them: their mean, on the part of the bar that the units take. So units that run side by side
/// add up instead of each taking the bar back to its own start.
class TarnThreadProgressForm : public QObject, public IQuillProgressForm
{
    Q_OBJECT

public:
    /// `realForm` is borrowed and may be null.
    explicit TarnThreadProgressForm(IQuillProgressForm* realForm);

    void beginProgress(const NimbString& taskName) override;
    void updateProgress(const NimbString& stepName, int percentage) override;
    void endProgress() override;
    /// The calling unit's own, once the units are known; before that the real form's.
    int currentPercentage() override;

    /// Workers must not ask the real form, so the main thread notes its percentage here after each change.
    void notePercentage();

    /// From now on updates come from `count` units, one thread each, and run over `span` of the real bar.
    void startUnits(int count, TarnBarSpan span);
    /// The unit of `thread` is done, whatever it last reported.
    void finishUnit(const QThread* thread);
    /// Where the units together stand on the real bar.
    int unitsFigure() const;

signals:
    void doBeginProgressForm(const QString& TaskName);
    void doUpdateProgressForm(const QString& StepName, int Percentage);
    void doEndProgressForm();

private:
    int figureLocked() const;

    IQuillProgressForm* m_realForm;
    std::atomic<int> m_percentage = 0;
    // Guarded by the file's mutex.
    int m_units = 0;
    TarnBarSpan m_span{.from = 0, .to = 0};
    QHash<const QThread*, int> m_unitPercentages;
    int m_passedOn = 0;
};
