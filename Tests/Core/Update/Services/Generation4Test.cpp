/*
 * Upgrades ".tarn4" archives and compares the resulting project, its editor copy, its warnings and
 * its error codes with expected values. A test packs a JSON description, may damage or rename
 * files in the unpacked folder, and hands the archive to upgrade() or failedUpgrade() of the
 * fixture. The outcome is then read from state that the fixture holds: model, provider(), warnings
 * and plugin.calls. A further run replaces that state, so the expectations about one run have to
 * come before the next. Several tests upgrade the result a second time to show that a finished
 * upgrade is left alone.
 */
#include "TestPairs.h"
#include "UpgradeFixture.h"

#include <QJsonArray>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Relative to getVelaFilesPath(). The folder of an old file lies directly in the work path
// instead, see oldEditorFolder(), so both can exist at once and are checked separately.
const QString kEditorModels = "EditorSHFile/VelaFiles/";
const QString kUnitCostLost = "项目中存在单位工程费用，这笔费用升级后会丢失";

class Generation4 : public UpgradeFixture
{
protected:
    static QString oldFile(const QString& name, bool withEditor = true)
    {
        QJsonObject description = sample(name);
        // Without this entry the archive has no editor folder, which is the second variant that
        // the tests run.
        if (!withEditor)
            description.remove("editor");
        return packed(description, "old.tarn4");
    }

    /// Units 2, 3, … of one building with these links. The editor's file for unit N has one item of N, and there is
    /// no editor bid.
    static QString oldBidLinkedTo(const QList<QJsonValue>& links)
    {
        QJsonArray nodes =
            json(R"({"n": [{"BidNodeID": 0, "NodeType": 0}, {"BidNodeID": 1, "PID": 0, "NodeType": 1}]})")["n"]
                .toArray();
        QJsonObject units;
        for (const QJsonValue& link : links) {
            // IDs are dense and two nodes are there already, so the size is the next free ID: the
            // first link belongs to unit 2, the second to unit 3.
            const int id = nodes.size();
            QJsonObject node{{"BidNodeID", id}, {"PID", 1}, {"NodeType", 2}};
            // A null link leaves the field out altogether. A link of -1 is different: it is
            // stored, and the upgrade has to interpret it.
            if (!link.isNull())
                node["_SH_BidNodeID"] = link;
            nodes.append(node);
            // The amount equals the ID, so a file's total still tells whose file it was after the
            // upgrade has renamed it.
            units[QString::number(id)] = oneItemUnit(id);
        }
        return packed(
            {{"bid", unitOf({{ptnBidNode, nodes}})}, {"units", units}, {"editor", QJsonObject{{"units", units}}}},
            "old.tarn4");
    }

    /// For each unit, "link:total of the file that the link names", or "-".
    QStringList submittedFiles() const
    {
        QStringList lines;
        for (const VelaRecord& unit : businessTable(model, ptnBidNode).findAll(pfnNodeType, int(NodeType::Unit))) {
            const int link = unit.asInteger(pfn_SS_BidNodeID);
            // Totals count in hundredths, hence the division: if unit 2 links to 3 and that file
            // holds the one item of 2, its total is 200 and the line reads "3:2".
            lines << (unit.isNull(pfn_SS_BidNodeID)
                          ? "-"
                          : QString("%1:%2").arg(link).arg(
                                totalsOf(stored(kEditorModels + CQuillFileName.arg(link))).first / 100));
        }
        return lines;
    }

    /// "ID=submitted value" for each cost index of the unit, as its node keeps them.
    static QString submittedCostList(const VelaModel& unit)
    {
        // The format has to match the text in pfn_SS_CostList exactly, including the order of the
        // records, because the two are compared as strings.
        QStringList entries;
        for (const VelaRecord& index : businessTable(unit, ptnCostIndex).records())
            entries << QString("%1=%2").arg(index.id()).arg(index.asString(pfn_SS_Value));
        return entries.join(';');
    }

    QStringList editorUnitFiles() const
    {
        // The underscore picks the files of units, such as "Quill_2.VELA", and drops the editor's
        // bid, whose name has none.
        return filesBelow(provider().getVelaFilesPath() + kEditorModels).filter("_");
    }
    QString oldEditorFolder() const { return provider().getWorkPath() + "EditorSHFile/"; }
};

