/*
 * Goes from a row to its parent, resource or formula row by the ID fields that link them, and
 * answers small questions about rows and options.
 */
#include "QuillRowUtils.h"

#include <QUuid>

VelaRecord parentOf(const VelaRecord& row)
{
    return row.hasField(pfnPID) && !row.isNull(pfnPID) ? row.table().findByID(row.asInteger(pfnPID)) : VelaRecord();
}

VelaRecord resourceOf(const VelaRecord& row)
{
    return row.hasField(pfnResID) ? row.masterRecord(pfnResID) : VelaRecord();
}

VelaRecord formulaRowOf(const VelaRecord& measureItem)
{
    return measureItem.database().findTable(ptnCSXMFormulaEstiItem).locate(pfnMeasureItemID, measureItem.id());
}

void ensureFormulaRow(const VelaRecord& measureItem)
{
    const VelaTable formulas = measureItem.database().findTable(ptnCSXMFormulaEstiItem);
    // Repeated calls add no second row: an item that has one returns here, as does one of another
    // style.
    if (!formulas || measureItem.asInteger(pfnEstiStyle) != EstiStyle::Formula || formulaRowOf(measureItem))
        return;
    const VelaRecord formula = formulas.newRecord();
    formula.setAsInteger(pfnMeasureItemID, measureItem.id());
    formulas.append(formula);
}

bool isAuditedOut(const VelaRecord& row)
{
    return valueIfPresent(row, pfnIsRealDel).toBool();
}

void giveNewGUID(const VelaRecord& row)
{
    setIfPresent(row, pfnGUID, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

bool estimatesByMarketRate(const VelaModel& model)
{
    const VelaPropTable options = optionsOf(model);
    // The field is tested first, so asBoolean is not asked for an option that the model lacks.
    return !options.hasField(pfnEstiByMarketRate) || options.asBoolean(pfnEstiByMarketRate);
}
