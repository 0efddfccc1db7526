/*
 * Copies rows between two models of possibly different versions, led by the tables of the target:
 * what the source lacks or the caller excludes is passed over, and the target keeps its own rows
 * there. Each table is either replaced as a whole or, for one column stored as text in older
 * audits, sent through the converting row copy. Progress runs on from wherever the form stood when
 * the copy began.
 */
#include "TarnUpdateDataCopyExecutor.h"

#include "ITarnContextService.h"
#include "NimbStrUtils.h"
#include "QuillVelaUtils.h"
#include "TarnAuditRowCopy.h"
#include "VelaScopes.h"

#include <QCoreApplication>

namespace {

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): from source to target, as every copy here
bool holdsCostRatioAsText(const VelaTable& source, const VelaTable& target)
{
    // The type is read from the source, since the old data decides whether a conversion is needed.
    // A source table without the column yields an empty schema, and so the plain copy.
    if (!target.isSelfName(ptnCSXMMeasureItem) || !sameText(target.database().name(), pdnAuditingDB))
        return false;
    const VelaFieldSchema costRatio = source.schema().findFieldSchema(pfnCostRatio);
    return costRatio && costRatio.dataType() == VelaDataType::LongText;
}

} // namespace

TarnUpdateDataCopyExecutor::TarnUpdateDataCopyExecutor(QStringList excludedTables, IQuillProgressForm* progressForm,
                                                       bool useAuditProgress)
    : m_progressForm(progressForm), m_excludedTables(std::move(excludedTables)), m_useAuditProgress(useAuditProgress)
{}

// The last name is a database, not a table; `copyModelData` tests both kinds against the same
// list. With `copySS` true the list has six names, otherwise five.
QStringList TarnUpdateDataCopyExecutor::notOfApprovedSide(bool copySS)
{
    QStringList names{ptnReport, ptnReportFolder, ptnBuildingReport, ptnBuildingReportFolder, ptnCustomReport};
    if (copySS)
        names.append(dbnAuditingDB);
    return names;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): fixed signature
void TarnUpdateDataCopyExecutor::copyModelData(const VelaModel& source, const VelaModel& target, double weight)
{
    // Read once, before the first report moves the bar; reading it again in the loop would add the
    // progress already made a second time.
    const int base = currentPercentage();
    int total = 0;
    for (const VelaDatabase& database : target.databases())
        total += database.tableCount();

    // Stays in force until the function is left, also by an exception, so the target does not
    // remain in bulk mode.
    const VelaModeScope bulk(target, VelaMode::Bulk);
    int counter = 0;
    for (const VelaDatabase& database : target.databases()) {
        const VelaDatabase sourceDatabase = QuillVelaUtils::findCounterpart(source, database);
        if (!sourceDatabase || m_excludedTables.contains(database.name()))
            continue;
        for (const VelaTable& table : database.tables()) {
            // Keeps the form alive during a long copy. It also lets other event handlers run
            // between two tables, and those must not change either model.
            QCoreApplication::processEvents();
            // With base 20, weight 40 and 80 tables, the 20th gives 20 * 40 / 80 + 20 = 30.
            // `weight` is a double, so nothing is cut off before the final cast. A total of 0
            // never gets here, as there is then no table to loop over.
            updateProgress(c_sProgressstepNameFmt.arg(table.schema().displayName()),
                           static_cast<int>(++counter * weight / total + base));
            const VelaTable sourceTable = sourceDatabase.findTable(table.fullName());
            // Tested after the report, so a table that is passed over still moves the bar.
            if (!sourceTable || m_excludedTables.contains(table.fullName()))
                continue;
            if (holdsCostRatioAsText(sourceTable, table))
                copyTableConvertCostRatio(sourceTable, table);
            else
                copyTable(sourceTable, table);
        }
    }
}

void TarnUpdateDataCopyExecutor::copyTable(const VelaTable& source, const VelaTable& target)
{
    QuillVelaUtils::replaceRows(target, source);
}

void TarnUpdateDataCopyExecutor::copyTableConvertCostRatio(const VelaTable& source, const VelaTable& target)
{
    TarnAuditRowCopy(source, target).appendAll();
}

void TarnUpdateDataCopyExecutor::updateProgress(const QString& text, int percentage)
{
    // The cast gives null for a missing form as well as for one of another kind. An audit form
    // gets step text only when the caller asked for it, any other form gets its bar moved, and
    // without a form nothing is shown.
    if (auto* auditForm = m_useAuditProgress ? dynamic_cast<ITarnProgressForm*>(m_progressForm) : nullptr)
        auditForm->setStepProgress(text, percentage);
    else if (m_progressForm)
        m_progressForm->updateProgress(text, percentage);
}

int TarnUpdateDataCopyExecutor::currentPercentage() const
{
    IQuillProgressForm* form = m_useAuditProgress ? dynamic_cast<ITarnProgressForm*>(m_progressForm) : m_progressForm;
    return form ? form->currentPercentage() : 0;
}
