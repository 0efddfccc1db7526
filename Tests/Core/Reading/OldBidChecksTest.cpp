/*
 * Runs the checks that precede the upgrade of a generation-4 audit and looks at what they leave in
 * its files. open() packs a small node tree and loads it into the provider; checked() then runs
 * the check and loads the bid file again, so that the tests see what was saved and not a model in
 * memory. Warnings gather in the fixture and are compared as formatted text.
 */
#include "ModelFrames.h"
#include "QuillDescription.h"
#include "TarnOldBidChecks.h"
#include "TarnYSBidDataProvider.h"
#include "TestPackages.h"
#include "VelaModelFile.h"

#include <QJsonArray>

namespace {

class OldBidChecks : public testing::Test
{
protected:
    /// Opens a generation-4 audit of a root and these nodes, each "ID PID NodeType EstiType SpecialType".
    void open(const QStringList& rows, const QJsonObject& unitOptions = {})
    {
        // The root, ID 0, is put in here, so the rows name only the nodes below it.
        QJsonArray nodes{QJsonObject{{pfnBidNodeID, 0}, {pfnNodeType, 0}}};
        QJsonObject units;
        const QStringList fields{pfnBidNodeID, pfnPID, pfnNodeType, pfnEstiType, pfnSpecialType};
        for (const QString& row : rows) {
            const QStringList values = row.split(' ');
            QJsonObject node{{pfnTrade, "土建"}};
            // A row may stop early, and the fields it lacks stay unset: "2 1 2 1" has no
            // SpecialType.
            for (int i = 0; i < values.size(); ++i)
                node[fields[i]] = values[i].toInt();
            nodes.append(node);
            // A missing EstiType reads as 0. "2 1 2 1" therefore gets a unit model with the given
            // options, while "3 1 2 0" and the building "1 0 1" get none.
            if (node.value(pfnEstiType).toInt() != EstiType::NoModel)
                units[values[0]] = QJsonObject{{dbnBusinessDB, QJsonObject{{ptnOption, QJsonArray{unitOptions}}}}};
        }
        const QJsonObject bid{{dbnBusinessDB, QJsonObject{{ptnBidNode, nodes}}}};
        ASSERT_TRUE(provider.loadFromFile(packed({{"bid", bid}, {"units", units}}, "a.tarn4")));
    }

    VelaModel checked()
    {
        // When the check throws, the load below is not reached, so a test of a refusal reads the
        // file itself.
        checkJobsForUpdate(provider, context, warnings);
        return VelaModelFile::load(provider.getBidFile());
    }

