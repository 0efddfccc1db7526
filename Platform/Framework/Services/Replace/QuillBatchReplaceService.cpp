/*
 * Replaces bill items and norm items in one or more jobs with a copy of a source item. For each
 * target the service finds the row in its job and makes a handler, which copies the source into a
 * scratch model, adapts the copy to the destination and writes it back as one command. The
 * destination is thus touched only in the last step, and a target that is refused before it stays
 * as it was. The clipboard service at the end keeps track of reused items.
 */
#include "QuillBatchReplaceService.h"

#include "QuillCommandScope.h"
#include "QuillItemCopy.h"
#include "QuillRowUtils.h"

namespace {

/// What belongs to an item's place in the bill rather than to the item.
const QStringList kFieldsOfThePlace = {pfnSequenceNo, pfnAuditingDeltaRemark};

// The order matters: a null record has to be ruled out before its state and its table are asked
// for.
bool isLiveRowOf(const VelaRecord& row, const QStringList& tableNames)
{
    return row && !row.isDeleted() && !isAuditedOut(row) && tableNames.contains(row.table().name());
}

VelaRecord findInJob(IQuillJobService* job, const VelaRecord& record)
{
    if (!job || !record)
        return {};
    // The given record supplies only a table name and an id; the row returned is the one in the
    // model that the job holds now.
    return businessTable(job->getProjectService()->getProjModel(), record.table().fullName()).findByID(record.id());
}

void replaceInCommand(IQuillJobService* job, const VelaRecord& destination, const VelaModel& scratch)
{
    // Each target is a command of its own. If the replacement throws, the scope rolls back this
    // target, while those committed earlier in the batch stay replaced.
    QuillCommandScope command(job->getProjectService(), QStringLiteral("ReplaceItem"));
    QuillItemCopy::replace(destination, scratch);
    command.commit();
}

} // namespace

QuillReplaceBQItemHandler::QuillReplaceBQItemHandler(VelaRecord record, IQuillJobService* job)
    : m_record(std::move(record)), m_job(job)
{
    // A source of another kind, or one deleted or audited out, leaves m_workingModel null, and
    // execute() then reports failure through `ok`.
    if (isLiveRowOf(m_record, {ptnBQItem, ptnMeasureItem})) {
        m_workingModel = QuillItemCopy::createModelFor(m_record);
        QuillItemCopy::fill(m_workingModel, m_record);
    }
}

void QuillReplaceBQItemHandler::execute(VelaRecord item, IQuillJobService* job, bool& ok)
{
    // The item must lie in the source's own table, so a measure item cannot take the place of a
    // bill item, and the source cannot replace itself.
    ok = m_workingModel && job && item != m_record && isLiveRowOf(item, {m_record.table().name()});
    if (!ok)
        return;
    m_item = std::move(item);
    m_job = job;
    fillDstTempModel();
    doBeforeReplaceBQEsti(m_item, m_dstTempModel, true);
    fillToDstJobModel(ok);
}

bool QuillReplaceBQItemHandler::executeReplace(VelaRecord item, IQuillJobService* job, bool& ok)
{
    execute(std::move(item), job, ok);
    return ok;
}

void QuillReplaceBQItemHandler::fillToDstJobModel(bool& ok)
{
    // The steps before this can be overridden and may leave the scratch model without an item;
    // nothing is written then.
    ok = static_cast<bool>(QuillItemCopy::itemOf(m_dstTempModel));
    if (ok)
        replaceInCommand(m_job, m_item, m_dstTempModel);
}

void QuillReplaceBQItemHandler::doBeforeReplaceBQEsti(VelaRecord item, VelaModel model, bool keepQuantity)
{
    if (keepQuantity)
        QuillItemCopy::fitQuantity(model, item);
}

void QuillReplaceBQItemHandler::doAfterFillReplaceBQTempModel()
{
    // The copy takes over the destination's values for these fields: a source numbered 2 that
    // replaces an item numbered 7 goes in as number 7.
    for (const QString& field : kFieldsOfThePlace)
        setIfPresent(QuillItemCopy::itemOf(m_dstTempModel), field, valueIfPresent(m_item, field));
}

void QuillReplaceBQItemHandler::fillDstTempModel()
{
    // Works on a clone, so that m_workingModel stays an unchanged copy of the source for a further
    // execute().
    m_dstTempModel = m_workingModel.clone();
    doAfterFillReplaceBQTempModel();
}

