/*
 * Builds small stand-alone unit packages, reads them singly or as a submitted and approved pair
 * through one reader, and checks the audit that results. Each test goes through read() or
 * compare(), which fill `provider`; savedTotal() and editorFolder() then look at its files, so
 * neither can be used before the first read. Refusals show up in two ways, as an exception caught
 * by failureOf() or as a false from compare(), and the tests tell the two apart.
 */
#include "QuillBidSyncUtils.h"
#include "ReaderFixture.h"
#include "TarnBasisfileUtils.h"
#include "TarnYSJobProjectReaderWriter.h"
#include "VelaModelFile.h"

namespace {

class JobReader : public ReaderFixture
{
protected:
    // The default flags upgrade and show progress. Passing `{}` instead opens a file without
    // upgrading it, which the test of a damaged editor copy relies on.
    void read(const QString& file, QuillReadFlags flags = kUpgradeAndShow)
    {
        reader.read(file, error, flags, {}, outPointer(provider));
    }

    // Returns the reader's own verdict. `accepted` starts as true, so a false can only have been
    // set by the reader; a failure that throws passes through to the caller.
    bool compare(const QString& submittedFile, const QString& approvedFile)
    {
        bool accepted = true;
        reader.readContrast(submittedFile, approvedFile, error, accepted, {.upgrade = true}, {}, outPointer(provider));
        return accepted;
    }

    QString editorFolder() const { return provider->getVelaFilesPath() + "EditorSHFile/"; }
    double savedTotal(const QString& field) const
    {
        // Loads the model from the job file instead of asking the reader for the one in memory, so
        // a total counts only once it has been written.
        return QuillShareJobInfoUtils::getTotal(VelaModelFile::load(provider->getJobVelaFile()), field);
    }

    // Takes addresses of fixture members, which the base class has constructed by then. As
    // `provider` is declared after it, the provider is destroyed before the reader.
    TarnYSJobProjectReader reader{facade.getNewJobService(), &context, &plugins};
    std::unique_ptr<IQuillJobDataProvider> provider;
    // The extra takeoff file lets a comparison of file lists show whether quantities travel with
    // the unit. The amounts differ, 100 here and 90 for `approved`, so a total tells which side it
    // came from.
    const QString submitted = altered(packed(standAlone(oneItemUnit(100)), "送审.quill6"),
                                      [](const QString& folder) { writeFile(folder + "CalxQtys/takeoff", "3*4"); });
    const QString approved = packed(standAlone(oneItemUnit(90)), "审定.quill6");
};

TEST_F(JobReader, GeneratesAnAuditThatKeepsThePlainUnitAndItsQuantities)
{
    read(submitted);
    // With a single file there is no second opinion yet: the approved and the submitted total both
    // start at its 100.
    EXPECT_EQ(savedTotal(pfnAmount), 100);
    EXPECT_EQ(savedTotal(pfn_SS_Amount), 100);
    EXPECT_EQ(filesBelow(editorFolder()), filesBelow(unpacked(submitted)));
    EXPECT_FALSE(reader.checkProjectNeedUpdate(provider->getWorkPath()));
    // Only the listed calls are compared, in order; a listed step that came twice would fail,
    // while other calls of the form are passed over.
    EXPECT_STEPS("restart", "0 开始生成审核", "50 升级完成，开始拷贝审定送审");
    EXPECT_EQ(form.calls.last(), "hide");

    read(packed(standAlone(oneItemUnit(3)), "old.quill4"));
    EXPECT_EQ(savedTotal(pfn_SS_Amount), 3);
    // The older file must be upgraded in the editor copy too, not just in the audit's own folder.
    EXPECT_FALSE(reader.checkProjectNeedUpdate(editorFolder()));
}

TEST_F(JobReader, TheBarOfEachCommandOnlyGrowsAndReachesTheEndOnce)
{
    const QString older = packed(standAlone(oneItemUnit(3)), "old.quill4");
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"generate", [&] { read(submitted); }},
        {"generate from an older file", [&] { read(older); }},
        {"compare", [&] { ASSERT_TRUE(compare(submitted, approved)); }},
    };
    for (const auto& [name, run] : commands) {
        // A new bar for each command, so that the end of one run is not taken for a step back at
        // the start of the next.
        TestBarForm bar;
        context.progressForm = &bar;
        run();
        EXPECT_THAT(bar.faults(), testing::IsEmpty()) << name << ": " << bar.story();
    }
}

