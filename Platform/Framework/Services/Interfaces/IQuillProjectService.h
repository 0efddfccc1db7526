#pragma once

// A project service holds the model of an open project and runs the commands that change it. What it hands out stays
// its own. Failures are exceptions.

#include "IQuillServicePlugin.h"

class IQuillBidDataProvider;
class IQuillBidProjectService;
class IQuillBidResourceService;
class IQuillClassificationConfig;
class IQuillContextService;
class IQuillFuncDataService;
class IQuillJobDataProvider;
class IQuillJobService;
class IQuillServiceFacade;

/// The host's store of comments; the framework only passes it from a bid to its units.
class IQuillCommentService;

/// The undo steps of a project: one for each outermost command that changed it.
class IQuillCommandLog
{
public:
    virtual ~IQuillCommandLog() = default;
    /// False when there is no such step, and while a command is running.
    virtual bool undo() = 0;
    virtual bool redo() = 0;
};

class IQuillMultiCommandLog
{
public:
    virtual ~IQuillMultiCommandLog() = default;
    /// While false, the edits of all commands gather in one undo step.
    virtual void setStepComplete(bool complete) = 0;
};

/// Values of IQuillProjectService::getWorkType().
namespace QuillWorkType {
constexpr int Editing = 0;
constexpr int Deriving = 1; ///< the project is being made from another, and stays out of the index
} // namespace QuillWorkType

class IQuillProjectService : public virtual INimbService
{
public:
    virtual int getProjectType() = 0;
    /// Whether named commands get the service's own steps before and after them.
    virtual void setNeedBeforeAndAfterExec(bool need) = 0;
    virtual IQuillFuncDataService* getFuncDataService() = 0;

    virtual IQuillServiceFacade* getServiceFacade() = 0;
    virtual IQuillContextService* getContextService() = 0;
    /// The bid's project service for a unit of a bid, else null.
    virtual IQuillProjectService* getOwner() = 0;
    virtual IQuillProjectServicePlugin* getServicePlugin() = 0;
    virtual void setQuillServicePluginFunction(IQuillServicePluginFunction* function) = 0;
    virtual NimbVector<IQuillAfterOpenModelPlugin*>* getAfterOpenModelPlugins() = 0;
    virtual NimbVector<IQuillAfterChangePlugin*>* getAfterChangePlugins() = 0;
    virtual IQuillCommentService* getCommentService() = 0;
    virtual void setCommentService(IQuillCommentService* comments) = 0;

    /// Empty until the project is open.
    virtual VelaModel getProjModel() = 0;
    virtual VelaModel getConfigModel() = 0;
    virtual void setConfigModel(VelaModel config) = 0;
    virtual QString getLocalFilePath() = 0;
    virtual bool getIsNewProject() = 0;
    virtual int getWorkType() = 0;
    virtual void setWorkType(int workType) = 0;

    /// Open and close a named command; see QuillCommandScope.
    virtual void setBeforeExecute(const QString& command) = 0;
    virtual void setAfterExecute(const QString& command) = 0;
    virtual IQuillCommandLog* getCommandLog() = 0;
    /// Deletes rows of a business table, with all that they own, in one command. An unknown table or ID throws before
    /// anything is changed.
    virtual void deleteRecords(const QString& tableName, const QList<int>& ids) = 0;

    /// Writes the project as it stands, under its password; not while a command is open. A unit of a bid is saved by
    /// saving the bid.
    virtual void save(const QString& path) = 0;
};

class IQuillJobInfo
{
public:
    virtual ~IQuillJobInfo() = default;
    virtual QString getInfoPricesKey() const = 0;
    virtual int getVATMode() const = 0;
};

/// Values of IQuillJobProjectService::getJobServiceMode(): what triggers may want to know of the running edit.
namespace QuillJobServiceMode {
constexpr int Normal = 1;
constexpr int ReplacingNorm = 11;
constexpr int RepricingFromBid = 16; ///< the edit started at the bid's copy of a resource
} // namespace QuillJobServiceMode

class IQuillJobProjectService : public virtual IQuillProjectService
{
public:
    virtual void createServicePlugin() = 0;
    /// Writes the unit, or `model` in its place unless that is empty, as a stand-alone unit project.
    virtual void saveToJob(const QString& path, bool keepPassword, VelaModel model) = 0;
    /// Writes the model to the provider's folder.
    virtual void saveModel() = 0;

