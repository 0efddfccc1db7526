/*
 * Exercises the bid and job services from outside: command brackets, edits that outlive a closed
 * unit, the current node, the cost preview, shared resources and reports. Most tests open a small
 * audit through the fixture's facade, change rows or options, and compare the totals or table rows
 * that result. Plugins and regions are put in the list before the audit is opened, so that its
 * services pick them up. Expected numbers follow from the fixture's unit of 1110, sometimes beside
 * a second unit of 890.
 */
#include "QuillIniCfgFile.h"
#include "ServiceFixture.h"
#include "TarnYSBidPreviewService.h"
#include "TarnYSBidResourceService.h"
#include "TestBasis.h"
#include "TestHostParts.h"

namespace {

struct PreviewPlugin : IQuillBidProjectServicePlugin
{
    using State = QString;
    // Null until TestRegion's Loaded constructor points it at the region's state.
    State* state = nullptr;

    // Reads the path at each call, so a new template takes effect at the next preview load without
    // reopening the audit.
    QString getPreviewTemplate(NodeType) override { return *state; }
};

class Services : public ServiceFixture
{
protected:
    static IQuillBidServiceContioner& containerOf(const OpenAudit& audit)
    {
        return *dynamic_cast<ITarnYSBidService&>(audit.service()).getYSBidServiceContainer();
    }

