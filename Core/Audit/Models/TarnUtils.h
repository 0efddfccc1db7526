#pragma once

// Audit helpers for whole models and project folders. A missing model, table or field skips what needs it.

#include "TarnTypes.h"

#include <QStringList>

class IQuillBidDataProvider;
class IQuillContextService;

class TarnUtils
{
public:
    // Templates. The look-ups answer null or nothing when the installation has no such templates.
    static ITarnClassificationConfig* getBidClassificationConfig(const VelaModel& bid, IQuillContextService* context,
                                                                 TarnProductType product,
                                                                 IQuillBidDataProvider* provider);
    static ITarnClassificationConfig* getJobClassificationConfig(const VelaModel& unit, IQuillContextService* context,
                                                                 TarnProductType product);
    static QString getEditorTplFileName(const VelaRecord& node, const VelaModel& unit, TarnProductType product,
                                        IQuillContextService* context);

    // Rows.
    static void setRecordGUID(const VelaRecord& record);
    static void setIsRealDel(const VelaRecord& record, bool auditedOut);
    /// The full names of the nested tables of `BidNode`.
    static QStringList bidNodeNestTablesNames();

    // Options and descriptive data of an audit model.
    /// An empty name leaves the project's own.
    static void setProjectName(const QString& name, const VelaModel& model);
    static void setProjTransData(TarnTransData transData, TarnProductType product, const VelaModel& model,
                                 const QString& transText);
    static void setOptionTblValue(const VelaModel& model);
    /// Adds the audit's own group of rows to the project information, once.
    static void addSHInfo(const VelaDatabase& business, const QString& installPath);
    /// Adds that group's rows under a title of the caller's.
    static void addSHInfoRows(const VelaRecord& title);
    /// Writes both totals of the bid to the rows of its cost view: where they are null, or with `overwrite` everywhere.
    static void assignBidderCostViewInfo(const VelaTable& costView, bool overwrite = false);

    // The submitted side of tables that are not paired row by row. With `fromAudit` the source is an older audit model,
    // whose twins are read in place of its plain fields.
    static constexpr bool kFromAuditModel = true;
    static constexpr bool kFromPlainModel = false;
    static void addSSCostViewInfo(const VelaModel& source, const VelaModel& target, const QString& sourceTable = {});
    static void addSSMixResLMMDetail(const VelaModel& source, const VelaModel& target);
    static void dealPeriodInfo(const VelaModel& source, const VelaModel& target);
    static void dealOptionData(const VelaModel& source, const VelaModel& target, bool fromAudit);
    static void dealInputVATFactorData(const VelaModel& source, const VelaModel& target, bool fromAudit);
    static void dealComparePropTbl(const VelaModel& submitted, const VelaModel& target, const QString& table);

    // Property tables during an upgrade.
    /// The plain fields of a table that have a submitted twin.
    static QStringList getSSFieldList(const VelaTable& table);
    /// Carries the listed fields' submitted values over from an older audit table, and takes them off the list.
    /// A listed field without a twin is carried over itself.
    static void dealUpdateFromSS(const VelaTable& oldTable, const VelaTable& newTable, QStringList& fields);
    /// Fills the twins of the listed fields from the editor copy's plain fields.
    static void dealUpdateFromSD(const VelaTable& editorTable, const VelaTable& newTable, const QStringList& fields);

    // The pair check.
    static int getSDTaxMethod(const VelaModel& model);
    static bool isSDNeedFullCostRatioWay(const VelaModel& model);
    static int getSDCostRatiosWay(const VelaModel& model);

    // Function data.
    static void clearFuncDataReportInfo(const VelaModel& funcData);
    /// Forgets the window layout and saves the model to `path`.
    static void clearDesktopInfo(const VelaModel& funcData, const QString& path);

    // Files and folders.
    /// A new folder, with a trailing separator.
    static QString getUniqueTarnTempPath();
    /// Removes the edit logs from a model-file folder.
    static void deleteLogFile(const QString& velaFilesPath);
    static QString getTarnLogFileName(const QString& plainLogFileName);
    static bool logFileExist(const QString& velaFilesPath, QString& logFile);
    /// Notes in the editor copy's overview which audit project it belongs to.
    static void dealEditSSOverviewINIFile(const QString& overviewIni, const QString& auditPath);
    /// Copies the content of `source` into `target`.
    static void simpleCopyDir(const QString& source, const QString& target);
    static void simpleCleanDir(const QString& path);
    /// Packs the editor folder of a generation-4 project as a plain project of that generation; returns the file.
    static QString zipSSFile(const QString& folder);
};
