/*
 * Replaces bill items, norms and measure items in open audits and checks both sides of the result.
 * A replaced row is not removed: it stays as audited out with its submitted amount, and a copy of
 * the source follows it on the approved side. The tests therefore compare rows by position, the
 * totals of the unit's node, and the submitted side, which is captured before the first edit and
 * must come out the same.
 */
#include "ServiceFixture.h"
#include "TarnJSServiceFacade.h"

namespace {

class BatchReplace : public ServiceFixture
{
protected:
    IQuillBatchReplaceService& service() { return *job->getJobServiceContainer()->getBatchReplaceService(); }
    VelaTable table(const QString& name) { return tableOf(unit, name); }
    // Found by ID, since a replacement inserts rows and moves the positions of those after it.
    VelaRecord item(int id) { return table(ptnFBFXBQItem).findByID(id); }
    VelaRecord norm(int id) { return table(ptnFBFXNormItem).findByID(id); }

    // One line per resource detail of a norm, as code|quantity|remark. The code is that of the
    // resource the detail points to, so a detail that has lost its resource starts with an empty
    // part.
    static QStringList detailsOf(const VelaRecord& norm)
    {
        QStringList lines;
        for (const VelaRecord& detail : norm.database().findTable(ptnFBFXLMMDetail).findAll(pfnNormItemID, norm.id())) {
            lines << detail.masterRecord(pfnResID).asString(pfnCode) + '|' + detail.asString(pfnQuantity) + '|' +
                         detail.asString(pfnAuditingDeltaRemark);
        }
        return lines;
    }

