#pragma once

#include "TarnOldModelUpdateHandler.h"

/// Finishes a unit of generation 5 or 6 that was rebuilt under newer templates: fills what the templates have gained
/// from the editor copy. It reports no progress.
class TarnNewModelUpdateHandler : public TarnOldModelUpdateHandler
{
public:
    using TarnOldModelUpdateHandler::TarnOldModelUpdateHandler;

    void execute() override;

protected:
    /// The unit does not come from generation 4.
    void markUpdateFromOld(const VelaPropTable&) override {}

private:
    void copyBQItemSSFields();
    void copyNormItemSSFields();
    void copyMeasureItemSSFields();
    void copyOtherItemSSFields();
    void copyResourceSSFields();
    /// The plain names of the twins that the table has gained.
    QStringList addedTwins(const QString& tableName) const;

    void addAuditIndexRows();
    void matchAdjustTradeHSEFees();
    void updateContractAuditData();
    static void dealContractAuditRows(const VelaTable& audit, const VelaTable& business);
    void copyNewAuditFields(const VelaTable& audit, const VelaTable& submitted);
    void linkProjectAttrs();
    void copyAuditingBasis();
    void fillSummaryGrossRateType();
};