    TestContext context;
    TarnYSBidDataProvider provider;
    TarnUpgradeWarnings warnings;
    QStringList messages() const
    {
        QStringList texts;
        for (const TarnUpgradeWarning& warning : warnings.list())
            texts.append(warning.formatted());
        return texts;
    }
};

TEST_F(OldBidChecks, UnitsWithoutAModelGoWithOneWarningAndABuildingOfOnlySpecialOnesWithThem)
{
    open({"1 0 1", "2 1 2 1", "3 1 2 0", "4 1 2 0", "5 1 2 0 1", // an ordinary building
          "6 0 1", "7 6 2 0 1", "8 6 2 0 1",                     // only special units
          "9 0 1", "10 9 2 0 1", "11 9 2 1 1"});                 // one of them has a model
    const VelaTable nodes = businessTable(checked(), ptnBidNode);

    QList<int> ids;
    for (const VelaRecord& node : nodes.records())
        ids << node.id();
    // Building 1 keeps unit 2 and loses 3, 4 and 5. Building 6 held only special units without a
    // model and goes with them, while 9 stays for the sake of unit 11.
    EXPECT_EQ(ids, (QList{0, 1, 2, 9, 11}));
    // Special units go unmentioned: 5, 7, 8 and 10 are removed too, but only 3 and 4 are named.
    EXPECT_EQ(messages(), QStringList{"项目中存在单位工程费用，这笔费用升级后会丢失 (单位工程 «», ID 3; «», ID 4)"});
    // open() gave every listed node a trade, so a null here means that the check cleared it.
    EXPECT_TRUE(nodes.findByID(2).isNull(pfnTrade));
}

TEST_F(OldBidChecks, TheUnitsOfAWarningAreNamedAsTheyStandWhateverTheirNamesHold)
{
    // In table order, so that the later unit comes before the earlier one in the warning.
    open({"1 0 1", "13 1 2 0", "6 1 2 0", "9 1 2 0"});
    // The names are set in the opened file because the rows of open() hold numbers only. Two of
    // them contain the separators of the warning itself, `; ` and `», ID`, which must come through
    // unchanged.
    editModelFile(provider.getBidFile(), [](const VelaModel& bid) {
        const std::pair<int, const char*> names[] = {{13, "甲; 乙"}, {6, "丙», ID 1"}, {9, "…"}};
        for (const auto& [id, name] : names)
            businessTable(bid, ptnBidNode).findByID(id).setAsString(pfnNodeName, name);
    });
    checked();
    EXPECT_EQ(messages(), QStringList{"项目中存在单位工程费用，这笔费用升级后会丢失 (单位工程 «丙», ID 1», ID 6; «…», "
                                      "ID 9; «甲; 乙», ID 13)"});
}

TEST_F(OldBidChecks, MixedPricingIsRefusedAndNothingSaved)
{
    // The first list has a unit without a model between the two kinds, which must not hide the
    // mix. Types 2 and 3 do not clash with each other, as the next test shows, but each does with
    // type 1.
    for (const QStringList& nodes : {QStringList{"1 0 2 1", "2 0 2 0", "3 0 2 2"}, {"1 0 2 3", "2 0 2 1"}}) {
        open(nodes);
        // The bytes are taken before the check, so even the removal of unit 2, which has no model,
        // would show up as a change.
        const QByteArray before = readFile(provider.getBidFile());
        EXPECT_EQ(failureOf([&] { checked(); }), "项目下有清单计价和定额计价两种单位工程，无法升级！");
        EXPECT_EQ(readFile(provider.getBidFile()), before);
    }
}

TEST_F(OldBidChecks, TheBidTakesItsTypeAndClassificationFromTheFirstUnit)
{
    const struct
    {
        QStringList nodes;
        const char* options;
        int bidType;
        // For bill pricing the classification needs the known BQDBID and is lost again if a
        // different norm series is given; for norm pricing it follows from NormDBSeriesID. The bid
        // type depends on the unit's EstiType alone: 1 gives 1, while 2 and 3 give 5.
        const char* classification;
    } cases[] = {
        {{"1 0 2 1"}, R"({"Region": "上海", "BQDBID": "GB50500-2013"})", 1, "Budget"},
        {{"1 0 2 1"}, R"({"Region": "上海", "BQDBID": "GB50500-2013", "NormDBSeriesID": "other"})", 1, ""},
        {{"1 0 2 1"}, R"({"Region": "上海", "BQDBID": "other", "NormDBSeriesID": "JZ2016"})", 1, ""},
        {{"1 0 2 2", "2 0 2 3"}, R"({"Region": "上海", "NormDBSeriesID": "JZ2016"})", 5, "BudgetNorm"},
        {{"1 0 2 3"}, R"({"Region": "上海"})", 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        open(c.nodes, json(c.options));
        const VelaModel bid = checked();
        const VelaPropTable options = optionsOf(bid, ptnBidOption);
        EXPECT_EQ(options.asInteger(pfnBidType), c.bidType);
        EXPECT_EQ(options.asString(pfnBidClassificationID), c.classification);
        EXPECT_EQ(options.asString(pfnRegion), "上海");
        // The pricing style is set exactly when a classification was found: `*c.classification` is
        // the first character, which is zero for an empty text.
        EXPECT_EQ(optionsOf(bid).isNull(pfnBQEstiStyle), !*c.classification);
    }
}

TEST_F(OldBidChecks, TheBidOfAnotherProductIsTheFirstThatExists)
{
    open({});
    EXPECT_EQ(provider.getQuillBidFilePath(), "");
    const QString folder = provider.getQuillFilesPath();
    // Pibo9 is written first and also sorts first by name, yet Tibo4 is found, so the order is
    // neither that of writing nor of the alphabet. The content need not be a model, as only a path
    // is asked for.
    writeFile(folder + "Pibo9/Bid.VELA", "x");
    writeFile(folder + "Tibo4/Bid.VELA", "x");
    EXPECT_EQ(provider.getQuillBidFilePath(), folder + "Tibo4/Bid.VELA");
}

TEST_F(OldBidChecks, FunctionDataIsDroppedWhenItHasNoNodesOrBreaksOffInAReport)
{
    open({"1 0 2 1"});
    const QString file = provider.getFuncDataFile();
    const VelaModel funcData = VelaModelFile::load(file);
    QuillDescription::fillModel(funcData,
                                json(R"({"BusinessDB": {"Report": [{"Name": "cut here", "Content": "x"}]}})"));
    // Both byte arrays are taken before the nodes are cleared, so that the cut content below still
    // has nodes and fails only for being cut.
    const QByteArray sound = VelaModelFile::toBytes(funcData);
    const QByteArray content = unframed(sound);
    businessTable(funcData, ptnBidNode).clear();

    const auto survives = [&](const QByteArray& bytes) {
        writeFile(file, bytes);
        checkFuncDataFile(provider);
        return fileExists(file);
    };
    EXPECT_TRUE(survives(sound));
    // Bytes that are no model at all are left in place; only the two known kinds of useless data
    // are dropped.
    EXPECT_TRUE(survives("no model at all"));
    EXPECT_FALSE(survives(VelaModelFile::toBytes(funcData)));
    // The content is cut three characters into the report's name, after "cut", and framed anew, so
    // the frame is whole and only the model inside it ends early.
    EXPECT_FALSE(survives(framed(content.left(content.indexOf("cut here") + 3))));
}

} // namespace
