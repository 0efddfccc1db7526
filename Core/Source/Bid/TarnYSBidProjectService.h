/*
 * Declares the project service that keeps the bid and its submitted side together for a budget
 * audit. Most of the work is in overrides that wrap the framework's operations, while the audit
 * template base supplies the shared steps. The private methods are the stages of
 * addBuildingEditor() and run in the order in which they are declared.
 */
#pragma once

#include "TarnAuditBidProjectService.h"

/// The project service of a budget-audit construction project, and the base of the estimate audit's.
class TarnYSBidProjectService : public TarnAuditBidProjectService<QuillBidProjectService, TarnProductType::Budget>,
                                public virtual ITarnYSBidProjectService
{
public:
    using TarnAuditBidProjectService::TarnAuditBidProjectService;

    int getProjectType() override { return c_nTarnYSProjType; }
    IQuillFuncDataService* getFuncDataService() override;

    IQuillProjectServicePlugin* createServicePlugin() override;
    IQuillBidResourceService* getBidResourceService() override;
    void syncQuillModelToBid(const QuillSyncJobResToBidParam& param, const QString& optionFields,
                             const QString& summaryFields, IQuillBidProjectService* bid,
                             IQuillBidResourceService* resources) override;
    void syncBidOptionsToJob(IQuillJobService* job) override;
    IQuillJobService* openJob(int nodeID) override;
    // An empty record means that no editor was added, for want of a bid editor, a configuration or
    // a template ident.
    VelaRecord addBuildingEditor(VelaRecord building, IQuillJobDataProvider* prices) override;
    // Throws if `sourceNodeID` is not the ID of the project that `job` belongs to.
    bool importExternalJobData(VelaRecord node, IQuillJobService* job, QuillImportOptions options,
                               int sourceNodeID) override;

    ITarnYSBidProjectServicePlugin* getYSBidProjectServicePlugin() override;

protected:
    void restoreCachedRows() override;
    void innerDataProvider(IQuillJobService* job, const QString& sourceFile, int nodeID, int sourceNodeID) override;

private:
    QString buildingEditorTemplate(const ITarnClassificationConfig& config, const QString& ident);
    IQuillJobService* createBuildingEditor(const VelaRecord& node, const QString& templateFile, const QString& ident,
                                           IQuillJobDataProvider* prices);
    // `job` must be the editor just created for `node`, because its tables can become the content
    // of the submitted copy.
    void addSSEditBuildingEditor(IQuillJobService* job, const VelaRecord& node, const QString& qualifier,
                                 IQuillJobDataProvider* prices);
};
