/*
 * Checks what happens to rows deleted from an audited project: a submitted row comes back marked
 * IsRealDel, with its approved amounts empty and its submitted ones kept, while a row added during
 * the audit really goes. Deleted rows are collected in a cache while a command runs, restored when
 * the outermost command ends, and the new totals then pass from the unit to the bid's nodes. Many
 * tests therefore take submittedSideOf before a deletion and expect the same list afterwards. The
 * plug-in in region can make a restore fail at a chosen row or keep a field that is otherwise
 * reset.
 */
#include "ServiceFixture.h"
#include "TarnAuditingDBUtils.h"
#include "TarnDeleteHandleUtils.h"
#include "TestPairs.h"

#include <random>

using testing::HasSubstr;

namespace {

struct UnitPlugin : ITarnJobProjectServicePlugin
{
    struct State
    {
        // Counts down once per restored row and throws on reaching zero. With 2, two rows pass and
        // the third throws; the counter is then -1, so a second attempt runs through. The default
        // -1 starts past zero and does not throw.
        int rowsUntilFailure = -1;
        bool keepsPreDeleted = false;
    }* state = nullptr;

    void isNeedCacheField(const QString&, const QString&, bool& need) override { need = state->keepsPreDeleted; }
    void doAfterRestoreDeletedRecord(VelaRecord) override
    {
        if (state->rowsUntilFailure-- == 0)
            throw QuillException("refused");
    }
};

class Deletion : public ServiceFixture
{
protected:
    Deletion() { plugins << &region; }

    static int cachedRows(ITarnProjectService& project)
    {
        return businessTable(project.getDeleteCacheModel(), "DeleteLog").recordCount();
    }

    // Looks at foreign keys that are owned by their master, in the business and the auditing
    // tables. An empty key is accepted; a filled one whose master row cannot be found is listed as
    // table name and row ID.
    static QStringList rowsWithoutTheirOwner(const VelaModel& model)
    {
        QStringList rows;
        for (const VelaTable& table : model.find(dbnBusinessDB).tables() + model.find(dbnAuditingDB).tables()) {
            for (const VelaFieldSchema& key : table.schema().fieldSchemas()) {
                if (key.fieldKind() != VelaFieldKind::ForeignKey || !key.isOwnedByMaster())
                    continue;
                for (const VelaRecord& row : table.records()) {
                    if (!row.isNull(key.index()) && !row.masterRecord(key.index()))
                        rows << table.fullName() + ' ' + QString::number(row.id());
                }
            }
        }
        return rows;
    }

