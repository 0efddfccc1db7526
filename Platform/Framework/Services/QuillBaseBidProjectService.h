#pragma once

#include "IQuillDataProvider.h"
#include "IQuillService.h"
#include "QuillBidInfo.h"
#include "QuillBidResourceService.h"
#include "QuillProjectService.h"
#include "QuillServiceTrigger.h"

#include <map>

/// Gives a unit the options of its bid as soon as its model is open.
class QuillAfterServiceOpenModelPlugin : public IQuillAfterOpenModelPlugin
{
public:
    explicit QuillAfterServiceOpenModelPlugin(IQuillBidProjectService* bid) : m_bid(bid) {}

    void setJobService(IQuillJobService* job) { m_job = job; }
    void onAfterOpenModel() override { m_bid->syncBidOptionsToJob(m_job); }

private:
    IQuillBidProjectService* m_bid;
    IQuillJobService* m_job = nullptr;
};

struct QuillAloneJobOptions
{
    bool upgrade = true;
    bool shareBidData = false; ///< the unit works on the bid's function data and configuration
    VelaModel funcData = {};   ///< unless empty, these two win over the unit's and the bid's
    VelaModel config = {};
};

class QuillBaseBidProjectService : public QuillProjectService, public virtual IQuillBidProjectService
{
public:
    QuillBaseBidProjectService(IQuillServiceFacade* facade, IQuillContextService* context, IQuillService* bidService,
                               INimbBizServiveRegionPluginFacade* regionFacade);

    /// For the bid service.
    void open(QuillProviderPtr<IQuillBidDataProvider> provider, VelaModel bid, VelaModel funcData,
              const QString& localFilePath, bool isNewProject);
    void close() override;

    IQuillProjectService* getOwner() override { return nullptr; }
    /// Rows of the bid tree go by deleteBidNode().
    void deleteRecords(const QString& tableName, const QList<int>& ids) override;
    void save(const QString& path) override;

    IQuillBidResourceService* getBidResourceService() override;
    void syncQuillModelToBid(const QuillSyncJobResToBidParam& param, const QString& optionFields,
                             const QString& summaryFields, IQuillBidProjectService* bid,
                             IQuillBidResourceService* resources) override;
    void syncJobToBid(IQuillJobProjectService* job, const VelaRecord& node) override;
    void syncBidOptionsToJob(IQuillJobService* job) override;
    IQuillJobService* openJob(int nodeID) override;
    void deleteJobItemData(int nodeID) override;
    void beforeDeleteJob(VelaRecord node) override;
    VelaRecord addBuildingEditor(VelaRecord building, IQuillJobDataProvider* prices) override;
    bool importExternalJobData(VelaRecord node, IQuillJobService* job, QuillImportOptions options,
                               int sourceNodeID) override;

    VelaRecord addBidNode(VelaRecord parent, NodeType type, const QString& name) override;
    VelaRecord importJob(VelaRecord parent, const QString& file) override;
    void deleteBidNode(int nodeID) override;

    IQuillJobService* findJobService(int nodeID) override;
    void closeJob(int nodeID) override;
    VelaRecord getCurrentJobNode() override;

    IQuillBidDataProvider* getBidDataProvider() override { return m_provider.get(); }
    IQuillBidInfo* getBidInfo() override { return &m_bidInfo; }
    IQuillClassificationConfig* getConfigInfo() override;

protected:
    /// `records` are the nodes below the building.
    virtual void beforeDeleteBuilding(const VelaRecordList& records, VelaRecord building);
    /// The caller owns what these two make.
    virtual IQuillJobService* newJobServiceObj();
    virtual QuillBidServiceTrigger* createBidServiceTrigger();
    /// Moves a unit that was opened by itself into the bid's folder, as the unit of a node.
    virtual void innerDataProvider(IQuillJobService* job, const QString& sourceFile, int nodeID, int sourceNodeID);
    /// The unit that was opened last; empty when none was.
    virtual VelaRecord getCurrentItemJobBidNode(VelaTable nodes);
    /// Opens a unit project as a service of its own, which the caller owns. Null when the file is missing.
    virtual IQuillJobService* openAloneJobService(const QString& file, const QString& localFilePath,
                                                  const QuillAloneJobOptions& options);

    /// Brings the bid's summary in step with a node whose figures have changed.
    virtual void syncSummaryRow(const VelaRecord& node);
    /// Whether a unit's resource has no copy in the bid.
    virtual bool isResourceLeftOut(const VelaRecord&) { return false; }

    IQuillDataProvider* dataProvider() override { return m_provider.get(); }
    QString modelFile() override { return m_provider->getBidFile(); }

    VelaTable bidNodes() const { return businessTable(projModel(), ptnBidNode); }
    /// Null when the project has no editor unit of its own.
    IQuillJobService* openBidEditor();
    IQuillJobService* openBuildingEditor(int nodeID, IQuillJobDataProvider* prices);
    /// Throws unless the node is a building of this project that has no editor unit yet.
    void requireBuildingWithoutEditor(const VelaRecord& building) const;
    /// Throws unless the unit is of the bid's product, and an audit exactly when the bid is one.
    void requireFittingJob(IQuillJobService* job) const;
    bool isEmptyUnitNode(const VelaRecord& node) const;
    /// Notes an open unit's node, and the nodes above it, in the project's index.
    void importPrjDataToIndex(IQuillJobService* job);
    /// Runs an edit that follows from one of a unit, as no undo step.
    void runFollowingJob(const std::function<void()>& edit);
    /// Ends an operation that changed the tree together with its files.
    void afterTreeChanged();
    /// Runs `fill`, which gives a new node its files; when that fails the node goes again.
    void fillNewNode(const VelaRecord& node, const std::function<void()>& fill);

    template <typename Service>
    IQuillBidResourceService* ensureResourceService()
    {
        if (!m_resourceService)
            ensureSubService<Service>(m_resourceService, m_regionFacade, this)->init();
        return m_resourceService.get();
    }

    /// Set while an editor unit is opened for the first time, whose creator fills its summary.
    bool m_creatingEditor = false;

private:
    void saveJob(IQuillJobProjectService& job);
    void refreshPreviewFile();
    IQuillJobService* openNodeService(int nodeID);
    void openAsGuest(IQuillJobService& job, std::unique_ptr<IQuillJobDataProvider> provider, VelaModel unit,
                     const QString& localFilePath);
    void shareBidData(IQuillJobProjectService& job);
    std::unique_ptr<IQuillJobDataProvider> storeJob(IQuillJobProjectService& job, const VelaRecord& node,
                                                    QuillImportOptions options);
    void takeOutOfTotals(const VelaRecord& node);
    void editIndex(const std::function<void(const VelaTable& nodes)>& edit);

    IQuillService* const m_bidService;
    QuillProviderPtr<IQuillBidDataProvider> m_provider;
    QuillBidInfo m_bidInfo;
    std::unique_ptr<QuillBidResourceService> m_resourceService;
    std::unique_ptr<QuillBidServiceTrigger> m_trigger;
    std::map<int, std::unique_ptr<IQuillJobService>> m_jobs;
};

/// The budget product's bids need nothing more.
using QuillBidProjectService = QuillBaseBidProjectService;
