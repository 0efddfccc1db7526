#pragma once

// The interfaces through which outside plug-ins take part in reading projects and building audit models.
//
// A plug-in joins a list of its module's hook host (ITarnNewJobService); the list does not own it. The plug-ins of a
// list are called in the order in which they joined, and a plug-in that joins while the list is being called is called
// in the same round. Every hook runs on the thread of the operation that fires it: the reader's thread (the host's
// main thread) unless it says "worker", where it runs on a unit's worker thread, several units at once, so such a
// plug-in guards whatever it shares between calls. A `bool&` is passed on from plug-in to plug-in: each sees what
// the one before left, and the last one's value is the answer. Models are handles: a plug-in that keeps one keeps the
// whole model alive.
//
// Approved and submitted sides travel as two arguments of the same type, and the order differs from hook to hook, as
// the suite's hosts expect it: each hook says its order.

#include "TarnTypes.h"

#include <QHash>
#include <QStringList>

class IQuillBidDataProvider;

/// Field names; only the keys count.
using TarnFieldSet = QHash<QString, bool>;

/// Compare of two bids, after the merge of each paired single item's nested tables and before the bid's own detail
/// tables are merged. Order: (submitted bid, audit bid).
class ITarnAfterCopyMatchedNodeTablesPlugin
{
public:
    virtual ~ITarnAfterCopyMatchedNodeTablesPlugin() = default;
    virtual void onAfterCopyMatchedNodeTables(VelaModel submittedBid, VelaModel newBid) = 0;
};

/// A unit's audit model is built, worker: after the copy of both sides into the audit template (generate), or after
/// the merge of a submitted unit into its approved one (compare). `source` is the plain unit, in a compare the
/// submitted one.
class ITarnAfterBuildJobModelPlugin
{
public:
    virtual ~ITarnAfterBuildJobModelPlugin() = default;
    virtual void onAfterBuildJobModel(VelaRecord node, VelaModel source, VelaModel newModel,
                                      TarnProductType product) = 0;
};

/// Compare of two bids, on the main thread: a finished unit's totals and resources have been carried into its bid node.
class ITarnAfterSyncJobToBidPlugin
{
public:
    virtual ~ITarnAfterSyncJobToBidPlugin() = default;
    virtual void onAfterSyncJobToBid(VelaRecord node, VelaModel unit, TarnProductType product) = 0;
};

/// Compare, a unit that only the submitted project has, worker: before the approved values of one table are cleared.
/// `keptFields` starts as the data fields that keep their values; a plug-in adds to it. `exemptFields` starts empty;
/// a formula field among its keys keeps its formula. `unit` is empty: the plain model is gone by then.
class ITarnBeforeClearSDValuesPlugin
{
public:
    virtual ~ITarnBeforeClearSDValuesPlugin() = default;
    virtual void onBeforeClearSDValues(VelaRecord node, VelaModel unit, VelaTable table, QStringList& keptFields,
                                       TarnFieldSet& exemptFields) = 0;
};

/// Compare, a unit that only the submitted project has, worker, once per unit: `clearedTables` starts as the tables
/// whose approved values are cleared, `referencedTables` as the tables whose rows stay; any other table (but titles)
/// with a foreign key into one of them is emptied.
class ITarnQueryClearTableNamesPlugin
{
public:
    virtual ~ITarnQueryClearTableNamesPlugin() = default;
    virtual void onQueryClearTableNames(QStringList& clearedTables, QStringList& referencedTables) = 0;
};

/// Any read of an audit project, before the file is opened. `ok` starts true; when the last plug-in leaves it false,
/// the read fails with `message` (which starts empty) as its text.
class ITarnCheckBeforeReadPlugin
{
public:
    virtual ~ITarnCheckBeforeReadPlugin() = default;
    virtual void onCheckBeforeRead(QString path, QString classificationID, QString& message, bool& ok) = 0;
};

/// Compare of two projects, after both are read and before the pair check asks its questions. Order: (submitted,
/// approved). `ok` starts true; false refuses the pair without a question.
class ITarnBeforeCheckAuditPairPlugin
{
public:
    virtual ~ITarnBeforeCheckAuditPairPlugin() = default;
    virtual void onBeforeCheckAuditPair(VelaModel submitted, VelaModel approved, bool& ok) = 0;
};

