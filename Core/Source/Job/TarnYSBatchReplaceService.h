#pragma once

// Each replacement is a named command of the unit, so that the rows it deletes come back as audited-out rows. One that
// fails is rolled back and closed.

#include "ITarnService.h"
#include "QuillBatchReplaceService.h"
#include "QuillCommandScope.h"

class TarnYSReplaceBQItemHandler : public QuillReplaceBQItemHandler
{
public:
    /// The plug-in is borrowed and may be null.
    TarnYSReplaceBQItemHandler(VelaRecord record, IQuillJobService* job, ITarnReplaceBQItemPlugin* plugin);

    bool executeReplace(VelaRecord item, IQuillJobService* job, bool& ok) override;

protected:
    void fillToDstJobModel(bool& ok) override;
    void doBeforeReplaceBQEsti(VelaRecord item, VelaModel model, bool keepQuantity) override;
    void fillDstTempModel() override;

private:
    void resumeNormInfos(const VelaRecord& item);

    ITarnReplaceBQItemPlugin* m_plugin;
};

class TarnYSReplaceNormItemHandler : public QuillReplaceNormItemHandler
{
public:
    using QuillReplaceNormItemHandler::QuillReplaceNormItemHandler;

    bool execute(VelaRecord destination, IQuillJobService* job) override;

protected:
    void fillSourceTempModel() override;
    void fillJobModel() override;

private:
    void removeEmptyResourceRows();

    /// Open from fillSourceTempModel() to fillJobModel().
    std::optional<QuillCommandScope> m_command;
};

class TarnYSBatchReplaceService : public QuillBatchReplaceService, public ITarnYSBatchReplaceService
{
public:
    using QuillBatchReplaceService::QuillBatchReplaceService;

    void setReplaceBQItemPlugin(ITarnReplaceBQItemPlugin* plugin) override { m_plugin = plugin; }

protected:
    QuillReplaceBQItemHandler* createReplaceBQItemHandler(VelaRecord record, IQuillJobService* job) override;
    QuillReplaceNormItemHandler* createReplaceNormItemHandler(VelaRecord record, IQuillJobService* job) override;

private:
    ITarnReplaceBQItemPlugin* m_plugin = nullptr;
};
