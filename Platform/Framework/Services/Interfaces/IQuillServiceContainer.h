#pragma once

// The smaller services of an open project. A container makes each on first request and keeps it.

#include "IQuillProjectService.h"

class IQuillProgressForm;
class IQuillService;
class QuillJobServiceTrigger;
struct QuillPreviewGrid;

class IQuillFuncBidService
{
public:
    virtual ~IQuillFuncBidService() = default;
    /// The function data's row for a node of the bid; empty when there is none.
    virtual VelaRecord findBidNode(int nodeID) = 0;
    /// Gives the function data the nodes of the bid, and drops the reports of nodes that are gone.
    virtual void syncBidNodes(const VelaTable& nodes) = 0;
};

class IQuillFuncReportService
{
public:
    virtual ~IQuillFuncReportService() = default;
    virtual void importJobReport(VelaRecord node) = 0;
    virtual void importJobReportOfNode(IQuillService* service, VelaRecord node) = 0;
    virtual void importBidReport(VelaRecord node) = 0;
    /// Gives a node the reports and the attributes of its kind.
    virtual void fillOneBidNodeReport(VelaRecord node) = 0;
    /// The same for every row of the node's table. The form may be null.
    virtual void fillAllBidNodeReports(VelaRecord node, IQuillProgressForm* progressForm) = 0;
    virtual void fillReportAttributes(VelaRecord node, VelaModel model) = 0;
    virtual void fillReportAttributesOfNode(VelaRecord node, QStringList names) = 0;
};

/// A bid and its open units share one function-data model.
class IQuillFuncDataService
{
public:
    virtual ~IQuillFuncDataService() = default;
    virtual VelaModel getFuncDataModel() = 0;
    virtual void setFuncDataModel(VelaModel funcData) = 0;
    /// A copy that knows of one unit only.
    virtual VelaModel getCloneSingleJobFuncDataModel(int nodeID) = 0;
    virtual IQuillFuncBidService* getFuncBidService() = 0;
    virtual IQuillFuncReportService* getFuncReportService() = 0;
};

class IQuillBidMarketPriceService
{
public:
    virtual ~IQuillBidMarketPriceService() = default;
    /// Changes one field of a unit's resource in a command of that unit, and so the bid's copy of it.
    virtual void setResourceValue(int nodeID, int resID, const QString& field, const QVariant& value) = 0;
};

class IQuillBidResourceService
{
public:
    virtual ~IQuillBidResourceService() = default;
    /// The resources of all units: equal ones make one row of `Resource`, whose `ResourceDetail` names the units'
    /// own. A new market rate written there reaches each of them.
    virtual VelaModel getTempModel() = 0;
    /// The next getTempModel() makes a new model.
    virtual void invalidate() = 0;
    virtual IQuillBidMarketPriceService* getMarketPriceService() = 0;
};

class IQuillBidCostService
{
public:
    virtual ~IQuillBidCostService() = default;
    /// The model of the last LoadBidCostAnalysisData(): a row of `BidCost` for each node.
    virtual VelaModel getBidCostModel() = 0;
    virtual void LoadBidCostAnalysisData() = 0;
    virtual QString getBidCostAnalysisVelaFilePath() = 0;
};

/// Captions and contents.
using QuillProjectInfo = QList<QPair<QString, QString>>;

class IQuillProjectInfoService
{
public:
    virtual ~IQuillProjectInfoService() = default;
    virtual QuillProjectInfo getProjectInfo() = 0;
};

/// The getters answer with what the last load found.
class IQuillBidPreviewService
{
public:
    virtual ~IQuillBidPreviewService() = default;
    virtual void LoadBidPreviewData() = 0;
    virtual const QuillProjectInfo& getProjectInfo() = 0;
    virtual const QuillPreviewGrid& getCostGrid() = 0;
    /// Writes the project's preview file anew.
    virtual void doSavePreview() = 0;
};

class IQuillJobPreviewService
{
public:
    virtual ~IQuillJobPreviewService() = default;
    /// Brings the unit's figures in its bid's preview file up to date. Nothing happens without such a file.
    virtual void doSavePreview() = 0;
};

/// A row to replace, or any row with the same table name and ID, and the open unit that holds it.
struct QuillReplaceTarget
{
    IQuillJobService* job;
    VelaRecord record;
};

/// Puts a copy of an item, with the rows below it, in the place of others. Each copy keeps the quantity of the row
/// that it replaces; each replacement is a command of its own. Both operations return how many rows they replaced.
class IQuillBatchReplaceService
{
public:
    virtual ~IQuillBatchReplaceService() = default;
    virtual int replaceBQItems(VelaRecord source, const QList<QuillReplaceTarget>& targets) = 0;
    virtual int replaceNormItems(VelaRecord source, const QList<QuillReplaceTarget>& targets) = 0;
};

/// Remembers which norm took the place of which, so that a host can offer the same again.
class IQuillReuseClipboard
{
public:
    virtual ~IQuillReuseClipboard() = default;
    /// Empties `scratch`, in which the replacement of `destination` is about to be put together.
    virtual void beginReuse(VelaModel scratch, VelaRecord destination) = 0;
    virtual void endReuse(VelaRecord source, VelaRecord destination) = 0;
    /// The norm that last replaced one of this code; empty when none has.
    virtual VelaRecord findReused(const QString& code) = 0;
};

class IQuillReuseClipboardService
{
public:
    virtual ~IQuillReuseClipboardService() = default;
    virtual IQuillReuseClipboard* getClipboard() = 0;
};

class IQuillBidServiceContioner
{
public:
    virtual ~IQuillBidServiceContioner() = default;
    virtual IQuillBidCostService* getBidCostService() = 0;
    virtual IQuillBidPreviewService* getBidPreviewService() = 0;
    virtual IQuillProjectInfoService* getProjectInfoService() = 0;
};

class IQuillJobServiceContainer
{
public:
    virtual ~IQuillJobServiceContainer() = default;
    /// Destroys the trigger.
    virtual void detachTrigger() = 0;
    /// A new trigger, not yet attached, which the container keeps in place of the last one.
    virtual QuillJobServiceTrigger* createJobServiceTrigger() = 0;
    virtual IQuillBatchReplaceService* getBatchReplaceService() = 0;
    virtual IQuillJobPreviewService* getJobPreviewService() = 0;
    virtual IQuillReuseClipboardService* getReuseClipboadrService() = 0;
};
