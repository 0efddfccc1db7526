#include "TarnNewAuditModelBuilder.h"

#include "NimbStrUtils.h"
#include "QuillVelaUtils.h"
#include "TarnAuditRowCopy.h"
#include "TarnAuditingDBUtils.h"
#include "TarnDynamicCalcUtils.h"
#include "TarnNewUpdateUtils.h"
#include "TarnUtils.h"

namespace {

/// The copy of the approved side may have come through a plain template, which has none of these.
const QStringList kAuditFields{pfnAuditingDeltaRemark,
                               pfnBQResAuditingDeltaRemark,
                               pfnMeasureResAuditingDeltaRemark,
                               pfnIsRealDel,
                               pfnSymbol,
                               pfnDynamicCalc,
                               pfnOriginalResID,
                               pfnSHLevel,
                               pfnAuditingProcess,
                               pfnTransText,
                               pfnIsUpdateFromTarn4};

} // namespace

void TarnNewAuditModelBuilder::copyModelData(const VelaModel& oldModel, const VelaModel& newModel, Source source)
{
    m_generation4 = source == Source::Generation4;
    m_copySDFields = m_generation4 || !TarnDynamicCalcUtils::isNeedCopySDInfo(oldModel);
    copyBusinessDB(oldModel.find(dbnBusinessDB), newModel.find(dbnBusinessDB));
    copyAuditingDB(oldModel.find(dbnAuditingDB), newModel.find(dbnAuditingDB));
    TarnUtils::setOptionTblValue(newModel);
    // Last, so that the placeholder resource's audit row cannot take the ID of an old one.
    if (m_generation4)
        completeGeneration4(oldModel, newModel);
}

void TarnNewAuditModelBuilder::copyBusinessDB(const VelaDatabase& oldDatabase, const VelaDatabase& newDatabase) const
{
    for (const VelaTable& table : newDatabase.tables()) {
        const VelaTable oldTable = oldDatabase.findTable(table.fullName());
        if (table.fullName().startsWith(c_sSSPrefix))
            QuillVelaUtils::replaceRows(table, oldTable);
        else if (oldTable)
            copyTableByID(oldTable, table);
    }
    copyAuditingProcessInfo(oldDatabase, newDatabase);
}

void TarnNewAuditModelBuilder::copyAuditingProcessInfo(const VelaDatabase& oldDatabase, const VelaDatabase& newDatabase)
{
    QuillVelaUtils::replaceRows(newDatabase.findTable(ptnAuditingProcessInfo),
                                oldDatabase.findTable(ptnAuditingProcessInfo));
}

void TarnNewAuditModelBuilder::completeGeneration4(const VelaModel& oldModel, const VelaModel& newModel)
{
    const VelaDatabase business = newModel.find(dbnBusinessDB);
    TarnUtils::addSSCostViewInfo(oldModel, newModel, c_sSHPrefix + ptnGrossRateTempletDict);
    TarnNewUpdateUtils::dealAnalyseReport(oldModel, newModel);
    if (!business.findTable(ptnBidNode))
        TarnResourceUtils::findEmptyRecord(business);
    TarnUtils::assignBidderCostViewInfo(business.findTable(ptnBidderCostView));
}

void TarnNewAuditModelBuilder::copyTableByID(const VelaTable& oldTable, const VelaTable& newTable) const
{
    if (newTable.recordCount() == 0)
        return;
    const FieldMap map = makeFieldMap(oldTable, newTable);
    const bool isProperty = newTable.tableKind() == VelaTableKind::Property;
    for (const VelaRecord& row : newTable.records()) {
        if (const VelaRecord oldRow = isProperty ? VelaPropTable(oldTable) : oldTable.findByID(row.id()))
            copyRecordFromOld(oldRow, row, map);
    }
}

/// Empty for a field that keeps what the copy of the approved side gave it.
QString TarnNewAuditModelBuilder::oldNameOf(const QString& field) const
{
    if (field.startsWith(c_sSSPrefix))
        return m_generation4 ? stringReplace(field, c_sSSPrefix, c_sSHPrefix) : field;
    return kAuditFields.contains(field) || (m_copySDFields && field.startsWith(c_sSDPrefix)) ? field : QString();
}

