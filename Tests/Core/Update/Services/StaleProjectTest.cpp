/*
 * Makes audits look as if older templates had written them, upgrades them, and checks what is
 * rebuilt, what is kept and which plug-in calls are made. The free helpers edit an unpacked
 * project folder and are handed to altered(), while the fixture's methods build the audits. The
 * order is to make an audit, add values by hand, age it and then upgrade it, so that the audit
 * before ageing can serve as the expected result. Tests of the fixture read model, provider() and
 * plugin.calls afterwards. Those for other modules pass command arguments to madeByHost() and
 * compare files.
 */
#include "TarnUpdateServiceMgr.h"
#include "TestHost.h"
#include "TestPairs.h"
#include "UpgradeFixture.h"
#include "VelaScopes.h"

#include <QJsonArray>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

/// What last year's templates lacked.
const std::pair<QString, QString> kLaterFields[] = {
    {"FBFXBQItem", "_SS_LaborRate"}, {"OtherItem", "_SS_Description"}, {"Resource", "_SS_Unit"}};

void editUnits(const QString& folder, const std::function<void(const VelaModel&)>& edit)
{
    QStringList files;
    // The pattern finds the file of a stand-alone unit as well as those of a bid's units, but
    // neither the bid nor the editor files, which a test has to edit itself.
    findFiles(folder + "VelaFiles", "Quill*.VELA", files);
    for (const QString& file : std::as_const(files))
        editModelFile(file, edit);
}

void outdateHashes(const QString& folder, const QStringList& sections = {})
{
    QuillIniFile ini(folder + "VelaFiles/Config.ini");
    // No sections given means every section of the file.
    for (const QString& section : sections.isEmpty() ? ini.readSections() : sections) {
        // Both keys are written whichever the section uses. The text can equal no real hash, so
        // the section counts as stale.
        for (const QString& key : {c_sINTarnHash, c_sINTarnBidHashValue})
            ini.writeString(section, key, "of last year");
    }
}

void makeOlder(const QString& folder)
{
    outdateHashes(folder);
    editUnits(folder, [](const VelaModel& unit) {
        // Fields can be removed in this mode, and the scope ends with each unit.
        const VelaModeScope schemaMode(unit, VelaMode::Schema);
        for (const auto& [table, field] : kLaterFields) {
            if (businessTable(unit, table).hasField(field))
                businessTable(unit, table).schema().removeField(field);
        }
    });
}

void addRemarks(const QString& folder)
{
    editUnits(folder, [](const VelaModel& unit) {
        // The text contains the row's ID, so a remark that moved to another row would show as a
        // difference.
        for (const VelaRecord& item : businessTable(unit, ptnFBFXNormItem).records())
            item.setAsString(pfnAuditingDeltaRemark, QString("核减%1").arg(item.id()));
        // Tables that no plain template has.
        QuillDescription::fillModel(unit, json(R"({"BusinessDB": {"DeltaRes": [{"Code": "C030", "Amount": 30}],
            "AuditingLink": [{"Remark": "by hand"}], "FilterCondition": [{"Code": "mine"}]}})"));
        // Not every unit has this table, and a missing one tests as false.
        if (const VelaTable indexes = businessTable(unit, ptnAuditingIndexInfo))
            indexes.record(0).setAsString(pfnName, "the auditor's own name");
        // The one value that an upgrade sets whatever it was.
        optionsOf(unit).setAsBoolean(pfnShowLMMDetail, false);
    });
}

void collectDifferences(const QJsonValue& a, const QJsonValue& b, const QString& path, QStringList& found)
{
    if (a == b)
        return;
    if (a.isObject() && b.isObject()) {
        // The keys of both sides are needed, or a field that only the second has would go
        // unnoticed. A missing key reads as undefined and is reported as a difference.
        QStringList keys = a.toObject().keys() + b.toObject().keys();
        keys.removeDuplicates();
        for (const QString& key : std::as_const(keys))
            collectDifferences(a[key], b[key], path + '/' + key, found);
    } else if (a.isArray() && b.isArray() && a.toArray().size() == b.toArray().size()) {
        for (int i = 0; i < a.toArray().size(); ++i)
            collectDifferences(a[i], b[i], path + '/' + QString::number(i), found);
    } else {
        // Also reached by arrays of different length, which are reported once as a whole. Arrays
        // and objects have no text of their own, so in that case the path carries the information.
        found << path + ": " + a.toVariant().toString() + " -> " + b.toVariant().toString();
    }
}

QStringList differences(const QString& file, const QString& other)
{
    QStringList found;
    collectDifferences(QuillDescription::dump(file), QuillDescription::dump(other), {}, found);
    return found;
}

