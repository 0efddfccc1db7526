#pragma once

#include "TarnJobUpdateService.h"

/// Converts a unit of generation 4. The framework has carried its approved side into a plain model, which is the old
/// project model here; the submitted side comes from the reference model and from the editor copy.
class TarnOldJobUpdateService : public TarnJobUpdateService
{
public:
    using TarnJobUpdateService::TarnJobUpdateService;

    bool updateJob(QuillUpdateKind kind, QMutex* mutex, QString& message) override;

protected:
    virtual void doAfterModelUpdate(const VelaModel& editor, QuillUpdateKind kind);

private:
    void convert(QuillUpdateKind kind, QMutex* mutex);
    void runUpdatePipeline(QuillUpdateKind kind);
    void moveEditorFolder();
    VelaModel updateEditorJobModel();
    // Both run under the bid upgrade's mutex, which guards the bid model.
    void syncResourceToBid() const;
    /// The submitted values of the unit's cost indexes, into its node's `_SS_CostList`.
    void syncCostIndexToBid() const;

    // Each warning stands once in the list, which the units of a bid share, and names the units that it is about;
    // `mutex` is taken to change the list.
    void addLockedRateWarning(QMutex* mutex) const;
    void addDynamicCalcWarning(QMutex* mutex) const;
    /// A measure item priced from its norms that is not a quantified bill.
    static bool isNonActualMeasureItem(const VelaRecord& measureItem);
    /// Adds `text` when the conversion has changed the rate of a row whose old self `isAffected`.
    void warnOfChangedRates(const QString& text, const QString& tableName, bool (*isAffected)(const VelaRecord&),
                            QMutex* mutex) const;
};
