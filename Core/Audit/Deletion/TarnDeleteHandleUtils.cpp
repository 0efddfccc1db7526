/*
 * Decides which deleted rows of an audit are worth caching and repairs those that come back. The
 * model behind the owner picks the list of tables, then needCacheDataCenter() judges a single row
 * of such a table by its type, its link and its state. The other classes finish a restored row
 * from values that it carries itself: twin fields named by ssName() hold the submitted side, from
 * which the pricing style and the norm's identity are taken back. They write only into fields that
 * exist, so one routine serves tables of different shape.
 */
#include "TarnDeleteHandleUtils.h"

#include "QuillItemCopy.h"
#include "QuillRowUtils.h"
#include "TarnAuditingDBUtils.h"
#include "TarnUtils.h"

namespace {

// execAppendExplain() recognises its own earlier work by this exact text, so with another text the
// rows already marked would get a second mark.
const QString kStruckOutMark = QStringLiteral("[减项]");
const QStringList kNormIdentity = {pfnNormItemType, pfnHashCodeInNormDB};

// clang-format off
/// The tables of both kinds of model.
const QStringList kSharedTables = {
    ptnSummary, ptnCSXMMeasureItemTitle, ptnCSXMMeasureItem, ptnProvisionalAmountDetail,
    ptnVisaAndCompensationSummary, ptnProjectProvisionalResDetail, ptnOverallServiceCost,
};

// Joined from kSharedTables while the program starts, so that list has to stay above this one:
// constants of one source file are initialised from top to bottom.
const QStringList kUnitTables = QStringList{
    ptnFBFXLMMDetail, ptnFBFXNormItem, ptnFBFXBQItem, ptnFBFXBQItemTitle, ptnFBFXNormItemTitle, ptnCSXMLMMDetail,
    ptnCSXMNormItem, ptnResource, ptnOtherItemTitle, ptnOtherItem, ptnDayWorkItemTitle, ptnDayWorkItem,
    ptnOverallServiceCostTitle, ptnOverallServiceCostItem, ptnOtherHSETitle, ptnOtherHSE, ptnMaterialTestDetail,
    ptnProjectQualityDetail, ptnProjectOtherCostDetail, ptnBIMConstructionDetail, ptnEstimateRangeDisparityDetail,
    ptnAudiBudgetSubLettingDetail, ptnAudiMaterialStorageDetail, ptnQTXMExtraExpenseDict, ptnQTXMExtraExpenseTitle,
    ptnQTXMExtraExpenseItem, ptnExtraExpenseTitle, ptnExtraExpense, ptnHSEFees, ptnTradeLevyFees,
    ptnAdjustTradeLevyFees, ptnAdjustTradeHSEFees1, ptnJZUtilities, ptnZSUtilities, ptnAZUtilities, ptnSZUtilities,
    ptnYLLHFGUtilities, ptnYLUtilities, ptnFGUtilities, ptnGJXSUtilities, ptnInputVATSummary, ptnVATFeesDetail,
    ptnTaxItem, ptnEngineeringEquipment, ptnTradeSummary, ptnTradeSummary_SummaryDetail,
    ptnAudiTradeSummary_SummaryDetail, ptnBQTradeSummary, ptnBQTradeSummary_SummaryDetail,
    ptnAudiBQTradeSummary_SummaryDetail, ptnCostIndex, ptnProjectIndexInfo, ptnProjectAttr,
} + kSharedTables;

/// Not the nodes, which go together with their submitted side, nor the copies of the units' resources.
const QStringList& bidTables()
{
    static const QStringList tables = QStringList{
        ptnBidderCostView, ptnProjectConstructRestDetail, ptnEquipmentRateDetail, ptnBidDLF, ptnDomesticEquipment,
        ptnForeignEquipment, ptnEquipmentPurchaseSummary, ptnAudiBidNode_BuildingIncentiveFee,
        ptnAudiBidNode_BuildingProvisionalAmountDetail, ptnAudiBidNode_BuildingProjectProvisionalResDetail,
        ptnAudiBidNode_BuildingProjectSettlement,
    } + TarnUtils::bidNodeNestTablesNames() + kSharedTables;
    return tables;
}
// clang-format on

void resumeNormInfo(const VelaRecord& norm)
{
    // A value that the norm still has wins; only a null one is filled from its twin.
    for (const QString& field : kNormIdentity) {
        if (norm.hasField(field) && norm.isNull(field))
            norm.setValue(field, valueIfPresent(norm, ssName(field)));
    }
}

} // namespace

