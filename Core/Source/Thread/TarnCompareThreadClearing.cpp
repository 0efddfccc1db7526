/*
 * Strips the approved side from a unit that exists only in the submitted bid. Table names are
 * gathered first and offered to the plug-ins; then the approved values of the `cleared` tables are
 * blanked row by row, and finally tables with a foreign key into a `referenced` table are emptied.
 * For each table a plan is made once from its schema and applied to its rows, and nested tables go
 * through the same steps recursively.
 */
#include "TarnCompareThread.h"

#include "ITarnNewJobService.h"
#include "NimbStrUtils.h"
#include "TarnAuditingDBUtils.h"

#include <algorithm>

namespace {

/// Their approved values are cleared, and the tables that point into them are emptied.
const QStringList kItemTables{ptnFBFXBQItem,
                              ptnFBFXNormItem,
                              ptnFBFXLMMDetail,
                              ptnCSXMMeasureItem,
                              ptnCSXMNormItem,
                              ptnCSXMLMMDetail,
                              ptnMixResLMMDetail,
                              ptnOtherItem,
                              ptnDayWorkItem,
                              ptnQTXMExtraExpenseItem,
                              ptnProvisionalAmountDetail,
                              ptnProjectProvisionalResDetail,
                              ptnOverallServiceCost,
                              ptnVisaAndCompensationSummary,
                              ptnAudiBudgetSubLettingDetail,
                              ptnAudiMaterialStorageDetail,
                              ptnMaterialTestDetail,
                              ptnProjectQualityDetail,
                              ptnProjectOtherCostDetail,
                              ptnSummary,
                              ptnTradeSummary,
                              ptnBQTradeSummary,
                              ptnExtraExpense,
                              ptnResource,
                              ptnCSXMFormulaEstiItem};
/// The service costs' items are among them so that they keep their submitted values rather than being emptied.
const QStringList kLateItemTables{ptnBIMConstructionDetail, ptnEstimateRangeDisparityDetail, ptnOverallServiceCostItem};

/// Their approved values are cleared, no more.
const QStringList kTitleAndInfoTables{ptnFBFXBQItemTitle, ptnFBFXNormItemTitle, ptnCSXMMeasureItemTitle,
                                      ptnOtherItemTitle,  ptnDayWorkItemTitle,  ptnInputVATSummary,
                                      ptnProjectAttr,     ptnOtherHSE,          ptnOtherHSETitle};

// These keep their rows even if they have a foreign key into a referenced table.
const QStringList kNeverEmptiedTables{"HSEFees", ptnTradeLevyFees, ptnAdjustTradeLevyFees, ptnAdjustTradeHSEFees1};

// Names are matched case-sensitively, so an entry must be spelled as in the schema. The list
// protects plain data fields only; formula fields and nested tables are decided before it is
// consulted.
const QStringList kKeptFields{
    pfnIsQuantifiableBill, pfnCode,       pfn_Code, pfnDescription, pfnUnit,   pfnSpec,       "SequenceNO",
    pfnNormItemType,       pfnBQItemType, pfnType,  pfnCostTypeID,  pfnOutput, "DesCription", pfnSequenceNo};
const QStringList kKeptResourceFields{pfnReport, pfnListDetail, pfnHasDetail};

/// The resources that stand for adjustments and fees keep all their values.
const QStringList kKeptResourceCodes{"QTRGF", "QTCLF", "QTJXF", "QTGLF", "RGFTZ", "CLFTZ",
                                     "JXFTZ", "SBFTZ", "ZCFTZ", "GLFTZ", "LR",    "GLF"};

// These exceptions depend on the table and ignore case. They also hold for nested tables, which
// the general kept list does not protect.
bool isKeptByTable(const VelaTable& table, const QString& field)
{
    return (table.isSelfName(ptnResource) && kKeptResourceFields.contains(field, Qt::CaseInsensitive)) ||
           (table.isSelfName(ptnOtherItem) && sameText(field, pfnSequenceNo)) ||
           (table.isSelfName(ptnSummary) && sameText(field, pfnBidNodeID));
}

/// What happens to each row of a table.
struct Clearing
{
    // Field index and new value; an empty QVariant blanks the field.
    QList<std::pair<int, QVariant>> writes;
    QList<int> nestedTables;
};

// The order of the tests matters, as the first match decides. A formula field named in `kept` is
// still blanked, for example, because only `exempt` can spare it.
Clearing planClearing(const VelaTable& table, const QStringList& kept, const TarnFieldSet& exempt,
                      const VelaRecord& emptyResource)
{
    Clearing plan;
    for (const VelaFieldSchema& field : table.schema().fieldSchemas()) {
        const QString name = field.fieldName();
        const VelaFieldKind kind = field.fieldKind();
        const bool isData = kind == VelaFieldKind::Data || kind == VelaFieldKind::Memo;
        // The submitted side's fields stay untouched; the prefix counts anywhere in the name, not
        // just at its start.
        if (name.contains(c_sSSPrefix))
            continue;
        if (field.isFormula()) {
            if (!exempt.contains(name))
                plan.writes.append({field.index(), {}});
        } else if (sameText(name, pfnIsRealDel)) {
            // Tested ahead of the kept lists, so neither of them can prevent this write.
            plan.writes.append({field.index(), true});
        } else if (isKeptByTable(table, name)) {
            continue;
        } else if (kind == VelaFieldKind::NestedTable) {
            plan.nestedTables.append(field.index());
        } else if (isData && !kept.contains(name) && !field.isRequired()) {
            // A Boolean with a default goes back to that default instead of blank, and this comes
            // before the read-only test, so it applies to read-only fields too.
            if (field.dataType() == VelaDataType::Boolean && !field.defaultExpr().isEmpty())
                plan.writes.append({field.index(), strToBoolDef(field.defaultExpr(), false)});
            else if (!field.isReadOnly())
                plan.writes.append({field.index(), {}});
        } else if (emptyResource && sameText(table.name(), ptnLMMDetail) && sameText(name, pfnResID)) {
            // Reached when the resource ID was not blanked above, for instance because the field
            // is required. The row then points to the empty resource instead of its old one;
            // without such a record the ID stays.
            plan.writes.append({field.index(), emptyResource.id()});
        }
    }
    return plan;
}

bool pointsInto(const VelaTable& table, const QStringList& masters)
{
    // One foreign key into a listed table is enough; master names are compared case-sensitively.
    return std::ranges::any_of(table.schema().fieldSchemas(), [&](const VelaFieldSchema& field) {
        return field.fieldKind() == VelaFieldKind::ForeignKey && masters.contains(field.masterTableName());
    });
}

} // namespace

