#include "IQuillUpdateService.h"
#include "QuillBidSyncUtils.h"
#include "ReaderFixture.h"
#include "TarnBasisfileUtils.h"
#include "VelaModelFile.h"
#include "VelaScopes.h"

using testing::HasSubstr;
using testing::IsEmpty;

namespace {

constexpr char kMissingUnit[] = "项目下有未新建单位工程，不能新建审核计价!";
constexpr char kTrialStyle[] = "当前工程为21清单体验版工程，暂不支持在结算审核模块中编辑，敬请期待正式版！";
constexpr char kReadFailed[] = "读取文件失败!";

class BidReader : public ReaderFixture
{
protected:
    void read(const QString& file, QuillReadFlags flags = kUpgradeAndShow)
    {
        reader().read(file, outPointer(provider), error, m_upgraded, flags);
    }

    bool compare(const QString& submitted, const QString& approved)
    {
        bool accepted = true;
        reader().readContrast(submitted, approved, outPointer(provider), error, m_upgraded, nullptr, accepted,
                              {.upgrade = true});
        return accepted;
    }

    QString editorFolder() const { return provider->getVelaFilesPath() + "EditorSHFile/"; }
    double rootAmount(const QString& field)
    {
        return businessTable(reader().getBidModel(), ptnBidNode).findByID(0).asFloat(field);
    }

    std::unique_ptr<IQuillBidDataProvider> provider;
    const QString submitted = packed(projectOf({oneItemUnit(100), oneItemUnit(20)}), "送审.quill6");
    const QString approved = packed(projectOf({oneItemUnit(90)}), "审定.quill6");
    const QString trial = packed(projectOf({oneItemUnit(1)}, {{pfnBQEstiStyle, 4}}), "trial.quill6");
    const QString unitFile = packed(standAlone(oneItemUnit(1)), "unit.quill6");

private:
    bool m_upgraded = false;
};

TEST_F(BidReader, AGeneratedAuditHoldsThePlainProjectOnceAndIsNotStale)
{
    reader().setProjectName("审核");
    reader().setTransData(7);
    read(altered(submitted, [](const QString& folder) { writeFile(folder + "VelaFiles/Edits.log", "x"); }));

    EXPECT_EQ(filesBelow(editorFolder()), filesBelow(unpacked(submitted)));
    EXPECT_FALSE(reader().checkProjectNeedUpdate(provider->getWorkPath()));
    EXPECT_FALSE(reader().checkProjectNeedUpdate(editorFolder()));
    EXPECT_EQ(optionsOf(reader().getBidModel()).asString(pfnProjectName), "审核");
    EXPECT_EQ(optionsOf(reader().getBidModel()).asInteger(pfnTransData), 7);
    EXPECT_STEPS("restart", "0 开始生成审核", "20 升级完成，开始拷贝审定送审");
    EXPECT_EQ(form.calls.last(), "hide");

    const QString audit = saved(*provider);
    form.calls.clear();
    read(audit);
    EXPECT_EQ(rootAmount(pfnAmount), 120);
    EXPECT_EQ(rootAmount(pfn_SS_Amount), 120);
    EXPECT_FALSE(reader().getOldModel());
    EXPECT_EQ(form.calls, QStringList());
    EXPECT_EQ(error, "");

    provider->setNodeIdentValue(3, c_sINTarnHash, "of last year");
    EXPECT_TRUE(reader().checkProjectNeedUpdate(provider->getWorkPath()));
}

TEST_F(BidReader, OlderPlainFilesGiveTheSameAudit)
{
    for (const QString& file : {altered(submitted, makeStale), packed(projectOf({oneItemUnit(120)}), "old.quill4")}) {
        read(file);
        EXPECT_EQ(rootAmount(pfnAmount), 120);
        EXPECT_EQ(rootAmount(pfn_SS_Amount), 120);
        EXPECT_FALSE(reader().checkProjectNeedUpdate(editorFolder()));
    }
}

TEST_F(BidReader, RefusesWhatCannotBeAuditedAndHidesTheProgress)
{
    const auto renamed = [&](const char* name) {
        QString file = makeWorkingFolder() + name;
        copyFile(unitFile, file, true);
        return file;
    };
    const std::pair<QString, const char*> cases[] = {
        {packed(projectOf({}), "empty.quill6"), kMissingUnit},
        {altered(submitted, [](const QString& folder) { deleteFile(folder + "VelaFiles/Quill_3.VELA"); }),
         kMissingUnit},
        {trial, kTrialStyle},
        {unitFile, kReadFailed},
        {renamed("a.tarn6"), kReadFailed},
        {renamed("a.tarn4"), kReadFailed},
        {renamed("a.zip"), kReadFailed},
    };
    for (const auto& [file, text] : cases) {
        EXPECT_EQ(failureOf([&, file = file] { read(file); }), text) << file.toStdString();
        EXPECT_EQ(form.currentPercentage(), IQuillProgressForm::kNotShown);
    }
}

TEST_F(BidReader, OnlyReadsAPlainProjectOfAnotherModule)
{
    read(packed(sample("estimate-submitted"), "a.pexo6"));
    EXPECT_FALSE(businessTable(reader().getBidModel(), ptnBidNode).hasField(pfn_SS_Amount));
    EXPECT_FALSE(directoryExists(editorFolder()));
    EXPECT_EQ(form.calls, QStringList());
}

TEST_F(BidReader, AComparedAuditHoldsExactlyTheSubmittedProjectAsItsEditorCopy)
{
    ASSERT_TRUE(compare(submitted, altered(approved, [](const QString& folder) {
                            writeFile(folder + "VelaFiles/EditorSHFile/VelaFiles/Quill_8.VELA", "left over");
                        })));

    const QString original = unpacked(submitted);
    EXPECT_EQ(filesBelow(editorFolder()), filesBelow(original));
    EXPECT_EQ(readFile(editorFolder() + "VelaFiles/Quill_3.VELA"), readFile(original + "VelaFiles/Quill_3.VELA"));
    EXPECT_EQ(rootAmount(pfnAmount), 90);
    EXPECT_EQ(rootAmount(pfn_SS_Amount), 120);
    EXPECT_FALSE(reader().checkProjectNeedUpdate(provider->getWorkPath()));
    // Reading the pair takes the first 30% of the bar, the build the rest.
    EXPECT_STEPS("0 开始生成审核", "9 送审工程升级完成，开始升级审定工程", "30 审定工程升级完成，进入项目结构匹配");
    EXPECT_EQ(form.calls.last(), "hide");
}

TEST_F(BidReader, TheBarOfEachCommandOnSeveralUnitsOnlyGrowsAndReachesTheEndOnce)
{
    const QList<QJsonObject> units = QVector<QJsonObject>(8, oneItemUnit(5)).toList();
    const QString plain = packed(projectOf(units), "s.quill6");
    const QString other = packed(projectOf(units.mid(2)), "a.quill6");
    const QString older = packed(projectOf(units), "s.quill4");
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"compare", [&] { ASSERT_TRUE(compare(plain, other)); }},
        {"generate", [&] { read(plain); }},
        {"generate from an older file", [&] { read(older); }},
    };
    for (const auto& [name, run] : commands) {
        TestBarForm bar;
        context.progressForm = &bar;
        renewReader();
        run();
        EXPECT_THAT(bar.faults(), IsEmpty()) << name << ": " << bar.story();
        EXPECT_GT(bar.figures.size(), 8) << name;
    }
}

