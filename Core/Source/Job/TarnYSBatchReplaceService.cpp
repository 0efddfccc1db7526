/*
 * Extends the framework's replacement of bill items and norm items so that audit data survives it.
 * Rows marked as audited out are removed from the models that supply the replacement, and the old
 * remarks are carried to the new rows. For a norm, fillSourceTempModel() opens a command and
 * stores the old details' data, then fillJobModel() restores that data and commits. execute()
 * brackets both with the job mode and the reuse clipboard. The service at the end creates the
 * handler for each kind.
 */
#include "TarnYSBatchReplaceService.h"

#include "NimbStrUtils.h"
#include "QuillItemCopy.h"
#include "TarnAuditingDBUtils.h"
#include "TarnConvStorage.h"
#include "TarnDeleteHandleUtils.h"

#include <QScopeGuard>

namespace {

// Names the stored details; storing and resuming must use the same key.
const QString kStoredDetailsKey = QStringLiteral("ExecuteStdConv");

void removeAuditedOutRows(const VelaTable& table)
{
    // Tables without the field cannot mark a row as audited out, so they are left alone.
    if (table.hasField(pfnIsRealDel))
        table.model().batchRemoveRecord(table.createRecordList(QStringLiteral("IsRealDel = True")));
}

VelaRecordList detailsOf(const VelaRecord& norm)
{
    return siblingTable(norm.table(), ptnLMMDetail).findAll(pfnNormItemID, norm.id());
}

/// A detail whose resource is missing matches no other.
bool useSameResource(const VelaRecord& a, const VelaRecord& b)
{
    // Resources are compared by description, not by ID, since the two details may come from
    // different models whose IDs are unrelated.
    const VelaRecord first = a.masterRecord(pfnResID);
    const VelaRecord second = b.masterRecord(pfnResID);
    return first && second && sameText(first.asString(pfnDescription), second.asString(pfnDescription));
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): from the old rows to the new, as in every step of a replacement
void carryRemarks(const VelaRecordList& oldDetails, const VelaRecordList& newDetails)
{
    // With no old details, the new remarks stay as they are. Otherwise each new detail takes the
    // remark of the first old one with the same resource, or has its own cleared. If the old rows
    // are cement with remark A and sand with B, and the new ones are cement and gravel, cement
    // gets A and gravel none.
    if (oldDetails.empty())
        return;
    for (const VelaRecord& detail : newDetails) {
        const auto old =
            std::ranges::find_if(oldDetails, [&](const VelaRecord& row) { return useSameResource(row, detail); });
        setIfPresent(detail, pfnAuditingDeltaRemark,
                     old == oldDetails.end() ? QVariant() : valueIfPresent(*old, pfnAuditingDeltaRemark));
    }
}

} // namespace

TarnYSReplaceBQItemHandler::TarnYSReplaceBQItemHandler(VelaRecord record, IQuillJobService* job,
                                                       ITarnReplaceBQItemPlugin* plugin)
    : QuillReplaceBQItemHandler(std::move(record), job), m_plugin(plugin)
{
    // The working model is cleaned at construction, before any step of the replacement can read
    // these two detail tables.
    for (const QString& table : {ptnFBFXLMMDetail, ptnCSXMLMMDetail})
        removeAuditedOutRows(businessTable(m_workingModel, table));
}

bool TarnYSReplaceBQItemHandler::executeReplace(VelaRecord item, IQuillJobService* job, bool& ok)
{
    execute(item, job, ok);
    resumeNormInfos(item);
    return ok;
}

void TarnYSReplaceBQItemHandler::fillToDstJobModel(bool& ok)
{
    // Groups the whole fill into one command. An exception from the base leaves before commit() is
    // reached.
    QuillCommandScope command(m_job->getProjectService(), QStringLiteral("replaceBQItem"));
    QuillReplaceBQItemHandler::fillToDstJobModel(ok);
    command.commit();
}

void TarnYSReplaceBQItemHandler::doBeforeReplaceBQEsti(VelaRecord item, VelaModel model, bool keepQuantity)
{
    // The norm table follows the table of the item being replaced: ptnFBFXNormItem for an item of
    // ptnFBFXBQItem, ptnCSXMNormItem for any other. The rows go before the base step, so it does
    // not work on audited-out norms.
    removeAuditedOutRows(
        businessTable(model, item.table().isSelfName(ptnFBFXBQItem) ? ptnFBFXNormItem : ptnCSXMNormItem));
    removeAuditedOutRows(businessTable(model, ptnCSXMMeasureItem));
    QuillReplaceBQItemHandler::doBeforeReplaceBQEsti(item, model, keepQuantity);
    // The plugin is optional and runs last, on the model as the base step has left it.
    if (bool ok = true; m_plugin)
        m_plugin->execute(model, ok);
}

void TarnYSReplaceBQItemHandler::fillDstTempModel()
{
    if (valueIfPresent(optionsOf(m_record.model()), pfnAuditingProjType).toInt() == kComparedAudit)
        TarnResourceUtils::findEmptyRecord(m_record.database());
    QuillReplaceBQItemHandler::fillDstTempModel();
}

