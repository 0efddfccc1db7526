/*
 * Checks the row-level helpers of an audit: adding submitted rows to an approved table, pairing
 * business rows with audit rows, and keeping contract values, resources and dynamic rates in step.
 * The tests build small models from JSON, run a helper on them and read the same models back.
 * Records and tables act as handles here, so a row fetched before a call shows what the call
 * changed. Several tests are sequences in which a later expectation rests on the state left by the
 * earlier calls.
 */
#include "TarnAuditingDBUtils.h"
#include "TarnBidSyncUtils.h"
#include "TarnDynamicCalcUtils.h"
#include "TarnNewItemSyncronizer.h"
#include "TestProjects.h"

namespace {

// Passing false looks the audit row up without making one, so a test can also expect that there is
// none.
VelaRecord auditRowOf(const VelaRecord& row)
{
    return TarnAuditingDBUtils::getAudiRecByBusRec(row, false);
}

TEST(Rows, AChildThatIsHandedOverBesideItsParentIsAddedOnce)
{
    const VelaModel plain = plainModel(identBQEsti, json(R"({"ProvisionalAmountDetail": [
        {"ProvisionalAmountDetailID": 7}, {"ProvisionalAmountDetailID": 1, "PID": 7}]})"));
    const VelaTable submitted = businessTable(plain, ptnProvisionalAmountDetail);
    for (const bool parentFirst : {true, false}) {
        const VelaTable approved = businessTable(auditModel(identBQEsti), ptnProvisionalAmountDetail);
        // The booleans serve as row numbers: with the parent first they are 0 and 1, otherwise 1
        // and 0. Row 0 is the parent, ID 7, and row 1 its child. A fresh approved table per round
        // keeps the two orders apart.
        for (const int position : {!parentFirst, parentFirst})
            TarnNewItemSyncronizer::newProvisionalAmountDetailItem_SH(approved, submitted.record(position));
        EXPECT_EQ(approved.recordCount(), 2);
    }
}

TEST(Rows, ADeepTreeIsAddedWithoutRecursion)
{
    // Deep enough that a helper calling itself once per level would need 50,000 nested calls.
    constexpr int kDepth = 50'000;
    const VelaTable submitted = businessTable(plainModel(identBQEsti), ptnProvisionalAmountDetail);
    for (int id = 1; id <= kDepth; ++id) {
        const VelaRecord row = submitted.newRecord();
        row.setID(id);
        // The rows form a single chain: ID 1 has no parent, ID 2 hangs below 1, and so on.
        row.setValue(pfnPID, id > 1 ? id - 1 : QVariant());
        submitted.append(row);
    }
    const VelaTable approved = businessTable(auditModel(identBQEsti), ptnProvisionalAmountDetail);
    // Just the root is handed over; its descendants have to follow by themselves. The last row
    // then stands at level 49,999, the root being at 0.
    TarnNewItemSyncronizer::newProvisionalAmountDetailItem_SH(approved, submitted.record(0));
    EXPECT_EQ(approved.record(kDepth - 1).level(), kDepth - 1);
}

TEST(AuditRows, NestedRowsOfOneIDAreToldApartByTheirOwners)
{
    // Both fees have IncentiveFeeID 1, so the ID alone cannot pair them with their audit rows; the
    // owning BidNodeID must count too. The amounts 5 and 6 show which fee an audit row came from.
    const VelaModel bid = auditModel(identBidFile, json(R"({"BidNode": [
        {"BidNodeID": 0, "BuildingIncentiveFee": [{"IncentiveFeeID": 1, "_SS_IncentiveFeeID": 8, "_SS_Amount": 5}]},
        {"BidNodeID": 1, "BuildingIncentiveFee": [{"IncentiveFeeID": 1, "_SS_Amount": 6}]}]})"));
    const auto feeOf = [&](int node) {
        return businessTable(bid, ptnBidNode).findByID(node).asTable(pfnBuildingIncentiveFee).record(0);
    };
    EXPECT_FALSE(auditRowOf(feeOf(0)));
    // Makes the audit row of node 1 alone. The next call must add the missing one for node 0
    // without doubling this one, which gives two rows.
    TarnAuditingDBUtils::getAudiRecByBusRec(feeOf(1), true);
    TarnAuditingDBUtils::dealAuditingDBData(bid, true);

    EXPECT_EQ(auditingTable(bid, ptnBuildingIncentiveFee).recordCount(), 2);
    EXPECT_EQ(auditRowOf(feeOf(0)).asFloat(pfnAmount), 5);
    EXPECT_EQ(auditRowOf(feeOf(1)).asFloat(pfnAmount), 6);
}

