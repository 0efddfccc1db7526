/*
 * Runs settlement audits from packed samples through reading, pairing, editing, saving and
 * reopening. Units within the contract and units outside it get different services, and many tests
 * loop over one of each to show where they agree or differ. A bid also carries an editor copy of
 * the submitted side, which is upgraded, saved and reset along with it. Failure tests inject
 * plug-ins that throw, then check what is left behind. Totals are pairs of approved and submitted
 * money in hundredths, while record fields hold plain amounts.
 */
#include "ITarnProjectReader.h"
#include "QuillBuilderPreviewFile.h"
#include "QuillDescription.h"
#include "QuillPreviewService.h"
#include "QuillVelaUtils.h"
#include "SettlementFixture.h"
#include "TarnBasisfileUtils.h"
#include "TestHostParts.h"
#include "TestPairs.h"

#include <QDir>

using testing::HasSubstr;
using testing::IsEmpty;

namespace {

class Settlement : public SettlementFixture
{
protected:
    /// One building with one unit, both within the contract (0) or outside it (1).
    static QJsonObject oneUnitProject(int contractType, double amount, double contractAmount)
    {
        // The contract type fills both %1 marks, so building and unit agree while the root stays
        // 0. For (1, 90, 70) the building and the unit get type 1, the item's amount is 90, and
        // the summary takes its Amount by formula but its contract amount as the fixed 70.
        return json(QString(R"({
            "bid": {"BusinessDB": {"BidNode": [
              {"BidNodeID": 0, "NodeType": 0, "NodeName": "项目", "JS_HTType": 0},
              {"BidNodeID": 1, "PID": 0, "NodeType": 1, "NodeName": "楼", "JS_HTType": %1},
              {"BidNodeID": 2, "PID": 1, "NodeType": 2, "NodeName": "土建", "JS_HTType": %1}]}},
            "units": {"2": {"BusinessDB": {
              "FBFXBQItemTitle": [{"BQItemTitleID": 1}],
              "FBFXBQItem": [{"BQItemID": 1, "BQItemTitleID": 1, "Code": "A", "Quantity": 1, "Amount": %2}],
              "Summary": [{"SummaryID": 1, "GrossRateTypeID": 1, "BaseAmount": {"formula": "FBFXHJ"},
                           "Amount": {"formula": "BaseAmount"}, "JS_ContractAmount": %3}]}}}})")
                        .arg(contractType)
                        .arg(amount)
                        .arg(contractAmount)
                        .toUtf8());
    }

    // The error text and the upgraded flag are dropped, so callers judge a read by the provider,
    // the reader's bid model or an exception.
    void read(const QString& file, std::unique_ptr<IQuillBidDataProvider>& provider)
    {
        QString error;
        bool upgraded = false;
        reader->read(file, outPointer(provider), error, upgraded, {.upgrade = true, .showProgress = true});
    }

    // The module belongs to the base class, so it exists before this reader is made and outlives
    // it.
    const std::unique_ptr<IQuillBidProjectReader> reader{module.createBidProjectReader()};
};

TEST_F(Settlement, NodesOfOneNameWithinAndOutsideTheContractAreNeverPaired)
{
    const QString within = settlement(oneUnitProject(0, 100, 80));
    // The submitted file comes first, the approved one second. Amount is thus 90 against
    // _SS_Amount 100, and the contract amounts are 70 against 80. One row for each of the three
    // nodes shows that they were paired.
    const OpenAudit paired(module, {within, settlement(oneUnitProject(0, 90, 70))});
    EXPECT_EQ(rowsOf(paired.table(ptnBidNode), {"Amount", "_SS_Amount", "JS_ContractAmount", "_SS_JS_ContractAmount"}),
              (QStringList{"90|100|70|80", "90|100|70|80", "90|100|70|80"}));

    // Only the contract type differs now, and the unit splits in two: type 0 holds just the
    // submitted 100 ("0: 0 10000"), type 1 just the approved 90 ("1: 9000 0"). The root still adds
    // up both.
    const OpenAudit apart(module, {within, settlement(oneUnitProject(1, 90, 70))});
    QStringList units;
    for (const VelaRecord& node : apart.table(ptnBidNode).findAll(pfnNodeType, int(NodeType::Unit))) {
        const auto [approved, submitted] = totalsOf(node);
        units << QString("%1: %2 %3").arg(node.asInteger(pfnJS_HTType)).arg(approved).arg(submitted);
        EXPECT_EQ(dynamic_cast<ITarnJSHTNJobService*>(apart.job(node.id())) != nullptr,
                  node.asInteger(pfnJS_HTType) == 0);
    }
    // Sorting makes the comparison independent of the order of the nodes in the table.
    units.sort();
    EXPECT_EQ(units, (QStringList{"0: 0 10000", "1: 9000 0"}));
    EXPECT_EQ(totalsOf(apart.node(0)), Totals(9000, 10000));
}