    // Declared first because the members below are initialised from it. Totals are in hundredths,
    // approved before submitted: the second unit's 50 appears as 5000.
    OpenAudit audit = auditOf(projectOf({smallUnit(), oneItemUnit(50)}));
    IQuillJobService* job = audit.job(kUnit);
    ITarnJobProjectService& unit = audit.unit(kUnit);
    const QStringList submitted = submittedSideOf(unit.getProjModel());
};

TEST_F(BatchReplace, ABillItemIsAuditedOutAndACopyTakesItsPlaceQuantityAndRemark)
{
    unit.deleteRecords(ptnFBFXNormItem, {2});
    unit.deleteRecords(ptnFBFXLMMDetail, {2});
    item(1).setAsString(pfnAuditingDeltaRemark, "做法不符");

    // Only the first target counts. The second is the source itself, the third repeats the first,
    // and the last is a norm, which cannot take the place of a bill item.
    EXPECT_EQ(service().replaceBQItems(item(2), {{job, item(1)}, {job, item(2)}, {job, item(1)}, {job, norm(1)}}), 1);

    // The copy keeps the source's rate and takes the target's quantity: B has 100 for 4, so 10
    // gives 250. The remark moves to the copy, and the audited-out row is marked instead.
    EXPECT_EQ(rowsOf(table(ptnFBFXBQItem),
                     {"Code", "BQItemTitleID", "Quantity", "Amount", "_SS_Amount", "AuditingDeltaRemark"}),
              (QStringList{"A|1|||10|[减项]", "B|1|10|250||做法不符", "B|2|4|100|100|", "C|3|2|1000|1000|"}));
    EXPECT_TRUE(item(1).asBoolean(pfnIsRealDel));
    const VelaRecordList norms = table(ptnFBFXNormItem).findAll(pfnBQItemID, table(ptnFBFXBQItem).record(1).id());
    ASSERT_EQ(norms.count(), 1) << "audited-out rows do not travel";
    EXPECT_EQ(norms[0].asFloat(pfnAmount), 200);
    EXPECT_EQ(detailsOf(norms[0]), QStringList{"R1|5|"});
    EXPECT_EQ(submittedSideOf(unit.getProjModel()), submitted);
    // Approved 250 + 100 + 1000 = 1350, submitted 10 + 100 + 1000 = 1110.
    EXPECT_EQ(totalsOf(audit.node(kUnit)), Totals(135000, 111000));
}

TEST_F(BatchReplace, AnItemTakesItsResourcesIntoAnotherUnitThroughThePlugin)
{
    struct Renaming : ITarnReplaceBQItemPlugin
    {
        void execute(VelaModel model, bool&) override
        {
            // Row 0 of the model handed to the plugin is the item on its way. The new name arrives
            // in the other unit, while the source, checked at the end, is still called C.
            businessTable(model, ptnFBFXBQItem).record(0).setAsString(pfnCode, "Z");
        }
    } plugin;
    dynamic_cast<ITarnYSBatchReplaceService&>(service()).setReplaceBQItemPlugin(&plugin);
    ITarnJobProjectService& other = audit.unit(3);

    ASSERT_EQ(service().replaceBQItems(item(3), {{audit.job(3), tableOf(other, ptnFBFXBQItem).record(0)}}), 1);

    EXPECT_EQ(tableOf(other, ptnFBFXBQItem).record(1).asString(pfnCode), "Z");
    // The resources come along with no submitted counterpart, since they are new to this unit's
    // approved side.
    EXPECT_EQ(rowsOf(tableOf(other, ptnResource), {pfnCode, pfn_SS_ResID}).filter("R"), (QStringList{"R1|", "R3|"}));
    EXPECT_EQ(totalsOf(audit.node(3)).second, 5000);
    // The unit had one item, now audited out, so the copy alone makes up its approved total.
    EXPECT_EQ(totalsOf(audit.node(3)).first, totalsOf(tableOf(other, ptnFBFXBQItem).record(1)).first);
    EXPECT_EQ(item(3).asString(pfnCode), "C");
}

TEST_F(BatchReplace, ANormsRemarksFollowItAndItsResources)
{
    const VelaTable details = table(ptnFBFXLMMDetail);
    norm(1).setAsString(pfnAuditingDeltaRemark, "套错定额");
    details.findByID(1).setAsString(pfnAuditingDeltaRemark, "人工偏高");
    details.findByID(4).setAsString(pfnAuditingDeltaRemark, "别处的说明");
    const int placeholder = -1;

    // One replacement again: the repeated norm, the source itself, a bill item and an empty record
    // are passed over.
    EXPECT_EQ(service().replaceNormItems(norm(3),
                                         {{job, norm(1)}, {job, norm(1)}, {job, norm(3)}, {job, item(1)}, {job, {}}}),
              1);

    // N3 has 1000 for 2, so the quantity 4 taken from N1 gives 2000.
    EXPECT_EQ(rowsOf(table(ptnFBFXNormItem), {"Code", "BQItemID", "Quantity", "Amount", "AuditingDeltaRemark"}),
              (QStringList{"N1|2|||[减项]", "N3|2|4|2000|套错定额", "N2|2|4|20|", "N3|3|2|1000|"}));
    // A detail's remark goes to the copy's detail of the same resource, here R1. R3 gets none, and
    // the remark on detail 4 turns up in neither list.
    EXPECT_EQ(detailsOf(table(ptnFBFXNormItem).record(1)), (QStringList{"R1|12|人工偏高", "R3|2|"}));
    EXPECT_EQ(detailsOf(norm(1)), (QStringList{"||人工偏高[减项]", "||[减项]"}));
    EXPECT_EQ(submittedSideOf(unit.getProjModel()), submitted);
    // The service also notes the pair for reuse, so that N1 leads to the norm that replaced it.
    EXPECT_EQ(job->getJobServiceContainer()->getReuseClipboadrService()->getClipboard()->findReused("N1"), norm(3));

    const VelaRecord hollow = addRow(details, {{"NormItemID", 3}, {"ResID", placeholder}});
    EXPECT_EQ(service().replaceNormItems(norm(3), {{job, norm(2)}}), 1);
    EXPECT_TRUE(hollow.isDeleted());
    // Counted by ResID, because the added record itself no longer stands after the replacement.
    EXPECT_EQ(details.findAll(pfnResID, placeholder).count(), 2);
}

TEST_F(BatchReplace, NoKindOfItemLosesItsSubmittedSideInAComparedBudgetOrASettlement)
{
    QJsonObject tables = smallUnit()["BusinessDB"].toObject();
    tables["CSXMMeasureItem"] = json(R"({"rows": [
        {"MeasureItemID": 1, "Description": "脚手架", "EstiStyle": 2, "Quantity": 1, "Rate": 7, "Amount": 7},
        {"MeasureItemID": 3, "Description": "模板", "EstiStyle": 2, "Quantity": 2, "Rate": 9, "Amount": 18}]})")
        ["rows"];
    const QJsonObject project = projectOf({QJsonObject{{"BusinessDB", tables}}});
    TarnJSServiceFacade settlements(&context, &plugins);
    // An audit merged from two equal files and a settlement read from one; both must follow the
    // same rules and reach the same totals.
    const OpenAudit compared(facade, {plain(project), plain(project)});
    const OpenAudit settlement(settlements, packed(project, "plain.jorv6", QuillModule::Settlement));

    for (const OpenAudit* edited : {&compared, &settlement}) {
        IQuillJobService* target = edited->job(kUnit);
        const VelaModel model = edited->unit(kUnit).getProjModel();
        const QStringList before = submittedSideOf(model);
        IQuillBatchReplaceService& replacer = *target->getJobServiceContainer()->getBatchReplaceService();
        // The order matters for the rows found by ID: the norm goes first, while the bill item it
        // belongs to is still untouched.
        for (const QString& name : {ptnFBFXNormItem, ptnFBFXBQItem, ptnCSXMMeasureItem}) {
            const VelaTable rows = businessTable(model, name);
            const QList<QuillReplaceTarget> targets{{target, rows.findByID(1)}};
            EXPECT_EQ(name == ptnFBFXNormItem ? replacer.replaceNormItems(rows.findByID(3), targets)
                                              : replacer.replaceBQItems(rows.findByID(3), targets),
                      1);
            EXPECT_TRUE(rows.findByID(1).asBoolean(pfnIsRealDel)) << name.toStdString();
        }
        EXPECT_EQ(submittedSideOf(model), before);
        // Approved: item 1 at C's rate, 500 for 10, is 5000; items 2 and 3 keep 100 and 1000;
        // measure item 1 becomes 9 beside 18, together 6127. Submitted: 1110 + 7 + 18 = 1135.
        EXPECT_EQ(totalsOf(edited->node(kUnit)), Totals(612700, 113500));
    }
}