TEST_F(BidReader, ThePairCheckGoesByTheSubmittedProjectsRegion)
{
    const auto inRegion = [](const char* region, int chargingWay) {
        QJsonObject project = projectOf({oneItemUnit(1)}, {{pfnChargingWay, chargingWay}});
        project["region"] = region;
        return packed(project, "a.quill6");
    };
    const TestMessageBox box;
    EXPECT_FALSE(compare(inRegion("上海", 1), inRegion("北京", 2)));
    EXPECT_EQ(box.shown, QStringList{"送审和审定不是同类文件，请重新输入!"});
    EXPECT_FALSE(directoryExists(editorFolder()));
    EXPECT_EQ(form.calls.last(), "hide");
    EXPECT_TRUE(compare(inRegion("北京", 1), inRegion("上海", 2)));
}

TEST_F(BidReader, AFailedOrRefusedCompareLeavesNoProviderOfItsOwnBehind)
{
    const QString root = extractFilePath(makeWorkingFolder().chopped(1));
    const auto bidFiles = [&] { return findFilesRecursively(root).filter("/VelaFiles/Bid.VELA").size(); };
    const QString otherTax = packed(projectOf({oneItemUnit(1)}, {{pfnTaxMethod, 1}}), "a.quill6");
    const struct
    {
        QString submitted;
        QString approved;
        const char* failure;
        int temporaryCopies;
    } cases[] = {{trial, approved, kTrialStyle, 0},
                 {unitFile, approved, kReadFailed, 0},
                 {submitted, trial, kTrialStyle, 1},
                 {submitted, unitFile, kReadFailed, 1},
                 {submitted, otherTax, nullptr, 1}};
    for (const auto& c : cases) {
        const int before = bidFiles();
        if (c.failure)
            EXPECT_EQ(failureOf([&] { compare(c.submitted, c.approved); }), c.failure);
        else
            EXPECT_FALSE(compare(c.submitted, c.approved));
        provider.reset();
        EXPECT_EQ(bidFiles() - before, c.temporaryCopies);
        EXPECT_EQ(form.calls.last(), "hide");
    }
}