TEST_F(Settlement, GeneratedPairsOfBothPricingsKeepTheirMoney)
{
    // Loads a unit straight from the packed input, so the audit is measured against the files it
    // was made from and not against its own figures.
    const auto unitIn = [](const QString& file) {
        return QuillShareVelaUtils::loadVelaModel(unpacked(file) + "VelaFiles/" + CQuillFileName.arg(kUnit),
                                                  kLoadPlain);
    };
    for (const int estiType : {EstiType::Bill, EstiType::Norm}) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            // The trace names the pricing and the seed, which is enough to generate a failing pair
            // again.
            SCOPED_TRACE(testing::Message() << "pricing " << estiType << ", seed " << seed);
            const TestPair pair = randomUnitPair(seed, estiType);
            const QString submitted = settlement(projectOf({unitOf(pair.submitted)}));
            const QString approved = settlement(projectOf({unitOf(pair.approved)}));
            const OpenAudit audit(module, {submitted, approved});
            EXPECT_THAT(conservationFaults(audit.unit(kUnit).getProjModel(),
                                           {.approved = unitIn(approved), .submitted = unitIn(submitted)}),
                        IsEmpty());
        }
    }
}

TEST_F(Settlement, ANodeWithoutAContractTypeGetsTheBudgetsUnitService)
{
    const std::unique_ptr<IQuillJobService> job(module.createJobService(smallAudit().node(kUnit), nullptr));
    EXPECT_TRUE(dynamic_cast<ITarnYSJobService*>(job.get()));
}

TEST_F(Settlement, AnEditorUnitAddsNothingToTheContract)
{
    const OpenAudit audit = sampleAudit();
    const Totals before = totalsOf(audit.node(0));
    // Building 1 lies within the contract and building 4 outside it, and the added unit must open
    // in both. The totals are compared after saving and reopening, so they cover what was stored
    // as well as what was in memory.
    for (const int building : {1, 4})
        ASSERT_TRUE(audit.job(audit.bid().addBuildingEditor(audit.node(building), nullptr).id()));

    const OpenAudit reopened(module, audit.saved());
    EXPECT_EQ(totalsOf(reopened.node(0)), before);
    EXPECT_EQ(reopened.node(0).asFloat(pfnJS_ContractAmount), 1052688);
}

TEST_F(Settlement, GeneratingBringsAStaleContractAmountInStep)
{
    // The text lists the project, building and unit nodes, then the summary rows after the slash.
    // The check confirms that all are 80 before the unit's value is spoilt to 1; opening the file
    // as an audit must bring the 80 back.
    const QString stale = altered(settlement(oneUnitProject(0, 100, 80)), [](const QString& folder) {
        editModelFile(folder + "VelaFiles/Bid.VELA", [](const VelaModel& bid) {
            EXPECT_EQ(contractAmounts(bid), "80 80 80 / 80 80");
            businessTable(bid, ptnBidNode).findByID(2).setAsFloat(pfnJS_ContractAmount, 1);
        });
    });
    EXPECT_EQ(contractAmounts(OpenAudit(module, stale).bid().getProjModel()), "80 80 80 / 80 80");
}

