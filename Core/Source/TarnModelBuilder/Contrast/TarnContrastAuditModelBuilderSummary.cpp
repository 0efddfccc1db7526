// The summaries, the indexes and attributes, and the fee and tax tables.

#include "TarnContrastAuditModelBuilder.h"
#include "TarnNewItemSyncronizer.h"
#include "TarnUtils.h"

#include <QHash>

#include <map>

namespace {

using Syncronizer = TarnNewItemSyncronizer;

const QStringList kTradeFeeTables = {ptnHSEFees, ptnTradeLevyFees, ptnAdjustTradeLevyFees, ptnAdjustTradeHSEFees1};
const QStringList kUtilitiesTables = {ptnJZUtilities,     ptnZSUtilities, ptnAZUtilities, ptnSZUtilities,
                                      ptnYLLHFGUtilities, ptnYLUtilities, ptnFGUtilities, ptnGJXSUtilities};

/// Visits every approved row with the last submitted row that has its key.
template <typename Visit>
void forEachWithSameKey(const VelaTable& approved, const VelaTable& submitted, const QString& keyField, Visit&& visit)
{
    QHash<QString, VelaRecord> partners;
    for (const VelaRecord& row : submitted.records())
        partners.insert(row.asString(keyField), row);
    for (const VelaRecord& row : approved.records()) {
        if (const VelaRecord partner = partners.value(row.asString(keyField)))
            visit(row, partner);
    }
}

} // namespace

void TarnContrastAuditModelBuilder::matchSummary(const Models& models)
{
    const auto [approved, submitted] = models.tables(ptnSummary);
    Syncronizer::doCompareMatchData_SummaryTable(approved, submitted);
}

void TarnContrastAuditModelBuilder::matchTradeSummary(const Models& models, const QString& tableName)
{
    const auto [approved, submitted] = models.tables(tableName);
    if (approved.hasField(pfnCode))
        Syncronizer::doMatchData_Normal(approved, submitted, pfnCode, nullptr, false);
}

void TarnContrastAuditModelBuilder::matchProjectIndexInfo(const Models& models)
{
    const auto [approved, submitted] = models.tables(ptnProjectIndexInfo);
    if (!approved.hasField(pfn_SS_Index))
        return;
    forEachWithSameKey(approved, submitted, pfnName, [](const VelaRecord& row, const VelaRecord& partner) {
        row.setAsString(pfn_SS_Index, partner.asString(pfnIndex));
    });
}

void TarnContrastAuditModelBuilder::matchCostIndex(const Models& models)
{
    const auto [approved, submitted] = models.tables(ptnCostIndex);
    if (!approved.hasField(pfn_SS_Value))
        return;
    std::map<int, VelaRecord> unmatched;
    for (const VelaRecord& row : submitted.records())
        unmatched[row.asInteger(pfnCostIndexID)] = row;
    for (const VelaRecord& row : approved.records()) {
        if (const auto partner = unmatched.extract(row.asInteger(pfnCostIndexID)))
            row.setAsString(pfn_SS_Value, partner.mapped().asString(pfnValue));
    }
    for (const auto& [id, row] : unmatched) {
        const VelaRecord added = approved.newRecord();
        for (const QString& field : {pfnCostIndexID, pfnCode, pfnDescription})
            added.setValue(field, row.value(field));
        added.setAsFloat(pfn_SS_Value, row.asFloat(pfnValue));
        approved.append(added);
    }
}

void TarnContrastAuditModelBuilder::matchProjectAttr(const Models& models)
{
    const auto [approved, submitted] = models.tables(ptnProjectAttr);
    if (!approved.hasField(pfn_SS_Content))
        return;
    forEachWithSameKey(approved, submitted, pfnDescription, [](const VelaRecord& row, const VelaRecord& partner) {
        row.setAsString(pfn_SS_Content, partner.asString(pfnContent));
        row.setAsInteger(pfn_SS_ProjectAttrID, partner.asInteger(pfnProjectAttrID));
    });
}

void TarnContrastAuditModelBuilder::matchFeeTables(const Models& models)
{
    const auto matchOnly = [&](const QStringList& tableNames, const QString& keyField) {
        for (const QString& name : tableNames) {
            const auto [approved, submitted] = models.tables(name);
            Syncronizer::doMatchData_Normal(approved, submitted, keyField, nullptr, false);
        }
    };
    const auto matchVATTable = [&](const QString& name) {
        const auto [approved, submitted] = models.tables(name);
        Syncronizer::doMatchData_InputVATSummary(approved, submitted, pfn_SS_ID, pfnID);
    };
    const auto matchOrAdd = [&](const QString& name, decltype(&Syncronizer::newTaxItem_SH) add) {
        const auto [approved, submitted] = models.tables(name);
        VelaRecordList unmatched;
        Syncronizer::doMatchData_Normal(approved, submitted, pfnDescription, &unmatched, false);
        for (const VelaRecord& row : unmatched)
            add(approved, row);
    };

    matchOnly(kTradeFeeTables, pfnTradeSummaryID);
    matchOnly(kUtilitiesTables, pfnDescription);
    matchVATTable(ptnInputVATSummary);
    TarnUtils::dealInputVATFactorData(models.submitted, models.approved, false);
    matchOrAdd(ptnTaxItem, Syncronizer::newTaxItem_SH);
    matchVATTable(ptnVATFeesDetail);
    matchOrAdd(ptnEngineeringEquipment, Syncronizer::newEngiEquip_SH);
}
