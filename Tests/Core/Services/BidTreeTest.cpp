/*
 * Exercises changes to the node tree of a bid project: adding building editors, importing units,
 * moving and deleting nodes. A test opens an audit, acts through audit.bid() and checks the
 * result; expectInStep then reopens the saved project and compares nodes, their partner rows on
 * the submitted side, model files and totals. The plug-in's behaviour comes from region.state,
 * which has to be set before the call it should affect. Totals are pairs of approved and submitted
 * amounts in hundredths, so 1110.00 on both sides reads Totals(111000, 111000).
 */
#include "QuillProjectTemplates.h"
#include "QuillVelaUtils.h"
#include "ServiceFixture.h"
#include "TarnBasisfileUtils.h"
#include "TarnJSServiceFacade.h"
#include "TarnSSEditFileUtils.h"
#include "TestBasis.h"

using testing::HasSubstr;

namespace {

// The switches and the captured model sit in State, outside the plug-in, so a test can change them
// between calls and read them afterwards. The overrides use the pointer unchecked, so it must be
// set before the service calls them.
struct BidPlugin : ITarnYSBidProjectServicePlugin
{
    struct State
    {
        QString templateName;
        bool writesEditorFile = false;
        VelaModel deleted;
    }* state = nullptr;

    void isNeedCacheField(const QString&, const QString&, bool&) override {}
    void adjustBuildingEditorTemplate(QString& name) override
    {
        if (!state->templateName.isEmpty())
            name = state->templateName;
    }
    void doAfterRestoreDeletedRecords(VelaModel deleted) override { state->deleted = deleted; }
    bool createSSEditBuildingEditor(VelaRecord, IQuillBidDataProvider*, const QString& file,
                                    IQuillJobDataProvider*) override
    {
        // The saved model is of the norm kind and has no ptnFBFXBQItem table, which is how a test
        // tells this file from the one made from the template.
        if (state->writesEditorFile)
            QuillVelaUtils::saveModelToFile(plainModel(identNormEsti), file);
        return state->writesEditorFile;
    }
};

class BidTree : public ServiceFixture
{
protected:
    static constexpr int kBuilding = 1;

    BidTree() { plugins << &region; }