void TarnCompareThread::getClearTableNames(QStringList& cleared, QStringList& referenced) const
{
    // Both lists are overwritten, so whatever the caller had in them is lost. Title and info
    // tables go into `cleared` only, so a table that points to a title is not emptied for that
    // reason.
    cleared = kItemTables + kTitleAndInfoTables + kLateItemTables;
    referenced = kItemTables + kLateItemTables;
    if (m_task.hookHost)
        m_task.hookHost->onQueryClearTableNames(cleared, referenced);
}

void TarnCompareThread::clearApprovedValues(const VelaModel& unit, const QStringList& tables) const
{
    // Looked up once and shared by all tables, nested ones included.
    const VelaRecord emptyResource = TarnResourceUtils::findEmptyRecord(unit.find(dbnBusinessDB));
    for (const QString& name : tables)
        clearApprovedTableValues(businessTable(unit, name), kKeptFields, emptyResource);
}

// `kept` is a copy, so names that a plug-in adds for one table also reach its nested tables but
// not the next table in the list.
void TarnCompareThread::clearApprovedTableValues(const VelaTable& table, QStringList kept,
                                                 const VelaRecord& emptyResource) const
{
    if (!table)
        return;
    // Starts empty for each table, so exemptions are not inherited by nested tables, unlike kept
    // names.
    TarnFieldSet exempt;
    // The plain model was released by the build, so plug-ins get none.
    if (m_task.hookHost)
        m_task.hookHost->onBeforeClearSDValues(m_task.node, {}, table, kept, exempt);
    // This table loses its rows altogether, but only after the hook has been told about it.
    if (table.isSelfName(ptnMixResLMMDetail)) {
        table.clear();
        return;
    }

    const bool isResourceTable = table.isSelfName(ptnResource);
    const Clearing plan = planClearing(table, kept, exempt, emptyResource);
    for (const VelaRecord& row : table.records()) {
        // Skipping the row spares its nested tables as well. The code has to match exactly,
        // including case.
        if (isResourceTable && kKeptResourceCodes.contains(row.asString(pfnCode)))
            continue;
        for (const auto& [field, value] : plan.writes)
            row.setValue(field, value);
        // Each nested table is planned anew and fires the hook again: a table of 1000 processed
        // rows with one nested field fires it 1 + 1000 times.
        for (const int field : plan.nestedTables)
            clearApprovedTableValues(row.asTable(field), kept, emptyResource);
    }
}

void TarnCompareThread::clearReferencingTables(const VelaModel& unit, const QStringList& referenced)
{
    // The work scope IDs are blanked before the loop below starts to empty tables. Both item
    // tables are in `referenced` by default, so their rows survive that loop and only lose the
    // link.
    for (const VelaRecord& row : businessTable(unit, ptnFBFXNormItem).records())
        setIfPresent(row, pfnBQWorkScopeID, {});
    for (const VelaRecord& row : businessTable(unit, ptnCSXMNormItem).records())
        setIfPresent(row, pfnMeasureWorkScopeID, {});

    for (const VelaTable& table : unit.find(dbnBusinessDB).tables()) {
        const QString name = table.fullName();
        // A table that is itself referenced stays even when it points to another: norm items may
        // refer to bill items, and both keep their rows. Any name containing "title", in whatever
        // case, stays too.
        const bool stays = referenced.contains(name) || name.contains(QLatin1String("title"), Qt::CaseInsensitive) ||
                           kNeverEmptiedTables.contains(name, Qt::CaseInsensitive);
        if (!stays && pointsInto(table, referenced))
            table.clear();
    }
}