TEST_F(Generation4, ABidKeepsItsTotalsAndItsMarksWithAndWithoutAnEditorFolder)
{
    for (const bool withEditor : {true, false}) {
        SCOPED_TRACE(withEditor);
        const QString upgraded = upgrade(oldFile("generation4", withEditor));
        // The project's own sum comes first and the submitted one second, both in hundredths:
        // 125084 and 158320.
        const Totals whole(12508400, 15832000);
        EXPECT_EQ(totalsOf(node(0)), whole);
        EXPECT_EQ(
            totalsOf(businessTable(stored(CBidFile), ptnSummary).locate(pfnSummaryItemType, SummaryItemType::Total)),
            whole);
        // Totals and cost lists are kept twice, in the unit's file and in its node of the bid, and
        // the two must agree after the upgrade.
        for (const int id : {2, 3, 4, 5, 8, 9, 12}) {
            EXPECT_EQ(totalsOf(unit(id)), totalsOf(node(id))) << id;
            EXPECT_EQ(node(id).asString(pfn_SS_CostList), submittedCostList(unit(id))) << id;
        }
        EXPECT_EQ(totalsOf(node(2)), Totals(6528400, 9240000));

        // Exactly one row in each of the four tables is marked as struck out. A count of 0 would
        // mean that the upgrade lost the mark, a higher one that it spread.
        const auto auditedOut = [&](const VelaTable& table) { return table.findAll(pfnIsRealDel, true).count(); };
        for (const QString& table : {ptnFBFXBQItem, ptnFBFXNormItem, ptnCSXMMeasureItem, ptnResource})
            EXPECT_EQ(auditedOut(businessTable(unit(2), table)), 1) << table.toStdString();
        EXPECT_TRUE(businessTable(model, ptnResource).locate(pfnCode, "C210").asBoolean(pfnIsRealDel));
        // The third item has no audited amount and must keep an empty field, not get a 0.
        EXPECT_THAT(rowsOf(auditingTable(unit(2), ptnFBFXBQItem), {"BQItemID", "Amount"}),
                    ElementsAre("1|60000", "2|10000", "3|"));
        // Comparing the whole text also proves that no other warning was given.
        EXPECT_EQ(warnings, kUnitCostLost + " (单位工程 «单位工程费用», ID 6)");
        EXPECT_FALSE(directoryExists(oldEditorFolder()));
        // The new folder appears only if the old file had one, whereas the old folder is gone in
        // both variants.
        EXPECT_EQ(directoryExists(provider().getVelaFilesPath() + "EditorSHFile"), withEditor);

        // The result counts as current: a second run asks no plug-in and leaves the working folder
        // equal to the unpacked archive.
        upgrade(upgraded);
        EXPECT_THAT(plugin.calls, IsEmpty());
        EXPECT_EQ(contentOf(provider().getWorkPath()), contentOf(unpacked(upgraded)));
    }
}

TEST_F(Generation4, AStandAloneUnitKeepsItsTotalsWithAndWithoutAnEditorFolder)
{
    for (const bool withEditor : {true, false}) {
        SCOPED_TRACE(withEditor);
        const QString upgraded = upgrade(oldFile("generation4-unit", withEditor));
        EXPECT_EQ(totalsOf(stored(CJobFileName)), Totals(385000, 580000));
        EXPECT_TRUE(businessTable(model, ptnFBFXNormItem).findByID(4).asBoolean(pfnIsRealDel));
        EXPECT_FALSE(directoryExists(oldEditorFolder()));
        if (withEditor) {
            // The editor's file holds the submitted state as its own, so its first total is the
            // second one of the unit above.
            EXPECT_EQ(totalsOf(stored(kEditorModels + CJobFileName)).first, 580000);
        }
        upgrade(upgraded);
        EXPECT_THAT(plugin.calls, IsEmpty());
        EXPECT_EQ(contentOf(provider().getWorkPath()), contentOf(unpacked(upgraded)));
    }
}

TEST_F(Generation4, TheBarOfAnUpgradeOnlyGrowsAndReachesTheEndOnce)
{
    for (const QString& file :
         {oldBidLinkedTo({2, 3, 4, 5, 6, 7}), oldFile("generation4"), oldFile("generation4-unit")}) {
        // Each file gets its own bar, so that the low figures at the start of one upgrade are not
        // taken for a step back from the end of the one before.
        TestBarForm bar;
        context.progressForm = &bar;
        upgrade(file);
        EXPECT_THAT(bar.faults(), IsEmpty()) << file.toStdString() << ": " << bar.story();
    }
}

