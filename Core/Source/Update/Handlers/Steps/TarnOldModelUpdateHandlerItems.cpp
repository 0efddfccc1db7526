/*
 * Updates the bill items, norm items and resource details of the new model. Each of the three
 * updates first fills the empty shown twins from the submitted rows; norm items are then converted
 * row by row against their old rows, and after that their audit rates, twin fields and man-days
 * follow. Details that belong to neither side are removed on the way. The cost type, quantity
 * expression and detail helpers are also used by the measure item steps, so a change here reaches
 * both kinds of table.
 */
#include "NimbStrUtils.h"
#include "QuillBidSyncUtils.h"
#include "QuillPricingUtils.h"
#include "QuillRowUtils.h"
#include "TarnAuditingDBUtils.h"
#include "TarnOldModelUpdateHandler.h"
#include "TarnUpdateRows.h"

namespace {

// Differences within this tolerance are rounding noise and must not cause a quantity expression to
// be rewritten.
constexpr double kQuantityTolerance = 1e-12;

// Column names of the old layout. They are looked up in old rows and tables only, never in the new
// ones.
const QString kOldNormRate = QStringLiteral("_SH_NormRate");
const QString kOldNormAmount = QStringLiteral("_SH_NormAmount");
const QString kOldCostType = QStringLiteral("_SH_CostTypeID");
const QString kOldManDays = QStringLiteral("_SH_WorkDayAmount");
const QString kOldMarketRate = QStringLiteral("_SH_MarketRate");

const QStringList kBillItemFields{pfnLaborRate,     pfnLaborAmount,      pfnEquipmentRate,   pfnEquipmentAmount,
                                  pfnNormLaborRate, pfnNormMaterialRate, pfnNormMachineRate, pfnNormEquipmentRate,
                                  pfnMachineRate,   pfnMaterialRate};
const QStringList kNormItemFields{pfnResidueFactor,    pfnResidueQuantity, pfnNormBudgetRate,
                                  pfnNormBudgetAmount, pfnNormRate,        pfnNormAmount};

// All three conditions must hold. A detail with the empty resource but a submitted code or
// description still shows something on the submitted side and has to stay.
bool isOnNeitherSide(const VelaRecord& detail)
{
    return valueIfPresent(detail, pfnResID) == TarnResourceUtils::kEmptyResID && !hasValue(detail, pfn_SS_Code) &&
           !hasValue(detail, pfn_SS_Description);
}

} // namespace

void TarnOldModelUpdateHandler::updateFBFXBQItem()
{
    fillShownSSFieldsFromSubmitted(ptnFBFXBQItem, pfn_SS_BQItemID);
    copySSFieldsFromSubmitted(ptnFBFXBQItem, kBillItemFields, pfn_SS_BQItemID);
}

void TarnOldModelUpdateHandler::updateFBFXNormItem()
{
    fillShownSSFieldsFromSubmitted(ptnFBFXNormItem, pfn_SS_NormItemID);
    convertFBFXNormItemRows();
    fillAuditFBFXNormRates();
    copyFBFXNormItemSSFields();
    updateFBFXNormItemManDay();
}

void TarnOldModelUpdateHandler::convertFBFXNormItemRows()
{
    // The pricing type comes from the old model, as it decides how the old row's prices are to be
    // read. It is the same for all rows, so it is asked once before the loop.
    const bool isNormPriced = QuillShareJobInfoUtils::getEstiType(m_oldModel) == EstiType::Norm;
    const VelaTable old = oldTable(ptnFBFXNormItem);
    for (const VelaRecord& row : newTable(ptnFBFXNormItem).records()) {
        const VelaRecord oldRow = old.findByID(row.id());
        if (isNormPriced)
            copySHNormRate(oldRow, row);
        fillSSCostTypeID(oldRow, row);
        updateQuantityExpr(row, oldRow);
    }
}

void TarnOldModelUpdateHandler::copySHNormRate(const VelaRecord& oldRow, const VelaRecord& row)
{
    // A row that has no submitted norm rate keeps the submitted price that it came with.
    if (!hasValue(oldRow, kOldNormRate))
        return;
    copyValue(row, pfn_SS_Rate, oldRow, kOldNormRate);
    // The amount goes over together with the rate, so that both twins come from the same pricing.
    copyValue(row, pfn_SS_Amount, oldRow, kOldNormAmount);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): fixed signature
void TarnOldModelUpdateHandler::fillSSCostTypeID(const VelaRecord& oldRow, const VelaRecord& row)
{
    // The test is for the column, not for a value: an old row that had the column but left it
    // empty is not filled from its resource.
    if (!oldRow.hasField(kOldCostType))
        copyValue(row, pfn_SS_CostTypeID, resourceOf(row), pfnCostTypeID);
}