    TestRegion<UnitPlugin> region;
};

TEST_F(Deletion, AnItemComesBackAuditedOutWithAllBelowIt)
{
    const OpenAudit audit = smallAudit();
    ITarnJobProjectService& unit = audit.unit(kUnit);
    const QStringList submitted = submittedSideOf(unit.getProjModel());
    const QString guid = tableOf(unit, ptnFBFXBQItem).findByID(2).asString(pfnGUID);
    // Set beforehand so that the empty flag after the restore proves a reset; with keepsPreDeleted
    // the same flag would survive.
    tableOf(unit, ptnFBFXLMMDetail).findByID(2).setAsBoolean(pfnIsPreDeleted, true);

    unit.deleteRecords(ptnFBFXBQItem, {2});

    EXPECT_EQ(submittedSideOf(unit.getProjModel()), submitted);
    // Index 1 shows that the item is back in its old place, second in the table. Code, text and
    // spec are kept, quantity and amount are empty, and the submitted 100 stands in the last
    // column.
    EXPECT_EQ(rowsOf(tableOf(unit, ptnFBFXBQItem), {"BQItemID", "BQItemTitleID", "IsRealDel", "Code", "Description",
                                                    "Spec", "Quantity", "Amount", "_SS_Amount"})[1],
              "2|2|true|B|垫层|C15|||100");
    const VelaRecord item = tableOf(unit, ptnFBFXBQItem).findByID(2);
    EXPECT_EQ(item.expression(pfnQuantityExpr), "0");
    EXPECT_EQ(item.asInteger(pfnBQItemType), 3);
    EXPECT_EQ(item.asString(pfnAddiCode), "补1");
    EXPECT_EQ(item.asString(pfnAuditingDeltaRemark), "[减项]");
    EXPECT_FALSE(item.asString(pfnGUID).isEmpty() || item.asString(pfnGUID) == guid);
    EXPECT_EQ(
        rowsOf(tableOf(unit, ptnFBFXNormItem), {"BQItemID", "IsRealDel", "Code", "NormItemType", "Amount"}).mid(0, 2),
        (QStringList{"2|true|N1|2|", "2|true|N2||"}));

    const VelaRecord detail = tableOf(unit, ptnFBFXLMMDetail).findByID(2);
    // The detail no longer points to its material but to an empty placeholder record. That record
    // must not be added to the bid's resources, which stay at three.
    EXPECT_TRUE(TarnResourceUtils::isEmptyRecord(detail.masterRecord(pfnResID)));
    EXPECT_EQ(detail.value(pfnFactor1), 0.0);
    EXPECT_TRUE(detail.isNull(pfnIsPreDeleted));
    EXPECT_EQ(audit.table(ptnResource).recordCount(), 3) << "the placeholder stays out of the bid";

    // The item was worth 100.00, so the approved total falls from 111000 to 101000 and the
    // submitted one stays. The unit's node, the building and the project have to show the same
    // pair.
    EXPECT_EQ(totalsOf(unit.getProjModel()), Totals(101000, 111000));
    for (const int node : {0, 1, kUnit})
        EXPECT_EQ(totalsOf(audit.node(node)), Totals(101000, 111000)) << node;
    EXPECT_EQ(totalsOf(audit.table(ptnSummary).locate(pfnSummaryItemType, SummaryItemType::Total)),
              Totals(101000, 111000));
    EXPECT_EQ(cachedRows(unit), 0);
}

TEST_F(Deletion, ATitleComesBackWithItsSubTitlesAndSurvivesReopeningAndASecondDeletion)
{
    const OpenAudit audit = smallAudit();
    const QStringList submitted = submittedSideOf(audit.unit(kUnit).getProjModel());
    audit.unit(kUnit).deleteRecords(ptnFBFXBQItemTitle, {1});

    const OpenAudit reopened(facade, audit.saved());
    ITarnJobProjectService& unit = reopened.unit(kUnit);
    // The first round checks the rows after saving and reopening, the second after deleting titles
    // that were already audited out, with the sub-title named before its parent. Items 1 and 2 are
    // worth 10.00 and 100.00, so 100000 of 111000 stays approved in both rounds.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(rowsOf(tableOf(unit, ptnFBFXBQItemTitle), {"BQItemTitleID", "PID", "Description"}),
                  (QStringList{"1||基础", "2|1|垫层", "3||主体"}));
        EXPECT_EQ(tableOf(unit, ptnFBFXBQItem).findAll(pfnIsRealDel, true).count(), 2);
        EXPECT_EQ(submittedSideOf(unit.getProjModel()), submitted);
        EXPECT_EQ(totalsOf(unit.getProjModel()), Totals(100000, 111000));
        EXPECT_EQ(totalsOf(reopened.node(kUnit)), Totals(100000, 111000));
        unit.deleteRecords(ptnFBFXBQItemTitle, {2, 1});
    }
}

TEST_F(Deletion, EmptyingEveryTableOfAMergedProjectLosesNothingSubmittedAndLeavesNoTitleNameless)
{
    const OpenAudit audit = samplePair();
    const qint64 submittedTotal = totalsOf(audit.node(0)).second;
    for (const VelaRecord& node : audit.table(ptnBidNode).findAll(pfnNodeType, static_cast<int>(NodeType::Unit))) {
        SCOPED_TRACE(node.id());
        ITarnJobProjectService& unit = audit.unit(node.id());
        const QStringList submitted = submittedSideOf(unit.getProjModel());

        QuillCommandScope command(&unit, "Clear");
        for (const VelaTable& table : unit.getProjModel().find(dbnBusinessDB).tables()) {
            // A table without IsRealDel cannot mark a row as audited out, so it is left alone. The
            // summary and the cost index are left out by name.
            if (table.tableKind() == VelaTableKind::Rows && table.hasField(pfnIsRealDel) &&
                !table.isSelfName(ptnSummary) && !table.isSelfName(ptnCostIndex))
                unit.getProjModel().batchRemoveRecord(table.records());
        }
        command.commit();

        EXPECT_EQ(submittedSideOf(unit.getProjModel()), submitted);
        for (const QString& titles : {ptnFBFXBQItemTitle, ptnCSXMMeasureItemTitle, ptnOtherItemTitle})
            EXPECT_FALSE(rowsOf(tableOf(unit, titles), {pfnDescription}).contains("")) << titles.toStdString();
        // Items and titles are removed in the same command, so each item has to find a title again
        // after the restore.
        for (const VelaRecord& item : tableOf(unit, ptnFBFXBQItem).records())
            EXPECT_TRUE(item.masterRecord(pfnBQItemTitleID));
    }
    EXPECT_EQ(totalsOf(audit.node(0)), Totals(0, submittedTotal));
}

