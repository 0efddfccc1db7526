#pragma once

#include "VelaModel.h"

#include <QStringList>

class IQuillProgressForm;

/// Gives every table of a model the rows of the same table of another model, reporting progress table by table.
class TarnUpdateDataCopyExecutor
{
public:
    // Values of `useAuditProgress`: an audit form shows the copy as the text of its step, any other form on its bar.
    static constexpr bool kAuditStepProgress = true;
    static constexpr bool kFormProgress = false;

    /// A database's name among `excludedTables` stands for all its tables. `progressForm` is borrowed and may be null.
    TarnUpdateDataCopyExecutor(QStringList excludedTables, IQuillProgressForm* progressForm, bool useAuditProgress);
    virtual ~TarnUpdateDataCopyExecutor() = default;

    /// The bar moves on by `weight` percent. After a failure the tables copied so far stay copied.
    void copyModelData(const VelaModel& source, const VelaModel& target, double weight);

    /// What the copy of an approved side leaves out: the reports, which an audit keeps in its function data, and the
    /// audit database when a copy of the submitted side follows, since only that can read an old one.
    static QStringList notOfApprovedSide(bool copySS);

protected:
    virtual void updateProgress(const QString& text, int percentage);

private:
    int currentPercentage() const;
    static void copyTable(const VelaTable& source, const VelaTable& target);
    static void copyTableConvertCostRatio(const VelaTable& source, const VelaTable& target);

    IQuillProgressForm* m_progressForm;
    QStringList m_excludedTables;
    bool m_useAuditProgress;
};