void TarnOldModelUpdateHandler::updateQuantityExpr(const VelaRecord& row, const VelaRecord& oldRow)
{
    if (!oldRow.hasField(pfnQuantity))
        return;
    const double quantity = oldRow.asFloat(pfnQuantity);
    // The expression counts in the basic unit, hence the factor: an old quantity of 2.5 in a unit
    // with factor 100 becomes an expression of 250. When the new quantity already agrees with the
    // old one, the expression that is there stays.
    if (!sameValue(row.asFloat(pfnQuantity), quantity, kQuantityTolerance))
        row.setExpression(pfnQuantityExpr,
                          floatToStr(quantity * QuillShareStrUtils::getUnitBasicFactor(row.asString(pfnUnit))));
}

void TarnOldModelUpdateHandler::fillAuditFBFXNormRates()
{
    // Applies only to a norm-priced model whose norm items do not calculate their cost; in the
    // other cases the audit rows are left as they are.
    if (QuillShareJobInfoUtils::getEstiType(m_newModel) != EstiType::Norm ||
        valueIfPresent(optionsOf(m_newModel), pfnNormItemCalcCost).toBool())
        return;
    const TarnFieldMoves moves{{pfnNormRate, pfnRate}, {pfnNormAmount, pfnAmount}};
    for (const VelaRecord& audit : newAuditTable(ptnFBFXNormItem).records()) {
        for (const TarnFieldMove& move : moves) {
            // Rate and amount are checked one by one, so an audit row that has a norm rate but no
            // norm amount gets just the amount.
            if (awaitsValue(audit, move.target))
                copyValue(audit, move.target, audit, move.source);
        }
    }
}

void TarnOldModelUpdateHandler::copyFBFXNormItemSSFields()
{
    copySSFieldsFromSubmitted(ptnFBFXNormItem, kNormItemFields, pfn_SS_NormItemID);
    // Unlike the copy into the business rows, this one does not depend on which twins the old
    // table had.
    copyAuditFieldsFromSubmitted(ptnFBFXNormItem, kNormItemFields, pfnNormItemID);
}

void TarnOldModelUpdateHandler::updateFBFXNormItemManDay()
{
    copyRows(newTable(ptnFBFXNormItem), byID(oldTable(ptnFBFXNormItem)), {{pfn_SS_ManDayAmount, kOldManDays}});
    // With a submitted model, its own man-days go to the audit rows. Without one, the twins in the
    // business rows are the only source left.
    if (m_submitted)
        copyAuditFieldsFromSubmitted(ptnFBFXNormItem, {pfnMandayAmount}, pfnNormItemID);
    else
        copySSFieldsToAudit(ptnFBFXNormItem, {pfnMandayAmount}, pfnNormItemID);
}

void TarnOldModelUpdateHandler::updateFBFXLMMDetail()
{
    updateLMMDetail(ptnFBFXLMMDetail);
    setAuditLMMMarketRate(ptnFBFXLMMDetail);
}

void TarnOldModelUpdateHandler::updateLMMDetail(const QString& tableName)
{
    TarnResourceUtils::findEmptyRecord(m_newModel.find(dbnBusinessDB));
    // First, so that a row that the editor copy names is not taken for one that is on neither side.
    fillShownSSFieldsFromSubmitted(tableName, pfn_SS_LMMDetailID);
    const bool hadMarketRates = oldTable(tableName).hasField(kOldMarketRate);
    // Rows to drop are collected and removed in one batch after the loop, so the table does not
    // change while its records are being walked.
    VelaRecordList leftOver;
    for (const VelaRecord& row : newTable(tableName).records()) {
        if (isOnNeitherSide(row)) {
            leftOver.push_back(row);
            continue;
        }
        // An old table without market rates knew only one submitted rate, so that rate serves as
        // the market rate too. The old table is asked because the answer must hold for all its
        // rows alike.
        if (!hadMarketRates)
            copyValue(row, pfn_SS_MarketRate, row, pfn_SS_Rate);
        fillLMMDetailSSCostType(tableName, row);
    }
    m_newModel.batchRemoveRecord(leftOver);
}

void TarnOldModelUpdateHandler::fillLMMDetailSSCostType(const QString& tableName, const VelaRecord& row)
{
    if (!m_submitted || !awaitsValue(row, pfn_SS_CostTypeID))
        return;
    // The cost type is that of the submitted row's resource, not of the new row's, since the two
    // sides may use different resources.
    const VelaRecord submitted = rowNamedBy(submittedTable(tableName), row, pfn_SS_LMMDetailID);
    copyValue(row, pfn_SS_CostTypeID, resourceOf(submitted), pfnCostTypeID);
}

void TarnOldModelUpdateHandler::setAuditLMMMarketRate(const QString& tableName)
{
    const VelaTable audit = newAuditTable(tableName);
    // Each audit row is its own source here: its rate is also taken as its market rate.
    copyRows(audit, themselves(audit), {{pfnMarketRate, pfnRate}});
}