/// Compare of two projects, before either file is read. `ok` starts true; false refuses the pair. `provider` is the
/// data provider that the read will fill.
class ITarnCheckBeforeReadContrastPlugin
{
public:
    virtual ~ITarnCheckBeforeReadContrastPlugin() = default;
    virtual void onCheckBeforeReadContrast(QString submittedPath, QString approvedPath, IQuillBidDataProvider* provider,
                                           bool& ok) = 0;
};

/// Compare of two bids, after the node matching and before the paired nodes' tables are merged. Order: (audit bid,
/// submitted bid).
class ITarnBeforeDealCompareResultPlugin
{
public:
    virtual ~ITarnBeforeDealCompareResultPlugin() = default;
    virtual void onBeforeDealCompareResult(VelaModel newBid, VelaModel submittedBid) = 0;
};

/// Compare of two bids, main thread, once per finished unit: `answer` starts false; true puts the carrying of that
/// unit's totals into the bid, and the after-sync hook, inside one update bracket of the bid model.
class ITarnQueryBeginUpdateOnSyncPlugin
{
public:
    virtual ~ITarnQueryBeginUpdateOnSyncPlugin() = default;
    virtual void onQueryBeginUpdateOnSync(bool& answer) = 0;
};

/// Generate and compare of a bid, before the approved bid is copied: `answer` starts false; true keeps the resource
/// correlation fields out of the copy, so that the bid's resources are correlated anew.
class ITarnQueryCollectResCorrelationsPlugin
{
public:
    virtual ~ITarnQueryCollectResCorrelationsPlugin() = default;
    virtual void onQueryCollectResCorrelations(bool& answer) = 0;
};

/// Two lists share this interface: the after-copy list (generate, after both sides are copied into the audit bid)
/// and the after-compare list (compare, after the whole audit bid and its units are built). Both call the same
/// operation with the same kinds of argument, so a plug-in that must tell them apart joins each list with an object
/// of its own. Order: (audit bid, source bid); in a compare the source is the approved bid.
class ITarnAfterBuildBidModelPlugin
{
public:
    virtual ~ITarnAfterBuildBidModelPlugin() = default;
    virtual void onAfterBuildBidModel(VelaModel& newBid, VelaModel& sourceBid, TarnProductType product) = 0;
};

/// Compare of a unit pair, worker: after every table is merged and before the period and option data are taken
/// over, inside the merge's update bracket of the approved model. Order: (approved, submitted).
class ITarnAfterContrastAuditPlugin
{
public:
    virtual ~ITarnAfterContrastAuditPlugin() = default;
    virtual void onAfterContrastAudit(VelaModel approved, VelaModel submitted, TarnProductType product) = 0;
};

/// Generate and compare of a bid: the audit template is loaded and nothing is copied yet. Order: (audit bid, source
/// bid).
class ITarnBeforeCopyBidModelPlugin
{
public:
    virtual ~ITarnBeforeCopyBidModelPlugin() = default;
    virtual void onBeforeCopyBidModel(VelaModel& newBid, VelaModel& sourceBid, TarnProductType product) = 0;
};

/// A unit's audit model is about to be built: the template is loaded, nothing is copied yet. Worker in generate and
/// compare; the reader's thread where a settlement unit is opened on its own, which fires no after-build hook.
class ITarnBeforeBuildJobModelPlugin
{
public:
    virtual ~ITarnBeforeBuildJobModelPlugin() = default;
    virtual void onBeforeBuildJobModel(VelaRecord node, VelaModel source, VelaModel newModel,
                                       TarnProductType product) = 0;
};

/// Compare of a unit pair, worker: `flag` starts false; true pairs the rows of `tableName` (today the overall service
/// costs) as a tree, where a row with rows below it pairs only with another such row.
class ITarnQueryMatchDataFlagPlugin
{
public:
    virtual ~ITarnQueryMatchDataFlagPlugin() = default;
    virtual void onQueryMatchDataFlag(VelaModel approved, QString tableName, bool& flag) = 0;
};