    /// Units 2 and 3 in building 1, and the project's editor unit.
    static QJsonObject withBidEditor()
    {
        // Node 4 has type 3 and hangs directly under the project; adding a building editor depends
        // on it. The five nodes are also the count that a failed addition has to leave behind.
        QJsonObject project = json(R"({"bid": {"BusinessDB": {"BidNode": [
            {"BidNodeID": 0, "NodeType": 0, "NodeName": "项目"}, {"BidNodeID": 1, "PID": 0, "NodeType": 1, "NodeName": "一号楼"},
            {"BidNodeID": 2, "PID": 1, "NodeType": 2, "NodeName": "土建", "EstiType": 1},
            {"BidNodeID": 3, "PID": 1, "NodeType": 2, "NodeName": "安装", "EstiType": 1},
            {"BidNodeID": 4, "PID": 0, "NodeType": 3, "EstiType": 1}]}}})");
        project["units"] = QJsonObject{{"2", smallUnit()},
                                       {"3", oneItemUnit(50)},
                                       {"4", json(R"({"BusinessDB": {"Option": [{"EstiType": 1}]}})")}};
        return project;
    }

    static QString modelsOf(const OpenAudit& audit) { return audit.bid().getBidDataProvider()->getVelaFilesPath(); }

    static QStringList unitFilesIn(const QString& folder)
    {
        QStringList files;
        findFiles(folder, "*.VELA", files);
        QStringList names;
        for (const QString& file : files) {
            if (!QStringList{CBidFile, CFuncDataFileName, CConfigFileName}.contains(extractFileName(file)))
                names << extractFileName(file);
        }
        return names;
    }

    // Derives the expected file names from the rows alone, by node type and ID. Compared with the
    // files found on disk, this shows both a file without a node and a node without its file.
    static QStringList unitFilesNamedBy(const VelaTable& nodes)
    {
        QStringList names;
        for (const VelaRecord& node : nodes.records()) {
            if (ownsModelFile(nodeType(node)))
                names << getNodeModelFileName(nodeType(node), node.id());
        }
        names.sort();
        return names;
    }

    // Empty cells and -1 mean that there is no link, so they are dropped. The IDs sort as text, 10
    // before 2, which works because both lists of a comparison are sorted here.
    static QStringList sortedIDs(const VelaTable& nodes, const QString& field = pfnBidNodeID)
    {
        QStringList ids = rowsOf(nodes, {field});
        ids.removeAll("");
        ids.removeAll("-1");
        ids.sort();
        return ids;
    }

    /// In the saved project, links, rows and files of both sides answer to each other, and the totals add up.
    void expectInStep(const OpenAudit& edited)
    {
        // The checks read a reopened copy, so they cover what was written to disk and not just the
        // models in memory.
        const OpenAudit audit(facade, edited.saved());
        const QString editorModels = TarnSSEditFileUtils::editorModelsOf(modelsOf(audit));
        const VelaTable nodes = audit.table(ptnBidNode);
        const VelaTable partners = businessTable(audit.project().getSSEditModel(), ptnBidNode);
        const VelaModel editorFuncData =
            QuillShareVelaUtils::loadVelaModel(editorModels + CFuncDataFileName, kLoadPlain);

        EXPECT_EQ(sortedIDs(nodes, pfn_SS_BidNodeID), sortedIDs(partners));
        EXPECT_EQ(sortedIDs(businessTable(editorFuncData, ptnBidNode)), sortedIDs(partners));
        EXPECT_EQ(sortedIDs(businessTable(audit.project().getFuncDataService()->getFuncDataModel(), ptnBidNode)),
                  sortedIDs(nodes));
        EXPECT_EQ(unitFilesIn(editorModels), unitFilesNamedBy(partners));
        EXPECT_EQ(unitFilesIn(modelsOf(audit)), unitFilesNamedBy(nodes));

        Totals sum;
        for (const VelaRecord& node : nodes.records()) {
            // Buildings and the project already carry sums of their units, so adding them as well
            // would count amounts twice.
            if (!ownsModelFile(nodeType(node)))
                continue;
            const Totals unit = totalsOf(audit.unit(node.id()).getProjModel());
            // The partner's file is a plain project whose current total is what was submitted, so
            // its first number is held against the second one here.
            EXPECT_EQ(totalsOf(audit.unit(node.id()).getSSEditModel()).first, unit.second) << node.id();
            sum = {sum.first + unit.first, sum.second + unit.second};
        }
        EXPECT_EQ(totalsOf(audit.node(0)), sum);
        EXPECT_EQ(totalsOf(audit.table(ptnSummary).locate(pfnSummaryItemType, SummaryItemType::Total)), sum);
        // The partner's amount is a floating-point number of whole currency units; multiplied by
        // 100 and rounded it matches the integer sum, as 1110.0 becomes 111000.
        EXPECT_EQ(qRound64(findNode(partners, NodeType::Project).asFloat(pfnAmount) * 100), sum.second);

        IQuillBidDataProvider& provider = *audit.bid().getBidDataProvider();
        EXPECT_FALSE(QuillProjectTemplates(&context, provider.getWorkPath()).isProjectStale(provider));
    }

    TestRegion<BidPlugin> region;
};

TEST_F(BidTree, ABuildingEditorIsMirroredUnderTheBuildingsPartner)
{
    const OpenAudit audit = auditOf(withBidEditor());
    const VelaModel editorBefore = audit.project().getSSEditModel();

    const VelaRecord editor = audit.bid().addBuildingEditor(audit.node(kBuilding), nullptr);
    const VelaRecord newBuilding = audit.bid().addBidNode(audit.node(0), NodeType::SingleItem, "二号楼");
    // Set between the two additions, so the first editor comes from the template and the second
    // from the plug-in's file. The ptnFBFXBQItem checks below tell them apart.
    region.state.writesEditorFile = true;
    const VelaRecord second = audit.bid().addBuildingEditor(newBuilding, nullptr);

    const VelaTable partners = businessTable(audit.project().getSSEditModel(), ptnBidNode);
    EXPECT_NE(audit.project().getSSEditModel(), editorBefore);
    // Building 1 has a partner that is also numbered 1. That is no rule, so for the new building
    // the partner's ID is read from the link in its row.
    EXPECT_EQ(partners.findByID(editor.asInteger(pfn_SS_BidNodeID)).asInteger(pfnPID), kBuilding);
    EXPECT_EQ(partners.findByID(second.asInteger(pfn_SS_BidNodeID)).value(pfnPID), newBuilding.value(pfn_SS_BidNodeID));
    EXPECT_TRUE(businessTable(audit.unit(editor.id()).getSSEditModel(), ptnFBFXBQItem));
    EXPECT_FALSE(businessTable(audit.unit(second.id()).getSSEditModel(), ptnFBFXBQItem)) << "the plug-in's file";
    // The editor sums up its building: its own total is 0, and the sibling units 2 and 3 appear
    // with 1110 and 50.
    EXPECT_EQ(rowsOf(tableOf(audit.unit(editor.id()), ptnSummary), {pfnDescription, pfnAmount}),
              (QStringList{"工程造价|0", "土建|1110", "安装|50"}));
    EXPECT_TRUE(audit.bid()
                    .getBidDataProvider()
                    ->getIndexDataProvider()
                    ->getIndexModel()
                    .findTable(dbnDB, ptnBidNode)
                    .findByID(second.id()));
    EXPECT_THAT(failureOf([&] { audit.bid().addBuildingEditor(newBuilding, nullptr); }), HasSubstr("已有编制单位工程"));
    expectInStep(audit);
}