QuillReplaceNormItemHandler::QuillReplaceNormItemHandler(VelaRecord source, IQuillJobService* job)
    : m_source(std::move(source)), m_job(job)
{
    // Only creates the scratch model; the source's rows are copied in by fillSourceTempModel()
    // during execute().
    if (isLiveRowOf(m_source, {ptnNormItem}))
        m_sourceTempModel = QuillItemCopy::createModelFor(m_source);
}

bool QuillReplaceNormItemHandler::execute(VelaRecord destination, IQuillJobService* job)
{
    if (!m_sourceTempModel || !destination || !job)
        return false;
    initDestInfo(std::move(destination), job);
    fillSourceTempModel();
    fillDestTempModel();
    fillJobModel();
    return true;
}

void QuillReplaceNormItemHandler::fillSourceTempModel()
{
    QuillItemCopy::fill(m_sourceTempModel, m_source);
}

void QuillReplaceNormItemHandler::fillJobModel()
{
    replaceInCommand(m_job, m_destination, m_destTempModel);
}

void QuillReplaceNormItemHandler::initDestInfo(VelaRecord destination, IQuillJobService* job)
{
    m_destination = std::move(destination);
    m_job = job;
}

void QuillReplaceNormItemHandler::fillDestTempModel()
{
    m_destTempModel = m_sourceTempModel.clone();
    // Done on the clone, so the quantity fitted to this destination does not get into
    // m_sourceTempModel.
    QuillItemCopy::fitQuantity(m_destTempModel, m_destination);
}

int QuillBatchReplaceService::replaceBQItems(VelaRecord source, const QList<QuillReplaceTarget>& targets)
{
    int replaced = 0;
    for (const auto& [job, record] : targets) {
        const VelaRecord item = findInJob(job, record);
        if (!item)
            continue;
        const std::unique_ptr<QuillReplaceBQItemHandler> handler(createReplaceBQItemHandler(source, job));
        bool ok = true;
        // Refused targets are left out of the count and do not stop the loop: three targets of
        // which one is the source itself give 2.
        replaced += handler->executeReplace(item, job, ok) ? 1 : 0;
    }
    return replaced;
}

int QuillBatchReplaceService::replaceNormItems(VelaRecord source, const QList<QuillReplaceTarget>& targets)
{
    int replaced = 0;
    for (const auto& [job, record] : targets) {
        // The norm handler does not compare source and destination itself, so the source is
        // skipped here.
        if (findInJob(job, record) == source)
            continue;
        const std::unique_ptr<QuillReplaceNormItemHandler> handler(createReplaceNormItemHandler(source, job));
        replaced += replaceNormItem(handler.get(), job, record) ? 1 : 0;
    }
    return replaced;
}

// The caller takes ownership and deletes the handler after one target, so an override must return
// a new object each time.
QuillReplaceBQItemHandler* QuillBatchReplaceService::createReplaceBQItemHandler(VelaRecord record,
                                                                                IQuillJobService* job)
{
    return new QuillReplaceBQItemHandler(std::move(record), job);
}

QuillReplaceNormItemHandler* QuillBatchReplaceService::createReplaceNormItemHandler(VelaRecord record,
                                                                                    IQuillJobService* job)
{
    return new QuillReplaceNormItemHandler(std::move(record), job);
}

bool QuillBatchReplaceService::replaceNormItem(QuillReplaceNormItemHandler* handler, IQuillJobService* job,
                                               VelaRecord record)
{
    return handler->execute(getDestNormItem(job, record), job);
}

VelaRecord QuillBatchReplaceService::getDestNormItem(IQuillJobService* job, const VelaRecord& record)
{
    const VelaRecord norm = findInJob(job, record);
    // Every unsuitable row is turned into a null record, which the handler's execute() answers
    // with false.
    return isLiveRowOf(norm, {ptnNormItem}) ? norm : VelaRecord();
}

void QuillReuseClipboardService::beginReuse(VelaModel scratch, VelaRecord)
{
    for (const VelaTable& table : scratch.database(0).tables())
        table.clear();
}

void QuillReuseClipboardService::endReuse(VelaRecord source, VelaRecord destination)
{
    // The key is the code that the destination has at this moment; changing the code afterwards
    // does not move the entry.
    m_reused.insert(destination.asString(pfnCode), source);
}
