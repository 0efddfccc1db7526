/*
 * Runs the readers of whole bids and of stand-alone units over small packed projects that are
 * first made stale, damaged or locked. The bid fixture keeps one reader, and each read() puts its
 * results into the same provider, error and upgraded members, so checks belong to the latest read.
 * Whether an upgrade is asked for is a flag of the read, and most tests rely on its default of
 * true.
 */
#include "IQuillUpdateService.h"
#include "QuillBaseJobProjectReader.h"
#include "QuillBidProjectReader.h"
#include "QuillBidSyncUtils.h"
#include "QuillDescription.h"
#include "QuillException.h"
#include "TestHostParts.h"
#include "TestPackages.h"
#include "VelaModelFile.h"
#include "VelaScopes.h"

using testing::HasSubstr;
using testing::StartsWith;

namespace {

class PlainBidReader : public testing::Test
{
protected:
    // An explicit {} turns the upgrade off, which is how a test looks at a stale project as it is.
    void read(const QString& file, QuillReadFlags flags = {.upgrade = true})
    {
        reader.read(file, outPointer(provider), error, upgraded, flags);
    }

    // Loads the unit from its file each time, so it shows what the reader has written and not what
    // it holds in memory.
    VelaModel unit(int id) const { return VelaModelFile::load(provider->findJobFileInfo(id)->getFilePath()); }

    TestContext context;
    NimbPluginFacades plugins;
    // The reader is given the address of the list, so a facade that a test adds later is still
    // seen by the next read.
    QuillBidProjectReader reader{&context, &plugins};
    std::unique_ptr<IQuillBidDataProvider> provider;
    QString error;
    bool upgraded = false;
    const QString current = packed(projectOf({oneItemUnit(100.25), oneItemUnit(7)}), "工程.quill6");
};

TEST_F(PlainBidReader, CarriesAStaleProjectIntoTheCurrentTemplatesWithEveryValue)
{
    const QString original = packed(sample("submitted"), "a.quill5");
    const QString stale = altered(original, makeStale);
    // Without the flag the stale project opens but stays as it is, and the check of its folder
    // still reports the need.
    read(stale, {});
    EXPECT_FALSE(upgraded);
    EXPECT_TRUE(reader.checkProjectNeedUpdate(provider->getWorkPath()));

    read(stale);
    EXPECT_TRUE(upgraded);
    EXPECT_FALSE(reader.checkProjectNeedUpdate(provider->getWorkPath()));
    EXPECT_TRUE(businessTable(unit(2), ptnFBFXBQItem).hasField(pfnRemark));
    const QString saved = makeWorkingFolder() + "b.quill6";
    provider->saveToFile(saved, saved, false);
    // Compares the whole content with that of the untouched original, so a value lost on the way
    // shows wherever it lies.
    EXPECT_EQ(QuillDescription::dump(saved), QuillDescription::dump(original));

    read(saved);
    EXPECT_FALSE(upgraded);
}

TEST_F(PlainBidReader, OneStaleUnitMakesTheProjectStale)
{
    // Only unit 3 loses its section, and with it its template ident; the upgrade has to find
    // identBQEsti again by itself.
    read(altered(current,
                 [](const QString& folder) { QuillIniFile(folder + "VelaFiles/Config.ini").eraseSection("3"); }));
    EXPECT_TRUE(upgraded);
    EXPECT_EQ(provider->getNodeTemplateHashIdent(3), identBQEsti);
}

TEST_F(PlainBidReader, AlwaysConvertsGenerationFourEachUnitByItsOwnPricing)
{
    const QJsonObject normUnit = json(R"({"BusinessDB": {"Option": [{"EstiType": 2}],
        "FBFXNormItemTitle": [{"NormItemTitleID": 1}],
        "FBFXNormItem": [{"NormItemID": 1, "NormItemTitleID": 1, "Amount": 40}]}})");
    // The settings name identBQEsti for unit 3 although its own EstiType is 2, so the ident
    // expected below, identNormEsti, can only come from the unit.
    const QString old = altered(packed(projectOf({oneItemUnit(2), normUnit}), "a.quill4"), [](const QString& folder) {
        renameFile(folder + "VelaFiles/Quill_3.VELA", folder + "VelaFiles/BDS_3.VELA");
        QuillIniFile(folder + "VelaFiles/Config.ini").writeString("3", "TemplateHashIdent", identBQEsti);
    });
    // No upgrade is asked for, yet a project of this generation is converted.
    read(old, {});

    EXPECT_TRUE(upgraded);
    EXPECT_TRUE(businessTable(reader.getBidModel(), ptnBidOption));
    EXPECT_FALSE(businessTable(reader.getOldModel(), ptnBidOption));
    EXPECT_EQ(provider->getNodeTemplateHashIdent(3), identNormEsti);
    EXPECT_EQ(QuillShareJobInfoUtils::getTotal(unit(3)), 40);
    // The root holds the sum of both units, 2 + 40 = 42.
    EXPECT_EQ(businessTable(reader.getBidModel(), ptnBidNode).findByID(0).asFloat(pfnAmount), 42);
}