TEST_F(BidTree, ASettlementsBuildingEditorIsAnAuditUnitWithoutASubmittedSide)
{
    TarnJSServiceFacade settlements(&context, nullptr);
    const OpenAudit audit(settlements, packed(projectOf({smallUnit()}), "plain.jorv6", QuillModule::Settlement));

    const int id = audit.bid().addBuildingEditor(audit.node(kBuilding), nullptr).id();

    const OpenAudit reopened(settlements, audit.saved());
    EXPECT_TRUE(tableOf(reopened.unit(id), ptnSummary).hasField(pfn_SS_Amount));
    EXPECT_FALSE(reopened.unit(id).getSSEditModel());
    EXPECT_EQ(totalsOf(reopened.node(0)), Totals(111000, 111000));
}

TEST_F(BidTree, ABuildingEditorNeedsABidEditorAndATemplateButNoEditorCopy)
{
    const OpenAudit without = smallAudit();
    EXPECT_FALSE(without.bid().addBuildingEditor(without.node(kBuilding), nullptr));
    EXPECT_EQ(without.table(ptnBidNode).recordCount(), 3);

    const OpenAudit audit = auditOf(withBidEditor());
    region.state.templateName = "missing.VELA";
    EXPECT_ANY_THROW(audit.bid().addBuildingEditor(audit.node(kBuilding), nullptr));
    EXPECT_EQ(audit.table(ptnBidNode).recordCount(), 5);

    region.state.templateName.clear();
    // Without the submitted side's folder the editor is still created, but it gets no link and no
    // submitted model, and the folder must not reappear. The template name is cleared first
    // because the state outlasts the failed call.
    deleteTree(TarnSSEditFileUtils::getSSEditFilePath(modelsOf(audit)));
    const VelaRecord editor = audit.bid().addBuildingEditor(audit.node(kBuilding), nullptr);
    EXPECT_TRUE(editor.isNull(pfn_SS_BidNodeID));
    EXPECT_FALSE(audit.unit(editor.id()).getSSEditModel());
    EXPECT_FALSE(audit.project().getSSEditModel());
    EXPECT_EQ(audit.bid().getSSEditBidInfo(), nullptr);
    EXPECT_FALSE(directoryExists(TarnSSEditFileUtils::getSSEditFilePath(modelsOf(audit))));
}

