#pragma once

#include "IQuillService.h"
#include "QuillRegionPlugin.h"

#include <QHash>

/// Replaces one bill or measure item of the job by a copy of the handler's record.
class QuillReplaceBQItemHandler
{
public:
    /// Copies the record, which may be empty, and the rows below it into the working model.
    QuillReplaceBQItemHandler(VelaRecord record, IQuillJobService* job);
    virtual ~QuillReplaceBQItemHandler() = default;

    /// `ok` says whether `item` was replaced: it must be a standing row of a table of the record's name.
    virtual void execute(VelaRecord item, IQuillJobService* job, bool& ok);
    virtual bool executeReplace(VelaRecord item, IQuillJobService* job, bool& ok);

protected:
    virtual void fillToDstJobModel(bool& ok);
    /// `model` holds what is about to take the item's place.
    virtual void doBeforeReplaceBQEsti(VelaRecord item, VelaModel model, bool keepQuantity);
    virtual void doAfterFillReplaceBQTempModel();
    virtual void fillDstTempModel();

    const VelaRecord m_record;
    IQuillJobService* m_job;
    VelaModel m_workingModel;

private:
    VelaRecord m_item;
    VelaModel m_dstTempModel;
};

/// Replaces one norm item of the job by a copy of the source record.
class QuillReplaceNormItemHandler
{
public:
    /// The source temp model stays empty unless the record is a norm item that can be copied.
    QuillReplaceNormItemHandler(VelaRecord source, IQuillJobService* job);
    virtual ~QuillReplaceNormItemHandler() = default;

    /// False, with nothing changed, when the source, the destination or the job is missing.
    virtual bool execute(VelaRecord destination, IQuillJobService* job);

protected:
    virtual void fillSourceTempModel();
    virtual void fillJobModel();

    void initDestInfo(VelaRecord destination, IQuillJobService* job);
    void fillDestTempModel();

    const VelaRecord m_source;
    IQuillJobService* m_job;
    VelaModel m_sourceTempModel;
    VelaRecord m_destination;

private:
    VelaModel m_destTempModel;
};

class QuillBatchReplaceService : public QuillSubService, public virtual IQuillBatchReplaceService
{
public:
    explicit QuillBatchReplaceService(IQuillJobService* job) : QuillSubService(job->getJobProjectService()) {}

    int replaceBQItems(VelaRecord source, const QList<QuillReplaceTarget>& targets) override;
    int replaceNormItems(VelaRecord source, const QList<QuillReplaceTarget>& targets) override;

protected:
    /// The caller owns the handlers.
    virtual QuillReplaceBQItemHandler* createReplaceBQItemHandler(VelaRecord record, IQuillJobService* job);
    virtual QuillReplaceNormItemHandler* createReplaceNormItemHandler(VelaRecord record, IQuillJobService* job);
    virtual bool replaceNormItem(QuillReplaceNormItemHandler* handler, IQuillJobService* job, VelaRecord record);

    /// The job's norm item that `record` names; empty when there is none, or only an audited-out one.
    static VelaRecord getDestNormItem(IQuillJobService* job, const VelaRecord& record);
};

class QuillReuseClipboardService : public IQuillReuseClipboardService, private IQuillReuseClipboard
{
public:
    IQuillReuseClipboard* getClipboard() override { return this; }

private:
    void beginReuse(VelaModel scratch, VelaRecord destination) override;
    void endReuse(VelaRecord source, VelaRecord destination) override;
    VelaRecord findReused(const QString& code) override { return m_reused.value(code); }

    QHash<QString, VelaRecord> m_reused;
};
