#pragma once

#include "ITarnUpdateService.h"
#include "TarnExports.h"

/// Finishes the upgrade of a unit's measure items: what used to be a lump sum is now priced by a formula whose base is
/// that sum. Every upgrade of a unit runs one.
class TARN_EXPORT TarnAfterJobUpdateOnNonActualEstiPlugin : public ITarnAfterUpdatePlugin
{
public:
    TarnAfterJobUpdateOnNonActualEstiPlugin();
    TarnAfterJobUpdateOnNonActualEstiPlugin(const TarnAfterJobUpdateOnNonActualEstiPlugin&);
    TarnAfterJobUpdateOnNonActualEstiPlugin(TarnAfterJobUpdateOnNonActualEstiPlugin&&) noexcept;
    TarnAfterJobUpdateOnNonActualEstiPlugin& operator=(const TarnAfterJobUpdateOnNonActualEstiPlugin&);
    TarnAfterJobUpdateOnNonActualEstiPlugin& operator=(TarnAfterJobUpdateOnNonActualEstiPlugin&&) noexcept;
    ~TarnAfterJobUpdateOnNonActualEstiPlugin() override;

    void doAfterUpdate(IQuillDataProvider* provider, VelaRecord node, VelaModel upgraded, VelaModel editor,
                       VelaModel reference) override;

private:
    void dealAuditingDB(const VelaModel& upgraded);
    void dealFormulaEstiItemBaseAmount(const VelaModel& upgraded, const VelaModel& reference,
                                       const VelaTable& measureItems);
};
