/*
 * Brings measure items and the gross rate template table of a submitted model into the approved
 * one. Top-level measure items pair by key, and those left over are created under a title made for
 * them.
 */
#include "TarnContrastAuditBaseModelBuilder.h"

#include "NimbStrUtils.h"
#include "QuillVelaUtils.h"
#include "TarnMatchKeys.h"
#include "TarnNewItemSyncronizer.h"
#include "TarnNewItemTitleFunctions.h"

namespace {

QString makeMeasureItemKey(const VelaRecord& item, bool multiTrade)
{
    // Quantifiable items go by code alone. Others join description and pricing style, as in
    // "Scaffold_2", and with several trades also the trade of their title, as in "Scaffold_2_5".
    if (valueIfPresent(item, pfnIsQuantifiableBill).toBool())
        return item.asString(pfnCode);
    QString key = item.asString(pfnDescription) + u'_' + item.asString(pfnEstiStyle);
    if (const VelaRecord title = multiTrade ? item.masterRecord(pfnMeasureItemTitleID) : VelaRecord())
        key += u'_' + intToStr(title.asInteger(pfnTradeSummaryID));
    return key;
}

VelaRecordList topLevelMeasureItems(const VelaModel& model)
{
    return businessTable(model, ptnCSXMMeasureItem).findAll(pfnPID, {});
}

} // namespace

void TarnContrastAuditBaseModelBuilder::matchCSXMMeasureItem(const TarnSides<VelaModel>& models)
{
    const bool multiTrade = valueIfPresent(optionsOf(models.approved), pfnMultiTradeCalcCost).toBool();
    const VelaRecordList unmatched = pairByKey(
        topLevelMeasureItems(models.approved), topLevelMeasureItems(models.submitted),
        [=](const VelaRecord& item) { return makeMeasureItemKey(item, multiTrade); },
        TarnNewItemSyncronizer::matchMeasureItem_SH);
    // Leaving here keeps an empty title out of the approved model when every item has found its
    // partner.
    if (unmatched.empty())
        return;
    const VelaRecord title =
        TarnNewItemTitleFunctions::forceNewMeasureItemTitle(businessTable(models.approved, ptnCSXMMeasureItemTitle));
    for (const VelaRecord& item : unmatched)
        TarnNewItemSyncronizer::newMeasureItem_SH(title, item, multiTrade);
}

void TarnContrastAuditBaseModelBuilder::copyGrossRateTempletDict(const TarnSides<VelaModel>& models)
{
    // The submitted rows go into the separate twin table, so the approved model's own
    // ptnGrossRateTempletDict is not the target.
    QuillVelaUtils::replaceRows(businessTable(models.approved, ptn_SS_GrossRateTempletDict),
                                businessTable(models.submitted, ptnGrossRateTempletDict));
}
