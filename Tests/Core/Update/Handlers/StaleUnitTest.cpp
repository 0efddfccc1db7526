/*
 * Upgrades audit units that are already of the current generation but whose template lacked some
 * fields, and checks that gaps are filled without overwriting what the audit has. A test calls
 * load() for the audit and its editor copy, strips fields from the old schema with lacks(), and
 * runs upgrade(), which builds the new model and then applies the handler. Old rows find their
 * editor rows mainly through their _SS_ id fields, so the samples give equal ids to unrelated rows
 * to expose matching by plain id.
 */
#include "HandlerFixture.h"
#include "QuillVelaUtils.h"
#include "TarnNewModelUpdateHandler.h"
#include "VelaScopes.h"

using testing::ElementsAre;

namespace {

/// An audit unit of the current generation that was made under an older template.
class StaleUnit : public HandlerFixture
{
protected:
    void load(const QByteArray& audit, const QByteArray& copy, const QString& ident = identBQEsti)
    {
        old = auditModel(ident, json(audit), product);
        editor = plainModel(ident, json(copy), product);
    }

    // Turns a full template into an older one by removing fields from a table of old. It must run
    // after load(), which replaces old, and before upgrade(). The scope puts old into schema mode
    // for the removal.
    void lacks(const VelaTable& rows, const QStringList& fields) const
    {
        const VelaModeScope schemaMode(old, VelaMode::Schema);
        for (const QString& field : fields)
            rows.schema().removeField(field);
    }

    // Works on a clone of old, so a test can change old and upgrade again. The node is empty
    // unless the unit's place in a bid matters to the builder.
    void upgrade(const VelaRecord& node = {})
    {
        VelaModel source = old.clone();
        model = execJobOldModelToNewModelBuilder(&context, source, old, product, node, kDefaultTransData, nullptr);
        TarnNewModelUpdateHandler(old, model, editor, nullptr, context.getInstallPath()).execute();
    }

    // A test that needs another product must set it before load(), because both models are made
    // for it and the builder gets it too.
    TarnProductType product = TarnProductType::Budget;
};

TEST_F(StaleUnit, FillsOnlyTheTwinsThatItsTemplateLacked)
{
    load(R"({"Option": [{"ShowLMMDetail": true}],
             "FBFXBQItemTitle": [{"BQItemTitleID": 1}],
             "FBFXBQItem": [{"BQItemID": 1, "BQItemTitleID": 1, "_SS_BQItemID": 5, "AuditingBasis": "图纸"},
                            {"BQItemID": 5, "BQItemTitleID": 1}],
             "FBFXNormItem": [{"NormItemID": 1, "BQItemID": 1, "_SS_NormItemID": 5, "_SS_NormRate": 11}],
             "Resource": [{"ResID": 1, "_SS_ResID": 5, "_SS_MarketRate": 12}]})",
         R"({"FBFXBQItemTitle": [{"BQItemTitleID": 1}],
             "FBFXBQItem": [{"BQItemID": 5, "BQItemTitleID": 1, "FileCode": "F1"}],
             "FBFXNormItem": [{"NormItemID": 5, "BQItemID": 5, "NormRate": 99}],
             "Resource": [{"ResID": 5, "MarketRate": 99, "Supplier": "甲供"}]})");
    // Only these two fields are missing, so only they may be filled. The editor's 99 for the norm
    // and market rates must not replace the audit's own 11 and 12.
    lacks(businessTable(old, ptnFBFXBQItem), {pfn_SS_FileCode});
    lacks(businessTable(old, ptnResource), {"_SS_Supplier"});
    upgrade();

    // Bill item 1 is linked to editor item 5 and takes its F1. The audit's own item 5 shares that
    // id but has no link, so it must get nothing.
    expectRows({{ptnFBFXBQItem, 1, pfn_SS_FileCode, "F1"},
                {ptnFBFXBQItem, 1, pfnAuditingBasis, "图纸"},
                {ptnFBFXBQItem, 5, pfn_SS_FileCode, {}},
                {ptnFBFXNormItem, 1, "_SS_NormRate", 11},
                {ptnResource, 1, "_SS_Supplier", "甲供"},
                {ptnResource, 1, pfn_SS_MarketRate, 12}});
    EXPECT_FALSE(optionsOf(model).asBoolean(pfnShowLMMDetail));
    EXPECT_FALSE(optionsOf(model).asBoolean(pfnIsUpdateFromTarn4));
}

