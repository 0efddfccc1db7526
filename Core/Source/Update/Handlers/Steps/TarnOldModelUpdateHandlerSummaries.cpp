#include "NimbStrUtils.h"
#include "QuillBidSyncUtils.h"
#include "TarnOldModelUpdateHandler.h"
#include "TarnUpdateRows.h"

namespace {

/// IDs of rows of `CostIndex`.
namespace CostIndexID {
constexpr int Total = 1;
constexpr int ContractTotal = 3;
constexpr int DivisionalWorks = 1100;
constexpr int MeasureItems = 1200;
constexpr int OtherItems = 1300;
} // namespace CostIndexID

constexpr int kContractGrossRateType = 3;

const QString kTotalDescription = QStringLiteral("工程造价");

/// The project indexes that show the total, each with the expression that spells it.
const std::pair<QString, QString> kTotalTexts[] = {
    {QStringLiteral("工程总造价(大写)"), QStringLiteral("RMBNum(%1)")},
    {QStringLiteral("工程总造价(小写)"), QStringLiteral("FormatFloat('#,###.00', %1)")}};

/// The title that sums all others: its parent is 0 or, where it is the only such title, null.
VelaRecord rootTitleOf(const VelaTable& titles)
{
    if (!titles.hasField(pfnPID))
        return {};
    if (VelaRecord root = titles.locate(pfnPID, 0))
        return root;
    const VelaRecordList roots = titles.findAll(pfnPID, {});
    return roots.count() == 1 ? roots.front() : VelaRecord();
}

QString titleTableOf(int estiType)
{
    if (estiType == EstiType::Norm || estiType == EstiType::NormAllIn)
        return ptnFBFXNormItemTitle;
    return estiType == EstiType::Bill ? ptnFBFXBQItemTitle : QString();
}

VelaRecord either(const VelaRecord& preferred, const VelaRecord& fallback)
{
    return preferred ? preferred : fallback;
}

} // namespace

void TarnOldModelUpdateHandler::updateSummary()
{
    convertSummaryTable({});
    copySSFieldsFromSubmitted(ptnSummary, {pfnGrossRateTypeID}, pfn_SS_SummaryID);
    copySSFieldsFromSubmitted(ptnSummary, {pfnQFBaseAmount}, pfn_SS_SummaryID);
    updateAuditSummary();
}

void TarnOldModelUpdateHandler::convertSummaryTable(const VelaTable& table)
{
    const VelaTable summary = table ? table : newTable(ptnSummary);
    for (const VelaRecord& row : summary.records()) {
        if (awaitsValue(row, pfn_SS_BaseAmountRemark)) {
            fillSSBaseAmountRemark(row, summary);
            if (awaitsValue(row, pfn_SS_GrossRateTypeID) &&
                sameText(textOf(row, pfn_SS_Description), kTotalDescription))
                row.setAsInteger(pfn_SS_GrossRateTypeID, kTotalGrossRateType);
        }
        if (!m_submitted && awaitsValue(row, pfn_SS_GrossRateTypeID))
            copyValue(row, pfn_SS_GrossRateTypeID, row, pfnGrossRateTypeID);
    }
}

void TarnOldModelUpdateHandler::updateAuditSummary()
{
    restoreAuditFormulas(ptnSummary, ptnSummary);
}

void TarnOldModelUpdateHandler::updateTradeSummaries()
{
    updateTradeSummary(ptnBQTradeSummary);
    updateTradeSummary(ptnTradeSummary);
    updateAuditTradeSummaryDetail();
}

void TarnOldModelUpdateHandler::updateTradeSummary(const QString& tableName)
{
    const VelaTable trades = newTable(tableName);
    if (!trades.hasField(pfnSummaryDetail))
        return;
    for (const VelaRecord& trade : trades.records()) {
        copyValue(trade, pfn_SS_Description, trade, pfnDescription);
        const VelaTable details = trade.asTable(pfnSummaryDetail);
        if (!details)
            continue;
        convertSummaryTable(details);
        copyValue(trade, pfn_SS_Amount, firstRowWith(details, pfnGrossRateTypeID, kTotalGrossRateType), pfn_SS_Amount);
        copySummaryDetailSSFieldsFromSubmitted(tableName, trade, {pfnQFBaseAmount}, pfn_SS_SummaryID);
    }
}

