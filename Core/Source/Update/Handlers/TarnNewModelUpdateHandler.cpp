#include "TarnNewModelUpdateHandler.h"

#include "NimbStrUtils.h"
#include "TarnAuditingDBUtils.h"
#include "TarnNewItemSyncronizer.h"
#include "TarnUpdateRows.h"

namespace {

constexpr int kCompleteIndexCount = 11;
constexpr int kFirstIndexType = 1001;

/// IDs of the rows of `CostIndex` whose change the added indexes show.
namespace CostIndexID {
constexpr int Fees = 800;
constexpr int Taxes = 900;
} // namespace CostIndexID

/// Values of `GrossRateTypeID` that a settlement's total row may have.
constexpr int kSettledWithPriceDifference = 2000003;
constexpr int kSettled = 2000001;

const QStringList kBillItemFields{pfnLaborRate,     pfnLaborAmount,      pfnEquipmentRate,   pfnEquipmentAmount,
                                  pfnNormLaborRate, pfnNormMaterialRate, pfnNormMachineRate, pfnNormEquipmentAmount,
                                  pfnMachineRate,   pfnMaterialRate,     pfnFileCode};

const std::pair<QString, QString> kTablesWithBasis[] = {{ptnFBFXBQItem, pfnBQItemID},
                                                        {ptnFBFXBQItemTitle, pfnBQItemTitleID},
                                                        {ptnFBFXNormItem, pfnNormItemID},
                                                        {ptnFBFXNormItemTitle, pfnNormItemTitleID}};

/// An audit index that older templates lacked, and the name of the one that it follows.
struct AddedIndex
{
    QString after;
    QString formula;
    QString nameFormula;
};

QString costIndexChange(int id)
{
    return QStringLiteral(
               "FloatToStr(FRound(CostIndex.Value[CostIndexID = %1] - CostIndex._SS_Value[CostIndexID = %1], 2))")
        .arg(id);
}

const AddedIndex kAddedIndexes[] = {
    {QStringLiteral("送审工程造价"), QStringLiteral("RMBNum(SSGCZJDX)"), QStringLiteral("'送审工程造价(大写)'")},
    {QStringLiteral("审定工程造价"), QStringLiteral("RMBNum(SDGCZJDX)"), QStringLiteral("'审定工程造价(大写)'")},
    {QStringLiteral("工程增减金额"), QStringLiteral("FloatToStr(SZJBL)"), QStringLiteral("'审增减比例(%)'")},
    {QStringLiteral("其他项目增减金额"), costIndexChange(CostIndexID::Fees), QStringLiteral("'规费增减金额'")},
    {QStringLiteral("规费增减金额"), costIndexChange(CostIndexID::Taxes), QStringLiteral("'税金增减金额'")}};

void insertIndexAfter(const VelaRecord& row, const AddedIndex& index)
{
    const VelaRecord added = row.table().newRecord();
    added.setExpression(pfnIndex, index.formula);
    added.setExpression(pfnNameExpr, index.nameFormula);
    added.setExpression(pfnSelected, QStringLiteral("true"));
    // The text says where the name stands.
    added.setAsString(pfnName, pfnNameExpr);
    row.table().insert(row.recNo() + 1, added);
}

} // namespace

void TarnNewModelUpdateHandler::execute()
{
    copyBQItemSSFields();
    copyNormItemSSFields();
    copyMeasureItemSSFields();
    copyOtherItemSSFields();
    copyResourceSSFields();
    addAuditIndexRows();
    copyTable(ptnAuditingLink, ptnAuditingLink);
    dealOption();
    matchAdjustTradeHSEFees();
    updateContractAuditData();
    linkProjectAttrs();
    copyAuditingBasis();
    fillSummaryGrossRateType();
}

void TarnNewModelUpdateHandler::copyBQItemSSFields()
{
    copySSFieldsFromSubmitted(ptnFBFXBQItem, kBillItemFields, pfn_SS_BQItemID);
}

void TarnNewModelUpdateHandler::copyNormItemSSFields()
{
    copySSFieldsFromSubmitted(ptnFBFXNormItem, {pfnNormRate, pfnNormAmount}, pfn_SS_NormItemID);
}

void TarnNewModelUpdateHandler::copyMeasureItemSSFields()
{
    copySSFieldsFromSubmitted(ptnCSXMMeasureItem, {pfnFileCode}, pfn_SS_MeasureItemID);
}

void TarnNewModelUpdateHandler::copyOtherItemSSFields()
{
    if (!m_oldModel)
        return;
    copySubmittedNotSumToAmount();
    copySSFieldsFromSubmitted(ptnOtherItem, addedTwins(ptnOtherItem), pfn_SS_OtherItemID);
}

void TarnNewModelUpdateHandler::copyResourceSSFields()
{
    copySSFieldsFromSubmitted(ptnResource, addedTwins(ptnResource), pfn_SS_ResID);
}

