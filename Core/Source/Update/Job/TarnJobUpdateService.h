#pragma once

#include "TarnAfterJobUpdateOnNonActualEstiPlugin.h"
#include "TarnBaseUpdateService.h"

/// What the upgrades of one unit share, whatever its generation.
class TarnJobUpdateService : public TarnBaseUpdateService
{
public:
    /// `node` is the unit's row in its bid, and empty for a stand-alone unit.
    TarnJobUpdateService(TarnUpdateInputs inputs, IQuillJobDataProvider* provider, VelaRecord node = {});

    IQuillJobDataProvider* provider() const { return m_provider; }
    const VelaRecord& node() const { return m_node; }

    // `mutex` is the bid upgrade's, or null outside its threads. Both take it while they read or write the stored hash,
    // since the units of one bid keep theirs in the bid's ini file.

    /// True unless `oldModel` is an audit that was made from the template installed now.
    bool checkNeedUpdate(const VelaModel& oldModel, QMutex* mutex);
    /// Saves a rebuilt unit, and only then stores the hash that checkNeedUpdate() found, by which it passes for
    /// current. The save itself runs without the mutex.
    void saveRebuiltUnit(const VelaModel& unit, QMutex* mutex);
    /// The unit's model in the editor copy, where its file has the name of a node of that type; empty without one.
    VelaModel loadEditorModel(NodeType namedAs) const;

protected:
    void doRegistCommonPluginsBeforeRigons() override;

    IQuillJobDataProvider* const m_provider;
    const VelaRecord m_node;

private:
    QString m_hash;
    TarnAfterJobUpdateOnNonActualEstiPlugin m_measureItemPlugin;
};