class StaleProject : public UpgradeFixture
{
protected:
    QString auditOf(const TestPair& pair)
    {
        // The submitted file comes first, although TestPair names the approved one first.
        const OpenAudit audit(facade, {packed(pair.submitted, "送审.quill6"), packed(pair.approved, "审定.quill6")});
        return altered(audit.saved(), addRemarks);
    }

    /// An audit whose units 2, 3, … have one item of 100, 200, ….
    QString auditOfUnits(int count)
    {
        QList<QJsonObject> units;
        // The sum of the units is known from their number: 3 units give 100 + 200 + 300 = 600,
        // which Totals shows as 60000.
        for (int i = 1; i <= count; ++i)
            units << oneItemUnit(100 * i);
        return OpenAudit(facade, packed(projectOf(units), "plain.quill6")).saved();
    }

    QString staleUnit()
    {
        // Its Config.ini and its one unit file are aged by the same helper as those of a bid.
        return altered(OpenAudit(facade, packed(standAlone(oneItemUnit(5)), "a.quill6")).saved(), makeOlder);
    }

    TestMessageBox messageBox{true};
};

TEST_F(StaleProject, ComesOutAsIfMadeUnderTheCurrentTemplatesAndIsNotRebuiltAgain)
{
    const TestPair unitPair = randomUnitPair(7, EstiType::Bill);
    const TestPair pairs[] = {
        {.approved = sample("approved"), .submitted = sample("submitted")},
        randomProjectPair(1, EstiType::Bill),
        randomProjectPair(2, EstiType::Norm),
        {.approved = standAlone(unitOf(unitPair.approved)), .submitted = standAlone(unitOf(unitPair.submitted))}};
    for (const TestPair& pair : pairs) {
        SCOPED_TRACE(&pair - pairs);
        const QString current = auditOf(pair);
        const QString older = altered(current, makeOlder);
        // Guards the test itself: if ageing changed nothing, the comparison after the upgrade
        // would prove nothing.
        ASSERT_THAT(differences(current, older), testing::Not(IsEmpty()));

        const QString upgraded = upgrade(older);
        // Covers the removed fields and their values, the hashes and the values added by hand.
        EXPECT_THAT(differences(current, upgraded), IsEmpty());
        EXPECT_FALSE(model.fetchCommand());

        // The new hashes must be stored, or the project would be rebuilt at each opening.
        upgrade(upgraded);
        EXPECT_THAT(plugin.calls, IsEmpty());
        EXPECT_EQ(contentOf(provider().getWorkPath()), contentOf(unpacked(upgraded)));
    }
}

TEST(StaleProjectOfAnotherModule, ComesOutAsItWas)
{
    const auto audit = [](const QString& module, const QString& samples, const QString& extension) {
        return madeByHost({"compare", "--yes", "--module", module,
                           packed(sample(samples + "-submitted"), "a." + extension),
                           packed(sample(samples + "-approved"), "b." + extension)});
    };
    const QString settlement = audit("JS", "settlement", "jorv6");
    // Covers a whole settlement, one unit exported from it and an estimate of a third module.
    const std::pair<QString, QString> audits[] = {
        {"JS", settlement},
        {"JS", madeByHost({"export-unit", "--module", "JS", settlement, "--unit", "2"})}, // within the contract
        {"BE", audit("BE", "estimate", "pexo6")}};
    for (const auto& [module, file] : audits) {
        // The remarks go in before the ageing, so they are in the expected file and in the
        // upgraded one.
        const QString current = altered(file, addRemarks);
        EXPECT_THAT(differences(current, madeByHost({"upgrade", "--module", module, altered(current, makeOlder)})),
                    IsEmpty());
    }
}