TarnNewAuditModelBuilder::FieldMap TarnNewAuditModelBuilder::makeFieldMap(const VelaTable& oldTable,
                                                                          const VelaTable& newTable) const
{
    FieldMap map;
    const VelaTableSchema oldSchema = oldTable.schema();
    for (const VelaFieldSchema& field : newTable.schema().fieldSchemas()) {
        const QString name = field.fieldName();
        if (field.fieldKind() == VelaFieldKind::NestedTable) {
            const VelaFieldSchema old = oldSchema.findFieldSchema(name);
            if (old && old.fieldKind() == VelaFieldKind::NestedTable)
                map.nestedTables.append(name);
        } else if (const int old = oldSchema.indexOf(oldNameOf(name));
                   old >= 0 && field.fieldKind() != VelaFieldKind::Calculated) {
            map.values.push_back({field.index(), old});
        }
    }
    map.rateFallsBack = m_copySDFields && newTable.hasField(pfn_SD_OrgRate) && oldTable.hasField(pfnOrgRate);
    return map;
}

void TarnNewAuditModelBuilder::copyRecordFromOld(const VelaRecord& oldRow, const VelaRecord& newRow,
                                                 const FieldMap& map) const
{
    for (const VelaFieldCopy& move : map.values) {
        if (!oldRow.isNull(move.source) || !newRow.isNull(move.target))
            copyOldValue(newRow.field(move.target), oldRow.field(move.source));
    }
    if (map.rateFallsBack && newRow.isNull(pfn_SD_OrgRate))
        newRow.setAsFloat(pfn_SD_OrgRate, oldRow.asFloat(pfnOrgRate));
    for (const QString& field : map.nestedTables)
        copyTableByID(oldRow.asTable(field), newRow.asTable(field));
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): fixed signature
void TarnNewAuditModelBuilder::copyAuditingDB(const VelaDatabase& oldDatabase, const VelaDatabase& newDatabase) const
{
    for (const VelaTable& table : newDatabase.tables()) {
        // Generation 4 kept the details of both trade summaries in one table.
        const bool isSummaryDetail = table.isSelfName(ptnAudiTradeSummary_SummaryDetail) ||
                                     table.isSelfName(ptnAudiBQTradeSummary_SummaryDetail);
        const VelaTable oldTable =
            oldDatabase.findTable(m_generation4 && isSummaryDetail ? ptnSummaryDetail : table.fullName());
        if (!oldTable)
            continue;
        if (m_generation4 && sameText(table.name(), ptnLMMDetail))
            copyLMMDetailRows(oldTable, table);
        else if (sameText(table.fullName(), ptnCSXMMeasureItem))
            copyMeasureItemRows(oldTable, table);
        else if (sameText(table.fullName(), ptnResource))
            copyResourceRows(oldTable, table);
        else
            TarnAuditRowCopy(oldTable, table).appendAll();
    }
}

// The row copy turns an old text `CostRatio` into its number for every table that has one, measure items included.
void TarnNewAuditModelBuilder::copyMeasureItemRows(const VelaTable& oldTable, const VelaTable& newTable)
{
    TarnAuditRowCopy(oldTable, newTable).appendAll();
}

// The row copy truncates an old floating-point `BalanceStyle` like any other number kept in an integer field now.
void TarnNewAuditModelBuilder::copyResourceRows(const VelaTable& oldTable, const VelaTable& newTable)
{
    TarnAuditRowCopy(oldTable, newTable).appendAll();
}

void TarnNewAuditModelBuilder::copyAuditRow(const VelaRecord& oldRow, const TarnAuditRowCopy& newTable)
{
    newTable.append(oldRow);
}

void TarnNewAuditModelBuilder::copyLMMDetailRows(const VelaTable& oldTable, const VelaTable& newTable)
{
    const VelaTable details = businessTable(newTable.model(), newTable.fullName());
    const TarnAuditRowCopy copy(oldTable, newTable);
    for (const VelaRecord& row : oldTable.records()) {
        if (details.findByID(row.asInteger(pfnLMMDetailID)))
            copyAuditRow(row, copy);
    }
}