void TarnYSReplaceBQItemHandler::resumeNormInfos(const VelaRecord& item)
{
    // A null item becomes an empty list, not a list holding a null record.
    TarnNormRestore::execResumeNormInfos(item ? VelaRecordList{item} : VelaRecordList(),
                                         dynamic_cast<ITarnProjectService*>(m_job->getProjectService()));
}

bool TarnYSReplaceNormItemHandler::execute(VelaRecord destination, IQuillJobService* job)
{
    // Tested before the job mode is changed, so a refused call leaves nothing to undo.
    if (!m_sourceTempModel || !destination || !job)
        return false;

    IQuillJobProjectService* project = job->getJobProjectService();
    project->setJobServiceMode(QuillJobServiceMode::ReplacingNorm);
    // Runs on an exception as well, so the job does not stay in replacing mode. The command is
    // closed first, while that mode is still set, and the mode then becomes Normal whatever it was
    // before.
    const auto finish = qScopeGuard([&] {
        m_command.reset();
        project->setJobServiceMode(QuillJobServiceMode::Normal);
    });

    IQuillReuseClipboard* clipboard = job->getJobServiceContainer()->getReuseClipboadrService()->getClipboard();
    clipboard->beginReuse(m_sourceTempModel, destination);
    QuillReplaceNormItemHandler::execute(destination, job);
    clipboard->endReuse(m_source, destination);
    return true;
}

void TarnYSReplaceNormItemHandler::fillSourceTempModel()
{
    // Taken from the destination before the base step runs; these rows serve both the stored data
    // and the remarks.
    const VelaRecordList oldDetails = detailsOf(m_destination);
    // The command is held in a member because it spans two steps: fillJobModel() commits it and so
    // must not run before this method.
    m_command.emplace(m_job->getProjectService(), QStringLiteral("ReplaceNormItem"));
    TarnConvStorage::execStoreLMMInfo(oldDetails, kStoredDetailsKey);
    QuillReplaceNormItemHandler::fillSourceTempModel();

    const VelaRecord norm = QuillItemCopy::itemOf(m_sourceTempModel);
    if (!norm)
        return;
    // Audited-out rows go first, so that carryRemarks() sees just the details that will be kept.
    removeAuditedOutRows(norm.table());
    removeAuditedOutRows(siblingTable(norm.table(), ptnLMMDetail));
    // The norm's own remark is carried over here, and those of its details below.
    if (m_destination.hasField(pfnAuditingDeltaRemark))
        setIfPresent(norm, pfnAuditingDeltaRemark, m_destination.value(pfnAuditingDeltaRemark));
    carryRemarks(oldDetails, detailsOf(norm));
}

void TarnYSReplaceNormItemHandler::fillJobModel()
{
    QuillReplaceNormItemHandler::fillJobModel();
    if (auto* job = dynamic_cast<ITarnYSJobService*>(m_job)) {
        // The stored data is brought back from the delete cache, after the base step has put the
        // new norm into the unit. Jobs of another type, or without a cache, skip this.
        if (const VelaModel cache = job->getTarnJobProjectService()->getDeleteCacheModel())
            TarnConvStorage::execResumeLMMInfo(cache, m_destination, kStoredDetailsKey);
    }
    m_command->commit();
    removeEmptyResourceRows();
}

void TarnYSReplaceNormItemHandler::removeEmptyResourceRows()
{
    const VelaModel unit = m_job->getProjectService()->getProjModel();
    // Without a placeholder resource no detail can point to it, so there is nothing to remove.
    const VelaRecord placeholder = TarnResourceUtils::findEmptyRecord(unit.find(dbnBusinessDB));
    if (!placeholder)
        return;
    // Pointing to the placeholder is not enough: the row must also lack both code and description.
    // If the placeholder has ID 5, a row with ResID 5 and neither of them is removed, while one
    // with ResID 5 and a description stays.
    const QString filter =
        QStringLiteral("(ResID = %1) and isNULL(_SS_Code) and isNULL(_SS_Description)").arg(placeholder.id());
    // Covers both detail tables of the whole unit, not just the details of the norm that was
    // replaced.
    for (const QString& table : {ptnFBFXLMMDetail, ptnCSXMLMMDetail})
        unit.batchRemoveRecord(businessTable(unit, table).createRecordList(filter));
}

QuillReplaceBQItemHandler* TarnYSBatchReplaceService::createReplaceBQItemHandler(VelaRecord record,
                                                                                 IQuillJobService* job)
{
    // The plugin goes to the handler for bill items alone; the one for norms is created without
    // it.
    return new TarnYSReplaceBQItemHandler(std::move(record), job, m_plugin);
}

QuillReplaceNormItemHandler* TarnYSBatchReplaceService::createReplaceNormItemHandler(VelaRecord record,
                                                                                     IQuillJobService* job)
{
    return new TarnYSReplaceNormItemHandler(std::move(record), job);
}