TEST_F(JobReader, MergesAPairAndKeepsTheSubmittedUnit)
{
    ASSERT_TRUE(compare(submitted, approved));
    EXPECT_EQ(savedTotal(pfnAmount), 90);
    EXPECT_EQ(savedTotal(pfn_SS_Amount), 100);
    EXPECT_EQ(filesBelow(editorFolder()), filesBelow(unpacked(submitted)));
    // The editor copy belongs to the submitted side: its plain total is 100, where the merged
    // audit has 90.
    EXPECT_EQ(QuillShareJobInfoUtils::getTotal(VelaModelFile::load(editorFolder() + "VelaFiles/Quill.VELA")), 100);
    EXPECT_FALSE(reader.checkProjectNeedUpdate(provider->getWorkPath()));
    EXPECT_STEPS("restart", "0 开始生成审核", "30 送审工程升级完成，开始升级审定工程",
                 "60 审定工程升级完成，开始对比审定送审");
    EXPECT_EQ(form.calls.last(), "hide");
}

TEST_F(JobReader, RefusesAUnitPricedByNormAgainstOnePricedByBillAndNamesBoth)
{
    // EstiType 2 with a norm item makes this unit priced by norm; the approved one reports
    // EstiType 1. Each side is named with its own file and type in the message.
    const QString norm = packed(standAlone(json(R"({"BusinessDB": {"Option": [{"EstiType": 2}],
        "FBFXNormItem": [{"NormItemID": 1, "Code": "1-1", "Quantity": 1, "Rate": 50, "Amount": 50}]}})")),
                                "定额.quill6");
    const std::string failure = failureOf([&] { compare(norm, approved); });
    EXPECT_THAT(failure, testing::HasSubstr("送审单位工程“定额.quill6”为定额计价（EstiType 2）"));
    EXPECT_THAT(failure, testing::HasSubstr("审定单位工程“审定.quill6”为清单计价（EstiType 1）"));
    EXPECT_FALSE(directoryExists(editorFolder()));
}

TEST_F(JobReader, RefusesAnAuditOnEitherSideOfAPair)
{
    read(approved);
    const QString audit = saved(*provider);
    // The same audit stands once on each side, and the message must name it and not its plain
    // partner.
    for (const auto& [submittedSide, approvedSide] : {std::pair{submitted, audit}, std::pair{audit, approved}}) {
        EXPECT_EQ(failureOf([&] { compare(submittedSide, approvedSide); }),
                  (audit + ": 是审核工程，不能作为对比审核的送审或审定工程").toStdString());
        // The form has to be hidden even when the comparison ends in an exception.
        EXPECT_EQ(form.calls.last(), "hide");
    }
}

TEST_F(JobReader, RefusesAnAuditWhoseOverviewIsPlainByItsModel)
{
    read(approved);
    const QString plainOverview = unpacked(approved) + "Overview.ini";
    // Neither the overview, taken from the plain package, nor the extension of the copy below
    // gives the audit away, so the refusal can come only from what else the package holds.
    const QString audit = altered(
        saved(*provider), [&](const QString& folder) { copyFile(plainOverview, folder + "Overview.ini", true); });
    const QString file = makeWorkingFolder() + "dressed.quill6";
    copyFile(audit, file, true);
    EXPECT_EQ(failureOf([&] { read(file); }), (file + ": 是审核工程，不能由它生成审核").toStdString());
    EXPECT_EQ(failureOf([&] { compare(file, approved); }),
              (file + ": 是审核工程，不能作为对比审核的送审或审定工程").toStdString());
}

