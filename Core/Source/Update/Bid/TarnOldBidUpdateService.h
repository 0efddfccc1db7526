#pragma once

#include "TarnNewBidUpdateService.h"

/// Converts a bid of generation 4, with its units and its editor folder. The framework has carried the approved side
/// into plain models; the submitted side comes from the reference model and the old-file set.
class TarnOldBidUpdateService : public TarnNewBidUpdateService
{
public:
    TarnOldBidUpdateService(TarnUpdateInputs inputs, IQuillBidDataProvider* provider,
                            IQuillBidDataProvider* oldFileSet);

    bool updateBid() override;
    bool updateBidModel() override;
    bool updateFuncData() override;
    void updateNodeFile(const VelaRecord& node, bool& changed) override;
    void updateNodeFileInThread(const VelaRecord& node, QMutex* mutex, bool& changed,
                                IQuillProgressForm* progressForm) override;

private:
    void convertBidModel();
    static void clearResourceTables(const VelaModel& bid);
    void doOldBidUpdate();
    void moveEditorFolder();
    void updateEditorBidFile();
    QString oldFileNameOf(const VelaRecord& node) const;
};