TEST(AuditRows, ContractValuesAreFilledKeptAndCleared)
{
    const VelaModel unit = auditModel(identHTNBQEsti, json(R"({"OtherItem": [{"_SS_Amount": 5, "_SS_Rate": 2}]})"),
                                      QuillModule::Settlement);
    EXPECT_EQ(TarnAuditingDBHTUtils::getjobJSHTType(unit), kWithinContract);
    EXPECT_NE(TarnAuditingDBHTUtils::getjobJSHTType(auditModel(identHTWBQEsti, {}, QuillModule::Settlement)),
              kWithinContract);
    EXPECT_NE(TarnAuditingDBHTUtils::getjobJSHTType(auditModel(identBQEsti)), kWithinContract);

    const VelaRecord item = businessTable(unit, ptnOtherItem).record(0);
    TarnAuditingDBUtils::batchInsAuditingDetailRec(unit);
    const VelaRecord audit = auditRowOf(item);
    // Reads the audit row anew at each call; "/" means that both contract values are empty.
    const auto contractValues = [&] { return audit.asString(pfnHT_Amount) + '/' + audit.asString(pfnHT_Rate); };
    EXPECT_EQ(contractValues(), "/");

    // With 9 already in place, the call with false fills just the empty rate, hence "9/2". The
    // later call with true, true overwrites and brings back the submitted 5.
    audit.setAsFloat(pfnHT_Amount, 9);
    TarnAuditingDBHTUtils::dealAuditingDBHTData(item, audit, false);
    EXPECT_EQ(contractValues(), "9/2");
    TarnAuditingDBUtils::dealGeneralAuditingDBData(item.table(), audit.table(), true, true);
    EXPECT_EQ(contractValues(), "5/2");
    TarnAuditingDBHTUtils::clearAuditingHTData(unit);
    EXPECT_EQ(contractValues(), "/");
    // Clearing touches the contract values and leaves the audit row's own amount.
    EXPECT_EQ(audit.asFloat(pfnAmount), 5);
}

TEST(Resources, ThePlaceholderIsMadeOnceAndIsNoOtherResource)
{
    const VelaModel unit = auditModel(identBQEsti, json(R"({"Resource": [{"ResID": 0}]})"));
    // The first call makes the row and the second must find that same one. The resource with ID 0
    // is there to show that a zero ID does not mark the placeholder.
    const VelaRecord placeholder = TarnResourceUtils::findEmptyRecord(unit.find(dbnBusinessDB));
    EXPECT_TRUE(TarnResourceUtils::findEmptyRecord(unit.find(dbnBusinessDB)) == placeholder);
    EXPECT_TRUE(TarnResourceUtils::isEmptyRecord(placeholder));
    EXPECT_FALSE(TarnResourceUtils::isEmptyRecord(placeholder.table().findByID(0)));
    // Looked up without making one, so the placeholder got its audit row when it was made.
    EXPECT_TRUE(auditRowOf(placeholder));
    EXPECT_FALSE(TarnResourceUtils::findEmptyRecord(unit.find("NoSuchDB")));
}

TEST(Resources, ABidNamesTheSubmittedTwinsThatItsUnitsBringAndHasThemAfterwards)
{
    const VelaModel bid = plainModel(identBidFile, json(R"({"Resource": [{"ResID": 1}]})"));
    ASSERT_FALSE(businessTable(bid, ptnResource).hasField(pfn_SS_MarketRate));

    const QString named = "Code,_SS_Quantity,_SS_MarketRate,_SS_MarketAmount";
    // The list is changed in place, so the loop takes a copy. "Code" gains the three twins, while
    // a list that names them already stays as it is.
    for (QString fields : {QString("Code"), named}) {
        TarnBidSyncUtils::addSSSysncRegionFields(bid, fields);
        EXPECT_EQ(fields, named);
    }
    EXPECT_TRUE(businessTable(bid, ptnResource).hasField(pfn_SS_MarketRate));
    // The row is still there after the table has gained a column.
    EXPECT_TRUE(businessTable(bid, ptnResource).findByID(1));
}

