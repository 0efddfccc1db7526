#pragma once

#include "TarnBarSpan.h"
#include "TarnBaseUpdateService.h"
#include "TarnJobUpdateService.h"

/// Where the bar of a bid's upgrade stands as each step begins, in percent. The threads of the building editors move
/// it on from BuildingEditors to Units, those of the units from Units to End.
namespace TarnBidUpgradeProgress {
constexpr int Bid = 5;
constexpr int FuncData = 15;
constexpr int BidEditor = 20;
constexpr int BuildingEditors = 20;
constexpr int Units = 40;
constexpr int End = 100;
} // namespace TarnBidUpgradeProgress

/// The part of the bar that the rebuild of the bid model takes, whose build counts to 100 of its own.
inline TarnBarSpan bidModelStep()
{
    return barSpan(TarnBidUpgradeProgress::Bid, TarnBidUpgradeProgress::FuncData);
}

/// Upgrades a bid of generation 5 or 6: the bid model, then its editor unit, then, on worker threads, the editor units
/// of its buildings and its units. After a failure the working folder may hold some upgraded files, but the stored
/// hashes there are the old ones.
class TarnNewBidUpdateService : public TarnBaseUpdateService
{
public:
    TarnNewBidUpdateService(TarnUpdateInputs inputs, IQuillBidDataProvider* provider,
                            IQuillBidDataProvider* oldFileSet);
    ~TarnNewBidUpdateService() override { unloadPlugins(); }

    NimbVector<ITarnSyncToBidPlugin*>* getSyncToBidPlugins() override { return &m_syncToBid; }

    bool updateBid() override;

    // Each says whether it changed anything.
    virtual bool updateBidModel();
    /// The function data of these generations needs nothing.
    virtual bool updateFuncData() { return false; }
    virtual bool updateBidEditor();
    virtual bool updateBuildingEditors();
    virtual bool updateAllJobs();
    /// Both upgrade the file of a node and carry the result into the bid; a node without a file is skipped. They never
    /// clear `changed`. The mutex, null outside the threads, guards it, the bid model, the bid's provider and the
    /// warnings; it is taken around each use of them, never across the upgrade or the save of the unit's own file.
    virtual void updateNodeFile(const VelaRecord& node, bool& changed);
    virtual void updateNodeFileInThread(const VelaRecord& node, QMutex* mutex, bool& changed,
                                        IQuillProgressForm* progressForm);

    IQuillBidDataProvider* provider() const { return m_provider; }
    IQuillBidDataProvider* oldFileSet() const { return m_oldFileSet; }

    /// True unless `oldBid` is an audit that was made from the template installed now.
    bool checkNeedUpdate(const VelaModel& oldBid) const;
    void storeBidHash() const;

protected:
    /// Null for a node that has no file.
    std::unique_ptr<IQuillJobDataProvider> openNodeFile(const VelaRecord& node, QMutex* mutex) const;
    /// Those of the bid, but for the reference model, which is loaded from that file of the old-file set.
    TarnUpdateInputs inputsOfUnit(const QString& referenceFileName) const;
    /// Runs a unit's service, and returns the unit as it stands in its file then.
    VelaModel runJobService(TarnJobUpdateService& service, QuillUpdateKind kind, QMutex* mutex, bool& changed) const;
    void saveBid() const;
    /// That of the new bid model.
    VelaRecord getRootBidNode() const;

    IQuillBidDataProvider* const m_provider;
    IQuillBidDataProvider* const m_oldFileSet;

private:
    bool updateModels();
    /// Empty for a node that has no file.
    VelaModel upgradeUnit(const VelaRecord& node, QMutex* mutex, bool& changed, IQuillProgressForm* progressForm) const;
    QString currentBidHash() const;

    const ITarnClassificationConfig* m_config = nullptr;
    NimbVector<ITarnSyncToBidPlugin*> m_syncToBid;
};

/// Empty for a model without one.
VelaRecord rootBidNodeOf(const VelaModel& bid);
