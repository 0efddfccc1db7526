#include "TarnAuditModelBuilderEX.h"

#include "IQuillContextService.h"
#include "NimbStrUtils.h"
#include "QuillRowUtils.h"
#include "TarnAuditingDBUtils.h"
#include "TarnDynamicCalcUtils.h"
#include "TarnNewItemSyncronizer.h"
#include "TarnUtils.h"

#include <functional>

namespace {

/// The audit tables whose business rows are nested in the rows of another table.
struct NestedAuditTable
{
    const QString& audit;
    const QString& owner;
    const QString& field;
};
const NestedAuditTable kSummaryDetailTables[] = {
    {ptnAudiTradeSummary_SummaryDetail, ptnTradeSummary, pfnSummaryDetail},
    {ptnAudiBQTradeSummary_SummaryDetail, ptnBQTradeSummary, pfnSummaryDetail},
};
const NestedAuditTable kBuildingDetailTables[] = {
    {ptnAudiBidNode_BuildingProvisionalAmountDetail, ptnBidNode, ptnBuildingProvisionalAmountDetail},
    {ptnAudiBidNode_BuildingProjectProvisionalResDetail, ptnBidNode, ptnBuildingProjectProvisionalResDetail},
    {ptnAudiBidNode_BuildingIncentiveFee, ptnBidNode, ptnBuildingIncentiveFee},
    {ptnAudiBidNode_BuildingProjectSettlement, ptnBidNode, ptnBuildingProjectSettlement},
};

template <std::size_t N>
const NestedAuditTable* findNestedAuditTable(const NestedAuditTable (&tables)[N], const VelaTable& audit)
{
    for (const NestedAuditTable& nested : tables) {
        if (audit.isSelfName(nested.audit))
            return &nested;
    }
    return nullptr;
}

bool isCopied(const VelaFieldSchema& field)
{
    return field.fieldKind() != VelaFieldKind::Calculated && field.fieldKind() != VelaFieldKind::NestedTable;
}

VelaFieldSchema findFieldWithoutExpr(const VelaTableSchema& schema, const QString& name)
{
    return name.endsWith(c_sExprSuffix) ? schema.findFieldSchema(name.chopped(c_sExprSuffix.size()))
                                        : VelaFieldSchema();
}

/// The moves that fill an audit row from a row of `source`.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): target first, as every copy plan here
VelaCopyPlan planAuditRow(const VelaTableSchema& audit, const VelaTableSchema& source)
{
    VelaCopyPlan plan;
    for (const VelaFieldSchema& field : audit.fieldSchemas()) {
        if (!isCopied(field))
            continue;
        const QString own = field.fieldName();
        const QString name = own.startsWith(c_sHTPrefix) ? own.mid(c_sHTPrefix.size()) : own;
        if (const VelaFieldSchema same = source.findFieldSchema(name))
            plan.push_back({field.index(), same.index()});
        else if (const VelaFieldSchema formula = findFieldWithoutExpr(source, name); formula && formula.isFormula())
            plan.push_back({field.index(), formula.index(), VelaFieldCopy::What::FormulaText});
    }
    return plan;
}

} // namespace

TarnAuditModelBuilderEX::TarnAuditModelBuilderEX(VelaModel target, IQuillContextService* context)
    : m_target(std::move(target)), m_context(context),
      m_estiType(valueIfPresent(optionsOf(m_target), pfnEstiType).toInt()),
      m_estiByMarketRate(estimatesByMarketRate(m_target)),
      m_withinContract(TarnAuditingDBHTUtils::getjobJSHTType(m_target) == kWithinContract)
{}

void TarnAuditModelBuilderEX::buildSSData(const VelaModel& source)
{
    // The source's plain rows become the submitted side of the audit, in its twins and in its audit rows. The two
    // copies take their databases in opposite orders.
    const VelaDatabase submitted = source.find(dbnBusinessDB);
    const VelaDatabase audit = m_target.find(dbnBusinessDB);
    const VelaDatabase auditRows = m_target.find(dbnAuditingDB);
    copyBusinessDB(audit, submitted);
    copyAuditingDB(submitted, auditRows);
}

