#pragma once

// The interfaces through which outside plug-ins take part in reading projects and building audit models.

#include "TarnTypes.h"

#include <QHash>
#include <QStringList>

class IQuillBidDataProvider;

/// Field names; only the keys count.
using TarnFieldSet = QHash<QString, bool>;

class ITarnAfterCopyMatchedNodeTablesPlugin
{
public:
    virtual ~ITarnAfterCopyMatchedNodeTablesPlugin() = default;
    virtual void onAfterCopyMatchedNodeTables(VelaModel submittedBid, VelaModel newBid) = 0;
};

class ITarnAfterBuildJobModelPlugin
{
public:
    virtual ~ITarnAfterBuildJobModelPlugin() = default;
    virtual void onAfterBuildJobModel(VelaRecord node, VelaModel source, VelaModel newModel,
                                      TarnProductType product) = 0;
};

class ITarnAfterSyncJobToBidPlugin
{
public:
    virtual ~ITarnAfterSyncJobToBidPlugin() = default;
    virtual void onAfterSyncJobToBid(VelaRecord node, VelaModel unit, TarnProductType product) = 0;
};

class ITarnBeforeClearSDValuesPlugin
{
public:
    virtual ~ITarnBeforeClearSDValuesPlugin() = default;
    virtual void onBeforeClearSDValues(VelaRecord node, VelaModel unit, VelaTable table, QStringList& keptFields,
                                       TarnFieldSet& exemptFields) = 0;
};

class ITarnQueryClearTableNamesPlugin
{
public:
    virtual ~ITarnQueryClearTableNamesPlugin() = default;
    virtual void onQueryClearTableNames(QStringList& clearedTables, QStringList& referencedTables) = 0;
};

class ITarnCheckBeforeReadPlugin
{
public:
    virtual ~ITarnCheckBeforeReadPlugin() = default;
    virtual void onCheckBeforeRead(QString path, QString classificationID, QString& message, bool& ok) = 0;
};

class ITarnBeforeCheckAuditPairPlugin
{
public:
    virtual ~ITarnBeforeCheckAuditPairPlugin() = default;
    virtual void onBeforeCheckAuditPair(VelaModel submitted, VelaModel approved, bool& ok) = 0;
};

class ITarnCheckBeforeReadContrastPlugin
{
public:
    virtual ~ITarnCheckBeforeReadContrastPlugin() = default;
    virtual void onCheckBeforeReadContrast(QString submittedPath, QString approvedPath, IQuillBidDataProvider* provider,
                                           bool& ok) = 0;
};

class ITarnBeforeDealCompareResultPlugin
{
public:
    virtual ~ITarnBeforeDealCompareResultPlugin() = default;
    virtual void onBeforeDealCompareResult(VelaModel newBid, VelaModel submittedBid) = 0;
};

class ITarnQueryBeginUpdateOnSyncPlugin
{
public:
    virtual ~ITarnQueryBeginUpdateOnSyncPlugin() = default;
    virtual void onQueryBeginUpdateOnSync(bool& answer) = 0;
};

class ITarnQueryCollectResCorrelationsPlugin
{
public:
    virtual ~ITarnQueryCollectResCorrelationsPlugin() = default;
    virtual void onQueryCollectResCorrelations(bool& answer) = 0;
};

class ITarnAfterBuildBidModelPlugin
{
public:
    virtual ~ITarnAfterBuildBidModelPlugin() = default;
    virtual void onAfterBuildBidModel(VelaModel& newBid, VelaModel& sourceBid, TarnProductType product) = 0;
};

class ITarnAfterContrastAuditPlugin
{
public:
    virtual ~ITarnAfterContrastAuditPlugin() = default;
    virtual void onAfterContrastAudit(VelaModel approved, VelaModel submitted, TarnProductType product) = 0;
};

class ITarnBeforeCopyBidModelPlugin
{
public:
    virtual ~ITarnBeforeCopyBidModelPlugin() = default;
    virtual void onBeforeCopyBidModel(VelaModel& newBid, VelaModel& sourceBid, TarnProductType product) = 0;
};

class ITarnBeforeBuildJobModelPlugin
{
public:
    virtual ~ITarnBeforeBuildJobModelPlugin() = default;
    virtual void onBeforeBuildJobModel(VelaRecord node, VelaModel source, VelaModel newModel,
                                       TarnProductType product) = 0;
};

class ITarnQueryMatchDataFlagPlugin
{
public:
    virtual ~ITarnQueryMatchDataFlagPlugin() = default;
    virtual void onQueryMatchDataFlag(VelaModel approved, QString tableName, bool& flag) = 0;
};