TEST_F(StaleUnit, KeepsTheAuditsOwnFieldsThatNoPlainTemplateHas)
{
    load(R"({"Option": [{"AuditingProcess": 2, "TransText": "送审.quill6", "IsUpdateFromTarn4": true}],
             "Resource": [{"ResID": 1, "OriginalResID": 9}]})",
         "{}");
    // Copying into a plain template leaves behind the fields which that template does not have, so
    // the handler must bring them back from old. upgrade() would hide this, since its source is a
    // clone with all fields.
    VelaModel source = plainModel(identBQEsti);
    QuillVelaUtils::copyModelTables(old, source);
    model = execJobOldModelToNewModelBuilder(&context, source, old, product, {}, kDefaultTransData, nullptr);
    TarnNewModelUpdateHandler(old, model, editor, nullptr, context.getInstallPath()).execute();

    EXPECT_EQ(optionsOf(model).value(pfnAuditingProcess), 2);
    EXPECT_EQ(optionsOf(model).value(pfnTransText), "送审.quill6");
    EXPECT_TRUE(optionsOf(model).asBoolean(pfnIsUpdateFromTarn4));
    expectRows({{ptnResource, 1, pfnOriginalResID, 9}});
}

TEST_F(StaleUnit, GivesNoOtherItemTheFlagOfAStrangerWithItsID)
{
    load(R"({"OtherItemTitle": [{"OtherItemTitleID": 1}],
             "OtherItem": [{"OtherItemID": 1, "OtherItemTitleID": 1, "_SS_OtherItemID": 2},
                           {"OtherItemID": 2, "OtherItemTitleID": 1}, {"OtherItemID": 3, "OtherItemTitleID": 1}]})",
         R"({"OtherItemTitle": [{"OtherItemTitleID": 1}],
             "OtherItem": [{"OtherItemID": 1, "OtherItemTitleID": 1, "NotSumToAmount": false},
                           {"OtherItemID": 2, "OtherItemTitleID": 1, "NotSumToAmount": true, "HSEAmount": 8},
                           {"OtherItemID": 3, "OtherItemTitleID": 1, "NotSumToAmount": true}]})");
    lacks(businessTable(old, ptnOtherItem), {"_SS_HSEAmount"});
    upgrade();

    // Item 1 is linked to editor item 2 and takes its true. Item 2 has no link, and the editor
    // item with its id already belongs to item 1, so it stays empty. Item 3 has no link either,
    // but nobody else claims editor item 3, so the equal id is enough.
    EXPECT_THAT(column(table(ptnOtherItem), pfn_SS_NotSumToAmount), ElementsAre(true, QVariant(), true));
    expectRows({{ptnOtherItem, 1, "_SS_HSEAmount", 8}});
}

TEST_F(StaleUnit, CompletesAShortListOfAuditIndexes)
{
    load(R"({"Summary": [{"SummaryID": 1, "GrossRateTypeID": 1, "Amount": 90, "_SS_Amount": 100}],
             "AuditingIndexInfo": [{"Name": "送审工程造价"}, {"Name": "工程增减金额"}, {"Name": "自定义"}]})",
         "{}");
    upgrade();

    const VelaTable indexes = table(ptnAuditingIndexInfo);
    // The missing entries go in at their places between the existing ones, and the custom entry
    // stays last. The types are then numbered by position, which gives it 1005.
    ASSERT_THAT(column(indexes, pfnName),
                ElementsAre("送审工程造价", "NameExpr", "工程增减金额", "NameExpr", "自定义"));
    EXPECT_THAT(column(indexes, pfnIndexType), ElementsAre(1001, 1002, 1003, 1004, 1005));
    EXPECT_EQ(indexes.record(3).value(pfnNameExpr), "审增减比例(%)");
    // The change relative to the submitted total, in percent: (90 - 100) / 100 = -10%.
    EXPECT_EQ(indexes.record(3).value(pfnIndex), "-10");

    load("{}", "{}");
    upgrade();
    // An empty list is completed to the full set.
    EXPECT_EQ(table(ptnAuditingIndexInfo).recordCount(), 11);
}