TEST_F(Generation4, TheEditorCopyGetsTheLinkedTreeAndAnIndexOfIt)
{
    upgrade(oldFile("generation4"));
    // The links of units 2 and 3 cross: unit 2 names file 3 with 92400, unit 3 names file 2 with
    // 24500. The last two units have no link.
    EXPECT_THAT(submittedFiles(), ElementsAre("3:92400", "2:24500", "4:7360", "-", "-"));
    EXPECT_THAT(editorUnitFiles(), ElementsAre("Quill_2.VELA", "Quill_3.VELA", "Quill_4.VELA"));

    // These IDs are those of the submitted tree, so 92400 stands under 3, not 2. The building and
    // the root hold the sum of the units: 24500 + 92400 + 7360 = 124260.
    const QStringList tree{"0||124260", "1|0|124260", "2|1|24500", "3|1|92400", "4|1|7360", "7|0|"};
    const VelaTable index = stored("EditorSHFile/Index/Quill5IndexModel.VELA").database(0).findTable(ptnBidNode);
    EXPECT_EQ(rowsOf(index, {"BidNodeID", "PID", "Amount"}), tree);
    EXPECT_EQ(businessTable(stored(kEditorModels + CBidFile), ptnBidNode).findByID(2).asString(pfnNormDBSeriesID),
              "JZ2016");

    // However the threads ended.
    const QStringList owners = rowsOf(businessTable(model, ptnResource), {"BidNodeID"});
    // An empty list is sorted too, so the size has to be checked as well. The owners are compared
    // as text, in which "12" comes before "2".
    EXPECT_TRUE(owners.size() > 4 && std::ranges::is_sorted(owners));
}

TEST_F(Generation4, EveryLinkNamesTheUnitsOwnSubmittedFile)
{
    struct Case
    {
        const char* name;
        // One entry per unit, starting with unit 2.
        QList<QJsonValue> links;
        QString renamed; ///< the editor's file of unit 3 gets this name first
        QStringList expected;
    };
    // Files have to move from the unit's own ID to the linked one. In the ring 2 to 3, 3 to 4, 4
    // to 2, renaming file 2 straight to 3 would destroy the file that still has to become 4. In
    // the third case unit 3 has lost its file and must end with "-", although a file 3 exists by
    // then: it is unit 2's. In the last case units 2 and 3 fall back to their own IDs, but 3 is
    // claimed by unit 4.
    const Case cases[] = {
        {"a swap", {3, 2}, "Quill_3.VELA", {"3:2", "2:3"}},
        {"a ring", {3, 4, 2}, "Quill_3.VELA", {"3:2", "4:3", "2:4"}},
        {"a unit without a file does not take the one just given its name", {3, 9}, "Notes_3.VELA", {"3:2", "-"}},
        {"nor does an unclaimed file shadow one of the other kind", {QJsonValue(), 2}, "BDS_3.VELA", {"-", "2:3"}},
        {"the own ID, unless another has it", {-1, -1, 3}, "Quill_3.VELA", {"2:2", "-", "3:4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        upgrade(altered(oldBidLinkedTo(c.links), [&](const QString& folder) {
            // Going through a temporary name makes this work as well when the new name equals the
            // old one.
            renameFile(folder + "EditorSHFile/Quill_3.VELA", folder + "moved");
            renameFile(folder + "moved", folder + "EditorSHFile/" + c.renamed);
        }));
        EXPECT_EQ(submittedFiles(), c.expected);
        // One file per linked unit, so no unclaimed file may remain. The pattern leaves out
        // "Notes_3.VELA", which is not a unit's file.
        EXPECT_EQ(editorUnitFiles().filter(QRegExp("Quill|BDS")).size(), c.expected.filter(":").size());

        // The editor bid was made from the project's own, whose amounts must not have stayed in it.
        qint64 sum = 0;
        // A "-" has no second section and adds 0. The swap gives 2 + 3 = 5.
        for (const QString& line : c.expected)
            sum += line.section(':', 1).toInt();
        const VelaTable summary = businessTable(stored(kEditorModels + CBidFile), ptnSummary);
        EXPECT_EQ(summary.locate(pfnSummaryItemType, SummaryItemType::Total).asFloat(pfnAmount), sum);
    }
}