TEST_F(PlainBidReader, PlugInsFollowTheUpgradeAndMayRefuseIt)
{
    struct Plugin : IQuillUpdateStepPlugin, IQuillQueryCanUpdateBidPlugin
    {
        void afterUpdate(VelaModel, VelaModel, QuillUpdateKind kind) override { carried << static_cast<int>(kind); }
        bool canUpdateBid(IQuillBidDataProvider*, QString& message) override
        {
            message = "locked";
            return agrees;
        }
        QList<int> carried;
        bool agrees = false;
    } plugin;
    TestPluginFacade library([&](INimbService* service) {
        dynamic_cast<IQuillUpdateService&>(*service).getUpdateStepPluginContainer()->append(&plugin);
        // The cast is to a reference, so a service of another type throws std::bad_cast instead of
        // leaving the plug-in out unnoticed.
        dynamic_cast<IQuillUpdateService&>(*service).getQueryCanUpdateBidPluginContainer()->append(&plugin);
    });
    plugins << &library;
    const QString stale = altered(current, makeStale);

    EXPECT_THAT([&] { read(stale); }, testing::Throws<QuillException>(testing::Property(&QuillException::code, 1007)));
    plugin.agrees = true;
    read(stale);
    // The list is never cleared, so these three calls also prove that the refused read carried
    // nothing: one of kind 2 comes first, then two of kind 1 for a bid with two units.
    EXPECT_EQ(plugin.carried, (QList{2, 1, 1}));
}

TEST_F(PlainBidReader, ABidThatIsNoTreeIsRefusedUnderItsFileName)
{
    // The first case leaves no root, the second hangs node 1 below node 2 and so closes a loop,
    // and the third makes node 0 its own parent.
    const struct
    {
        int node;
        QString field;
        int value;
        const char* cause;
    } cases[] = {{0, pfnNodeType, 1, "no root node"}, {1, pfnPID, 2, "no tree"}, {0, pfnPID, 0, "no tree"}};
    for (const auto& c : cases) {
        const QString file = altered(current, [&](const QString& folder) {
            editModelFile(folder + "VelaFiles/Bid.VELA", [&](const VelaModel& bid) {
                const VelaModeScope bulk(bid, VelaMode::Bulk);
                businessTable(bid, ptnBidNode).findByID(c.node).setAsInteger(c.field, c.value);
            });
        });
        EXPECT_THAT(failureOf([&] { read(file); }), AllOf(StartsWith(file.toStdString()), HasSubstr(c.cause)));
        // The provider was null before the read, and a refused file must not leave one behind.
        EXPECT_FALSE(provider);
    }
}

TEST_F(PlainBidReader, WarnsOfAUnitWithoutAFileAndOfAFileWithoutAUnitAndReplacesLostFunctionData)
{
    read(altered(current, [](const QString& folder) {
        // One renaming causes both warnings: node 3 loses its file, and no node has the number 9.
        renameFile(folder + "VelaFiles/Quill_3.VELA", folder + "VelaFiles/Quill_9.VELA");
        deleteFile(folder + "VelaFiles/FuncData.VELA");
    }));
    EXPECT_THAT(error.toStdString(),
                AllOf(HasSubstr("unit 3 has no file"), HasSubstr("Quill_9.VELA belongs to no node")));
    // The read did ask for an upgrade, but replacing lost function data does not count as one.
    EXPECT_FALSE(upgraded);
    EXPECT_TRUE(businessTable(reader.getNewFuncDataModel(), ptnReport));
}

TEST_F(PlainBidReader, AsksForAPasswordOnlyWhenTheFileHasOne)
{
    const QString locked = makeWorkingFolder() + "locked.quill6";
    QuillDescription::pack(projectOf({oneItemUnit(1)}), locked, QuillModule::Budget, &context, "口令");
    QStringList asked;
    QString answer = "口令";
    // The comma operator notes the file first and then returns the answer, which is captured by
    // reference so that the later "wrong" takes effect.
    reader.setOnQueryPassword([&](const QString& file) { return asked << file, answer; });

    read(current);
    read(locked);
    // The file without a password was read first and is not in the list, and the locked one was
    // asked for once.
    EXPECT_EQ(asked, QStringList{locked});
    EXPECT_EQ(provider->getPassWord(), "口令");
    answer = "wrong";
    EXPECT_THAT(failureOf([&] { read(locked); }), HasSubstr("password"));
}

TEST(PlainJobReader, UpgradesAStaleUnitInItsFolderAndLeavesNoProviderForABid)
{
    TestContext context;
    QuillBaseJobProjectReader reader(&context, nullptr);
    QString error;
    reader.read(altered(packed(standAlone(oneItemUnit(9.5)), "a.quill6"), makeStale), error, {.upgrade = true}, {},
                nullptr);
    const IQuillJobDataProvider* provider = reader.getJobDataProvider();
    const VelaModel saved = VelaModelFile::load(provider->getJobVelaFile());
    EXPECT_TRUE(businessTable(saved, ptnFBFXBQItem).hasField(pfnRemark));
    EXPECT_EQ(QuillShareJobInfoUtils::getTotal(saved), 9.5);
    // The upgrade is already in the working folder, but the packed file does not have it yet, so
    // the data still counts as changed.
    EXPECT_TRUE(provider->isDataChanged());
    EXPECT_FALSE(reader.checkProjectNeedUpdate(provider->getWorkPath()));

    // A whole bid is no failure for this reader: it reports the cause in error and leaves provider
    // and model null, also after a successful read.
    reader.read(packed(projectOf({oneItemUnit(1)}), "b.quill6"), error, {}, {}, nullptr);
    EXPECT_FALSE(reader.getJobDataProvider());
    EXPECT_FALSE(reader.getJobModel());
    EXPECT_THAT(error.toStdString(), HasSubstr("b.quill6: holds no stand-alone unit project"));
}

} // namespace
