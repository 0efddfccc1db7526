/*
 * Works out the audit columns of the cost preview from the bid node with the row's ID, not from
 * the row itself. When the project has no such node, the cell keeps the value it came with.
 */
#include "TarnBidPreviceCostGridCellValueUtils.h"

#include "NimbStrUtils.h"

void TarnBidPreviceCostGridCellValueUtils::previceCostGridonQueryCellValue(const QString& identity,
                                                                           const VelaRecord& row,
                                                                           const VelaRecord& previewed, QVariant& value,
                                                                           IQuillBidProjectService* bid, bool isBudget)
{
    const VelaRecord node = businessTable(bid->getProjModel(), ptnBidNode).findByID(row.id());
    if (!node)
        return;
    // Rounding goes through the node's own expression function, with the number passed as text.
    const auto rounded = [&](double number) {
        return node.evalExpr(QStringLiteral("FRound(%1, 2)").arg(floatToStr(number)));
    };
    const auto percent = [&](double part, double whole) {
        // With 90 approved and 120 submitted, the difference is -30 and its ratio -30 / 120 * 100
        // = -25.
        return whole == 0 ? QVariant() : rounded(part / whole * 100);
    };
    const double approved = node.asFloat(pfnAmount);
    // A null amount reads as 0, which makes the ratio null and the difference the whole approved
    // amount.
    const double submitted = valueIfPresent(node, pfn_SS_Amount).toDouble();

    if (identity == QLatin1String("SSAmount"))
        value = submitted;
    else if (identity == QLatin1String("SDAmount"))
        value = approved;
    else if (identity == QLatin1String("DeltaAmount"))
        value = rounded(approved - submitted);
    else if (identity == QLatin1String("DeltaRatio"))
        value = percent(approved - submitted, submitted);
    else if (identity == QLatin1String("Share"))
        value = percent(approved, valueIfPresent(previewed, pfnAmount).toDouble());
    else if (identity == QLatin1String("ContractAmount") && !isBudget)
        value = valueIfPresent(node, pfnJS_ContractAmount);
}
