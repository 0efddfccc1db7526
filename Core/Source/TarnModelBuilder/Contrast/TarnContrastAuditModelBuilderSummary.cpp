// The summaries, the indexes and attributes, and the fee and tax tables.

#include "TarnContrastAuditModelBuilder.h"
#include "TarnNewItemSyncronizer.h"
#include "TarnUtils.h"

#include <QHash>

#include <map>

namespace {

using Syncronizer = TarnNewItemSyncronizer;

const QStringList kUtilitiesTables = {ptnJZUtilities,     ptnZSUtilities, ptnAZUtilities, ptnSZUtilities,
                                      ptnYLLHFGUtilities, ptnYLUtilities, ptnFGUtilities, ptnGJXSUtilities};

/// Visits every approved row with the last submitted row that has its key.
template <typename Visit>
void forEachWithSameKey(const VelaTable& approved, const VelaTable& submitted, const QString& keyField, Visit&& visit)
{
    // Entries stay in the map, so two approved rows with the same key both get the same partner.
    QHash<QString, VelaRecord> partners;
    for (const VelaRecord& row : submitted.records())
        partners.insert(row.asString(keyField), row);
    for (const VelaRecord& row : approved.records()) {
        if (const VelaRecord partner = partners.value(row.asString(keyField)))
            visit(row, partner);
    }
}

/// Pairs the rows by one key field; a submitted row without a partner is not added.
void pairByKey(const TarnSides<VelaTable>& tables, const QString& keyField)
{
    Syncronizer::doMatchData_Normal(tables.approved, tables.submitted, keyField, nullptr, Syncronizer::kAsList);
}

void matchByCode(const TarnSides<VelaTable>& tables)
{
    // Trade tables without a code in the approved model are left as they are.
    if (tables.approved.hasField(pfnCode))
        pairByKey(tables, pfnCode);
}

void matchVATTable(const TarnSides<VelaTable>& tables)
{
    // These tables pair through a link, the approved pfn_SS_ID against the submitted pfnID, not by
    // a text.
    Syncronizer::doMatchData_InputVATSummary(tables.approved, tables.submitted, pfn_SS_ID, pfnID);
}

/// Pairs the rows by description and adds each submitted row without a partner by `add`.
void matchOrAdd(const TarnSides<VelaTable>& tables, decltype(&Syncronizer::newTaxItem_SH) add)
{
    // The new rows go directly into the approved table, so `add` needs no title.
    VelaRecordList unmatched;
    Syncronizer::doMatchData_Normal(tables.approved, tables.submitted, pfnDescription, &unmatched,
                                    Syncronizer::kAsList);
    for (const VelaRecord& row : unmatched)
        add(tables.approved, row);
}

} // namespace

void TarnContrastAuditModelBuilder::matchSummary(const Models& models)
{
    const auto [approved, submitted] = models.tables(ptnSummary);
    // The summary has a comparison of its own in the synchronizer, unlike the trade summaries,
    // which pair by code.
    Syncronizer::doCompareMatchData_SummaryTable(approved, submitted);
}

void TarnContrastAuditModelBuilder::matchTradeSummary(const Models& models)
{
    matchByCode(models.tables(ptnTradeSummary));
}

void TarnContrastAuditModelBuilder::matchBQTradeSummary(const Models& models)
{
    matchByCode(models.tables(ptnBQTradeSummary));
}

void TarnContrastAuditModelBuilder::matchProjectIndexInfo(const Models& models)
{
    const auto [approved, submitted] = models.tables(ptnProjectIndexInfo);
    // Without the field for the submitted index there is nowhere to write it.
    if (!approved.hasField(pfn_SS_Index))
        return;
    // Only the submitted index is written. A row without a partner is not visited and keeps what
    // it holds.
    forEachWithSameKey(approved, submitted, pfnName, [](const VelaRecord& row, const VelaRecord& partner) {
        row.setAsString(pfn_SS_Index, partner.asString(pfnIndex));
    });
}