TEST_F(Deletion, RandomRowsOfRandomMergedUnitsComeBackInTheirPlacesUnderTheirOwners)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        const TestPair pair = randomUnitPair(seed, seed % 2 ? EstiType::Bill : EstiType::Norm);
        const OpenAudit audit(facade,
                              {plain(standAlone(unitOf(pair.submitted))), plain(standAlone(unitOf(pair.approved)))});
        const VelaModel unit = audit.project().getProjModel();
        const QStringList submitted = submittedSideOf(unit);
        const qint64 submittedTotal = totalsOf(unit).second;

        VelaRecordList rows;
        for (const VelaTable& table : unit.find(dbnBusinessDB).tables()) {
            if (table.tableKind() == VelaTableKind::Rows && table.hasField(pfnIsRealDel))
                std::ranges::copy(table.records(), std::back_inserter(rows));
        }
        std::ranges::shuffle(rows, std::mt19937(seed));
        // A random third of the rows, rounded down, goes in shuffled order, so an owner may be
        // deleted with or without its children, and before or after them. The seed repeats the
        // same choice when a round fails.
        rows.resize(rows.size() / 3);
        QuillCommandScope command(&audit.project(), "Delete");
        unit.batchRemoveRecord(rows);
        command.commit();

        EXPECT_EQ(submittedSideOf(unit), submitted);
        EXPECT_EQ(totalsOf(unit).second, submittedTotal);
        EXPECT_EQ(rowsWithoutTheirOwner(unit), QStringList());
    }
}