TEST_F(StaleUnit, LinksAttributesAndFeeAdjustments)
{
    load(R"({"ProjectAttr": [{"ProjectAttrID": 1, "Description": "层数"},
                             {"ProjectAttrID": 2, "Description": "类型", "_SS_ProjectAttrID": 12}],
             "TradeSummary": [{"TradeSummaryID": 3}],
             "AdjustTradeHSEFees1": [{"AdjustTradeHSEFeesID": 1, "TradeSummaryID": 3}]})",
         R"({"ProjectAttr": [{"ProjectAttrID": 11, "Description": "层数"}, {"ProjectAttrID": 12, "Description": "类型"},
                             {"ProjectAttrID": 13, "Description": "类型"}],
             "TradeSummary": [{"TradeSummaryID": 3}],
             "AdjustTradeHSEFees1": [{"AdjustTradeHSEFeesID": 6, "TradeSummaryID": 3, "Amount": 50}]})");
    upgrade();

    // Attribute 1 has no link and is paired by its description. Attribute 2 keeps its link to 12,
    // although 13 has the same description.
    EXPECT_THAT(column(table(ptnProjectAttr), pfn_SS_ProjectAttrID), ElementsAre(11, 12));
    // The ids differ, 1 against 6, so the pair is found through the trade summary that both belong
    // to.
    expectRows({{ptnAdjustTradeHSEFees1, 1, pfn_SS_AdjustTradeHSEFeesID, 6}});
}

TEST_F(StaleUnit, FillsTheContractValuesAndNewFieldsOfAWithinContractUnitsAuditRows)
{
    product = TarnProductType::Settlement;
    load(R"({"Resource": [{"ResID": 1, "_SS_ResID": 2, "_SS_Quantity": 30, "_SS_MarketRate": 4}]})",
         R"({"Resource": [{"ResID": 1, "Supplier": "他人"}, {"ResID": 2, "Supplier": "甲供"}]})", identHTNBQEsti);
    // The audit row brings its own HT_MarketRate of 3, which must survive although the submitted
    // rate is 4.
    filled(old, json(R"({"AuditingDB": {"Resource": [{"AudiID": 1, "ResID": 1, "HT_MarketRate": 3}]}})"));
    // These two fields are taken from the audit table, not the business table, so it is the audit
    // row that has to be filled.
    lacks(auditingTable(old, ptnResource), {pfnSupplier, pfnHT_Quantity});
    const VelaModel bid =
        auditModel(identBidFile, json(R"({"BidNode": [{"BidNodeID": 1, "NodeType": 2, "JS_HTType": 0}]})"), product);
    upgrade(businessTable(bid, ptnBidNode).record(0));

    // The quantity comes from the submitted 30, and the supplier from editor resource 2, to which
    // _SS_ResID points, not from resource 1 with the same id.
    expectAuditRows({{ptnResource, 1, pfnHT_Quantity, 30},
                     {ptnResource, 1, "HT_MarketRate", 3},
                     {ptnResource, 1, pfnSupplier, "甲供"}});
}

TEST_F(StaleUnit, GivesASettlementTotalItsSubmittedType)
{
    product = TarnProductType::Settlement;
    load(R"({"Summary": [{"SummaryID": 1, "_SS_GrossRateTypeID": 2000001},
                         {"SummaryID": 2, "_SS_GrossRateTypeID": 2000003}]})",
         "{}", identHTWBQEsti);
    upgrade();
    // Of the two submitted types only 2000003 is carried over; the other row stays empty.
    EXPECT_THAT(column(table(ptnSummary), pfnGrossRateTypeID), ElementsAre(QVariant(), 2000003));

    // The second run differs in this option alone, and with it set neither row gets a type.
    optionsOf(old).setAsBoolean(pfnJS_ResCanAdjust, true);
    upgrade();
    EXPECT_THAT(column(table(ptnSummary), pfnGrossRateTypeID), ElementsAre(QVariant(), QVariant()));
}

} // namespace
