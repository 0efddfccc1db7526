#pragma once

#include "TarnTypes.h"

#include <QThread>

class IQuillContextService;
class IQuillProgressForm;
class ITarnNewJobService;
class TarnTransitionThreadManager;

/// What one unit is built from. The pointers are borrowed.
struct TarnUnitTask
{
    QString jobFile; ///< the unit's file in the audit project
    VelaRecord node;
    VelaRecord funcDataNode; ///< may be empty
    ITarnNewJobService* hookHost;
    IQuillContextService* context;
    TarnProductType product;
    TarnTransData transData;
    QString transText;
};

/// Builds the audit model of one unit from its plain file. The result goes to the manager's bid builder on the main
/// thread, a failure of any kind to the manager.
class TarnTransitionThread : public QThread
{
    Q_OBJECT

public:
    TarnTransitionThread(TarnTransitionThreadManager* manager, TarnUnitTask task);

    void run() override;
    virtual qint64 getEstimateSize() const;
    virtual VelaModel doTransition();

public slots:
    void onEndThread();

protected:
    IQuillProgressForm* progressForm() const;

    const TarnUnitTask m_task;

private:
    TarnTransitionThreadManager* m_manager;
    VelaModel m_result;
};