TEST_F(BidTree, AnImportedUnitBringsItsSubmittedSideAndItsBasis)
{
    // The first file is the submitted side and the second the approved one, so the unit arrives as
    // Totals(6000, 7000): 60.00 approved out of 70.00.
    const OpenAudit alone(facade, {plain(standAlone(oneItemUnit(70))), plain(standAlone(oneItemUnit(60)))});
    addBasis(dynamic_cast<IQuillJobProjectService&>(alone.project()).getJobProvider()->getVelaFilesPath(),
             {{"合同.pdf", "theirs", -1}, {"图纸.pdf", "same", -1}});
    const OpenAudit audit = samplePair();
    addBasis(modelsOf(audit), {{"合同.pdf", "ours", kUnit}, {"图纸.pdf", "same", kUnit}});
    const Totals before = totalsOf(audit.node(0));

    const VelaRecord audited = audit.bid().importJob(audit.node(kBuilding), alone.saved());
    const VelaRecord building = audit.bid().addBidNode(audit.node(0), NodeType::SingleItem, "三号楼");
    const VelaRecord generated = audit.bid().importJob(building, packed(standAlone(smallUnit()), "门卫室.quill6"));

    EXPECT_EQ(totalsOf(audited), Totals(6000, 7000));
    EXPECT_EQ(generated.asString(pfnNodeName), "门卫室");
    // Both imports count: 6000 + 111000 = 117000 approved and 7000 + 111000 = 118000 submitted.
    // The generated file has a single side, which serves as both.
    EXPECT_EQ(totalsOf(audit.node(0)), Totals(before.first + 117000, before.second + 118000));
    const QString id = QString::number(audited.id());
    // A document with a known name but different content is renamed to "合同 (2).pdf". One with the
    // same name and content is kept once and lists both owners.
    EXPECT_EQ(basisOf(modelsOf(audit)),
              (QStringList{"合同 (2).pdf|theirs|" + id, "合同.pdf|ours|2", "图纸.pdf|same|2," + id}));
    EXPECT_NE(
        audit.project().getFuncDataService()->getFuncBidService()->findBidNode(audited.id()).asString(pfnReportIDs),
        "");
    expectInStep(audit);
}

TEST_F(BidTree, AUnitOfAnotherProjectIsImportedWithItsOwnPartnersFile)
{
    const OpenAudit source = samplePair();
    constexpr int kSourceNode = 7;
    // If node and partner had the same number, fetching the submitted file by the node's ID would
    // go unnoticed. This keeps the sample fit for the test.
    ASSERT_NE(source.node(kSourceNode).asInteger(pfn_SS_BidNodeID), kSourceNode);
    addBasis(modelsOf(source), {{"a.pdf", "a", kSourceNode}, {"b.pdf", "b", kUnit}});
    const OpenAudit audit = smallAudit();
    const VelaRecord node = audit.bid().addBidNode(audit.node(kBuilding), NodeType::Unit, "借来的");
    // The other project was made from an older template: its hash is stale, and stays its own.
    IQuillBidDataProvider& sourceProvider = *source.bid().getBidDataProvider();
    const QString current = sourceProvider.getNodeIdentValue(kSourceNode, c_sINTarnHash);
    ASSERT_FALSE(current.isEmpty());
    source.job(kSourceNode);
    sourceProvider.setNodeIdentValue(kSourceNode, c_sINTarnHash, "of last year");

    IQuillBidDataProvider& provider = *audit.bid().getBidDataProvider();
    const QString hashOfUnit = provider.getNodeIdentValue(kUnit, c_sINTarnHash);

    ASSERT_TRUE(audit.bid().importExternalJobData(node, source.job(kSourceNode), {}, kSourceNode));
    // Refusals take two forms: a node that already has its unit yields false, while a node number
    // that does not belong to the given job throws.
    EXPECT_FALSE(audit.bid().importExternalJobData(audit.node(kUnit), source.job(kSourceNode), {}, kSourceNode));
    EXPECT_THAT(failureOf([&] { audit.bid().importExternalJobData(node, source.job(kSourceNode), {}, 3); }),
                HasSubstr("不是节点 3 的"));

    EXPECT_EQ(totalsOf(node), totalsOf(source.node(kSourceNode)));
    EXPECT_EQ(basisOf(modelsOf(audit)), QStringList{QString("a.pdf|a|%1").arg(node.id())});
    // The new node gets the current hash although the source carries a stale one, and the import
    // changes neither the neighbouring unit's hash nor the source's.
    EXPECT_EQ(provider.getNodeIdentValue(node.id(), c_sINTarnHash), current);
    EXPECT_EQ(provider.getNodeIdentValue(kUnit, c_sINTarnHash), hashOfUnit);
    EXPECT_EQ(sourceProvider.getNodeIdentValue(kSourceNode, c_sINTarnHash), "of last year");
    expectInStep(audit);
}

