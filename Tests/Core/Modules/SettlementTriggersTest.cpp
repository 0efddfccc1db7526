#include "QuillServiceTrigger.h"
#include "QuillVelaUtils.h"
#include "SettlementFixture.h"
#include "TarnAuditingDBUtils.h"

namespace {

class SettlementTriggers : public SettlementFixture
{
protected:
    QString amounts() const { return contractAmounts(audit.bid().getProjModel()); }
    VelaRecord resource(int nodeID, int resID) const
    {
        return tableOf(audit.unit(nodeID), ptnResource).findByID(resID);
    }

    /// The handlers on the unit's resources and summary.
    static int handlersOn(const VelaModel& unit)
    {
        int count = 0;
        for (const VelaTable& table :
             {businessTable(unit, ptnResource), auditingTable(unit, ptnResource), businessTable(unit, ptnSummary)}) {
            count += table.schema().afterInsertEventList().count() + table.schema().afterDeleteEventList().count();
            for (const VelaFieldSchema& field : table.schema().fieldSchemas())
                count += field.afterUpdateEventList().count();
        }
        return count;
    }

    const QString kAsGenerated = "1052688 1052688 1029448 23240 0 0 / 1052688 0 1052688";
    const OpenAudit audit = sampleAudit();
};

// Outside any command, so that it is the trigger that acts.
TEST_F(SettlementTriggers, TheContractTotalRowReachesItsNodeTheNodesAboveAndTheSummary)
{
    EXPECT_EQ(amounts(), kAsGenerated);
    const VelaTable summary = tableOf(audit.unit(kWithin), ptnSummary);
    const VelaRecord total = summary.record(0);

    total.setAsFloat(pfnJS_ContractAmount, 100.5);
    EXPECT_EQ(amounts(), "23340.5 23340.5 100.5 23240 0 0 / 23340.5 0 23340.5");

    addRow(summary, {{"GrossRateTypeID", 2}, {"JS_ContractAmount", 9}});
    EXPECT_EQ(audit.node(kWithin).asFloat(pfnJS_ContractAmount), 100.5);

    const VelaRecord contractPrice = addRow(summary, {{"GrossRateTypeID", 3}, {"JS_ContractAmount", 60}});
    total.setAsFloat(pfnJS_ContractAmount, 7);
    EXPECT_EQ(amounts(), "23300 23300 60 23240 0 0 / 23300 0 23300");

    contractPrice.Delete();
    EXPECT_EQ(amounts(), "23240 23240 0 23240 0 0 / 23240 0 23240");
}

TEST_F(SettlementTriggers, AUnitOutsideTheContractIsNeitherWrittenNorSummed)
{
    ITarnJobProjectService& outside = audit.unit(kOutside);
    inCommand(outside, [&] { tableOf(outside, ptnSummary).record(0).setAsFloat(pfnJS_ContractAmount, 5); });
    EXPECT_EQ(amounts(), kAsGenerated);

    audit.node(kOutside).setAsInteger(pfnPID, 1);
    audit.node(kOutside).setAsFloat(pfnJS_ContractAmount, 5);
    tableOf(audit.unit(kWithin), ptnSummary).record(0).setAsFloat(pfnJS_ContractAmount, 10);
    EXPECT_EQ(amounts(), "23250 23250 10 23240 0 5 / 23250 0 23250");
}

TEST_F(SettlementTriggers, DeletingTheRowOrTheUnitTakesItsContractAmountAway)
{
    // The total row stays, since its approved amount is the unit's; a row of the contract price may go.
    ITarnJobProjectService& unit = audit.unit(kWithin);
    EXPECT_THAT(failureOf([&] { unit.deleteRecords(ptnSummary, {1}); }), testing::HasSubstr("不能删除"));
    EXPECT_EQ(amounts(), kAsGenerated);
    const int contractPrice =
        addRow(tableOf(unit, ptnSummary), {{"GrossRateTypeID", 3}, {"JS_ContractAmount", 60}}).id();
    EXPECT_EQ(amounts(), "23300 23300 60 23240 0 0 / 23300 0 23300");
    unit.deleteRecords(ptnSummary, {contractPrice});
    EXPECT_EQ(amounts(), kAsGenerated);

    audit.bid().deleteBidNode(3);
    EXPECT_EQ(amounts(), "1029448 1029448 1029448 0 0 / 1029448 0 1029448");
    EXPECT_EQ(contractAmounts(audit.bid().getSSEditModel()), amounts());
    audit.bid().deleteBidNode(1);
    EXPECT_EQ(findNode(audit.table(ptnBidNode), NodeType::Project).asFloat(pfnJS_ContractAmount), 0);
}

TEST_F(SettlementTriggers, AWatchedResourceFieldReachesTheBidAndAnotherWaitsForTheClosing)
{
    const struct
    {
        int unit;
        const char* field;
        bool watched;
    } cases[] = {
        {kWithin, "MarketRate", true},  {kWithin, "_SS_Quantity", true},        {kWithin, "JS_ContractRate", true},
        {kWithin, "SupplyRate", false}, {kWithin, "_SS_InputVATAmount", false}, {kOutside, "MarketRate", true},
        {kOutside, "_SS_JS_Ft", true},  {kOutside, "JS_ContractRate", false},   {kOutside, "_SS_JS_TaxRatio", false},
    };
    for (const auto& [unit, field, watched] : cases) {
        SCOPED_TRACE(testing::Message() << unit << ' ' << field);
        audit.unit(unit);
        audit.bid().closeJob(unit);
        const VelaRecord copy = bidCopy(audit, unit, 1);
        const QVariant expected = watched ? 77.0 : copy.value(field);
        inCommand(audit.unit(unit), [&, unit = unit, field = field] {
            resource(unit, 1).setAsFloat(field, 77);
            EXPECT_EQ(copy.value(field), expected);
        });
        EXPECT_EQ(copy.value(field), expected);
        audit.bid().closeJob(unit);
        EXPECT_EQ(copy.asFloat(field), 77);
    }
}

TEST_F(SettlementTriggers, TheVATFieldsAreWatchedOnlyInTheirMode)
{
    for (const int unit : {kWithin, kOutside}) {
        optionsOf(audit.unit(unit).getProjModel()).setAsInteger(pfnVATMode, 3);
        audit.unit(unit).attachTriggers();
        resource(unit, 1).setAsFloat(pfn_SS_InputVATAmount, 13);
        resource(unit, 1).setAsFloat(pfn_SS_VATResFactor, 0.9);
        EXPECT_EQ(bidCopy(audit, unit, 1).asFloat(pfn_SS_InputVATAmount), 13);
        EXPECT_EQ(bidCopy(audit, unit, 1).asFloat(pfn_SS_VATResFactor), unit == kOutside ? 0.9 : 0);
    }
}

TEST_F(SettlementTriggers, AContractValueOfAnAuditRowReachesTheBidsResource)
{
    EXPECT_EQ(bidCopy(audit, kWithin, 6).asFloat("HT_MarketRate"), 4460);
    const VelaRecord auditRow = TarnAuditingDBUtils::getAudiRecByBusRec(resource(kWithin, 6), false);
    auditRow.setAsFloat("HT_MarketRate", 4120);
    EXPECT_EQ(bidCopy(audit, kWithin, 6).asFloat("HT_MarketRate"), 4120);

    auditRow.setIsNull(pfnResID);
    auditRow.setAsFloat("HT_MarketRate", 1);
    EXPECT_EQ(bidCopy(audit, kWithin, 6).asFloat("HT_MarketRate"), 4120);
}

TEST_F(SettlementTriggers, AResourceWithoutACopyGetsNoneWhileTheEditComesFromTheBid)
{
    bidCopy(audit, kWithin, 1).Delete();
    audit.unit(kWithin).setJobServiceMode(QuillJobServiceMode::RepricingFromBid);
    resource(kWithin, 1).setAsFloat(pfnMarketRate, 1);
    EXPECT_FALSE(bidCopy(audit, kWithin, 1));

    audit.unit(kWithin).setJobServiceMode(QuillJobServiceMode::Normal);
    resource(kWithin, 1).setAsFloat(pfnMarketRate, 2);
    EXPECT_EQ(bidCopy(audit, kWithin, 1).asString(pfnCode), "R001");
}

TEST_F(SettlementTriggers, ResourcesOutsideTheContractComeAndGoWithTheirRows)
{
    const VelaRecord added =
        addRow(tableOf(audit.unit(kOutside), ptnResource), {{"Code", "N"}, {"Quantity", 5}, {"OSMQuantity", 4}});
    const VelaRecord copy = bidCopy(audit, kOutside, added.id());
    EXPECT_EQ(copy.asString(pfnCode), "N");

    added.setAsFloat(pfnQuantity, 3);
    EXPECT_EQ(added.asFloat(pfnOSMQuantity), 3);
    EXPECT_EQ(copy.asFloat(pfnOSMQuantity), 3);

    added.Delete();
    EXPECT_TRUE(copy.isDeleted());
}

TEST_F(SettlementTriggers, AnAuditedOutResourceStaysInTheBidWithItsSubmittedSide)
{
    for (const int unit : {kWithin, kOutside}) {
        audit.unit(unit).deleteRecords(ptnResource, {1});
        const VelaRecord copy = bidCopy(audit, unit, 1);
        EXPECT_TRUE(copy.asBoolean(pfnIsRealDel) && copy.isNull(pfnQuantity));
        EXPECT_EQ(copy.asFloat(pfn_SS_MarketRate), 135);
        EXPECT_FALSE(bidCopy(audit, unit, TarnResourceUtils::kEmptyResID));
    }
}

TEST_F(SettlementTriggers, TheBidFollowsARollbackAndAnUndoAndHasNoStepOfItsOwnToUndo)
{
    ITarnJobProjectService& unit = audit.unit(kWithin);
    const auto edit = [&] {
        tableOf(unit, ptnSummary).record(0).setAsFloat(pfnJS_ContractAmount, 1);
        resource(kWithin, 1).setAsFloat(pfnMarketRate, 1);
    };
    const auto expectAsGenerated = [&] {
        EXPECT_EQ(amounts(), kAsGenerated);
        EXPECT_EQ(bidCopy(audit, kWithin, 1).asFloat(pfnMarketRate), 135);
    };
    {
        const QuillCommandScope abandoned(&unit, "Edit");
        edit();
    }
    expectAsGenerated();

    inCommand(unit, edit);
    EXPECT_FALSE(audit.bid().getCommandLog()->undo());
    ASSERT_TRUE(unit.getCommandLog()->undo());
    expectAsGenerated();
}

TEST_F(SettlementTriggers, TheResourceTriggersRestWhileDetachedAndComeBackOnceEach)
{
    for (const int id : {kWithin, kOutside}) {
        auto& unit = dynamic_cast<IJorvJobProjectService&>(audit.unit(id));
        unit.syncToBid();
        const int handlers = handlersOn(unit.getProjModel());

        unit.resourceDetachEvents();
        resource(id, 1).setAsFloat(pfnMarketRate, 1);
        EXPECT_EQ(bidCopy(audit, id, 1).asFloat(pfnMarketRate), 135);

        unit.resourceAttachEvents();
        unit.resourceAttachEvents();
        EXPECT_EQ(handlersOn(unit.getProjModel()), handlers);
        resource(id, 1).setAsFloat(pfnMarketRate, 2);
        EXPECT_EQ(bidCopy(audit, id, 1).asFloat(pfnMarketRate), 2);
    }
}

TEST_F(SettlementTriggers, NoneOutlivesItsUnitOrItsSuccessor)
{
    for (const int id : {kWithin, kOutside}) {
        const VelaModel unit = audit.unit(id).getProjModel();
        const int handlers = handlersOn(unit);
        EXPECT_GT(handlers, 34);
        audit.unit(id).attachTriggers();
        audit.job(id)->getJobServiceContainer()->createJobServiceTrigger()->attachTriggers();
        EXPECT_EQ(handlersOn(unit), handlers);

        audit.bid().closeJob(id);
        EXPECT_EQ(handlersOn(unit), 0);
        businessTable(unit, ptnResource).findByID(1).setAsFloat(pfnMarketRate, 1);
        businessTable(unit, ptnSummary).record(0).Delete();
        inCommand(audit.bid(), [&] { audit.node(id).setAsString(pfnNodeName, "改名"); });
        EXPECT_EQ(bidCopy(audit, id, 1).asFloat(pfnMarketRate), 135);
    }
    EXPECT_EQ(amounts(), kAsGenerated);
}

} // namespace