TEST(StaleProjectOfAnotherModule, GetsTheContractValuesThatAnEarlySettlementBidLacked)
{
    const QString audit = madeByHost({"generate", "--module", "JS", packed(projectOf({oneItemUnit(5)}), "a.jorv6")});
    const auto contractRatesAfter = [&](bool early) {
        const QString older = altered(audit, [&](const QString& folder) {
            // The hashes are outdated in both variants, so the bid is upgraded either way and only
            // the missing field makes the difference.
            outdateHashes(folder);
            editModelFile(folder + "VelaFiles/Bid.VELA", [&](const VelaModel& bid) {
                QuillDescription::fillModel(bid, json(R"({"BusinessDB": {"BidDLF": [{"_SS_JS_ContractRate": 7}]}})"));
                const VelaTable details =
                    businessTable(bid, ptnBidNode).findByID(1).asTable("BuildingProvisionalAmountDetail");
                const VelaRecord detail = details.newRecord();
                detail.setAsFloat("_SS_JS_ContractRate", 8);
                details.append(detail);
                bid.setMode(VelaMode::Schema);
                // The field is removed from one table only, and yet the early bid gets its values
                // in both.
                if (early)
                    auditingTable(bid, ptnBuildingProvisionalAmountDetail).schema().removeField(pfnHT_JS_ContractRate);
            });
        });
        const VelaModel bid =
            VelaModelFile::load(unpacked(madeByHost({"upgrade", "--module", "JS", older})) + "VelaFiles/Bid.VELA");
        return rowsOf(auditingTable(bid, "BidDLF"), {pfnHT_JS_ContractRate}) +
               rowsOf(auditingTable(bid, ptnBuildingProvisionalAmountDetail), {pfnHT_JS_ContractRate});
    };
    // The submitted rates are taken over as contract rates: 7 from BidDLF, then 8 from the detail
    // table of node 1. A bid that had the field keeps its auditing tables without rows, because an
    // absent value there is no longer a sign of age.
    EXPECT_THAT(contractRatesAfter(true), ElementsAre("7", "8"));
    EXPECT_THAT(contractRatesAfter(false), IsEmpty());
}

TEST(StaleProjectOfAnotherModule, KeepsEachRowOfTheContractsOriginalTreeOnce)
{
    const QString audit = madeByHost({"generate", "--module", "JS", packed(projectOf({oneItemUnit(5)}), "a.jorv6")});
    const QString older = altered(audit, [](const QString& folder) {
        // Forces the rebuild, in which the rows of this table are carried into the new model. Each
        // must arrive once, with its own parent.
        outdateHashes(folder);
        editModelFile(folder + "VelaFiles/Bid.VELA", [](const VelaModel& bid) {
            QuillDescription::fillModel(bid, json(R"({"BusinessDB": {"JSSH_OrgHTNBidNode": [
                {"BidNodeID": 0, "NodeName": "合同"}, {"BidNodeID": 7, "PID": 0, "NodeName": "1号楼"}]}})"));
        });
    });
    const VelaModel bid =
        VelaModelFile::load(unpacked(madeByHost({"upgrade", "--module", "JS", older})) + "VelaFiles/Bid.VELA");
    EXPECT_THAT(rowsOf(businessTable(bid, ptnJSSH_OrgHTNBidNode), {"BidNodeID", "PID", "NodeName"}),
                ElementsAre("0||合同", "7|0|1号楼"));
}

TEST_F(StaleProject, RebuildsOnlyWhatIsStaleAndTellsThePlugInsInOrder)
{
    const QString audit = auditOfUnits(3);
    const QString generation5 = makeWorkingFolder() + "audit.tarn5";
    copyFile(altered(audit,
                     [](const QString& folder) {
                         // Unit 3 and the template section are stale, units 2 and 4 are not.
                         outdateHashes(folder, {"3", c_sSNTemplate});
                     }),
             generation5, true);
    upgrade(generation5);
    // The bid, as node 0, is rebuilt before any unit, and its closing call comes after the last
    // one.
    EXPECT_THAT(plugin.calls, ElementsAre("ask", "before", "rebuilt 0", "before 3", "rebuilt 3", "after 3", "after 0"));

    upgrade(altered(audit, [](const QString& folder) {
        outdateHashes(folder, {"2", "4"});
        // Unit 4 is stale but has no file, so it is passed over without an error.
        deleteFile(folder + "VelaFiles/Quill_4.VELA");
        QuillIniFile ini(folder + "VelaFiles/Config.ini");
        // Hashes are compared without regard to case: unit 3 stays current with capital letters.
        ini.writeString("3", c_sINTarnHash, ini.readString("3", c_sINTarnHash).toUpper());
    }));
    EXPECT_THAT(plugin.calls, ElementsAre("ask", "before 2", "rebuilt 2", "after 2", "after 0"));
    // The node of unit 4 keeps its 300 although its file is gone, so the sum is still 600.
    EXPECT_EQ(totalsOf(node(0)), Totals(60000, 60000));
}

TEST_F(StaleProject, ARefusalHasItsOwnCodeAndChangesNothing)
{
    plugin.refusal = "不能升级";
    // A bid and a stand-alone unit take different paths through the upgrade, so both are tried.
    for (const QString& file : {altered(auditOfUnits(2), makeOlder), staleUnit()}) {
        EXPECT_EQ(failedUpgrade(file), "1007 不能升级");
        EXPECT_THAT(plugin.calls, ElementsAre("ask"));
        EXPECT_EQ(contentOf(provider().getWorkPath()), contentOf(unpacked(file)));
        // The progress form must be closed after a refusal too.
        EXPECT_EQ(form.calls.last(), "hide");
    }
}