TEST_F(Deletion, AddedRowsReallyGoAndDoNotShiftTheOthers)
{
    const OpenAudit audit = smallAudit();
    ITarnJobProjectService& unit = audit.unit(kUnit);
    const VelaTable items = tableOf(unit, ptnFBFXBQItem);
    const VelaRecord added = addRow(items, {{"BQItemTitleID", 1}, {"Code", "X"}, {"Amount", 5}}, 0);
    TarnAuditingDBUtils::getAudiRecByBusRec(added, true);

    unit.deleteRecords(ptnFBFXBQItem, {2, added.id(), 1});

    // X was added during the audit and goes for good, while A and B return to their places before
    // C. The added row's audit row goes too, which leaves three.
    EXPECT_EQ(rowsOf(items, {pfnCode}), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(auditingTable(unit.getProjModel(), ptnFBFXBQItem).recordCount(), 3);
    EXPECT_EQ(totalsOf(audit.node(kUnit)), Totals(100000, 111000));
}

TEST_F(Deletion, AnAddedOwnerComesBackUnderItsOwnNameOnlyForSubmittedRowsBelowIt)
{
    const OpenAudit audit = smallAudit();
    ITarnJobProjectService& unit = audit.unit(kUnit);
    const VelaTable titles = tableOf(unit, ptnFBFXBQItemTitle);
    const int empty = addRow(titles, {{"Description", "空"}}).id();
    const int outer = addRow(titles, {{"Description", "外"}}).id();
    const int inner = addRow(titles, {{"Description", "内"}, {"PID", outer}}).id();
    const int item = addRow(tableOf(unit, ptnFBFXBQItem), {{"BQItemTitleID", inner}, {"Code", "X"}}).id();
    // Moves a submitted row below three added owners: the outer title, the inner title and item X.
    // Restoring this row needs its whole chain of owners, so they return with their own names,
    // while the title 空 has nothing submitted below it and disappears.
    tableOf(unit, ptnFBFXNormItem).findByID(3).setAsInteger(pfnBQItemID, item);

    unit.deleteRecords(ptnFBFXBQItemTitle, {outer, empty});
    unit.deleteRecords(ptnFBFXBQItemTitle, {outer});

    EXPECT_EQ(rowsOf(titles, {pfnDescription}), (QStringList{"基础", "垫层", "主体", "外", "内"}));
    EXPECT_EQ(tableOf(unit, ptnFBFXNormItem).findByID(3).masterRecord(pfnBQItemID).asString(pfnCode), "X");
}

TEST_F(Deletion, MeasureItemsKeepTheirWayOfPricing)
{
    const OpenAudit audit = auditOf(sample("submitted"));
    ITarnJobProjectService& unit = audit.unit(kUnit);
    const QStringList styles = rowsOf(tableOf(unit, ptnCSXMMeasureItem), {pfnEstiStyle});
    const QStringList formulas = rowsOf(tableOf(unit, ptnCSXMFormulaEstiItem), {pfnMeasureItemID});
    // The comparison says little unless both ways of pricing occur among the rows, so the sample
    // is checked first.
    ASSERT_TRUE(styles.contains("1") && styles.contains("2"));

    unit.deleteRecords(ptnCSXMMeasureItem, {1, 2, 3});

    EXPECT_EQ(rowsOf(tableOf(unit, ptnCSXMMeasureItem), {pfnEstiStyle}), styles);
    EXPECT_EQ(rowsOf(tableOf(unit, ptnCSXMFormulaEstiItem), {pfnMeasureItemID}), formulas);
    EXPECT_EQ(rowsOf(tableOf(unit, ptnCSXMFormulaEstiItem), {pfnCostRatio}), QStringList{""});
}

TEST_F(Deletion, NestedRowsComeBackInTheirOwnTableUnderTheirOwnOwner)
{
    const OpenAudit audit = auditOf(json(R"({"bid": {"BusinessDB": {"BidNode": [
        {"BidNodeID": 0, "NodeType": 0},
        {"BidNodeID": 1, "PID": 0, "NodeType": 1,
         "BuildingIncentiveFee": [{"IncentiveFeeID": 1, "Description": "奖一", "Amount": 10}],
         "BuildingProjectSettlement": [{"ProjectSettlementID": 1, "Description": "结一", "Amount": 20}]},
        {"BidNodeID": 2, "PID": 0, "NodeType": 1,
         "BuildingIncentiveFee": [{"IncentiveFeeID": 1, "Description": "奖二", "Amount": 30}]},
        {"BidNodeID": 3, "PID": 2, "NodeType": 2}]}}, "units": {"3": {}}})"));
    const VelaModel bid = audit.project().getProjModel();
    const QStringList submitted = submittedSideOf(bid);
    const VelaTable tables[] = {audit.node(1).asTable(pfnBuildingIncentiveFee),
                                audit.node(1).asTable(pfnBuildingProjectSettlement),
                                audit.node(2).asTable(pfnBuildingIncentiveFee)};
    // The nested fee tables share one flat audit table, whose rows name their node in BidNodeID.
    // IncentiveFeeID is 1 under both buildings, so the ID alone does not tell which nested table a
    // row came from; a mix-up would swap 奖一 and 奖二.
    const VelaTable auditRows = auditingTable(bid, ptnAudiBidNode_BuildingIncentiveFee);
    ASSERT_EQ(auditRows.recordCount(), 2);

    QuillCommandScope command(&audit.project(), "Delete");
    for (const VelaTable& table : tables)
        table.record(0).Delete();
    bid.batchRemoveRecord(auditRows.records());
    command.commit();

    QStringList rows;
    for (const VelaTable& table : tables)
        rows << rowsOf(table, {pfnIsRealDel, pfnDescription, pfnAmount, pfn_SS_Amount});
    EXPECT_EQ(rows, (QStringList{"true|奖一||10", "true|结一||20", "true|奖二||30"}));
    EXPECT_EQ(submittedSideOf(bid), submitted);

    // Deleting the building itself is final for its nested rows: their audit row goes too, and the
    // one of node 2 remains.
    audit.bid().deleteBidNode(1);
    EXPECT_EQ(rowsOf(auditRows, {pfnBidNodeID}), QStringList{"2"});
}