void TarnOldModelUpdateHandler::updateAuditTradeSummaryDetail()
{
    // Both have their rows from the one old table.
    for (const QString& name : {ptnTradeSummary_SummaryDetail, ptnBQTradeSummary_SummaryDetail})
        restoreAuditFormulas(name, ptnSummaryDetail);
}

void TarnOldModelUpdateHandler::updateCostIndex()
{
    const VelaTable indexes = newTable(ptnCostIndex);
    if (!awaitsValue(indexes.findByID(CostIndexID::Total), pfn_SS_Value))
        return;
    if (m_submitted)
        copySubmittedCostIndex();
    else
        fillCostIndexFromTitles(indexes);
}

void TarnOldModelUpdateHandler::copySubmittedCostIndex()
{
    copyRows(newTable(ptnCostIndex), byID(submittedTable(ptnCostIndex)), intoTwins({pfnValue}));
}

void TarnOldModelUpdateHandler::fillCostIndexFromTitles(const VelaTable& indexes)
{
    const QString itemTitles = titleTableOf(QuillShareJobInfoUtils::getEstiType(m_oldModel));
    const VelaTable summary = newTable(ptnSummary);
    const std::pair<VelaRecord, VelaRecord> sources[] = {
        {indexes.findByID(CostIndexID::DivisionalWorks), rootTitleOf(newTable(itemTitles))},
        {indexes.findByID(CostIndexID::MeasureItems), rootTitleOf(newTable(ptnCSXMMeasureItemTitle))},
        {indexes.findByID(CostIndexID::OtherItems), firstRowWith(newTable(ptnOtherItemTitle), pfnPID, {})},
        {either(indexes.findByID(CostIndexID::ContractTotal), indexes.findByID(CostIndexID::Total)),
         either(firstRowWith(summary, pfnGrossRateTypeID, kContractGrossRateType),
                firstRowWith(summary, pfnGrossRateTypeID, kTotalGrossRateType))}};
    for (const auto& [index, source] : sources)
        copyValue(index, pfn_SS_Value, source, pfn_SS_Amount);
}

void TarnOldModelUpdateHandler::updateProjectIndexInfo()
{
    if (m_submitted)
        copyRows(newTable(ptnProjectIndexInfo), byText(submittedTable(ptnProjectIndexInfo), pfnName),
                 intoTwins({pfnIndex}));
    else
        fillIndexFromOldIndexInfo();
}

void TarnOldModelUpdateHandler::fillIndexFromOldIndexInfo()
{
    const VelaTable indexes = newTable(ptnProjectIndexInfo);
    const VelaTable names = oldAuditTable(ptnIdxInfoItemName);
    if (names.recordCount() == 0) {
        fillTotalCostIndexTexts(indexes);
        return;
    }
    const VelaTable costs = oldAuditTable(ptnIdxInfoItemCost);
    if (!costs.hasField(pfnProjectIndexInfoID))
        return;
    const auto nameOf = [](const VelaRecord& row) { return textOf(row, pfnName).trimmed(); };
    QHash<QString, VelaRecord> costByName;
    for (const VelaRecord& name : names.records()) {
        if (const VelaRecordList found = costs.findAll(pfnProjectIndexInfoID, name.id()); !found.empty())
            costByName.insert(nameOf(name), found.back());
    }
    copyRows(indexes, {costs, [&](const VelaRecord& row) { return costByName.value(nameOf(row)); }},
             {{pfn_SS_Index, pfnAmount}});
}

void TarnOldModelUpdateHandler::fillTotalCostIndexTexts(const VelaTable& indexes)
{
    const VelaRecord total = newTable(ptnCostIndex).findByID(CostIndexID::Total);
    if (!hasValue(total, pfn_SS_Value))
        return;
    for (const VelaRecord& row : indexes.records()) {
        for (const auto& [name, expression] : kTotalTexts) {
            if (sameText(textOf(row, pfnName), name) && awaitsValue(row, pfn_SS_Index))
                row.setValue(pfn_SS_Index, indexes.evalExpr(expression.arg(floatToStr(total.asFloat(pfn_SS_Value)))));
        }
    }
}