void TarnAuditModelBuilderEX::copyBusinessDB(const VelaDatabase& target, const VelaDatabase& source) const
{
    for (const VelaTable& table : target.tables()) {
        if (const VelaTable partner = source.findTable(table.fullName()))
            copyTableSS(table, partner);
    }
    if (!target.findTable(ptnBidNode))
        TarnResourceUtils::findEmptyRecord(target);
    TarnUtils::addSHInfo(target, m_context->getInstallPath());
    TarnUtils::assignBidderCostViewInfo(target.findTable(ptnBidderCostView));
    TarnUtils::addSSCostViewInfo(source.model(), m_target);
    TarnUtils::addSSMixResLMMDetail(source.model(), m_target);
    TarnUtils::dealPeriodInfo(source.model(), m_target);
}

TarnAuditModelBuilderEX::FieldMap TarnAuditModelBuilderEX::makeSSFieldMap(const VelaTable& target,
                                                                          const VelaTable& source)
{
    FieldMap map{TarnNewItemSyncronizer::getSSCopyFieldList(target, source), {}};
    for (const VelaFieldSchema& field : target.schema().fieldSchemas()) {
        const QString name = field.fieldName();
        if (field.fieldKind() == VelaFieldKind::NestedTable && source.hasField(name))
            map.nestedTables.append(name);
    }
    return map;
}

void TarnAuditModelBuilderEX::copyTableSS(const VelaTable& target, const VelaTable& source) const
{
    if (target.recordCount() == 0)
        return;
    if (target.isSelfName(ptnFBFXBQItemTitle))
        TarnDynamicCalcUtils::batchSetLockRateBQItemTitle(target);
    const FieldMap map = makeSSFieldMap(target, source);
    if (map.twins.empty() && map.nestedTables.isEmpty())
        return;

    std::function<void(const VelaRecord&, const VelaRecord&)> complete;
    if (target.isSelfName(ptnFBFXBQItem)) {
        complete = TarnDynamicCalcUtils::setLockRateBQItem;
    } else if (target.isSelfName(ptnCSXMMeasureItem)) {
        complete = [](const VelaRecord& row, const VelaRecord& plain) {
            if (plain.asInteger(pfnEstiStyle) == EstiStyle::Formula)
                TarnNewItemSyncronizer::copyFieldsFromSHFromFormulaEstiItemInfo(row, plain);
            TarnDynamicCalcUtils::copySDPrefixFromSDRecord(row, plain);
            TarnDynamicCalcUtils::setLockRateMeasureItem(row, plain, TarnDynamicCalcUtils::kLockAsApproved);
        };
    } else if (sameText(target.name(), ptnNormItem)) {
        complete = [this](const VelaRecord& row, const VelaRecord& plain) {
            TarnNewItemSyncronizer::copyFieldsFromSHFromNormItemInfo(row, plain, m_estiType, m_estiByMarketRate);
        };
    } else if (sameText(target.name(), ptnLMMDetail)) {
        complete = [this, fields = TarnNewItemSyncronizer::getResCopyFieldList(target, source)](
                       const VelaRecord& row, const VelaRecord& plain) {
            TarnNewItemSyncronizer::copyFieldsFromSHFromLMMDetailInfo(row, plain, fields, m_estiByMarketRate);
        };
    }

    const bool isProperty = target.tableKind() == VelaTableKind::Property;
    for (const VelaRecord& row : target.records()) {
        const VelaRecord plain = isProperty ? VelaPropTable(source) : source.findByID(row.id());
        if (!plain)
            continue;
        copyRecordSS(row, plain, map);
        if (complete)
            complete(row, plain);
    }
}

void TarnAuditModelBuilderEX::copyRecordSS(const VelaRecord& target, const VelaRecord& source,
                                           const FieldMap& map) const
{
    target.copyFrom(source, map.twins);
    for (const QString& field : map.nestedTables)
        copyTableSS(target.asTable(field), source.asTable(field));
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): fixed signature
void TarnAuditModelBuilderEX::copyAuditingDB(const VelaDatabase& source, const VelaDatabase& audit) const
{
    for (const VelaTable& table : audit.tables()) {
        if (const VelaTable partner = source.findTable(table.fullName())) {
            copyAuditTable(partner, table);
            continue;
        }
        copySummaryDetailTable(table, source);
        copyBuildingDetailTable(table, source);
    }
}