const QStringList& TarnDeleteHandleUtils::getNeedCacheTables(ITarnProjectService* owner)
{
    // Asked for every deleted row, and cheaper than a cast.
    const bool isBid = owner && businessTable(owner->getProjModel(), ptnBidNode);
    // Without an owner, or with a model that has no bid node table, the answer is the unit list.
    return isBid ? bidTables() : kUnitTables;
}

bool TarnDeleteHandleUtils::needCacheDataCenter(const VelaRecord& record, ITarnProjectService*)
{
    // Such a row of the bid's summary only repeats its node.
    if (valueIfPresent(record, pfnSummaryItemType).toInt() == SummaryItemType::Node)
        return false;
    // An empty resource row passes without any link value; other rows need to be audited out
    // already or to have a link to their submitted side.
    const bool isPlaceholder = record.table().isSelfName(ptnResource) && TarnResourceUtils::isEmptyRecord(record);
    return isPlaceholder || isAuditedOut(record) || valueIfPresent(record, linkFieldOf(record.table())).isValid();
}

void TarnDeleteMeasureItemUtils::setDeleteRecordEstiStyle(const VelaRecord& item)
{
    // This has to come before the formula test, which reads the style just restored. An item
    // without a submitted style keeps its current one.
    if (const QVariant style = valueIfPresent(item, pfn_SS_EstiStyle); style.isValid())
        item.setValue(pfnEstiStyle, style);
    if (item.asInteger(pfnEstiStyle) != EstiStyle::Formula) {
        // An item switched to a formula during the audit but submitted with another style loses
        // its formula rows here. In the opposite case the style becomes Formula again, and no
        // formula row is created.
        item.model().batchRemoveRecord(
            item.database().findTable(ptnCSXMFormulaEstiItem).findAll(pfnMeasureItemID, item.id()));
    }
}

void TarnChangeExplain::execAppendExplain(const VelaRecord& row, ITarnProjectService*)
{
    // Repeatable: "abc" becomes "abc[减项]" and a second call changes nothing. An empty remark
    // becomes the mark alone.
    if (const QString remark = valueIfPresent(row, pfnAuditingDeltaRemark).toString(); !remark.endsWith(kStruckOutMark))
        setIfPresent(row, pfnAuditingDeltaRemark, remark + kStruckOutMark);
}

void TarnNormRestore::execResumeNormInfos(const VelaModel& cache, const VelaModel&, ITarnProjectService*)
{
    // No test for audited-out rows is made here, since the norms in the cache are there because
    // they were deleted.
    for (const QString& table : {ptnFBFXNormItem, ptnCSXMNormItem})
        std::ranges::for_each(businessTable(cache, table).records(), resumeNormInfo);
}

void TarnNormRestore::execResumeNormInfos(const VelaRecordList& items, ITarnProjectService*)
{
    for (const VelaRecord& item : items) {
        // The name of the item's primary key doubles as the link field in the norm table beside
        // it. Where that table has no such field the item has no norms to look at, and the loop
        // gets an empty list.
        const VelaTable norms = siblingTable(item.table(), ptnNormItem);
        const QString link = item.schema().primaryKey();
        for (const VelaRecord& norm : norms.hasField(link) ? norms.findAll(link, item.id()) : VelaRecordList()) {
            // Live norms stay as they are, even when their identity is empty.
            if (isAuditedOut(norm))
                resumeNormInfo(norm);
        }
    }
}
