/*
 * Records in the function data which reports a node offers. The import functions choose names by
 * pricing type and settlement and pass them to assignReports(), which makes sure that the audit
 * folder and its report rows exist and then writes their IDs into the node's row. Resetting the
 * folders and forgetting a node's reports take these entries away again. The attribute text is
 * built separately, from options and node alone.
 */
#include "TarnReportUtils.h"

#include "QuillBidSyncUtils.h"

#include <mutex>

namespace {

// Folders are looked up by these type numbers, so a changed number would add a new folder beside
// the existing one.
constexpr int kGeneralReports = 0;
constexpr int kAuditReports = 1;

// The names are also the keys by which report rows are found; after a change the old row would
// stay and a new one be added.
const QString kBidReport = QStringLiteral("项目审核汇总表");
const QString kUnitReport = QStringLiteral("单位工程审核对比表");
const QString kBillReport = QStringLiteral("分部分项清单对比表");
const QString kNormReport = QStringLiteral("预算书对比表");
const QString kContractReport = QStringLiteral("合同结算对比表");
const QStringList kAllReports{kBidReport, kUnitReport, kBillReport, kNormReport, kContractReport};

const QStringList kOptionAttributes{pfnRegion, pfnEstiType, pfnTaxMethod, pfnAuditingProjType};
const QStringList kNodeAttributes{pfnNodeType, pfnJS_HTType};

// The key value is set before the row is appended, so the next look-up with the same value finds
// this row instead of adding another.
VelaRecord findOrAppend(const VelaTable& table, const QString& field, const QVariant& value)
{
    VelaRecord row = table.locate(field, value);
    if (!row) {
        row = table.newRecord();
        row.setValue(field, value);
        table.append(row);
    }
    return row;
}

void assignReports(const VelaModel& funcData, const VelaRecord& node, const QStringList& names)
{
    // Guards the look-ups and additions below as one step. The units of a bid are built on workers that share the
    // bid's function data, and two of them that each missed a folder or a report would each add one.
    static std::mutex mutex;
    const std::scoped_lock lock(mutex);

    const VelaTable folders = businessTable(funcData, ptnReportFolder);
    const VelaTable reports = businessTable(funcData, ptnReport);
    if (!folders || !reports)
        return;
    // All of them, so that their IDs do not depend on which unit comes first.
    const int folderID = findOrAppend(folders, pfnReportTypeID, kAuditReports).id();
    QStringList ids;
    for (const QString& name : kAllReports) {
        const VelaRecord report = findOrAppend(reports, pfnName, name);
        // A report found under another folder is moved into the audit folder as well.
        report.setAsInteger(pfnReportFolderID, folderID);
        if (names.contains(name))
            ids.append(QString::number(report.id()));
    }
    // Without a node, or when the tree has no row for it, the folder and the reports are still
    // created, but no row refers to them.
    const VelaRecord row = node ? businessTable(funcData, ptnBidNode).findByID(node.id()) : VelaRecord();
    // With IDs 1 to 5 in the order of kAllReports, a bill-priced settlement unit gets "2,3,5" and
    // a norm-priced one outside settlement "2,4".
    setIfPresent(row, pfnReportIDs, ids.join(u','));
    setIfPresent(row, pfnReportFolderIDs, QString::number(folderID));
}

QStringList unitReports(int estiType, bool isSettlement)
{
    // Any pricing type other than Bill gets the norm report.
    QStringList names{kUnitReport, estiType == EstiType::Bill ? kBillReport : kNormReport};
    if (isSettlement)
        names.append(kContractReport);
    return names;
}

} // namespace

void TarnReportUtils::importDynamicReport(ITarnContextService*, const VelaModel& funcData, const VelaModel& unit,
                                          const VelaRecord& node, TarnProductType product)
{
    assignReports(funcData, node,
                  unitReports(QuillShareJobInfoUtils::getEstiType(unit), product == TarnProductType::Settlement));
}

void TarnReportUtils::importJobReport(const VelaModel& funcData, const VelaRecord& node)
{
    // Neither the unit's model nor the product is at hand here, so the node stands in for both: a
    // missing pricing type counts as Bill, and a settlement is recognised by the mere presence of
    // the contract type field, whatever its value.
    const QVariant estiType = valueIfPresent(node, pfnEstiType);
    assignReports(funcData, node,
                  unitReports(estiType.isValid() ? estiType.toInt() : EstiType::Bill, node.hasField(pfnJS_HTType)));
}

void TarnReportUtils::importBidReport(const VelaModel& funcData, const VelaRecord& node)
{
    assignReports(funcData, node, {kBidReport});
}

void TarnReportUtils::resetReportFolders(const VelaModel& funcData)
{
    if (const VelaTable folders = businessTable(funcData, ptnReportFolder)) {
        // The audit folder goes too. The next import adds it again and points the reports to its
        // new ID.
        folders.clear();
        findOrAppend(folders, pfnReportTypeID, kGeneralReports);
    }
}

void TarnReportUtils::forgetReports(const VelaRecord& funcDataNode)
{
    for (const QString& field : {pfnReportIDs, pfnReportFolderIDs, pfnReportMacroIDs})
        setIfPresent(funcDataNode, field, {});
}

QString TarnFuncDataModelUtils::getReportAttributes(TarnProductType product, const VelaPropTable& options,
                                                    const VelaRecord& node)
{
    // The order is fixed: product, options, node. With both records empty, a product of value 2
    // gives just "Product=2".
    QStringList attributes{QStringLiteral("Product=%1").arg(static_cast<int>(product))};
    const auto add = [&](const VelaRecord& record, const QStringList& fields) {
        for (const QString& field : fields) {
            // A field that is missing or has no value is left out altogether instead of appearing
            // with an empty value.
            if (const QVariant value = valueIfPresent(record, field); value.isValid())
                attributes.append(field + u'=' + value.toString());
        }
    };
    add(options, kOptionAttributes);
    add(node, kNodeAttributes);
    return attributes.join(u';');
}