void TarnAuditModelBuilderEX::copySummaryDetailTable(const VelaTable& audit, const VelaDatabase& source)
{
    if (const NestedAuditTable* nested = findNestedAuditTable(kSummaryDetailTables, audit))
        appendNestedAuditRows(source.findTable(nested->owner), nested->field, audit);
}

void TarnAuditModelBuilderEX::copyBuildingDetailTable(const VelaTable& audit, const VelaDatabase& source)
{
    if (const NestedAuditTable* nested = findNestedAuditTable(kBuildingDetailTables, audit))
        appendNestedAuditRows(source.findTable(nested->owner), nested->field, audit);
}

void TarnAuditModelBuilderEX::copyAuditTable(const VelaTable& source, const VelaTable& audit) const
{
    const bool isDetail = sameText(source.name(), ptnLMMDetail);
    const bool isNormItem = sameText(source.name(), ptnNormItem);
    const bool isMeasureItem = source.isSelfName(ptnCSXMMeasureItem);
    const bool byMarketRate = estimatesByMarketRate(source.model());
    const VelaCopyPlan plan = planAuditRow(audit.schema(), source.schema());
    const VelaTable resources = isDetail ? source.database().findTable(ptnResource) : VelaTable();
    const VelaCopyPlan resourcePlan = resources ? planAuditRow(audit.schema(), resources.schema()) : VelaCopyPlan();

    VelaRecordList auditRows;
    for (const VelaRecord& row : source.records()) {
        const VelaRecord auditRow = auditRows.emplace_back(audit.newRecord());
        const VelaRecord resource = isDetail ? resourceOf(row) : VelaRecord();
        if (resource)
            fillAuditRecord(auditRow, resource, resourcePlan);
        fillAuditRecord(auditRow, row, plan);
        if (resource && !byMarketRate)
            setIfPresent(auditRow, pfnMarketRate, resource.value(pfnBudgetRate));
        if (isMeasureItem && row.asInteger(pfnEstiStyle) == EstiStyle::Formula)
            fillFormulaEstiInfo(auditRow, row);
        else if (isNormItem)
            fillNormItemCostType(auditRow, row);
    }
    audit.appendFrom(auditRows);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): fixed signature
void TarnAuditModelBuilderEX::fillAuditRecord(const VelaRecord& auditRow, const VelaRecord& source,
                                              const VelaCopyPlan& plan)
{
    auditRow.copyFrom(source, plan);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): fixed signature
void TarnAuditModelBuilderEX::fillFormulaEstiInfo(const VelaRecord& auditRow, const VelaRecord& measureItem) const
{
    const VelaRecord formula = formulaRowOf(measureItem);
    if (!formula)
        return;
    setAuditValue(auditRow, pfnBaseAmount, formula.asFloat(pfnBaseAmount));
    setAuditValue(auditRow, pfnBaseAmountExpr, formula.expression(pfnBaseAmount));
    setAuditValue(auditRow, pfnCostRatio, formula.value(pfnCostRatio));
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): fixed signature
void TarnAuditModelBuilderEX::fillNormItemCostType(const VelaRecord& auditRow, const VelaRecord& normItem) const
{
    if (const VelaRecord resource = resourceOf(normItem))
        setAuditValue(auditRow, pfnCostTypeID, resource.value(pfnCostTypeID));
}

void TarnAuditModelBuilderEX::setAuditValue(const VelaRecord& auditRow, const QString& field,
                                            const QVariant& value) const
{
    setIfPresent(auditRow, field, value);
    if (m_withinContract)
        setIfPresent(auditRow, c_sHTPrefix + field, value);
}

void TarnAuditModelBuilderEX::appendNestedAuditRows(const VelaTable& owners, const QString& nestedField,
                                                    const VelaTable& audit)
{
    const VelaFieldSchema field = owners ? owners.schema().findFieldSchema(nestedField) : VelaFieldSchema();
    if (!field || field.fieldKind() != VelaFieldKind::NestedTable)
        return;
    const VelaCopyPlan plan = planAuditRow(audit.schema(), field.nestedSchema());
    for (const VelaRecord& owner : owners.records()) {
        for (const VelaRecord& row : owner.asTable(nestedField).records()) {
            const VelaRecord auditRow = audit.newRecord();
            fillAuditRecord(auditRow, row, plan);
            auditRow.setAsInteger(owners.schema().primaryKey(), owner.id());
            audit.append(auditRow);
        }
    }
}