TEST_F(BidTree, AnImportThatFailsLeavesNoNodeAndNoFile)
{
    const QString good = auditOf(standAlone(smallUnit())).saved();
    // The cases fail at different depths: no file, a whole project instead of one unit, a
    // different project type, a document name that leads out of its folder, and an unreadable
    // model inside the submitted side. One audit runs through them all, so a leftover node would
    // also upset the later counts.
    const struct
    {
        QString file;
        const char* cause;
    } cases[] = {
        {makeWorkingFolder() + "missing.tarn6", "文件不存在"},
        {plain(projectOf({smallUnit()})), ""},
        {packed(standAlone(oneItemUnit(1)), "a.jorv6"), "与建设项目的类型不同"},
        {altered(good,
                 [](const QString& folder) {
                     addBasis(folder + "VelaFiles/", {{"../../Overview.ini", {}, -1}});
                 }),
         "不是有效的依据文件名称"},
        {altered(good,
                 [](const QString& folder) { writeFile(folder + "VelaFiles/EditorSHFile/VelaFiles/Quill.VELA", "?"); }),
         ""},
    };
    const OpenAudit audit = smallAudit();
    for (const auto& [file, cause] : cases) {
        try {
            audit.bid().importJob(audit.node(kBuilding), file);
            ADD_FAILURE() << file.toStdString();
        } catch (...) {
            EXPECT_THAT(currentFailureText().toStdString(), HasSubstr(cause));
        }
        EXPECT_EQ(audit.table(ptnBidNode).recordCount(), 3);
    }
    expectInStep(audit);
}

TEST_F(BidTree, DeletedUnitsAndBuildingsTakeTheirPartnersFilesAndDocumentsAlong)
{
    const OpenAudit audit = samplePair();
    // a.pdf belongs to unit 3 alone, b.pdf to units 3 and 2, and c.pdf to node 7, which goes with
    // node 5. After both deletions b.pdf remains, owned by 2.
    addBasis(modelsOf(audit), {{"a.pdf", "a", 3}, {"b.pdf", "b", 3}, {"b.pdf", "b", kUnit}, {"c.pdf", "c", 7}});
    audit.unit(3).deleteRecords(ptnFBFXBQItem, {1});
    const VelaModel editorOfOpenUnit = audit.unit(kUnit).getSSEditModel();

    audit.bid().deleteRecords(ptnBidNode, {3});
    EXPECT_EQ(audit.bid().findJobService(3), nullptr);
    EXPECT_EQ(audit.table(ptnResource).findAll(pfnBidNodeID, 3).count(), 0);
    EXPECT_NE(audit.unit(kUnit).getSSEditModel(), editorOfOpenUnit);
    expectInStep(audit);

    audit.bid().deleteBidNode(5);
    EXPECT_EQ(rowsOf(audit.table(ptnBidNode), {pfnBidNodeID}), (QStringList{"0", "1", "2", "4"}));
    EXPECT_EQ(basisOf(modelsOf(audit)), QStringList{"b.pdf|b|2"});
    EXPECT_FALSE(audit.project().getCommandLog()->undo());
    expectInStep(audit);
}

TEST_F(BidTree, APartnerOutlivesTheDeletedBuildingThatItsUnitWasMovedOutOf)
{
    const OpenAudit audit = auditOf(withBidEditor());
    const VelaRecord other = audit.bid().addBidNode(audit.node(0), NodeType::SingleItem, "二号楼");
    audit.node(3).setAsInteger(pfnPID, other.id());
    audit.job(3);

    // Unit 2 goes with the building. Unit 3 was moved away by its PID, so it stays, and its
    // partner must stay too although the old building's partner is deleted. Its 50.00 is all that
    // is left, hence Totals(5000, 5000).
    audit.bid().deleteBidNode(kBuilding);
    expectInStep(audit);
    EXPECT_EQ(totalsOf(audit.node(0)), Totals(5000, 5000));
}

TEST_F(BidTree, TheBidsPluginGetsTheDeletedRowsAndACommandCanBeLeftOutOfTheUndoHistory)
{
    const OpenAudit audit = smallAudit();
    ASSERT_TRUE(audit.table(ptnBidderCostView).record(0).value(pfn_SS_BidderCostViewID).isValid());
    const int id = audit.table(ptnBidderCostView).record(0).id();

    // The setting covers one command: the first deletion leaves nothing to undo, while the second,
    // made without another call to the setter, can be undone.
    audit.bid().setCommandFetched(false);
    audit.project().deleteRecords(ptnBidderCostView, {id});
    EXPECT_TRUE(businessTable(region.state.deleted, ptnBidderCostView).findByID(id));
    EXPECT_FALSE(audit.project().getCommandLog()->undo());

    audit.project().deleteRecords(ptnBidderCostView, {id});
    EXPECT_TRUE(audit.project().getCommandLog()->undo());
}

} // namespace
