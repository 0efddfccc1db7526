#pragma once

#include "TarnJobUpdateService.h"
#include "TarnUpdateModelHandler.h"

/// Upgrades a unit of generation 5 or 6.
class TarnNewJobUpdateService : public TarnJobUpdateService
{
public:
    using TarnJobUpdateService::TarnJobUpdateService;

    bool updateJob(QuillUpdateKind kind, QMutex* mutex, QString& message) override;
};

/// Rebuilds a unit whose template has changed, and fills what the template has gained from the unit's editor copy.
class TarnUpdateNewJobModelHandler : public TarnUpdateModelHandler
{
public:
    /// The mutex and the form may be null. The mutex is the bid upgrade's, held only around the stored-hash check and
    /// write.
    TarnUpdateNewJobModelHandler(QMutex* mutex, IQuillProgressForm* progressForm, TarnNewJobUpdateService* service);

    void prepare() override;
    bool isUpToDate() override;
    bool updateModel() override;
    void beforeUpdate() override;
    void afterUpdate() override;

private:
    /// The rule is the service's, which the generation-4 service shares; it stores the new hash when it says yes.
    bool checkNeedUpdate() const { return m_unit.checkNeedUpdate(m_oldModel, m_mutex); }
    void updateEditorJobModel();

    QMutex* const m_mutex;
    TarnNewJobUpdateService& m_unit;
};