TEST_F(StaleProject, OneConsentOutweighsTheRefusalsBeforeItAndEndsTheAsking)
{
    UpgradePlugin consenting;
    UpgradePlugin last;
    plugin.refusal = last.refusal = "不能升级";
    // The order in the list is the order of asking: the fixture's plug-in refuses, the second
    // consents, and the third would refuse but is not asked any more. It still gets the later
    // calls.
    plugins << &consenting.library << &last.library;
    upgrade(staleUnit());
    EXPECT_THAT(consenting.calls, ElementsAre("ask", "before", "rebuilt", "after"));
    EXPECT_THAT(last.calls, ElementsAre("before", "rebuilt", "after"));
}

TEST_F(StaleProject, AUnitThatFailsIsStillStaleAndIsUpgradedAtTheNextTry)
{
    const QString file = altered(auditOfUnits(24), makeOlder);
    const QByteArray before = readFile(file);
    plugin.onAfterUpdate = [](const VelaRecord& node, const VelaModel&) {
        // A stand-alone unit has no node, so the first condition makes it fail as well.
        if (!node || node.id() == 9)
            throw std::runtime_error("of no kind that the layer knows");
    };
    // In a bid, an exception of a foreign type also becomes the general error. For the stand-alone
    // unit below it reaches the caller unchanged.
    EXPECT_EQ(failedUpgrade(file), "-1 升级失败请重试");
    EXPECT_EQ(readFile(file), before);
    // The old hash is what makes the next run pick up this unit again.
    EXPECT_EQ(bidProvider->getNodeIdentValue(9, c_sINTarnHash), "of last year");
    // Has to be saved here, because the next upgrade replaces the provider.
    const QString halfDone = saved(provider());

    EXPECT_THROW(upgrade(staleUnit()), std::runtime_error);
    EXPECT_EQ(provider().getIdentValue(c_sINTarnHash), "of last year");

    plugin.onAfterUpdate = {};
    // Both the untouched file and the half-upgraded state must lead to the same result: 100 + 200
    // + … + 2400 = 30000, or 3000000 in hundredths.
    for (const QString& retried : {file, halfDone}) {
        upgrade(retried);
        EXPECT_THAT(plugin.calls, testing::Contains("after 9"));
        EXPECT_TRUE(businessTable(unit(9), ptnFBFXBQItem).hasField("_SS_LaborRate"));
        EXPECT_EQ(totalsOf(node(0)), Totals(3000000, 3000000));
    }
}

TEST_F(StaleProject, EditorUnitsTakeTheirOwnEditorFilesAndThePlugInsFields)
{
    const auto withOtherItem = [](const char* name) {
        // The name fills both placeholders, the series and the description, so each file can be
        // recognised by its values.
        return unitOf(
            json(QString(R"({"Option": [{"NormDBSeriesID": "%1"}], "OtherItemTitle": [{"OtherItemTitleID": 1}],
            "OtherItem": [{"OtherItemID": 1, "OtherItemTitleID": 1, "Description": "%1", "Amount": 5}]})")
                     .arg(name)
                     .toUtf8()));
    };
    QJsonObject project = json(R"({"bid": {"BusinessDB": {"BidNode": [{"BidNodeID": 0, "NodeType": 0},
        {"BidNodeID": 1, "PID": 0, "NodeType": 1}, {"BidNodeID": 2, "PID": 1, "NodeType": 2},
        {"BidNodeID": 3, "PID": 0, "NodeType": 3}, {"BidNodeID": 4, "PID": 1, "NodeType": 4}]}}})");
    project["units"] =
        QJsonObject{{"2", withOtherItem("unit")}, {"3", withOtherItem("bid")}, {"4", withOtherItem("building")}};
    upgrade(altered(OpenAudit(facade, packed(project, "plain.quill6")).saved(), [](const QString& folder) {
        makeOlder(folder);
        // makeOlder() reaches only the files named Quill, so the two editor files lose the field
        // here.
        for (const char* name : {"BidEditor", "BuildingEditor_4"}) {
            editModelFile(folder + "VelaFiles/" + name + ".VELA", [](const VelaModel& unit) {
                const VelaModeScope schemaMode(unit, VelaMode::Schema);
                businessTable(unit, ptnOtherItem).schema().removeField("_SS_Description");
            });
        }
    }));
    // The rebuilt field is filled again from the description in the same file. A mix-up of the
    // three files would show as another name.
    for (const auto& [id, name] : {std::pair{2, "unit"}, {3, "bid"}, {4, "building"}})
        EXPECT_THAT(rowsOf(businessTable(unit(id), ptnOtherItem), {"_SS_Description"}), ElementsAre(name));
    // The bid's editor unit passes its series on to its node, an ordinary unit does not.
    EXPECT_EQ(node(3).asString(pfnNormDBSeriesID), "bid");
    EXPECT_TRUE(node(2).isNull(pfnNormDBSeriesID));
}