TEST(DynamicCalc, RemembersTheApprovedFileAndItsLocks)
{
    const VelaModel approved = plainModel(identBQEsti, json(R"({
        "FBFXBQItem": [{"BQRateLocked": true}, {}],
        "CSXMMeasureItem": [{"Rate": 2, "OrgAmount": 3, "Amount": 4}, {"BQRateLocked": true}],
        "CSXMFormulaEstiItem": [{"MeasureItemID": 1, "BaseAmount": {"formula": "6 * 7"}}]})"));
    const VelaModel unit = auditModel(identBQEsti, json(R"({
        "FBFXBQItemTitle": [{"BQRateLocked": true}, {"PID": 1}, {}],
        "FBFXBQItem": [{}, {}], "CSXMMeasureItem": [{}, {}], "CSXMFormulaEstiItem": [{"MeasureItemID": 1, "BaseAmount": 42}]})"));
    // Joins the IDs without a separator, so "12" stands for rows 1 and 2. Rows without an ID in
    // the JSON are numbered from 1.
    const auto idsWith = [&](const QString& table, const QString& flag) {
        QString ids;
        for (const VelaRecord& row : businessTable(unit, table).findAll(flag, true))
            ids += QString::number(row.id());
        return ids;
    };

    // True until the approved values have been copied, then false, so a caller can tell whether
    // the copy is still due.
    EXPECT_TRUE(TarnDynamicCalcUtils::isNeedCopySDInfo(unit));
    TarnDynamicCalcUtils::copySDPrefixFromSDModel(unit, approved);
    EXPECT_FALSE(TarnDynamicCalcUtils::isNeedCopySDInfo(unit));
    const VelaRecord item = businessTable(unit, ptnCSXMMeasureItem).record(0);
    QStringList remembered;
    for (const QString& field : {pfn_SD_OrgRate, pfn_SD_OrgAmount, pfn_SD_BaseAmount, pfn_SD_BaseAmountExpr})
        remembered.append(item.asString(field));
    // The remembered amount is OrgAmount 3, not Amount 4. The base is kept twice, as the number 42
    // and as the text "6 * 7" that yields it.
    EXPECT_EQ(remembered.join(','), "2,3,42,6 * 7");

    TarnDynamicCalcUtils::batchSetLockRate(unit, approved, TarnDynamicCalcUtils::kLockAsApproved);
    // Title 2 is locked in neither file and takes the lock of its parent, title 1; title 3 has no
    // parent and stays open. Of the measure items, the second is locked in the approved file, so
    // just the first calculates dynamically.
    EXPECT_EQ(idsWith(ptnFBFXBQItemTitle, pfnBQRateLocked), "12");
    EXPECT_EQ(idsWith(ptnFBFXBQItem, pfnBQRateLocked), "1");
    EXPECT_EQ(idsWith(ptnCSXMMeasureItem, pfnDynamicCalc), "1");

    // Deleting ends the dynamic calculation and empties the base amount of the formula row that
    // belongs to the item.
    TarnDynamicCalcUtils::doAfterDeleteMeasureItem(item);
    EXPECT_EQ(idsWith(ptnCSXMMeasureItem, pfnDynamicCalc), "");
    EXPECT_TRUE(businessTable(unit, ptnCSXMFormulaEstiItem).record(0).isNull(pfnBaseAmount));
}

TEST(DynamicCalc, AUnitTakesTheStageOfItsBid)
{
    const VelaModel bid = auditModel(identBidFile, json(R"({"Option": [{"AuditingProcess": 2}],
                                                           "AuditingProcessInfo": [{"Auditor": "王"}]})"));
    const VelaModel unit = auditModel(identBQEsti, json(R"({"Option": [{"SHLevel": 3}]})"));
    EXPECT_FALSE(TarnDynamicCalcUtils::isYarvProAndJSAuditingProcess(unit));

    // Both calls run before the checks: the unit must then have the bid's stage and its auditor,
    // yet keep its own SHLevel 3.
    TarnDynamicCalcUtils::changeAuditingProcess(bid, unit);
    TarnDynamicCalcUtils::syncAuditingProcessBidToJob(bid, unit);
    EXPECT_TRUE(TarnDynamicCalcUtils::isYarvProAndJSAuditingProcess(unit));
    EXPECT_EQ(optionsOf(unit).asInteger(pfnSHLevel), 3);
    EXPECT_EQ(businessTable(unit, ptnAuditingProcessInfo).record(0).asString(pfnAuditor), "王");
}

TEST(DynamicCalc, ARateThatGeneration4HeldStillStaysSo)
{
    // The first old row has its 5 under _Rate, the second its 6 under Rate. The first loses
    // DynamicCalc; the second keeps it and remembers 6 as its original rate.
    const VelaModel old =
        auditModel(identBQEsti, json(R"({"CSXMMeasureItem": [{"_Rate": 5}, {"Rate": 6}]})"), QuillModule::Budget, 4);
    const VelaModel unit =
        auditModel(identBQEsti, json(R"({"CSXMMeasureItem": [{"DynamicCalc": true}, {"DynamicCalc": true}]})"));
    TarnDynamicCalcUtils::dealDynamicCalcTarn4toTarn5(old, unit);

    const VelaTable items = businessTable(unit, ptnCSXMMeasureItem);
    EXPECT_FALSE(items.record(0).asBoolean(pfnDynamicCalc));
    EXPECT_TRUE(items.record(1).asBoolean(pfnDynamicCalc));
    EXPECT_EQ(items.record(1).asFloat(pfn_SD_OrgRate), 6);
}

} // namespace
