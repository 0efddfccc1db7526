/*
 * Carries rate locks, dynamic calculation flags and `_SD_` values from an approved model, or from
 * an older file, onto the rows of an audit model. Rows are paired by ID in forEachWithSameID, and
 * small functions for a single row do the writing, so these also serve callers that hold one pair.
 * The remaining functions set project options, reset rows that were deleted and pass a bid's audit
 * stage and process records on to a unit.
 */
#include "TarnDynamicCalcUtils.h"

#include "NimbFileUtils.h"
#include "QuillRowUtils.h"
#include "QuillVelaUtils.h"

#include <algorithm>

namespace {

/// The `AuditingProcess` of a project that has reached its settlement.
constexpr int kSettlementProcess = 2;

// Both the test for existing values and the upgrade from generation 4 go by this list. A further
// `_SD_` field has to be added here as well as in copySDPrefixFromSDRecord(), or an old file's
// value for it would not be kept.
const QStringList kApprovedPrefixFields = {pfn_SD_BaseAmount, pfn_SD_BaseAmountExpr, pfn_SD_OrgRate, pfn_SD_OrgAmount};

// The fallback is read only when the first field yields no valid value. A rate of 0 is valid and
// stands.
QVariant valueOr(const VelaRecord& row, const QString& field, const QString& fallbackField)
{
    const QVariant value = valueIfPresent(row, field);
    return value.isValid() ? value : valueIfPresent(row, fallbackField);
}

// A row without the field gives an invalid QVariant, which converts to false, so it counts as
// unlocked.
bool isLocked(const VelaRecord& row)
{
    return valueIfPresent(row, pfnBQRateLocked).toBool();
}

bool hasApprovedPrefixValues(const VelaRecord& item)
{
    return std::ranges::any_of(kApprovedPrefixFields,
                               [&](const QString& field) { return valueIfPresent(item, field).isValid(); });
}

/// Visits each row of a table of `target` with the row of the same ID in `source`.
template <typename Visit>
void forEachWithSameID(const VelaModel& target, const VelaModel& source, const QString& table, Visit&& visit)
{
    const VelaTable sourceRows = businessTable(source, table);
    for (const VelaRecord& row : businessTable(target, table).records()) {
        // A target row without a counterpart is not visited and keeps what it has.
        if (const VelaRecord counterpart = sourceRows.findByID(row.id()))
            visit(row, counterpart);
    }
}

} // namespace

void TarnDynamicCalcUtils::copySDPrefixFromSDModel(const VelaModel& target, const VelaModel& approved)
{
    forEachWithSameID(target, approved, ptnCSXMMeasureItem, copySDPrefixFromSDRecord);
}

void TarnDynamicCalcUtils::copySDPrefixFromSDRecord(const VelaRecord& target, const VelaRecord& approved)
{
    // The original rate and amount go before the current ones: with an OrgRate of 3 and a Rate of
    // 2.5 the result is 3, and without an OrgRate it is 2.5.
    setIfPresent(target, pfn_SD_OrgRate, valueOr(approved, pfnOrgRate, pfnRate));
    setIfPresent(target, pfn_SD_OrgAmount, valueOr(approved, pfnOrgAmount, pfnAmount));
    const VelaRecord formula = formulaRowOf(approved);
    // The base amount lies on the formula row. When that row is missing or its amount is null, the
    // target's base amount and expression are both left alone.
    if (formula && !formula.isNull(pfnBaseAmount)) {
        setIfPresent(target, pfn_SD_BaseAmount, formula.value(pfnBaseAmount));
        setIfPresent(target, pfn_SD_BaseAmountExpr, formula.expression(pfnBaseAmount));
    }
}

bool TarnDynamicCalcUtils::isNeedCopySDInfo(const VelaModel& model)
{
    // One value in one row is enough to make this false. A model without measure items gives true,
    // since none_of holds for an empty list.
    return std::ranges::none_of(businessTable(model, ptnCSXMMeasureItem).records(), hasApprovedPrefixValues);
}

void TarnDynamicCalcUtils::batchSetLockRate(const VelaModel& target, const VelaModel& approved, bool lockAll)
{
    // Titles go by the locks that the target itself has; the approved model is not consulted for
    // them.
    batchSetLockRateBQItemTitle(businessTable(target, ptnFBFXBQItemTitle));
    // Even with `lockAll`, only items whose ID also occurs in the approved model are reached.
    forEachWithSameID(target, approved, ptnFBFXBQItem, [&](const VelaRecord& item, const VelaRecord& counterpart) {
        if (lockAll)
            setIfPresent(item, pfnBQRateLocked, true);
        else
            setLockRateBQItem(item, counterpart);
    });
    forEachWithSameID(target, approved, ptnCSXMMeasureItem, [&](const VelaRecord& item, const VelaRecord& counterpart) {
        setLockRateMeasureItem(item, counterpart, lockAll);
    });
}