TEST_F(Settlement, TheReaderAuditsSettlementsOnlyAndFailsOnAFileWithoutABid)
{
    TestProgressForm form;
    // The form has to be in the context before the first read, because its recorded calls are the
    // evidence: the budget must cause none.
    context.progressForm = &form;
    std::unique_ptr<IQuillBidDataProvider> provider;
    read(packed(sample("submitted"), "budget.quill6"), provider);
    EXPECT_FALSE(reader->getBidModel().find(dbnAuditingDB));
    EXPECT_THAT(form.calls, IsEmpty());

    read(packed(sample("settlement-submitted"), "old.jorv5"), provider);
    EXPECT_TRUE(reader->getBidModel().find(dbnAuditingDB));
    EXPECT_EQ(form.calls.mid(0, 3), (QStringList{"restart", "0 开始生成审核", "50 升级完成，开始拷贝审定送审"}));

    // Clearing the calls ensures that the final "hide" comes from the failing read and not from
    // the successful one before it.
    form.calls.clear();
    EXPECT_EQ(failureOf([&] { read(settlement(standAlone(oneItemUnit(1))), provider); }), "读取文件失败!");
    EXPECT_EQ(form.calls.last(), "hide");
}

TEST_F(Settlement, AStaleEditorCopyIsUpgradedWithItsTotalsAndContractAmounts)
{
    const QString editorFolder = "VelaFiles/EditorSHFile/";
    const OpenAudit current = sampleAudit();
    std::unique_ptr<IQuillBidDataProvider> provider;
    // Only the editor copy inside the saved file is made stale. The check in the callback confirms
    // that the reader sees it as outdated, without which the later checks would prove nothing.
    read(altered(current.saved(),
                 [&](const QString& folder) {
                     makeStale(folder + editorFolder);
                     EXPECT_TRUE(reader->checkProjectNeedUpdate(folder + editorFolder));
                 }),
         provider);

    const QString upgraded = provider->getWorkPath() + editorFolder;
    const auto load = [&](const QString& name) {
        return QuillShareVelaUtils::loadVelaModel(upgraded + "VelaFiles/" + name, kLoadPlain);
    };
    EXPECT_FALSE(reader->checkProjectNeedUpdate(upgraded));
    // The upgraded files are compared with the editor model of the untouched audit, so an upgrade
    // that restored the fields but lost contract amounts or totals would fail.
    EXPECT_EQ(contractAmounts(load(CBidFile)), contractAmounts(current.bid().getSSEditModel()));
    for (const int id : {kWithin, kOutside}) {
        const VelaModel unit = load(CQuillFileName.arg(id));
        EXPECT_TRUE(businessTable(unit, ptnFBFXBQItem).hasField(pfnRemark));
        EXPECT_EQ(QuillShareJobInfoUtils::getTotal(unit), current.node(id).asFloat(pfn_SS_Amount));
    }
}

TEST_F(Settlement, ItsProviderPacksTheAuditBasisWhateverTheOptionSays)
{
    const QString file = sampleAudit().saved();
    std::unique_ptr<IQuillBidDataProvider> ofFile;
    read(file, ofFile);
    std::unique_ptr<IQuillBidDataProvider> ofFolder;
    QString error;
    reader->readFromPath(unpacked(file), outPointer(ofFolder), error);
    ASSERT_TRUE(ofFolder);
    const std::unique_ptr<IQuillBidDataProvider> ofFacade(module.createBidDataProvider());
    ASSERT_TRUE(ofFacade->loadFromFile(file));

    // A provider can come from a file, from an unpacked folder or from the facade, and all three
    // must behave alike. The option is set to leave the basis out, yet the attachment must still
    // be packed once.
    for (IQuillBidDataProvider* provider : {ofFile.get(), ofFolder.get(), ofFacade.get()}) {
        const QString basis = TarnBasisfileUtils::getBasisFilePath(provider->getVelaFilesPath());
        forceDirectories(basis);
        writeFile(basis + "签证.pdf", "signed");
        TarnBasisfileUtils::setOption(provider->getVelaFilesPath(), TarnBasisfileUtils::kWithoutBasis);
        const QString renamed = makeWorkingFolder() + "renamed.tarn6";
        provider->saveToFile(renamed, renamed, false);
        EXPECT_EQ(filesBelow(unpacked(renamed)).filter("签证").size(), 1);
        // Only an audit's provider tells the editor copy the new name.
        EXPECT_THAT(readFile(provider->getVelaFilesPath() + "EditorSHFile/Overview.ini").toStdString(),
                    HasSubstr("renamed.tarn6"));
    }
}