TEST_F(Deletion, ATradeSummaryComesBackWithItsDetails)
{
    const OpenAudit audit = auditOf(standAlone(json(R"({"BusinessDB": {"Option": [{"EstiType": 1}], "TradeSummary": [
        {"TradeSummaryID": 1, "SummaryDetail": [{"SummaryID": 1, "Description": "甲", "Amount": 1}]},
        {"TradeSummaryID": 2, "SummaryDetail": [{"SummaryID": 1, "Description": "乙", "Amount": 2}]}]}})")));
    const QStringList submitted = submittedSideOf(audit.project().getProjModel());
    // Makes sure that submittedSideOf covers the nested detail and its audit row. Otherwise the
    // comparison at the end would pass even if the details were lost.
    ASSERT_EQ(submitted.filter("乙").size(), 2) << "the row and its audit row";

    audit.project().deleteRecords(ptnTradeSummary, {1, 2});
    EXPECT_EQ(submittedSideOf(audit.project().getProjModel()), submitted);
}

TEST_F(Deletion, EveryTableWithASubmittedSideIsCachedButTheBidsNodesAndResources)
{
    const OpenAudit audit = smallAudit();
    const auto missingIn = [](const VelaModel& model, ITarnProjectService& owner) {
        QStringList missing;
        for (const VelaTable& table : model.find(dbnBusinessDB).tables() + model.find(dbnAuditingDB).tables()) {
            // A table counts as audited if it has an AudiID, or if it has IsRealDel and holds
            // ordinary rows. Such a table must be on the cache list, or its deleted rows could not
            // be restored.
            const bool isAudited =
                table.hasField(pfnAudiID) || (table.hasField(pfnIsRealDel) && table.tableKind() == VelaTableKind::Rows);
            if (isAudited && !TarnDeleteHandleUtils::getNeedCacheTables(&owner).contains(table.fullName()))
                missing << table.fullName();
        }
        return missing;
    };
    for (const QuillModule module : {QuillModule::Budget, QuillModule::Estimate, QuillModule::Settlement}) {
        EXPECT_EQ(missingIn(auditModel(identBidFile, {}, module), audit.project()),
                  (QStringList{"BidNode", "Resource"}));
        const QString bill = module == QuillModule::Settlement ? identHTNBQEsti : identBQEsti;
        EXPECT_EQ(missingIn(auditModel(bill, {}, module), audit.unit(kUnit)), QStringList());
    }
    EXPECT_EQ(missingIn(auditModel(identNormEsti), audit.unit(kUnit)), QStringList());
}

TEST_F(Deletion, UndoBringsTheApprovedRowsBackAndCachesNothing)
{
    const OpenAudit audit = smallAudit();
    ITarnJobProjectService& unit = audit.unit(kUnit);
    unit.deleteRecords(ptnFBFXBQItem, {2, 3});

    ASSERT_TRUE(unit.getCommandLog()->undo());
    EXPECT_EQ(cachedRows(unit), 0);
    EXPECT_EQ(tableOf(unit, ptnFBFXNormItem).findAll(pfnIsRealDel, true).count(), 0);
    EXPECT_EQ(totalsOf(audit.node(0)), Totals(111000, 111000));
    // The first undo took back the deletion together with the restore that followed it, so nothing
    // is left to undo. Redo replays that step without filling the cache: items 2 and 3 are audited
    // out again and 10.00 stays approved.
    EXPECT_FALSE(unit.getCommandLog()->undo()) << "the deletion and its restore are one step";
    EXPECT_FALSE(audit.project().getCommandLog()->undo()) << "the bid only followed";

    ASSERT_TRUE(unit.getCommandLog()->redo());
    EXPECT_EQ(cachedRows(unit), 0);
    EXPECT_EQ(totalsOf(audit.node(0)), Totals(1000, 111000));
}

TEST_F(Deletion, AnUnknownTableOrIDChangesNothing)
{
    const OpenAudit audit = smallAudit();
    ITarnJobProjectService& unit = audit.unit(kUnit);
    EXPECT_THAT(failureOf([&] { unit.deleteRecords("Nothing", {1}); }), HasSubstr("没有表 Nothing"));
    // Item 1 exists, but the unknown 99 refuses the whole list. The unchanged totals at the end
    // show that item 1 was not deleted on the way.
    EXPECT_THAT(failureOf([&] { unit.deleteRecords(ptnFBFXBQItem, {1, 99}); }), HasSubstr("中没有第 99 行"));
    EXPECT_THAT(failureOf([&] { audit.bid().deleteRecords(ptnBidNode, {kUnit, 0}); }), HasSubstr("是建设项目本身"));
    for (const VelaRecord& row : audit.table(ptnSummary).records())
        EXPECT_THAT(failureOf([&] { audit.bid().deleteRecords(ptnSummary, {row.id()}); }),
                    HasSubstr("随工程结构生成，不能删除"));
    EXPECT_EQ(audit.job(1), nullptr);
    EXPECT_EQ(audit.job(99), nullptr);
    EXPECT_FALSE(unit.getCommandLog()->undo());
    EXPECT_EQ(totalsOf(audit.node(kUnit)), Totals(111000, 111000));
}