void TarnDynamicCalcUtils::batchSetLockRateBQItemTitle(const VelaTable& titles)
{
    for (const VelaRecord& title : titles.records()) {
        // Without a parent field the titles form no tree, so there is nothing below to lock.
        if (!isLocked(title) || !title.hasField(pfnPID))
            continue;
        // Takes in every level below, so the result does not depend on the order in which titles
        // are visited.
        for (const VelaRecord& below : title.descendants())
            below.setAsBoolean(pfnBQRateLocked, true);
    }
}

void TarnDynamicCalcUtils::setLockRateBQItem(const VelaRecord& target, const VelaRecord& approved)
{
    // Only ever sets the lock. An unlocked approved item does not release one that the target
    // already has.
    if (isLocked(approved))
        setIfPresent(target, pfnBQRateLocked, true);
}

void TarnDynamicCalcUtils::setLockRateMeasureItem(const VelaRecord& target, const VelaRecord& approved, bool lockAll)
{
    const bool locked = lockAll || isLocked(approved);
    if (locked)
        setIfPresent(target, pfnBQRateLocked, true);
    // Unlike the lock, this flag is written in both cases, so an item that was held still before
    // becomes dynamic when neither `lockAll` nor the approved row locks it.
    setIfPresent(target, pfnDynamicCalc, !locked);
}

void TarnDynamicCalcUtils::setTransData(const VelaModel& model, TarnTransData transData, const QString& path)
{
    const VelaPropTable options = optionsOf(model);
    setIfPresent(options, pfnTransData, transData);
    // An empty path keeps the text that is there. Otherwise only the file name is stored, without
    // its folder.
    if (!path.isEmpty())
        setIfPresent(options, pfnTransText, extractFileName(path));
}

void TarnDynamicCalcUtils::dealDynamicCalcTarn4toTarn5(const VelaModel& oldModel, const VelaModel& newModel)
{
    // The new model is the one that is visited and written, so the arguments are in the reverse
    // order of this function's own.
    forEachWithSameID(newModel, oldModel, ptnCSXMMeasureItem, [](const VelaRecord& item, const VelaRecord& old) {
        // Generation 4 held a rate still by storing it a second time.
        if (valueIfPresent(old, pfn_Rate).isValid())
            setIfPresent(item, pfnDynamicCalc, false);
        // What the old file has of the approved file's values stands; only the rest is derived.
        copySDPrefixFromSDRecord(item, old);
        // Has to follow the derived copy, which would otherwise overwrite the kept values. With an
        // old rate of 5, no OrgRate and a stored `_SD_` rate of 4, the item first gets 5 and then
        // 4.
        for (const QString& field : kApprovedPrefixFields) {
            if (const QVariant kept = valueIfPresent(old, field); kept.isValid())
                setIfPresent(item, field, kept);
        }
    });
}

void TarnDynamicCalcUtils::dealDeleteBQItemBQRateLockedStatus(const VelaRecord& item)
{
    setIfPresent(item, pfnBQRateLocked, false);
}

bool TarnDynamicCalcUtils::isYarvProAndJSAuditingProcess(const VelaModel& model)
{
    const VelaPropTable options = optionsOf(model);
    // Both options must match; a budget audit at an earlier stage gives false.
    return valueIfPresent(options, pfnAuditingProductType) == static_cast<int>(QuillModule::Budget) &&
           valueIfPresent(options, pfnAuditingProcess) == kSettlementProcess;
}

void TarnDynamicCalcUtils::doAfterDeleteMeasureItem(const VelaRecord& item)
{
    setIfPresent(item, pfnDynamicCalc, false);
    // The base amount belongs to the item's formula row, so it is emptied there and not on the
    // item.
    setIfPresent(formulaRowOf(item), pfnBaseAmount, {});
}

void TarnDynamicCalcUtils::changeAuditingProcess(const VelaModel& bid, const VelaModel& unit)
{
    for (const QString& field : {pfnAuditingProcess, pfnSHLevel}) {
        // Each option is passed on by itself: if the bid has a stage but no level, the unit takes
        // the stage and keeps its own level.
        if (const QVariant value = valueIfPresent(optionsOf(bid), field); value.isValid())
            setIfPresent(optionsOf(unit), field, value);
    }
}

void TarnDynamicCalcUtils::syncAuditingProcessBidToJob(const VelaModel& bid, const VelaModel& unit)
{
    const VelaTable records = businessTable(bid, ptnAuditingProcessInfo);
    // The unit's records are replaced as a whole, so a bid without any must not get this far, or
    // the unit would lose its own.
    if (records.recordCount() > 0)
        QuillVelaUtils::replaceRows(businessTable(unit, ptnAuditingProcessInfo), records);
}