TEST_F(Settlement, ACompareKeepsTheSubmittedBasisAndHasPairRulesOfItsOwn)
{
    // The attachment is put into the submitted file only. After the compare it must lie in the
    // editor copy's own basis folder.
    const QString withBasis = altered(settlement(sample("settlement-submitted")), [](const QString& folder) {
        forceDirectories(folder + "BasisFile");
        writeFile(folder + "BasisFile/签证.txt", "signed");
    });
    const OpenAudit audit(module, {withBasis, settlement(sample("settlement-approved"))});
    EXPECT_EQ(readFile(unpacked(audit.saved()) + "VelaFiles/EditorSHFile/BasisFile/签证.txt"), "signed");
    EXPECT_EQ(audit.bid().getCurrentJobNode().id(), kWithin);

    // A budget would only ask; and it is the approved side's region that counts.
    TestMessageBox box(true);
    // The two sides differ in TaxMethod, 2 submitted against 1 approved, and only the approved
    // side names a region. The pair must be refused with one message that is not a question, so an
    // agreeable answer from the box cannot let it through.
    QJsonObject approved = projectOf({oneItemUnit(1)}, {{"TaxMethod", 1}});
    approved["region"] = "上海";
    EXPECT_THROW(OpenAudit(module, {settlement(projectOf({oneItemUnit(1)}, {{"TaxMethod", 2}})), settlement(approved)}),
                 QuillException);
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_FALSE(box.shown.first().endsWith('?'));
}

TEST_F(Settlement, ANewUnitOutsideTheContractOpensAndLeavesItsSourceAsItWas)
{
    const OpenAudit audit = sampleAudit();
    ITarnJobProjectService& source = audit.unit(kWithin);
    // Two rows with quantity 7 differ only in having a code, and item 1 is deleted so that the
    // source also holds a deleted row. All this comes before the snapshots, which must describe
    // the source exactly as it is handed over.
    const int blank = addRow(tableOf(source, ptnFBFXBQItem), {{"BQItemTitleID", 1}, {"Quantity", 7}}).id();
    const int coded =
        addRow(tableOf(source, ptnFBFXBQItem), {{"BQItemTitleID", 1}, {"Quantity", 7}, {"Code", "X"}}).id();
    source.deleteRecords(ptnFBFXBQItem, {1});
    const QJsonObject sourceBefore = QuillDescription::describeModel(source.getProjModel());
    const QJsonObject bidBefore = QuillDescription::describeModel(audit.bid().getProjModel());

    // The unit belongs to this job, so the job must stay alive as long as the reference below is
    // used.
    const std::unique_ptr<IQuillJobService> job(module.newHTWJobServiceFromJob(audit.job(kWithin)));
    ITarnJSHTWJobProjectService& unit = *dynamic_cast<ITarnJSHTWJobService&>(*job).getHTWJobProjectService();
    const VelaTable items = tableOf(unit, ptnFBFXBQItem);
    const qint64 approved = totalsOf(source.getProjModel()).first;
    // The source's approved total becomes both sides of the new unit, so it starts without a
    // difference. By row it depends on the code: the coded row carries its 7 over as submitted
    // quantity, the blank one starts at 0.
    EXPECT_EQ(totalsOf(unit.getProjModel()), Totals(approved, approved));
    EXPECT_NE(optionsOf(unit.getProjModel()).asInteger(pfnJS_HTType), kWithinContract);
    EXPECT_EQ(items.findByID(blank).value(pfn_SS_Quantity), 0.0);
    EXPECT_EQ(items.findByID(blank).asString(pfn_SS_QuantityExpr), "0");
    EXPECT_EQ(items.findByID(coded).value(pfn_SS_Quantity), 7.0);
    for (const QString& table : {ptnFBFXBQItem, ptnFBFXNormItem, ptnResource})
        EXPECT_EQ(auditingTable(unit.getProjModel(), table).recordCount(), tableOf(unit, table).recordCount());
    // The function data model is shared with the source, not copied, whereas the project model
    // must be separate, as the edits below show.
    EXPECT_EQ(unit.getFuncDataService()->getFuncDataModel(), source.getFuncDataService()->getFuncDataModel());
    EXPECT_FALSE(unit.getSSEditModel());

    // Both edits touch data that came from the source; a table still shared with it would change
    // the snapshots.
    unit.deleteRecords(ptnFBFXBQItem, {2});
    tableOf(unit, ptnResource).findByID(1).setAsFloat(pfnMarketRate, 1);
    EXPECT_EQ(QuillDescription::describeModel(source.getProjModel()), sourceBefore);
    EXPECT_EQ(QuillDescription::describeModel(audit.bid().getProjModel()), bidBefore);

    const QString file = makeWorkingFolder() + "new.tarn6";
    unit.saveToJob(file, false, {});
    EXPECT_FALSE(reader->checkProjectNeedUpdate(unpacked(file)));
    // Building 4 lies outside the contract, so the imported unit keeps both its totals and its
    // contract type there.
    const VelaRecord node = audit.bid().importJob(audit.node(4), file);
    EXPECT_EQ(totalsOf(node), totalsOf(unit.getProjModel()));
    EXPECT_NE(node.asInteger(pfnJS_HTType), kWithinContract);
}