TEST_F(Generation4, EachWarningAppearsOnceHoweverManyUnitsCauseIt)
{
    const QString lockedNorm = "单位工程中存在锁定组价的定额，升级后会自动解锁，金额可能发生变化";
    const QString notActual = "单位工程中存在没有勾选按实计算的措施项，升级后会按实计算，金额可能发生变化";
    const auto warningsAfter = [&](double change, int estiType, const char* measureItem) {
        // The handler stays in the plug-in after this lambda returns, so it takes a copy of the
        // change, not a reference to the parameter.
        plugin.onAfterUpdate = [=](const VelaRecord&, const VelaModel& unit) {
            for (const QString& table : {ptnFBFXNormItem, ptnCSXMMeasureItem}) {
                for (const VelaRecord& row : businessTable(unit, table).records())
                    row.setAsFloat(pfnRate, row.asFloat(pfnRate) + change);
            }
        };
        // The caller supplies the estimate type and the further fields of the measure item. The
        // norm's rate is locked in every case.
        const QJsonObject unit = unitOf(json(QString(R"({"Option": [{"EstiType": %1}],
            "FBFXNormItemTitle": [{"NormItemTitleID": 1}], "CSXMMeasureItemTitle": [{"MeasureItemTitleID": 1}],
            "FBFXNormItem": [{"NormItemID": 1, "NormItemTitleID": 1, "Rate": 5, "_RateLocked": true}],
            "CSXMMeasureItem": [{"MeasureItemID": 1, "MeasureItemTitleID": 1, "Rate": 5, %2}]})")
                                                 .arg(estiType)
                                                 .arg(measureItem)
                                                 .toUtf8()));
        // Twelve units with IDs 2 to 13 are more than a warning names, so the shortened list
        // shows.
        upgrade(packed(projectOf(QVector<QJsonObject>(12, unit).toList()), "old.tarn4"));
        return QPair{warnings.count(lockedNorm), warnings.count(notActual)};
    };
    // A change of 1e-9 is enough for a warning, while 1e-13 below is taken for rounding.
    EXPECT_EQ(warningsAfter(1e-9, EstiType::NormAllIn, R"("EstiStyle": 2)"), QPair(1, 1));
    // Units upgrade in parallel, and still the first ones by ID are named, in order.
    EXPECT_EQ(warnings.count(lockedNorm +
                             " (单位工程 «单位2», ID 2; «单位3», ID 3; «单位4», ID 4; «单位5», ID 5; «单位6», "
                             "ID 6; …)"),
              1)
        << warnings.toStdString();
    ASSERT_EQ(warningList.size(), 2);
    EXPECT_EQ(warningList.first().text, lockedNorm);
    // Five units are listed and hasMoreUnits stands for the other seven.
    EXPECT_EQ(warningList.first().units,
              (QList<TarnWarnedUnit>{{2, "单位2"}, {3, "单位3"}, {4, "单位4"}, {5, "单位5"}, {6, "单位6"}}));
    EXPECT_TRUE(warningList.first().hasMoreUnits);
    EXPECT_EQ(warningsAfter(1e-13, EstiType::NormAllIn, R"("EstiStyle": 2)"), QPair(0, 0));
    // Under this type even a change of 1 brings no warning about the locked norm. Only the last of
    // these three measure items causes one of its own.
    EXPECT_EQ(warningsAfter(1, EstiType::Norm, R"("EstiStyle": 2, "IsQuantifiableBill": true)"), QPair(0, 0));
    EXPECT_EQ(warningsAfter(1, EstiType::Norm, R"("EstiStyle": 2, "DynamicCalc": true)"), QPair(0, 0));
    EXPECT_EQ(warningsAfter(1, EstiType::Norm, R"("DynamicCalc": true, "_Rate": 5)"), QPair(0, 1));
}