    static QStringList linesOf(const QuillPreviewGrid& grid)
    {
        QStringList lines{grid.captions.join('|')};
        for (const QVariantList& row : grid.rows)
            lines << QVariant(row).toStringList().join('|');
        return lines;
    }
};

TEST_F(Services, AServiceWithoutAProjectStillBracketsItsCommands)
{
    const std::unique_ptr<IQuillBidService> bid(facade.createBidService());
    // Created from the bid service and declared after it, so it is destroyed first.
    const std::unique_ptr<IQuillJobService> job(facade.createJobService({}, bid.get()));
    EXPECT_EQ(job->getProjectService()->getOwner(), bid->getProjectService());
    // Both pointers are cast to the common base because a braced list needs one element type.
    for (IQuillService* service : {static_cast<IQuillService*>(bid.get()), static_cast<IQuillService*>(job.get())}) {
        ITarnProjectService& project = *dynamic_cast<ITarnService&>(*service).getTarnProjectService();
        EXPECT_EQ(project.getProjectType(), c_nTarnYSProjType);
        // A command counts as running from this call until setAfterExecute, even with no project
        // loaded.
        project.setBeforeExecute("A");
        EXPECT_FALSE(project.isNotInCommand());
        project.setAfterExecute("a");
        EXPECT_TRUE(project.isNotInCommand());
        // Without a project the models are null, whereas an edit fails with a message instead of
        // being ignored.
        EXPECT_FALSE(project.getDeleteCacheModel());
        EXPECT_FALSE(project.getSSEditModel());
        EXPECT_EQ(failureOf([&] { project.deleteRecords(ptnSummary, {1}); }), "工程没有打开");
    }
}

TEST_F(Services, OutsidePluginsHearOfOutermostCommandsOnly)
{
    struct Listener : IQuillCommandPlugin
    {
        // The mark stands in front for the start of a command and behind for its end, so the list
        // shows order and nesting.
        void onBeforeExecute(const QString& command) override { heard << '<' + command; }
        void onAfterExecute(const QString& command) override { heard << command + '>'; }
        QStringList heard;
    } listener;
    // Called with the services as they are created; the listener joins those that accept command
    // plugins.
    TestPluginFacade library([&](INimbService* service) {
        if (auto* function = dynamic_cast<IQuillServicePluginFunction*>(service))
            function->getCommandPlugins()->append(&listener);
    });
    plugins << &library;
    const OpenAudit audit = smallAudit();

    QuillCommandScope outer(&audit.unit(kUnit), "Outer");
    // Runs while the outer scope is open, so the deletion's own bracket must not reach the
    // listener.
    audit.unit(kUnit).deleteRecords(ptnFBFXBQItem, {1});
    outer.commit();
    EXPECT_EQ(listener.heard, (QStringList{"<Outer", "Outer>"}));
}

TEST_F(Services, AUnitsEditsOutliveItsServiceAndItsLogStaysOutOfTheFile)
{
    const OpenAudit audit = smallAudit();
    const QString folder = audit.bid().getBidDataProvider()->getWorkPath();
    // Taken before the first edit, which adds one more file to the work folder; the saved package
    // must match this list again.
    const QStringList files = filesBelow(folder);
    audit.unit(kUnit).deleteRecords(ptnFBFXBQItem, {1});
    EXPECT_EQ(filesBelow(folder).size(), files.size() + 1);
    // The preview file is already up to date after the command: 1110 - 10 = 1100.
    EXPECT_EQ(QuillIniFile(folder + c_sPreviewFileName).readString("0", pfnAmount), "1100");
    // Changes the row directly, without a command: 1000 becomes 900 and the unit comes to 1000.
    tableOf(audit.unit(kUnit), ptnFBFXBQItem).findByID(3).setAsFloat(pfnAmount, 900);

    audit.bid().closeJob(kUnit);
    EXPECT_EQ(totalsOf(audit.node(0)), Totals(100000, 111000));
    // Reopens the unit with its edits intact; deleting item 2, worth 100, leaves 900.
    audit.unit(kUnit).deleteRecords(ptnFBFXBQItem, {2});

    const QString saved = unpacked(audit.saved());
    EXPECT_EQ(filesBelow(saved), files);
    // Counting the whole section as text also checks the order of its keys, and that it occurs
    // once.
    EXPECT_EQ(readFile(saved + c_sPreviewFileName).count("[0]\nPID=\nNodeType=0\nAmount=900\n_SS_Amount=1110\n"), 1);
}

TEST_F(Services, AUnitOffersItsAuxiliaryModelsAndForgetsReferencesToAMissingBasis)
{
    // The units become nodes 2 and 3; their EstiType of 1 or 2 decides which database name they
    // report.
    const OpenAudit audit = auditOf(projectOf({smallUnit(), json(R"({"BusinessDB": {"Option": [{"EstiType": 2}]}})")}));
    auto& bill = dynamic_cast<ITarnYSJobProjectService&>(audit.unit(kUnit));
    EXPECT_EQ(bill.getTransSSSDDatabase().name(), pdnBQEstiDB);
    EXPECT_EQ(dynamic_cast<ITarnTransSSSDOperator&>(audit.unit(3)).getTransSSSDDatabase().name(), pdnNormEstiDB);
    EXPECT_TRUE(businessTable(bill.getLMMDetailTmpModel(), ptnFBFXLMMDetail).hasField(pfn_SS_Quantity));

    const VelaRecord item = tableOf(bill, ptnFBFXBQItem).record(0);
    item.setAsString(pfnAuditingBasis, "a.pdf");
    // Asking for the job clears a reference when the folder has no basis. The record taken earlier
    // sees the change, so the model is still the same one.
    audit.job(kUnit);
    EXPECT_TRUE(item.isNull(pfnAuditingBasis));

    // With a basis in place the same reference survives the same call, so its absence was the
    // cause above.
    addBasis(audit.bid().getBidDataProvider()->getVelaFilesPath(), {{"a.pdf", "a", kUnit}});
    item.setAsString(pfnAuditingBasis, "a.pdf");
    audit.job(kUnit);
    EXPECT_FALSE(item.isNull(pfnAuditingBasis));
}

TEST_F(Services, TheEditorCopysClassificationIsLookedUpUntilItIsFound)
{
    const OpenAudit audit = smallAudit();
    // This null must not be remembered, or the lookup after the file is edited would still find
    // nothing.
    EXPECT_EQ(audit.bid().getSSEditBidInfo(), nullptr);

    IQuillClassificationConfig* budget = audit.bid().getConfigInfo();
    editModelFile(audit.bid().getBidDataProvider()->getVelaFilesPath() + "EditorSHFile/VelaFiles/Bid.VELA",
                  [&](const VelaModel& bid) {
                      // Stores the ID of the audit's own classification, so the lookup has to
                      // return that very object.
                      optionsOf(bid, ptnBidOption).setAsString(pfnBidClassificationID, budget->getID());
                  });
    EXPECT_EQ(audit.bid().getSSEditBidInfo(), budget);
}

TEST_F(Services, ANewComparedAuditOpensAtItsFirstUnitAndLaterWhereTheUserLeftIt)
{
    EXPECT_FALSE(smallAudit().bid().getCurrentJobNode());
    const OpenAudit audit = samplePair();
    EXPECT_EQ(audit.bid().getCurrentJobNode(), audit.node(kUnit));
    // Being offered a first unit does not count as a visit, so the saved audit reopens with no
    // current node.
    EXPECT_FALSE(OpenAudit(facade, audit.saved()).bid().getCurrentJobNode());

    const QString options = makeWorkingFolder() + "options.ini";
    writeFile(options, "[PopupMatchSSItem]\nIsPopupMatchSSItem=false\n");
    // The configuration is one instance for the whole process, so the empty load below has to
    // restore it for later tests. EXPECT does not end the test, so that line is reached even when
    // the check fails.
    QuillIniCfgFile::instance()->load(options);
    EXPECT_FALSE(audit.bid().getCurrentJobNode());
    QuillIniCfgFile::instance()->load({});

    // Opening a job is what records the node to return to.
    audit.job(4);
    EXPECT_EQ(OpenAudit(facade, audit.saved()).bid().getCurrentJobNode().id(), 4);
}

TEST_F(Services, ThePreviewShowsBothSidesUnderTheRegionsTemplateWhenThereIsOne)
{
    TestRegion<PreviewPlugin> region;
    plugins << &region;
    // The audit starts at 1110 + 890 = 2000. Deleting item 3 takes 1000 off the first unit,
    // leaving 110 there and 1000 in all.
    const OpenAudit audit = auditOf(projectOf({smallUnit(), oneItemUnit(890)}));
    audit.unit(kUnit).deleteRecords(ptnFBFXBQItem, {3});
    audit.node(kUnit).setAsString(pfnNodeName, "土建");
    auto& preview = dynamic_cast<TarnYSBidPreviewService&>(*containerOf(audit).getBidPreviewService());

    preview.LoadBidPreviewData();
    const QStringList lines = linesOf(preview.getCostGrid());
    // ASSERT stops here on a short list, which keeps the indexes below in range.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "名称|送审金额|审定金额|增减金额|增减比例(%)|占造价比例(%)");
    // The change is 110 - 1110 = -1000, the ratio -1000 / 1110 = -90.09 %, and the share 110 /
    // 1000 = 11 %.
    EXPECT_EQ(lines[3], "土建|1110|110|-1000|-90.09|11");
    EXPECT_FALSE(preview.getProjectInfo().isEmpty());
    EXPECT_EQ(businessTable(containerOf(audit).getBidCostService()->getBidCostModel(), ptnBidCost)
                  .findByID(0)
                  .value(pfnDeltaAmount),
              -1000.0);

    // Set after the plugins were loaded; they read it through their pointer at the next load.
    region.state = makeWorkingFolder() + "own.FOLA";
    writeFile(region.state, "[Columns]\nSDAmount=审定\n");
    preview.LoadBidPreviewData();
    EXPECT_EQ(linesOf(preview.getCostGrid()), (QStringList{"审定", "1000", "1000", "110", "890"}));

    writeFile(region.state, "no columns");
    EXPECT_THROW(preview.LoadBidPreviewData(), QuillException);
    // A load that fails must leave no cell assignments from an earlier template.
    EXPECT_TRUE(preview.getPreviewFile()->getDataSourcassignValueToCellContianer()->isEmpty());
}

TEST_F(Services, ARegionWithoutAFolderOfItsOwnShowsBothSidesOfTheCosts)
{
    // Needs a facade of its own because the region comes from the context, which the fixture's
    // facade already has.
    TestContext regional("ShangHai");
    TarnYSServiceFacade module{&regional, &plugins};
    const OpenAudit audit(module, plain(projectOf({smallUnit(), oneItemUnit(890)})));
    containerOf(audit).getBidPreviewService()->LoadBidPreviewData();
    const VelaRecord total =
        businessTable(containerOf(audit).getBidCostService()->getBidCostModel(), ptnBidCost).findByID(0);
    EXPECT_EQ(totalsOf(total), totalsOf(audit.node(0)));
    // Nothing was edited, so both sides are 2000 and the difference is zero.
    EXPECT_EQ(total.value(pfnDeltaAmount), 0.0);
}

TEST_F(Services, ARemarkOrRateOnTheBidsResourceReachesEveryUnitThatUsesIt)
{
    const OpenAudit audit = auditOf(projectOf({smallUnit(), smallUnit()}));
    // The bid's table merges the resources of the units synchronised to it: R1 is used 8 times in
    // each, hence 16.
    for (const int node : {kUnit, 3})
        audit.bid().syncJobToBid(&audit.unit(node), audit.node(node));
    IQuillBidResourceService* resources = audit.bid().getBidResourceService();
    const VelaRecord labour = businessTable(resources->getTempModel(), ptnResource).locate(pfnCode, "R1");
    EXPECT_EQ(labour.asFloat(pfnQuantity), 16);

    // Writing to the bid's row is enough to reach the units; the spaces around the remark are
    // trimmed on the way.
    labour.setAsString(pfnAuditingDeltaRemark, " 按信息价 ");
    labour.setAsFloat(pfnMarketRate, 90);

    const QStringList fields = {pfnMarketRate, pfnAuditingDeltaRemark};
    EXPECT_EQ(rowsOf(labour.asTable(pfnResourceDetail), fields), (QStringList{"90|按信息价", "90|按信息价"}));
    // Row 0 is R1. Its submitted rate stays at 100 while the audited one becomes 90.
    for (const int node : {kUnit, 3})
        EXPECT_EQ(rowsOf(tableOf(audit.unit(node), ptnResource), fields + QStringList{pfn_SS_MarketRate})[0],
                  "90|按信息价|100");

    // Changes the rate in one unit alone, so the resource now shows as two rows, 90 and 80, with
    // the remark kept on both.
    resources->getMarketPriceService()->setResourceValue(3, 1, pfnMarketRate, 80);
    EXPECT_EQ(rowsOf(businessTable(resources->getTempModel(), ptnResCompare), fields),
              (QStringList{"90|按信息价", "80|按信息价"}));
}

TEST_F(Services, AModelWithoutResourcesIsRefusedAndKeepsItsMode)
{
    const VelaModel model = VelaModel::create();
    EXPECT_THROW(TarnYSBidResourceService(nullptr).addAuditFieldsToTempModel(model), VelaException);
    // The refusal comes as an exception, which must not leave the model in another mode.
    EXPECT_EQ(model.mode(), VelaMode::Normal);
}

TEST_F(Services, EveryNodeGetsItsReportsWithProgress)
{
    struct Form : TestProgressForm
    {
        void updateProgress(const QString&, int percentage) override { percentages << percentage; }
        QList<int> percentages;
    } form;
    const OpenAudit audit = auditOf(projectOf({smallUnit(), oneItemUnit(1)}));
    IQuillFuncDataService* funcData = audit.project().getFuncDataService();
    const VelaTable nodes = businessTable(funcData->getFuncDataModel(), ptnBidNode);
    // Emptied first, so every row checked below was written by the fill.
    nodes.clear();

    funcData->getFuncReportService()->fillAllBidNodeReports(audit.node(0), &form);

    // Four nodes, 0 to 3, each reported before its work starts: 0/4, 1/4, 2/4 and 3/4, so 100 does
    // not appear.
    EXPECT_EQ(form.percentages, (QList<int>{0, 25, 50, 75}));
    const QString unitReports = nodes.findByID(kUnit).asString(pfnReportIDs);
    EXPECT_NE(unitReports, nodes.findByID(0).asString(pfnReportIDs));
    // MatchesRegex has to match the whole string, so NodeType=2 must stand at its end.
    EXPECT_THAT(nodes.findByID(kUnit).asString(pfnReportAttributes).toStdString(),
                testing::MatchesRegex("Product=0;.*NodeType=2"));

    // Clearing the field proves that the import for a single node sets it again, to the same value
    // as the full run.
    nodes.findByID(kUnit).setIsNull(pfnReportIDs);
    funcData->getFuncReportService()->importJobReportOfNode(audit.job(kUnit), audit.node(kUnit));
    EXPECT_EQ(nodes.findByID(kUnit).asString(pfnReportIDs), unitReports);
}

} // namespace