TEST_F(Settlement, ANewUnitWhoseBuildFailsLeavesNothingBehind)
{
    struct Failing : ITarnBeforeBuildJobModelPlugin
    {
        void onBeforeBuildJobModel(VelaRecord, VelaModel, VelaModel, TarnProductType) override
        {
            throw QuillException("refused");
        }
    } failing;
    const OpenAudit audit = sampleAudit();
    IQuillJobService* source = audit.job(kWithin);
    module.getNewJobService()->getBeforeBuildJobModelPlugins()->append(&failing);
    // The helper's folder is created before the first listing and so appears in both. The source
    // unit is opened earlier for the same reason: folders made for it must not count as leftovers.
    const QDir workingFolders(makeWorkingFolder() + "..");
    const QStringList before = workingFolders.entryList();

    EXPECT_EQ(failureOf([&] { module.newHTWJobServiceFromJob(source); }), "refused");
    // QDir caches its entries, so without a refresh the second listing would repeat the first and
    // the test could not fail.
    workingFolders.refresh();
    EXPECT_EQ(workingFolders.entryList(), before);
}

TEST_F(Settlement, ANewUnitThatFailsToOpenLeavesNothingBehind)
{
    const OpenAudit audit = sampleAudit();
    IQuillJobService* source = audit.job(kWithin);
    TestPluginFacade failing([](INimbService* service) {
        if (dynamic_cast<ITarnJSHTWJobService*>(service))
            throw QuillException("refused");
    });
    // The plug-in joins once the audit and its source are open, and it throws only for a service
    // of the new unit's kind. The failure thus comes after the build, while the unit is being
    // opened.
    plugins << &failing;
    const QDir workingFolders(makeWorkingFolder() + "..");
    const QStringList before = workingFolders.entryList();

    EXPECT_EQ(failureOf([&] { module.newHTWJobServiceFromJob(source); }), "refused");
    workingFolders.refresh();
    EXPECT_EQ(workingFolders.entryList(), before);
    // The new unit shares this model with its source, so cleaning up after the failure must not
    // take it away.
    EXPECT_TRUE(source->getJobProjectService()->getFuncDataService()->getFuncDataModel());
}

TEST_F(Settlement, EachUnitKeepsTheModelThatIsLeftWithIt)
{
    const OpenAudit audit = sampleAudit();
    const VelaModel attached = VelaModel::create();
    for (const int id : {kWithin, kOutside}) {
        EXPECT_FALSE(audit.unit(id).getAttachedModel());
        // Both units receive the same model, but the second must still be empty after the first
        // was set, so the attachment is kept per unit.
        audit.unit(id).setAttachedModel(attached);
        EXPECT_EQ(audit.unit(id).getAttachedModel(), attached);
    }
}

TEST_F(Settlement, OnlyAUnitOfABidHasAnEditorModel)
{
    const OpenAudit audit = sampleAudit();
    for (const int id : {kWithin, kOutside}) {
        const VelaModel editor = audit.unit(id).getSSEditModel();
        EXPECT_EQ(QuillShareJobInfoUtils::getTotal(editor), audit.node(id).asFloat(pfn_SS_Amount));
        // A reset drops the editor model for the whole bid, and the next request builds another
        // one.
        audit.bid().resetSSEditModel();
        EXPECT_NE(audit.unit(id).getSSEditModel(), editor);
    }

    const OpenAudit alone(module, plain(standAlone(smallUnit())));
    EXPECT_EQ(optionsOf(alone.project().getProjModel()).asInteger(pfnAuditingProductType),
              int(QuillModule::Settlement));
    EXPECT_FALSE(alone.project().getSSEditModel());
}