TEST_F(Generation4, AnEditorFolderThatCannotBeUpgradedIsAnErrorAndStaysAsItWas)
{
    const std::pair<QString, std::function<void(const QString&)>> cases[] = {
        {"generation4", [](const QString& editor) { writeFile(editor + "Quill_3.VELA", "damaged"); }},
        {"generation4-unit", [](const QString& editor) { deleteFile(editor + "VelaFiles/Quill.VELA"); }},
    };
    for (const auto& [name, damage] : cases) {
        SCOPED_TRACE(name.toStdString());
        const QString file = altered(oldFile(name), [&](const QString& folder) { damage(folder + "EditorSHFile/"); });
        // Code -1 is a failure, unlike the 1007 of a plug-in's refusal.
        EXPECT_TRUE(failedUpgrade(file).startsWith("-1 "));
        // The comparison includes the damage: the folder must equal the one in the altered
        // archive.
        EXPECT_EQ(contentOf(oldEditorFolder()), contentOf(unpacked(file) + "EditorSHFile/"));
        // A stand-alone unit and a bid record their state under different keys. An empty value
        // shows that no finished upgrade was recorded.
        EXPECT_EQ(provider().getIdentValue(standsAlone ? c_sINTarnHash : c_sINTarnBidHashValue), "");
    }
}

TEST_F(Generation4, AFailedIndexBuildLeavesNoIndexFolderAndKeepsTheOldEditorFolder)
{
    const QString installation = makeWorkingFolder();
    // The template is damaged in a copy, because other tests use the same installation.
    QuillFileUtils::copyDirectory(TestContext::testInstallPath(), installation);
    editModelFile(installation + "tarn/Index/Core/Model/IndexTpl.VELA", [](const VelaModel& index) {
        index.setMode(VelaMode::Schema);
        // Without this table the index of the tree cannot be built, which is the failure wanted
        // here.
        index.database(0).removeTable(index.database(0).findTable(ptnBidNode));
    });
    TestContext damaged({}, installation + "tarn");
    TarnYSServiceFacade module(&damaged, nullptr);
    const std::unique_ptr<IQuillBidProjectReader> reader(module.createBidProjectReader());
    bool carried = false;
    // The reader is called directly because it needs the damaged context. It hands out the
    // provider before it throws, so the expectations below can look at the folder left behind.
    EXPECT_THROW(reader->read(oldFile("generation4"), outPointer(bidProvider), error, carried, {}), VelaException);
    // The models of the editor copy were written before the index failed, and the old folder is
    // removed only after that point.
    EXPECT_TRUE(fileExists(provider().getVelaFilesPath() + kEditorModels + CBidFile));
    EXPECT_FALSE(directoryExists(provider().getVelaFilesPath() + "EditorSHFile/Index"));
    EXPECT_TRUE(directoryExists(oldEditorFolder()));
}

TEST_F(Generation4, ARefusalOrAFailingUnitStoresNoHashAndLeavesTheFileAsItWas)
{
    const QString file = oldFile("generation4");
    const QByteArray before = readFile(file);
    plugin.onAfterUpdate = [](const VelaRecord& node, const VelaModel&) {
        // One failing unit fails the whole upgrade. The text of the exception does not reach the
        // message.
        if (node.id() == 8)
            throw VelaException("no");
    };
    EXPECT_EQ(failedUpgrade(file), "-1 升级失败请重试");
    EXPECT_EQ(bidProvider->getNodeIdentValue(8, c_sINTarnHash), "");
    EXPECT_EQ(readFile(file), before);

    plugin.refusal = "不能升级";
    for (const QString& refused : {file, oldFile("generation4-unit")}) {
        EXPECT_EQ(failedUpgrade(refused), "1007 不能升级");
        // The plug-in is asked before any work starts, so after a refusal no other call follows.
        EXPECT_THAT(plugin.calls, ElementsAre("ask"));
        EXPECT_TRUE(directoryExists(oldEditorFolder()));
    }
}

TEST_F(Generation4, ALaterAuditUnderTheOldExtensionIsRefusedRatherThanStripped)
{
    for (const char* name : {"generation4", "generation4-unit"}) {
        const QString misnamed = makeWorkingFolder() + "misnamed.tarn4";
        // The content is of the current generation and only the name says otherwise, so the reader
        // cannot go by the extension alone.
        copyFile(upgrade(oldFile(name)), misnamed, true);
        EXPECT_THAT(failedUpgrade(misnamed).toStdString(), HasSubstr("misnamed.tarn4：是更新版本的审核工程"));
    }
}

} // namespace
