#pragma once

// There is no report renderer: a report is a row of the function data that names it.
// The imports are safe from several threads at once.

#include "TarnTypes.h"

class ITarnContextService;

class TarnReportUtils
{
public:
    /// Gives the unit's row of the function data the audit reports of its product. `node` is empty for a stand-alone
    /// unit.
    static void importDynamicReport(ITarnContextService* context, const VelaModel& funcData, const VelaModel& unit,
                                    const VelaRecord& node, TarnProductType product);
    /// The same for the unit's, or the whole bid's, node of an open project.
    static void importJobReport(const VelaModel& funcData, const VelaRecord& node);
    static void importBidReport(const VelaModel& funcData, const VelaRecord& node);

    /// Leaves one folder, the general one.
    static void resetReportFolders(const VelaModel& funcData);
    /// Takes the reports off a row of the function data's tree, which may be empty.
    static void forgetReports(const VelaRecord& funcDataNode);
};

class TarnFuncDataModelUtils
{
public:
    /// "Name=value;…": what decides which reports fit a node. `options` and `node` may be empty.
    static QString getReportAttributes(TarnProductType product, const VelaPropTable& options, const VelaRecord& node);
};
