#pragma once

#include "TarnTransitionThread.h"

/// Builds one unit of a compared pair: from both files, from the approved one alone, or from the submitted one alone.
class TarnCompareThread : public TarnTransitionThread
{
public:
    TarnCompareThread(TarnTransitionThreadManager* manager, QString submittedFile, TarnUnitTask task);

    qint64 getEstimateSize() const override;
    VelaModel doTransition() override;

private:
    /// The approved unit's file, which the audit unit replaces; it does not exist for a unit of the submitted side
    /// alone.
    const QString& approvedFile() const { return m_task.jobFile; }

    VelaModel buildContrastJobModel() const;
    VelaModel buildSDOnlyJobModel() const;
    VelaModel buildSSOnlyJobModel() const;
    VelaModel buildDBJobModel() const;
    // Values of `copySS`: whether the plain file's rows also become the submitted side.
    static constexpr bool kApprovedSideOnly = false;
    static constexpr bool kWithSubmittedSide = true;
    VelaModel buildPlainJobModel(const QString& file, bool copySS) const;

    // A unit that only the submitted side has starts with nothing approved.
    void getClearTableNames(QStringList& cleared, QStringList& referenced) const;
    void clearApprovedValues(const VelaModel& unit, const QStringList& tables) const;
    void clearApprovedTableValues(const VelaTable& table, QStringList kept, const VelaRecord& emptyResource) const;
    static void clearReferencingTables(const VelaModel& unit, const QStringList& referenced);

    const QString m_submittedFile;
};