TEST_F(BidReader, RefusesAnAuditOnEitherSideOfAPairRatherThanCountItsSubmittedSideTwice)
{
    read(approved);
    const QString audit = saved(*provider);
    QString renamedAudit = makeWorkingFolder() + "audit.quill6";
    copyFile(audit, renamedAudit, true);
    for (const auto& [submittedSide, approvedSide, refused] :
         {std::tuple{submitted, audit, audit}, std::tuple{audit, approved, audit},
          std::tuple{submitted, renamedAudit, renamedAudit}}) {
        renewReader();
        provider.reset();
        EXPECT_EQ(failureOf([&] { compare(submittedSide, approvedSide); }),
                  (refused + ": 是审核工程，不能作为对比审核的送审或审定工程").toStdString());
        EXPECT_EQ(form.calls.last(), "hide");
    }
}

TEST_F(BidReader, RefusesAnAuditWhoseOverviewAndBidArePlainByTheModelsOfItsUnits)
{
    read(approved);
    const QString plain = unpacked(approved);
    const QString audit = altered(saved(*provider), [&](const QString& folder) {
        copyFile(plain + "Overview.ini", folder + "Overview.ini", true);
        copyFile(plain + "VelaFiles/Bid.VELA", folder + "VelaFiles/Bid.VELA", true);
    });
    const QString file = makeWorkingFolder() + "dressed.quill6";
    copyFile(audit, file, true);
    for (const auto& [submittedSide, approvedSide] : {std::pair{submitted, file}, std::pair{file, approved}}) {
        renewReader();
        provider.reset();
        EXPECT_EQ(failureOf([&] { compare(submittedSide, approvedSide); }),
                  (file + ": 是审核工程，不能作为对比审核的送审或审定工程").toStdString());
    }
    renewReader();
    provider.reset();
    EXPECT_EQ(failureOf([&] { read(file); }), (file + ": 是审核工程，不能由它生成审核").toStdString());
    EXPECT_EQ(form.calls.last(), "hide");
}

TEST_F(BidReader, JudgesAUnitModelByTheDatabasesOfItsSchemaNotByItsRowsOrTheNamesInIt)
{
    // An item that names the audit database, so that the database's own name is a text given before it.
    const auto nameTheAuditDatabase = [](const VelaModel& unit) {
        businessTable(unit, ptnFBFXBQItem).record(0).setAsString(pfnDescription, dbnAuditingDB);
    };
    read(approved);
    const QString plain = unpacked(approved);
    const QString dressed = altered(saved(*provider), [&](const QString& folder) {
        copyFile(plain + "Overview.ini", folder + "Overview.ini", true);
        copyFile(plain + "VelaFiles/Bid.VELA", folder + "VelaFiles/Bid.VELA", true);
        editModelFile(folder + "VelaFiles/Quill_2.VELA", [&](const VelaModel& unit) {
            nameTheAuditDatabase(unit);
            for (const VelaTable& table : unit.find(dbnAuditingDB).tables())
                table.clear();
        });
    });
    const QString file = makeWorkingFolder() + "dressed.quill6";
    copyFile(dressed, file, true);
    renewReader();
    provider.reset();
    EXPECT_EQ(failureOf([&] { read(file); }), (file + ": 是审核工程，不能由它生成审核").toStdString());

    // A plain unit whose own database has a table and a text of the audit database's name is no audit.
    const QString lookalike = altered(submitted, [&](const QString& folder) {
        editModelFile(folder + "VelaFiles/Quill_2.VELA", [&](const VelaModel& unit) {
            nameTheAuditDatabase(unit);
            const VelaModeScope schemaMode(unit, VelaMode::Schema);
            unit.find(dbnBusinessDB).addTable(dbnAuditingDB).schema().addField(VelaFieldKind::Key, "AuditID");
        });
    });
    renewReader();
    provider.reset();
    read(lookalike);
    EXPECT_EQ(error, "");
    EXPECT_EQ(rootAmount(pfn_SS_Amount), 120);
}

TEST_F(BidReader, APlugInCanRefuseAtEachOfItsThreeChecks)
{
    RefusingPlugin plugin;
    plugin.joinListsOf(facade.getNewJobService());
    EXPECT_EQ(failureOf([&] { read(submitted); }), "送审.quill6 is Budget");

    form.calls.clear();
    plugin.at = RefusingPlugin::At::Contrast;
    EXPECT_FALSE(compare("no such file", "nor this"));
    EXPECT_EQ(form.calls, QStringList());

    plugin.at = RefusingPlugin::At::Pair;
    EXPECT_FALSE(compare(submitted, approved));
    EXPECT_FALSE(directoryExists(editorFolder()));
}