TEST_F(BatchReplace, AFailedReplacementChangesNothingAndLeavesNoCommandOpen)
{
    struct Refusing : VelaAfterDeleteRecordImpl
    {
        // Throws once a norm has been deleted, so each replacement fails midway and has work to
        // take back.
        void afterDeleteRecord(VelaRecord&) override { throw QuillException("refused"); }
    } refusing;
    const auto events = table(ptnFBFXNormItem).schema().afterDeleteEventList();
    events.attach(&refusing);
    EXPECT_EQ(failureOf([&] { service().replaceBQItems(item(3), {{job, item(2)}}); }), "refused");
    EXPECT_TRUE(unit.isNotInCommand());
    EXPECT_EQ(failureOf([&] { service().replaceNormItems(norm(3), {{job, norm(1)}}); }), "refused");
    EXPECT_TRUE(unit.isNotInCommand());
    EXPECT_EQ(unit.getJobServiceMode(), QuillJobServiceMode::Normal);
    // Detached while the local object still exists, and before the delete below, which has to
    // succeed.
    events.detach(&refusing);

    // Still the four details of the start, so no copied ones were left behind.
    EXPECT_EQ(table(ptnFBFXLMMDetail).recordCount(), 4);
    // The unit must remain usable after the failures: without item 1 the approved total is 1110 -
    // 10 = 1100.
    unit.deleteRecords(ptnFBFXBQItem, {1});
    EXPECT_EQ(submittedSideOf(unit.getProjModel()), submitted);
    EXPECT_EQ(totalsOf(audit.node(kUnit)), Totals(110000, 111000));
}

} // namespace