TEST_F(StaleProject, LinksASummaryRowThatOnlyKnowsItsSubmittedNode)
{
    upgrade(altered(auditOfUnits(1), [](const QString& folder) {
        outdateHashes(folder);
        editModelFile(folder + "VelaFiles/Bid.VELA", [](const VelaModel& bid) {
            // Leaves the row of node 1 with nothing but its submitted link, from which the upgrade
            // has to find the node again.
            businessTable(bid, ptnSummary).locate(pfnBidNodeID, 1).setIsNull(pfnBidNodeID);
        });
    }));
    // The total row belongs to no node and must stay without one.
    EXPECT_THAT(rowsOf(businessTable(model, ptnSummary), {"BidNodeID", "Amount", "_SS_Amount"}),
                ElementsAre("1|100|100", "|100|100"));
}

TEST_F(StaleProject, ShowsEachThreadStepInItsPartOfTheBar)
{
    struct Bar : TestProgressForm
    {
        void updateProgress(const QString& text, int percentage) override
        {
            // Other steps report under other texts and are left out.
            if (text == c_sUpdatingAllJobDataMsg)
                shown << percentage;
        }
        QList<int> shown;
    } bar;
    // With four units each takes 15 of the 60 points from 40 to 100, so the later figures are 55,
    // 70 and 85. At 60 + 0.4 × figure these are 82, 88 and 94 on the bar.
    const QString file = altered(auditOfUnits(4), makeOlder);
    context.progressForm = &bar;
    upgrade(file);
    // The upgrade's 40 to 100 fill the reader's last part of the bar, from 60 up to its final step. The threads' first
    // figure, 40 (76 on the bar), is where the upgrade's own step to the units has put the bar already.
    EXPECT_THAT(bar.shown, ElementsAre(82, 88, 94));
}

TEST_F(StaleProject, TheBarOfAnUpgradeOnlyGrowsAndReachesTheEndOnce)
{
    for (const QString& file : {altered(auditOfUnits(6), makeOlder), staleUnit()}) {
        TestBarForm bar;
        context.progressForm = &bar;
        upgrade(file);
        EXPECT_THAT(bar.faults(), IsEmpty()) << file.toStdString() << ": " << bar.story();
    }
}

TEST_F(StaleProject, AnInstallationWithoutAuditTemplatesIsAnErrorAndChangesNothing)
{
    struct : TestContext
    {
        IQuillRegionConfigs* getRegionConfigs(const QString&) override { return nullptr; }
    } bare;
    for (const QString& file : {auditOfUnits(1), staleUnit()}) {
        // A normal upgrade first fills the provider and the model that the manager below works on.
        upgrade(file);
        const auto before = contentOf(provider().getWorkPath());
        TarnUpdateServiceMgr manager(&bare, nullptr, &provider(), TarnProductType::Budget, "a.tarn6", model,
                                     kDefaultTransData, nullptr);
        manager.setOldFileSet(bidProvider.get());
        const std::unique_ptr<IQuillUpdateService> service(manager.getUpdateService());
        QString message;
        EXPECT_EQ(failureOf([&] {
                      // Units and bids have separate entry points, and both must fail before they
                      // write anything.
                      standsAlone ? service->updateJob(QuillUpdateKind::Unit, nullptr, message) : service->updateBid();
                  }),
                  "Can not find ClassificationConfig");
        EXPECT_TRUE(contentOf(provider().getWorkPath()) == before);
    }
}

TEST_F(StaleProject, AFileOfNoAuditGenerationGetsNoService)
{
    upgrade(auditOfUnits(1));
    // The provider holds a valid audit, so it is the name "a.quill6" that leads to the refusal.
    TarnUpdateServiceMgr manager(&context, nullptr, bidProvider.get(), TarnProductType::Budget, "a.quill6", {},
                                 kDefaultTransData, nullptr);
    manager.setOldFileSet(bidProvider.get());
    // The delete frees the service in case one is returned after all, and the test then fails on
    // the missing message.
    EXPECT_THAT(failureOf([&] { delete manager.getUpdateService(); }), HasSubstr("a.quill6：不是可以升级的审核工程"));
}

} // namespace