TEST_F(JobReader, RefusalsLeaveNoEditorCopy)
{
    const TestMessageBox box;
    // A charging way set on one side alone is refused under ShangHai, whereas an empty region lets
    // it pass. This refusal comes back as false, not as an exception.
    QJsonObject inShangHai = standAlone(oneItemUnit(1, {{pfnChargingWay, 1}}));
    inShangHai["region"] = "ShangHai";
    EXPECT_FALSE(compare(submitted, packed(inShangHai, "a.quill6")));
    EXPECT_FALSE(directoryExists(editorFolder()));
    // A project of the bid kind is no stand-alone unit, so this one throws instead of returning
    // false.
    EXPECT_EQ(failureOf([&] { compare(packed(projectOf({}), "bid.quill6"), approved); }), "读取文件失败!");

    RefusingPlugin plugin;
    // The plugin starts at At::Read, where the message it sets becomes the text of the exception.
    // At the other two points it gives no message, and compare() just returns false.
    plugin.joinListsOf(facade.getNewJobService());
    EXPECT_EQ(failureOf([&] { read(submitted); }), "送审.quill6 is Budget");
    EXPECT_FALSE(directoryExists(editorFolder()));
    for (const auto at : {RefusingPlugin::At::Contrast, RefusingPlugin::At::Pair}) {
        plugin.at = at;
        EXPECT_FALSE(compare(submitted, approved));
        EXPECT_EQ(form.calls.last(), "hide");
    }
}

TEST_F(JobReader, UpgradesAStaleEditorCopyAndSaysWhenThatFails)
{
    read(submitted);
    makeStale(editorFolder());
    // The stale state has to be saved before the next line overwrites the model, since both
    // packages are made from the same provider.
    const QString stale = saved(*provider);
    writeFile(editorFolder() + "VelaFiles/Quill.VELA", "damaged");
    const QString damaged = saved(*provider);

    read(stale);
    EXPECT_FALSE(reader.checkProjectNeedUpdate(editorFolder()));
    // Without the upgrade flag the damaged editor copy goes unnoticed; the same file fails as soon
    // as an upgrade is asked for.
    read(damaged, {});
    EXPECT_EQ(failureOf([&] { read(damaged); }), "升级送审编辑数据失败");
}

TEST_F(JobReader, ReplacesARetiredBaseAmountOnlyWhileItReadsAnOldAudit)
{
    // Item 1 uses a name that is replaced by the stored value, so `RCJTCJE * 2` becomes 12.5. Item
    // 2 keeps `1 + 2` although its stored value is 9, which shows that a stored value alone does
    // not displace a formula.
    const QJsonObject unit = standAlone(json(R"({"BusinessDB": {"Summary": [
        {"SummaryID": 1, "BaseAmount": {"formula": "RCJTCJE * 2"}, "_BaseAmount_Value": 12.5},
        {"SummaryID": 2, "BaseAmount": {"formula": "1 + 2"}, "_BaseAmount_Value": 9}]}})"));
    const auto baseOf = [&](int id) {
        return businessTable(reader.getJobModel(), ptnSummary).findByID(id).expression(pfnBaseAmount);
    };
    read(packed(unit, "a.tarn4"));
    EXPECT_EQ(baseOf(1), "12.5");
    EXPECT_EQ(baseOf(2), "1 + 2");

    // A read that throws must not leave the replacement switched on: the plain file read next
    // keeps its formula.
    EXPECT_THROW(read(makeWorkingFolder() + "missing.tarn4"), NimbException);
    read(packed(unit, "a.quill4"));
    EXPECT_EQ(baseOf(1), "RCJTCJE * 2");
}

TEST_F(JobReader, TheProviderLeavesTheBasisOutOfOneSave)
{
    read(approved);
    writeFile(TarnBasisfileUtils::getBasisFilePath(provider->getVelaFilesPath()) + "签证.pdf", "x");
    // The option is used up by the first save, so the second one holds the basis file again
    // without any reset.
    TarnBasisfileUtils::setOption(provider->getVelaFilesPath(), TarnBasisfileUtils::kWithoutBasis);
    EXPECT_EQ(filesBelow(unpacked(saved(*provider))).filter("签证").size(), 0);
    EXPECT_EQ(filesBelow(unpacked(saved(*provider))).filter("签证").size(), 1);
}

TEST_F(JobReader, SeveralMessagesAreNumberedAndOneIsLeftAsItIs)
{
    TarnReaderCommon common(reader, nullptr);
    EXPECT_EQ(common.warnings.joined(), "");
    // The text starts with `%2` to show that joining does not treat a message as a pattern with
    // places to fill. The numbers and the `@@` prefix appear only from the second message on.
    common.warnings.add("%2 甲", {});
    EXPECT_EQ(common.warnings.joined(), "%2 甲");
    common.warnings.add("乙", {});
    EXPECT_EQ(common.warnings.joined(), "@@1. %2 甲<br/>2. 乙");
}

} // namespace