QStringList TarnNewModelUpdateHandler::addedTwins(const QString& tableName) const
{
    QStringList fields;
    for (const QString& field : addedDataFields(newTable(tableName), oldTable(tableName))) {
        if (field.startsWith(c_sSSPrefix))
            fields.append(stringReplace(field, c_sSSPrefix, {}));
    }
    return fields;
}

void TarnNewModelUpdateHandler::addAuditIndexRows()
{
    const VelaTable indexes = newTable(ptnAuditingIndexInfo);
    if (indexes.recordCount() >= kCompleteIndexCount)
        return;
    for (const VelaRecord& row : indexes.records()) {
        for (const AddedIndex& index : kAddedIndexes) {
            if (sameText(row.asString(pfnName), index.after))
                insertIndexAfter(row, index);
        }
    }
    int type = kFirstIndexType;
    for (const VelaRecord& row : indexes.records())
        row.setAsInteger(pfnIndexType, type++);
}

void TarnNewModelUpdateHandler::matchAdjustTradeHSEFees()
{
    const VelaTable fees = newTable(ptnAdjustTradeHSEFees1);
    const VelaTable submitted = submittedTable(ptnAdjustTradeHSEFees1);
    if (submitted && fees.recordCount() > 0 && awaitsValue(fees.record(0), pfn_SS_AdjustTradeHSEFeesID))
        TarnNewItemSyncronizer::doMatchData_Normal(fees, submitted, pfnTradeSummaryID, nullptr,
                                                   TarnNewItemSyncronizer::kAsList);
}

void TarnNewModelUpdateHandler::updateContractAuditData()
{
    if (TarnAuditingDBHTUtils::getjobJSHTType(m_newModel) != kWithinContract || !hasOldOptionTable())
        return;
    for (const VelaTable& audit : m_newModel.find(dbnAuditingDB).tables()) {
        if (const VelaTable business = newTable(audit.fullName())) {
            dealContractAuditRows(audit, business);
            copyNewAuditFields(audit, submittedTable(audit.fullName()));
        }
    }
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): fixed signature
void TarnNewModelUpdateHandler::dealContractAuditRows(const VelaTable& audit, const VelaTable& business)
{
    const QString key = business.schema().primaryKey();
    for (const VelaRecord& row : business.records()) {
        if (const VelaRecord auditRow = firstRowWith(audit, key, row.id()))
            TarnAuditingDBHTUtils::dealAuditingDBHTData(row, auditRow, TarnAuditingDBHTUtils::kFillNullOnly);
    }
}

/// An audit row names its business row, whose ID need not be that of the submitted one.
void TarnNewModelUpdateHandler::copyNewAuditFields(const VelaTable& audit, const VelaTable& submitted)
{
    if (!submitted)
        return;
    const QString name = audit.fullName();
    copyRows(audit, throughOwner(newTable(name), submitted.schema().primaryKey(), byLinkOrID(submitted)),
             sameNames(addedDataFields(audit, oldAuditTable(name))));
}

void TarnNewModelUpdateHandler::linkProjectAttrs()
{
    const VelaTable attributes = newTable(ptnProjectAttr);
    if (!attributes.hasField(pfn_SS_Content))
        return;
    // Descriptions repeat under different parents, so a link to a row of the same description stays.
    const VelaTable submitted = submittedTable(ptnProjectAttr);
    const TarnPartners namesakes = byText(submitted, pfnDescription);
    const auto partnerOf = [&](const VelaRecord& row) {
        const VelaRecord linked = rowNamedBy(submitted, row, pfn_SS_ProjectAttrID);
        return linked && textOf(linked, pfnDescription) == textOf(row, pfnDescription) ? linked
                                                                                       : namesakes.partnerOf(row);
    };
    copyRows(attributes, {submitted, partnerOf}, intoTwins({pfnProjectAttrID}));
}

void TarnNewModelUpdateHandler::copyAuditingBasis()
{
    for (const auto& [table, key] : kTablesWithBasis)
        copyFieldsFromOldByLink(table, {pfnAuditingBasis}, key);
}

void TarnNewModelUpdateHandler::fillSummaryGrossRateType()
{
    if (!isSwitchedOff(optionsOf(m_newModel), pfnJS_ResCanAdjust))
        return;
    const VelaTable summary = newTable(ptnSummary);
    VelaRecord total = firstRowWith(summary, pfn_SS_GrossRateTypeID, kSettledWithPriceDifference);
    if (!total)
        total = firstRowWith(summary, pfn_SS_GrossRateTypeID, kSettled);
    if (awaitsValue(total, pfnGrossRateTypeID))
        copyValue(total, pfnGrossRateTypeID, total, pfn_SS_GrossRateTypeID);
}
