#pragma once

#include "IQuillProgressForm.h"

#include <QObject>

#include <atomic>

/// The progress form of the worker threads: its calls reach the main thread as signals, and only updates that move
/// the bar forward are passed on. Workers call it concurrently; only updateProgress() locks, and m_percentage, written
/// on the main thread, is atomic.
class TarnThreadProgressForm : public QObject, public IQuillProgressForm
{
    Q_OBJECT

public:
    /// `realForm` is borrowed and may be null.
    explicit TarnThreadProgressForm(IQuillProgressForm* realForm);

    void beginProgress(const NimbString& taskName) override;
    void updateProgress(const NimbString& stepName, int percentage) override;
    void endProgress() override;
    int currentPercentage() override { return m_percentage; }

    /// Workers must not ask the real form, so the main thread notes its percentage here after each change.
    void notePercentage();

signals:
    void doBeginProgressForm(const QString& TaskName);
    void doUpdateProgressForm(const QString& StepName, int Percentage);
    void doEndProgressForm();

private:
    IQuillProgressForm* m_realForm;
    std::atomic<int> m_percentage = 0;
};