void TarnContrastAuditModelBuilder::matchCostIndex(const Models& models)
{
    const auto [approved, submitted] = models.tables(ptnCostIndex);
    if (!approved.hasField(pfn_SS_Value))
        return;
    // Ordered by ID, so the rows left over are added in ascending order. If the submitted table
    // repeats an ID, its last row counts.
    std::map<int, VelaRecord> unmatched;
    for (const VelaRecord& row : submitted.records())
        unmatched[row.asInteger(pfnCostIndexID)] = row;
    for (const VelaRecord& row : approved.records()) {
        // extract() also removes the row, and what remains afterwards has no partner. Submitted
        // IDs 5, 2 and 7 against an approved 2 leave 5 and 7 to be added. A second approved row
        // with the same ID would find nothing.
        if (const auto partner = unmatched.extract(row.asInteger(pfnCostIndexID)))
            row.setAsString(pfn_SS_Value, partner.mapped().asString(pfnValue));
    }
    for (const auto& [id, row] : unmatched) {
        const VelaRecord added = approved.newRecord();
        // The approved value is not filled in, because the submitted figure belongs in
        // pfn_SS_Value alone.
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
    // Descriptions are the key here, as the two models may number the same attribute differently;
    // the submitted ID is stored along with the content.
    forEachWithSameKey(approved, submitted, pfnDescription, [](const VelaRecord& row, const VelaRecord& partner) {
        row.setAsString(pfn_SS_Content, partner.asString(pfnContent));
        row.setAsInteger(pfn_SS_ProjectAttrID, partner.asInteger(pfnProjectAttrID));
    });
}

void TarnContrastAuditModelBuilder::matchFeeTables(const Models& models)
{
    // The steps work on the same two models, and most of them touch a single table each.
    matchHSEFees(models);
    matchTradeLevyFees(models);
    matchAdjustTradeLevyFees(models);
    matchAdjustTradeHSEFees1(models);
    matchUtilities(models);
    matchInputVATSummary(models);
    // Takes the submitted model first, the reverse of the order used in Models.
    TarnUtils::dealInputVATFactorData(models.submitted, models.approved, TarnUtils::kFromPlainModel);
    matchTaxItem(models);
    matchVATFeesDetail(models);
    matchEngineeringEquipment(models);
}

void TarnContrastAuditModelBuilder::matchHSEFees(const Models& models)
{
    // The trade summary ID is compared directly, so this fee and the three after it pair only
    // where both models give a trade the same ID.
    pairByKey(models.tables(ptnHSEFees), pfnTradeSummaryID);
}

void TarnContrastAuditModelBuilder::matchTradeLevyFees(const Models& models)
{
    pairByKey(models.tables(ptnTradeLevyFees), pfnTradeSummaryID);
}

void TarnContrastAuditModelBuilder::matchAdjustTradeLevyFees(const Models& models)
{
    pairByKey(models.tables(ptnAdjustTradeLevyFees), pfnTradeSummaryID);
}

void TarnContrastAuditModelBuilder::matchAdjustTradeHSEFees1(const Models& models)
{
    pairByKey(models.tables(ptnAdjustTradeHSEFees1), pfnTradeSummaryID);
}

void TarnContrastAuditModelBuilder::matchUtilities(const Models& models)
{
    // Each table is paired on its own: equal descriptions in two different tables do not meet.
    for (const QString& name : kUtilitiesTables)
        pairByKey(models.tables(name), pfnDescription);
}

void TarnContrastAuditModelBuilder::matchInputVATSummary(const Models& models)
{
    // Shares its link fields with matchVATFeesDetail().
    matchVATTable(models.tables(ptnInputVATSummary));
}

void TarnContrastAuditModelBuilder::matchTaxItem(const Models& models)
{
    // Unlike the fees above, a submitted tax item without a partner is added.
    matchOrAdd(models.tables(ptnTaxItem), Syncronizer::newTaxItem_SH);
}

void TarnContrastAuditModelBuilder::matchVATFeesDetail(const Models& models)
{
    matchVATTable(models.tables(ptnVATFeesDetail));
}

void TarnContrastAuditModelBuilder::matchEngineeringEquipment(const Models& models)
{
    // Same path as the tax items, with a different function to write the new rows.
    matchOrAdd(models.tables(ptnEngineeringEquipment), Syncronizer::newEngiEquip_SH);
}