    /// Null, empty and IQuillJobDataProvider::kStandAlone for a stand-alone unit.
    virtual IQuillBidProjectService* getBidProjectService() = 0;
    virtual VelaRecord getBidNodeRecord() = 0;
    virtual int getID() = 0;

    virtual IQuillJobDataProvider* getJobProvider() = 0;
    /// Takes the provider over in place of the present one.
    virtual void setJobProvider(IQuillJobDataProvider* provider) = 0;
    virtual IQuillJobInfo* getJobInfo() = 0;
    virtual int getEstiType() = 0;
    virtual int getJobServiceMode() = 0;
    virtual void setJobServiceMode(int mode) = 0;

    /// The product's own handlers of the model's events; the unit's service trigger calls these in pairs.
    virtual void attachTriggers() = 0;
    virtual void detachTriggers() = 0;
};

class IQuillBidInfo
{
public:
    virtual ~IQuillBidInfo() = default;
    virtual VelaModel getBidModel() const = 0;
    virtual QString getRegionName() const = 0;
    virtual int getBidType() const = 0;
    virtual QString getClassificationID() const = 0;
    virtual QString getDisplayClassificationID() const = 0;
};

struct QuillSyncJobResToBidParam
{
    VelaRecord node;
    VelaModel unit;
    QuillJobToBidType type = QuillJobToBidType::Edit;
};

struct QuillImportOptions
{
    bool addToIndex = true;
    bool fillReports = true;
};

/// The operations that add and remove nodes also add and remove files, so they cannot be undone and end the undo
/// history.
class IQuillBidProjectService : public virtual IQuillProjectService
{
public:
    static constexpr int kNoSourceNode = -1;

    virtual IQuillProjectServicePlugin* createServicePlugin() = 0;
    virtual IQuillBidResourceService* getBidResourceService() = 0;
    /// The two texts list, with commas, further fields of the unit's options and total row that the node takes.
    virtual void syncQuillModelToBid(const QuillSyncJobResToBidParam& param, const QString& optionFields,
                                     const QString& summaryFields, IQuillBidProjectService* bid,
                                     IQuillBidResourceService* resources) = 0;
    /// Carries a unit into a node by syncQuillModelToBid(), as no undo step of the bid.
    virtual void syncJobToBid(IQuillJobProjectService* job, const VelaRecord& node) = 0;
    virtual void syncBidOptionsToJob(IQuillJobService* job) = 0;
    /// The service of a unit or editor unit, which stays the bid's. Null for a node that has no model file.
    virtual IQuillJobService* openJob(int nodeID) = 0;
    /// Removes what the project keeps of a unit beside its node: its service, its file and its resources.
    virtual void deleteJobItemData(int nodeID) = 0;
    virtual void beforeDeleteJob(VelaRecord node) = 0;
    /// The building's new editor unit, which takes the market prices of `prices` unless that is null. Empty when the
    /// project cannot have one.
    virtual VelaRecord addBuildingEditor(VelaRecord building, IQuillJobDataProvider* prices) = 0;
    /// Makes a unit node that has no file yet stand for a copy of a unit that is open elsewhere, `sourceNodeID` being
    /// its node there. False for any other node.
    virtual bool importExternalJobData(VelaRecord node, IQuillJobService* job, QuillImportOptions options,
                                       int sourceNodeID) = 0;

    /// A building, or a unit without a file, below the project or a building.
    virtual VelaRecord addBidNode(VelaRecord parent, NodeType type, const QString& name) = 0;
    /// A new unit from a stand-alone unit project. After a failure there is no new node.
    virtual VelaRecord importJob(VelaRecord parent, const QString& file) = 0;
    /// A unit, or a building with all below it.
    virtual void deleteBidNode(int nodeID) = 0;

    /// Null unless the node's unit is open.
    virtual IQuillJobService* findJobService(int nodeID) = 0;
    /// Keeps the unit's changes in the working folder and destroys its service.
    virtual void closeJob(int nodeID) = 0;
    /// The unit that a host shows first; may be empty.
    virtual VelaRecord getCurrentJobNode() = 0;

    virtual IQuillBidDataProvider* getBidDataProvider() = 0;
    virtual IQuillBidInfo* getBidInfo() = 0;
    /// The plain templates of the project's product and region; null when none are installed.
    virtual IQuillClassificationConfig* getConfigInfo() = 0;
};