TEST_F(Deletion, AUnitsTotalRowIsRefusedAndTheUnitAndItsNodeStillAgree)
{
    const OpenAudit audit = smallAudit();
    ITarnJobProjectService& unit = audit.unit(kUnit);
    const VelaTable summary = tableOf(unit, ptnSummary);
    const int total = summary.locate(pfnGrossRateTypeID, kTotalGrossRateType).id();
    const int added = addRow(summary, {{"Description", "暂列金额"}, {"GrossRateTypeID", 3}}).id();

    // The second list puts a deletable row before the total row. The refusal must come before
    // anything is removed, so the added row is still there; deleted on its own afterwards, it
    // goes.
    for (const QList<int>& ids : {QList<int>{total}, QList<int>{added, total}}) {
        EXPECT_THAT(failureOf([&] { unit.deleteRecords(ptnSummary, ids); }), HasSubstr("不能删除"));
        EXPECT_EQ(rowsOf(summary, {pfnSummaryID, pfnIsRealDel}),
                  (QStringList{QString::number(total) + "|", QString::number(added) + "|"}));
        EXPECT_EQ(totalsOf(unit.getProjModel()), Totals(111000, 111000));
        EXPECT_EQ(totalsOf(audit.node(kUnit)), Totals(111000, 111000));
    }
    unit.deleteRecords(ptnSummary, {added});
    EXPECT_EQ(rowsOf(summary, {pfnSummaryID}), QStringList{QString::number(total)});
}

TEST_F(Deletion, ARestoreThatFailsAtAnyRowCanBeMadeAgain)
{
    const QString file = smallAudit().saved();
    constexpr int kBusinessRows = 8;
    // Each round opens the saved file afresh and lets the restore fail one row later, from the
    // first to the eighth, so a failure is tried at each position.
    for (int failing = 0; failing < kBusinessRows; ++failing) {
        SCOPED_TRACE(failing);
        const OpenAudit audit(facade, file);
        ITarnJobProjectService& unit = audit.unit(kUnit);
        const QStringList submitted = submittedSideOf(unit.getProjModel());
        region.state.rowsUntilFailure = failing;

        ASSERT_EQ(failureOf([&] { unit.deleteRecords(ptnFBFXBQItemTitle, {1}); }), "refused");
        EXPECT_FALSE(unit.isNotInCommand());
        // Title 3 is the one that was not deleted. Titles 1 and 2 are absent even if the failure
        // came after they had been restored, so a failed restore leaves no half of its work
        // behind.
        EXPECT_EQ(tableOf(unit, ptnFBFXBQItemTitle).recordCount(), 1);
        EXPECT_THAT(failureOf([&] { audit.saved(); }), HasSubstr("正在执行的命令"));

        // The deletion left its command open, which is also why saving was refused. Ending it by
        // the name that deleteRecords uses runs the restore again, and the plug-in's counter is
        // now past zero.
        unit.setAfterExecute("DeleteRecords");
        EXPECT_TRUE(unit.isNotInCommand());
        EXPECT_EQ(submittedSideOf(unit.getProjModel()), submitted);
        EXPECT_EQ(totalsOf(audit.node(0)), Totals(100000, 111000));
    }
}