TEST_F(BidReader, AStaleEditorCopyIsUpgradedOnRequestAndOnlyPlainPlugInsSeeThat)
{
    QStringList offered;
    const auto noteUpgrade = [&](const char* library) {
        return [&offered, library](INimbService* service) {
            if (dynamic_cast<IQuillUpdateService*>(service))
                offered << library;
        };
    };
    TestPluginFacade plain(noteUpgrade("plain"));
    TestPluginFacade<ITarnServicePluginFacade> audit(noteUpgrade("audit"));
    plugins << &audit << &plain;
    read(approved);
    makeStale(editorFolder());
    const QString file = saved(*provider);

    read(file, {});
    EXPECT_TRUE(reader().checkProjectNeedUpdate(editorFolder()));
    read(file);
    EXPECT_FALSE(reader().checkProjectNeedUpdate(editorFolder()));
    EXPECT_EQ(QuillShareJobInfoUtils::getTotal(VelaModelFile::load(editorFolder() + "VelaFiles/Quill_2.VELA")), 90);
    EXPECT_EQ(offered, (QStringList{"plain", "plain"}));
}

TEST_F(BidReader, AStaleAuditKeepsItsOldModelApartAndShowsTheUpgradesSteps)
{
    read(packed(projectOf({oneItemUnit(5)}), "a.tarn5"));
    EXPECT_TRUE(reader().getOldModel());
    EXPECT_NE(reader().getOldModel(), reader().getBidModel());
    // The upgrade's threads leave the bar to the read, which ends it.
    EXPECT_STEPS("30 处理完成，开始处理送审编辑数据", "35 处理送审编辑数据", "60 处理送审完成，开始处理审核数据",
                 "100 审核完成", "hide");
    EXPECT_EQ(form.calls.count("hide"), 1);
}

TEST_F(BidReader, OnlyAnOldAuditHasItsRetiredBaseAmountsReplacedAndCannotBeRefusedByPlainPlugIns)
{
    struct : IQuillQueryCanUpdateBidPlugin
    {
        bool canUpdateBid(IQuillBidDataProvider*, QString& message) override { return message = "locked", false; }
    } veto;
    TestPluginFacade library([&](INimbService* service) {
        if (auto* update = dynamic_cast<IQuillUpdateService*>(service))
            update->getQueryCanUpdateBidPluginContainer()->append(&veto);
    });
    plugins << &library;
    const QJsonObject project = projectOf({json(R"({"BusinessDB": {"Summary": [
        {"SummaryID": 1, "BaseAmount": {"formula": "RCJTCJE"}, "_BaseAmount_Value": 12.5}]}})"),
                                           oneItemUnit(1)});
    read(altered(packed(project, "a.tarn4"), [](const QString& folder) {
        deleteFile(folder + "VelaFiles/Quill_3.VELA");
        editModelFile(folder + "VelaFiles/Bid.VELA", [](const VelaModel& bid) {
            businessTable(bid, ptnBidNode).findByID(3).setAsInteger(pfnEstiType, EstiType::NoModel);
        });
    }));

    const VelaModel unit = VelaModelFile::load(provider->findJobFileInfo(2)->getFilePath());
    EXPECT_EQ(businessTable(unit, ptnSummary).findByID(1).expression(pfnBaseAmount), "12.5");
    EXPECT_TRUE(businessTable(reader().getOldModel(), ptnBidNode).hasField("_SH_Amount"));
    EXPECT_FALSE(businessTable(reader().getBidModel(), ptnBidNode).findByID(3));
    EXPECT_THAT(reader().getErrorMessage().toStdString(), HasSubstr("这笔费用升级后会丢失"));
    EXPECT_EQ(error, "");

    EXPECT_THROW(read(makeWorkingFolder() + "missing.tarn4"), NimbException);
    EXPECT_EQ(failureOf([&] { read(packed(project, "a.quill4")); }), "locked");
}

TEST_F(BidReader, AnAuditFolderOpensWithTheAuditProviderWhichLeavesTheBasisOutOfOneSave)
{
    read(approved);
    const QString folder = unpacked(saved(*provider));
    reader().readFromPath(makeWorkingFolder(), outPointer(provider), error);
    EXPECT_FALSE(provider);
    reader().readFromPath(folder, outPointer(provider), error);
    ASSERT_TRUE(provider);

    writeFile(TarnBasisfileUtils::getBasisFilePath(provider->getVelaFilesPath()) + "签证.pdf", "x");
    TarnBasisfileUtils::setOption(provider->getVelaFilesPath(), TarnBasisfileUtils::kWithoutBasis);
    EXPECT_EQ(filesBelow(unpacked(saved(*provider))).filter("签证").size(), 0);
    EXPECT_EQ(filesBelow(unpacked(saved(*provider))).filter("签证").size(), 1);
    EXPECT_THAT(readFile(editorFolder() + "Overview.ini").toStdString(), HasSubstr("audit.tarn6"));
}

} // namespace