TEST_F(Settlement, AFailedRestoreClosesTheUndoStepOnlyWithinTheContract)
{
    struct Refusing : ITarnJobProjectServicePlugin
    {
        struct State
        {
        }* state = nullptr;
        void isNeedCacheField(const QString&, const QString&, bool&) override {}
        void doAfterRestoreDeletedRecord(VelaRecord) override { throw QuillException("refused"); }
    };
    TestRegion<Refusing> region;
    plugins << &region;
    const OpenAudit audit = sampleAudit();

    for (const int id : {kWithin, kOutside}) {
        ITarnJobProjectService& unit = audit.unit(id);
        // Deleting an imported row restores it as a marked row, which is where the plug-in throws.
        // The unit is then still inside its command and has nothing to undo. The failed restore
        // that follows closes that command within the contract, leaving one step to undo; outside
        // the contract it stays open.
        EXPECT_THROW(unit.deleteRecords(ptnFBFXBQItem, {1}), QuillException);
        EXPECT_FALSE(unit.isNotInCommand() || unit.getCommandLog()->undo());
        EXPECT_THROW(unit.restoreDeletedRecords(), QuillException);
        EXPECT_EQ(unit.getCommandLog()->undo(), id == kWithin);
    }
}

TEST_F(Settlement, ThePreviewShowsTheContractAndItsPlugInLeavesEvenAfterAFailure)
{
    const OpenAudit audit(module, {settlement(oneUnitProject(0, 100, 80)), settlement(oneUnitProject(0, 90, 80))});
    IQuillBidPreviewService* preview =
        dynamic_cast<IQuillBidService&>(audit.service()).getBidServiceContainer()->getBidPreviewService();
    preview->LoadBidPreviewData();
    EXPECT_EQ(preview->getCostGrid().captions.value(1), "合同金额");
    // The unit is the third row: contract 80, submitted 100, approved 90, and 90 - 100 gives the
    // difference of -10.
    EXPECT_EQ(preview->getCostGrid().rows.value(2), (QVariantList{"土建", 80.0, 100.0, 90.0, -10.0, -10.0}));

    struct Failing : IQuillDataSourceassignValueToCellPlugin
    {
        void assignValueToCell(int, VelaRecord, QVariant&, VelaGridDataSource*) override
        {
            throw QuillException("refused");
        }
    } failing;
    auto* cellPlugins =
        dynamic_cast<QuillBidPreviewService&>(*preview).getPreviewFile()->getDataSourcassignValueToCellContianer();
    cellPlugins->append(&failing);
    EXPECT_THROW(preview->LoadBidPreviewData(), QuillException);
    // Only the test's own plug-in may remain, so the one the preview adds while loading must be
    // removed even when loading throws.
    EXPECT_EQ(cellPlugins->size(), 1);
}

TEST_F(Settlement, ReportAttributesNameTheProductAndTakeTheNodeFromTheBid)
{
    const OpenAudit audit = sampleAudit();
    IQuillFuncDataService* funcData = audit.bid().getFuncDataService();
    const VelaRecord row = funcData->getFuncBidService()->findBidNode(kOutside);
    // The row gets a contract type that the bid's node does not have. Finding 1 in the attributes,
    // not 7, shows that the value was taken from the node.
    row.setAsInteger(pfnJS_HTType, 7);
    funcData->getFuncReportService()->fillReportAttributes(row, audit.unit(kOutside).getProjModel());
    EXPECT_THAT(row.asString(pfnReportAttributes).toStdString(),
                AllOf(HasSubstr("Product=2"), HasSubstr("JS_HTType=1")));

    const QString reports = row.asString(pfnReportIDs);
    // Emptying the field first ensures that equal IDs afterwards come from the import and are not
    // simply left over.
    row.setIsNull(pfnReportIDs);
    funcData->getFuncReportService()->importJobReportOfNode(nullptr, audit.node(kOutside));
    EXPECT_EQ(row.asString(pfnReportIDs), reports);
}

} // namespace