TEST_F(Deletion, OnlyTheOutermostCommandsNameEndsTheBracket)
{
    const OpenAudit audit = smallAudit();
    ITarnJobProjectService& unit = audit.unit(kUnit);
    const VelaTable items = tableOf(unit, ptnFBFXBQItem);
    EXPECT_FALSE(unit.getDeleteCacheModel());

    unit.setBeforeExecute("Outer");
    // The item is cached by hand and then once more by deleteRecords, yet it is counted once. The
    // inner command ends without a restore, because the outer one is still open.
    unit.cacheDeletedRecord(items.findByID(1));
    unit.deleteRecords(ptnFBFXBQItem, {1});
    EXPECT_EQ(items.recordCount(), 2);
    EXPECT_EQ(cachedRows(unit), 2) << "the item once, and its audit row";
    EXPECT_EQ(totalsOf(audit.node(kUnit)).first, 111000) << "not yet";

    // Names are compared without regard to case, and beginning the same command again does not
    // nest: a single end closes the bracket and brings the item back.
    unit.setBeforeExecute("OUTER");
    unit.setAfterExecute("OUTER");
    EXPECT_TRUE(unit.isNotInCommand());
    EXPECT_EQ(items.recordCount(), 3);

    unit.setBeforeExecute("Outer");
    items.findByID(3).Delete();
    // Switching the bracket off ends the open command without a restore, so item 3 is gone for
    // good. Item 2, deleted afterwards, is not restored either.
    unit.setNeedBeforeAndAfterExec(false);
    EXPECT_TRUE(unit.isNotInCommand());
    unit.deleteRecords(ptnFBFXBQItem, {2});
    EXPECT_EQ(rowsOf(items, {pfnCode}), QStringList{"A"});
}

TEST_F(Deletion, ADeletionThatIsRolledBackIsNotRestoredBesideItsRows)
{
    const OpenAudit audit = smallAudit();
    ITarnJobProjectService& unit = audit.unit(kUnit);
    const QStringList submitted = submittedSideOf(unit.getProjModel());
    {
        // The scope ends without commit, which rolls the deletion back. The inner braces make that
        // happen before the checks; a restore on top of it would leave the item twice.
        const QuillCommandScope abandoned(&unit, "Delete");
        tableOf(unit, ptnFBFXBQItem).findByID(2).Delete();
    }
    EXPECT_TRUE(unit.isNotInCommand());
    EXPECT_EQ(submittedSideOf(unit.getProjModel()), submitted);
    EXPECT_EQ(totalsOf(unit.getProjModel()), Totals(111000, 111000));
}

TEST_F(Deletion, AMaterialDetailWhoseIDWasTakenGetsANewOneAndKeepsWhatThePluginAsksFor)
{
    region.state.keepsPreDeleted = true;
    const OpenAudit audit = smallAudit();
    ITarnJobProjectService& unit = audit.unit(kUnit);
    const VelaTable details = tableOf(unit, ptnFBFXLMMDetail);
    const VelaTable auditRows = auditingTable(unit.getProjModel(), ptnFBFXLMMDetail);
    const auto auditedOf = [&](int id) {
        QStringList values;
        for (const VelaRecord& row : auditRows.findAll(pfnLMMDetailID, id))
            values << row.asString(pfnQuantity);
        return values;
    };
    const int auditedBefore = auditRows.recordCount();
    const QStringList auditedOfDetail2 = auditedOf(2);
    ASSERT_EQ(auditedOfDetail2, QStringList{"4"});

    QuillCommandScope command(&unit, "Convert");
    details.findByID(2).setAsBoolean(pfnIsPreDeleted, true);
    details.findByID(2).Delete();
    // The new row takes ID 2 before the command ends, so the deleted detail cannot return under
    // its old number. It gets one above 4 and keeps the 2 as its submitted ID.
    addRow(details, {{"LMMDetailID", 2}, {"NormItemID", 1}, {"ResID", 3}});
    // Read before the commit, while ID 2 belongs to the new row alone. Afterwards this list must
    // be unchanged, and the audit row with quantity 4 must be found under the restored detail's
    // new ID.
    const QStringList auditedOfNewRow = auditedOf(2);
    command.commit();

    const VelaRecord restored = details.record(1);
    EXPECT_GT(restored.id(), 4);
    EXPECT_EQ(restored.asInteger(pfn_SS_LMMDetailID), 2);
    EXPECT_TRUE(restored.asBoolean(pfnIsPreDeleted));

    // The audit row follows the row it was made for, not the one that took its old ID.
    EXPECT_EQ(auditedOf(restored.id()), auditedOfDetail2);
    EXPECT_EQ(auditedOf(2), auditedOfNewRow);
    EXPECT_EQ(auditRows.recordCount(), auditedBefore + auditedOfNewRow.count());
}

} // namespace
