#include "TarnContrastAuditModelBuilder.h"

#include "IQuillContextService.h"
#include "ITarnNewJobService.h"
#include "QuillBidSyncUtils.h"
#include "QuillException.h"
#include "QuillVelaUtils.h"
#include "TarnAuditingDBUtils.h"
#include "TarnModelBuilder.h"
#include "TarnUtils.h"
#include "VelaScopes.h"
#include "VelaView.h"

namespace {

const QStringList kDetailTables = {ptnProvisionalAmountDetail,    ptnProjectProvisionalResDetail,
                                   ptnVisaAndCompensationSummary, ptnMaterialTestDetail,
                                   ptnAudiBudgetSubLettingDetail, ptnAudiMaterialStorageDetail,
                                   ptnProjectQualityDetail,       ptnProjectOtherCostDetail,
                                   ptnBIMConstructionDetail,      ptnEstimateRangeDisparityDetail};

/// The rows that a merge reaches only through their parent or, without one, through the row that owns them.
const std::pair<QString, QString> kOwnedTables[] = {
    {ptnFBFXNormItem, pfnBQItemID},      {ptnFBFXLMMDetail, pfnNormItemID}, {ptnCSXMMeasureItem, {}},
    {ptnCSXMNormItem, pfnMeasureItemID}, {ptnCSXMLMMDetail, pfnNormItemID},
};

/// A row in a cycle, or one that hangs on nothing, would be passed over in silence.
void refuseUnreachableRows(const VelaModel& submitted)
{
    for (const VelaTable& table : submitted.find(dbnBusinessDB).tables()) {
        if (table.hasField(pfnPID))
            recordsInTreeOrder(table);
    }
    for (const auto& [name, ownerKey] : kOwnedTables) {
        for (const VelaRecord& row : businessTable(submitted, name).records()) {
            const QString& key = valueIfPresent(row, pfnPID).isValid() ? pfnPID : ownerKey;
            if (row.hasField(key) && !row.masterRecord(key))
                throw QuillException(
                    QStringLiteral("送审的 %1 第 %2 行没有所属的上级行：请检查其 %3").arg(name).arg(row.id()).arg(key));
        }
    }
}

/// A unit priced by bill takes norm items only with the bill items that they belong to; those of a unit priced by norm
/// belong to none.
void refuseNormItemsWithoutBillItems(const VelaModel& submitted, const VelaModel& approved)
{
    const VelaTable items = businessTable(submitted, ptnFBFXNormItem);
    if (businessTable(approved, ptnFBFXBQItem) && items.recordCount() > 0 && !items.hasField(pfnBQItemID))
        throw QuillException(QStringLiteral("送审单位工程的 %1 表有 %2 行不属于任何清单项，按清单计价的审核工程中没有"
                                            "存放它们的地方：这些行会丢失")
                                 .arg(ptnFBFXNormItem)
                                 .arg(items.recordCount()));
}

} // namespace

void TarnContrastAuditModelBuilder::buildContrastModel(const VelaModel& approved, VelaModel& submitted,
                                                       const QString& submittedPath)
{
    if (!submitted)
        submitted = QuillShareVelaUtils::loadVelaModel(submittedPath, kLoadSource);
    refuseDifferentPricing({}, {.approved = QuillShareJobInfoUtils::getEstiType(approved),
                                .submitted = QuillShareJobInfoUtils::getEstiType(submitted)});
    // The steps below pass over a table that the approved unit lacks, and its rows would be lost in silence.
    refuseRowsWithoutTable(submitted, approved);
    refuseNormItemsWithoutBillItems(submitted, approved);
    refuseUnreachableRows(submitted);
    {
        const VelaLoadStateScope loading(approved);
        VelaUpdateScope update(approved);
        const Models models{{.approved = approved, .submitted = submitted}};

        matchTables(models);
        if (m_hookHost)
            m_hookHost->onAfterContrastAudit(models.approved, models.submitted, m_product);
        // The audit helpers take the side that they read from first.
        TarnUtils::dealPeriodInfo(models.submitted, models.approved);
        TarnUtils::dealOptionData(models.submitted, models.approved, TarnUtils::kFromPlainModel);
        copyJSOptionSS(models);
        TarnAuditingDBUtils::dealAuditingDBData(models.approved, TarnAuditingDBUtils::kUnitModel);
        TarnUtils::addSHInfo(models.approved.find(dbnBusinessDB), m_context->getInstallPath());

        submitted = {};
        update.commit();
    }
    approved.fetchCommand();
}

void TarnContrastAuditModelBuilder::matchTables(const Models& models)
{
    matchResource(models);
    matchFBFXItems(models);
    matchCSXMMeasureItem(models);
    matchOtherItem(models);
    matchDayWorkItemTitle(models);
    matchDayWorkItem(models);
    matchOverallServiceCost(models);
    matchOverallServiceCostItem(models);
    matchOtherHSE(models);
    for (const QString& table : kDetailTables)
        matchDetailTable(models, table);
    matchSummary(models);
    matchTradeSummary(models);
    matchBQTradeSummary(models);
    matchQTXMExtraExpenseDict(models);
    matchExtraExpenseItems(models, ptnQTXMExtraExpenseItem);
    matchExtraExpenseItems(models, ptnExtraExpense);
    copyGrossRateTempletDict(models);
    TarnUtils::addSSMixResLMMDetail(models.submitted, models.approved);
    matchProjectIndexInfo(models);
    matchCostIndex(models);
    matchProjectAttr(models);
    matchFeeTables(models);
}

void TarnContrastAuditModelBuilder::copyJSOptionSS(const Models& models)
{
    TarnUtils::dealComparePropTbl(models.submitted, models.approved, ptnJS_Option);
}
