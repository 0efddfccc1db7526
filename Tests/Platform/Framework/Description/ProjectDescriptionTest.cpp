#include "IQuillDataProvider.h"
#include "NimbZipFile.h"
#include "QuillDescription.h"
#include "TestProjects.h"

#include <QJsonArray>

using testing::AllOf;
using testing::HasSubstr;

namespace {

/// The first place at which `dumped` lacks something of `given`; empty when it has everything.
QString firstLoss(const QJsonValue& given, const QJsonValue& dumped)
{
    for (const QString& key : given.toObject().keys()) {
        if (const QString loss = firstLoss(given[key], dumped[key]); !loss.isEmpty())
            return key + ' ' + loss;
    }
    for (int i = 0; i < given.toArray().size(); ++i) {
        if (const QString loss = firstLoss(given[i], dumped[i]); !loss.isEmpty())
            return QString::number(i) + ' ' + loss;
    }
    const bool isKept =
        given.isArray() ? given.toArray().size() == dumped.toArray().size() : given.isObject() || given == dumped;
    return isKept ? QString() : "differs";
}

QJsonValue nodeOf(const QJsonValue& project, int position)
{
    return project["bid"][dbnBusinessDB][ptnBidNode][position];
}

bool hasEntry(const QString& file, const QString& entry)
{
    return !NimbZipFile::readItem(file, entry).isNull();
}

const char* const kNodes = R"("bid": {"BusinessDB": {"BidNode": [
    {"BidNodeID": 0, "NodeType": 0}, {"BidNodeID": 1, "PID": 0, "NodeType": 1},
    {"BidNodeID": 2, "PID": 1, "NodeType": 2}, {"BidNodeID": 3, "PID": 1, "NodeType": 2, "EstiType": 3}]}})";

QJsonObject projectWith(const QByteArray& members)
{
    return json('{' + QByteArray(kNodes) + ',' + members + '}');
}

} // namespace

TEST(ProjectDescription, DumpGivesBackEachSampleAndPackTakesTheDump)
{
    const std::pair<const char*, const char*> samples[] = {
        {"submitted", "送审.quill6"},       {"approved", "审定.quill4"},       {"settlement-submitted", "a.jorv6"},
        {"settlement-approved", "b.jorv5"}, {"estimate-submitted", "a.pexo6"}, {"estimate-approved", "b.pexo5"},
    };
    for (const auto& [name, file] : samples) {
        SCOPED_TRACE(name);
        const QJsonObject dumped = QuillDescription::dump(packed(sample(name), file));
        EXPECT_EQ(firstLoss(sample(name), dumped), "");

        const QJsonObject again = QuillDescription::dump(packed(dumped, file));
        EXPECT_EQ(firstLoss(dumped, again) + firstLoss(again, dumped), "");
    }
}

TEST(ProjectDescription, CarriesBothTotalsOfAnAuditUpTheTree)
{
    const QJsonObject project = projectWith(R"("region": "上海", "units": {
        "2": {"BusinessDB": {"FBFXBQItem": [{"Amount": 100.25, "_SS_Amount": 120}]}},
        "3": {"BusinessDB": {"FBFXNormItemTitle": [{"NormItemTitleID": 1}],
                             "FBFXNormItem": [{"NormItemTitleID": 1, "Amount": 7, "_SS_Amount": 8}]}}},
        "basis": {"BusinessDB": {"AuditingBasis": [{"Description": "签证.pdf"}]}},
        "editor": {)" + QByteArray(kNodes) + R"(, "units": {"2": {"BusinessDB": {"OtherItem": [{"Amount": 120}]}}}})");

    const QString file = packed(project, "审核.tarn6", QuillModule::Estimate);
    const QJsonValue dumped = QuillDescription::dump(file);

    EXPECT_EQ(firstLoss(project, dumped), "");
    EXPECT_EQ(nodeOf(dumped, 0)[pfnAmount].toDouble(), 107.25);
    EXPECT_EQ(nodeOf(dumped, 0)[pfn_SS_Amount].toDouble(), 128);
    EXPECT_EQ(nodeOf(dumped["editor"], 0)[pfnAmount].toDouble(), 120);
    EXPECT_EQ(QuillProjectOverview::readFromPackage(file, {}).module, QuillModule::Estimate);
    EXPECT_TRUE(hasEntry(file, "VelaFiles/EditorSHFile/VelaFiles/Quill_2.VELA"));
}

TEST(ProjectDescription, GenerationFourHasTheOldEditorFolder)
{
    const QJsonObject project = json(R"({
        "bid": {"BusinessDB": {"BidNode": [
            {"BidNodeID": 0, "NodeType": 0}, {"BidNodeID": 2, "PID": 0, "NodeType": 2, "_SH_BidNodeID": 9}]}},
        "units": {"2": {"BusinessDB": {"FBFXBQItem": [{"_SH_Amount": 5, "Symbol": 2}]}}},
        "editor": {
            "bid": {"BusinessDB": {"BidNode": [
                {"BidNodeID": 0, "NodeType": 0}, {"BidNodeID": 9, "PID": 0, "NodeType": 2}]}},
            "units": {"2": {"BusinessDB": {"FBFXBQItem": [{"Amount": 5}]}}}}})");

    const QString file = packed(project, "旧.tarn4");
    const QJsonValue dumped = QuillDescription::dump(file);

    EXPECT_EQ(firstLoss(project, dumped), "");
    EXPECT_TRUE(hasEntry(file, "EditorSHFile/Quill_2.VELA"));
    EXPECT_EQ(nodeOf(dumped, 1)["_SH_Amount"].toDouble(), 5);
    EXPECT_EQ(nodeOf(dumped["editor"], 1)[pfnAmount].toDouble(), 5);
}

TEST(ProjectDescription, AStandAloneUnitKeepsItsEditorCopyAndPassword)
{
    const QJsonObject project = json(R"({
        "unit": {"BusinessDB": {"FBFXNormItemTitle": [{"Description": "土方"}]}},
        "editor": {"unit": {"BusinessDB": {"Option": [{"EstiType": 3}]}}}})");
    TestContext context;

    for (const char* name : {"单位.tarn4", "单位.tarn6"}) {
        const QString file = makeWorkingFolder() + name;
        QuillDescription::pack(project, file, QuillModule::Budget, &context, "口令");

        EXPECT_EQ(firstLoss(project, QuillDescription::dump(file, "口令")), "");
        EXPECT_THAT(failureOf([&] { QuillDescription::dump(file); }), HasSubstr(name));
    }
}

TEST(ProjectDescription, ABadOneLeavesTheOutputAsItWas)
{
    const std::pair<QJsonObject, const char*> cases[] = {
        {json("{}"), R"(either "bid" or "unit")"},
        {projectWith(R"("unit": {})"), "bid: unknown key"},
        {projectWith(R"("editor": {})"), "editor: unknown key"},
        {projectWith(R"("region": 1)"), "region: expected a text"},
        {projectWith(R"("units": [])"), "units: expected an object"},
        {projectWith(R"("units": {"02": {}})"), "units.02: expected a BidNodeID"},
        {projectWith(R"("units": {"1": {}})"), "units.1: the bid has no unit"},
        {projectWith(R"("units": {"3": {"BusinessDB": {"FBFXBQItem": []}}})"),
         "units.3.BusinessDB.FBFXBQItem: unknown"},
        {projectWith(R"("units": {"2": {"BusinessDB": {
             "Summary": [{"GrossRateTypeID": 1, "Amount": {"formula": "Amount + 1"}}]}}})"),
         "units.2.BusinessDB.Summary[0].Amount: "},
    };
    TestContext context;
    const QString file = makeWorkingFolder() + "out.quill6";
    writeFile(file, "before");

    for (const auto& [project, message] : cases) {
        EXPECT_THAT(failureOf([&] { QuillDescription::pack(project, file, QuillModule::Budget, &context); }),
                    HasSubstr(message));
    }
    EXPECT_EQ(readFile(file), "before");
    EXPECT_THAT(failureOf([] { packed(sample("approved"), "a.zip"); }), HasSubstr("a.zip: the extension"));
    EXPECT_THAT(failureOf([] { packed(sample("approved"), "a.tarn4", QuillModule::Settlement); }),
                HasSubstr("no templates of generation 4"));
}

TEST(ProjectDescription, DumpNamesTheFileAndItsDamagedModel)
{
    const QString folder = makeWorkingFolder();
    writeFile(folder + "Bid.VELA", "no model");
    NimbZipFile package;
    package.addFile("VelaFiles/Bid.VELA", folder + "Bid.VELA");
    package.saveToFile(folder + "broken.quill6");

    EXPECT_THAT(failureOf([&] { QuillDescription::dump(folder + "broken.quill6"); }),
                AllOf(HasSubstr("broken.quill6: "), HasSubstr(" VelaFiles/Bid.VELA")));
}

TEST(ProjectDescription, RefusesABidWhoseUnitsAddUpToMoreThanTheEngineCarries)
{
    // Each unit's figures are below 1e13; what the bid adds up of them need not be.
    const auto units = [](const QByteArray& first, const QByteArray& second) {
        return R"("units": {"2": {"BusinessDB": {"FBFXBQItem": [{)" + first + R"(}]}},
            "3": {"BusinessDB": {"FBFXNormItemTitle": [{"NormItemTitleID": 1}],
                                 "FBFXNormItem": [{"NormItemTitleID": 1, )" +
               second + "}]}}}";
    };
    const QJsonObject oldAudit = json(R"({"bid": {"BusinessDB": {"BidNode": [
            {"BidNodeID": 0, "NodeType": 0}, {"BidNodeID": 2, "PID": 0, "NodeType": 2, "_SH_BidNodeID": -1},
            {"BidNodeID": 3, "PID": 0, "NodeType": 2, "_SH_BidNodeID": -1}]}},
        "editor": {"bid": {"BusinessDB": {"BidNode": [
                {"BidNodeID": 0, "NodeType": 0}, {"BidNodeID": 2, "PID": 0, "NodeType": 2},
                {"BidNodeID": 3, "PID": 0, "NodeType": 2}]}},
            "units": {"2": {"BusinessDB": {"FBFXBQItem": [{"Amount": 6e12}]}},
                      "3": {"BusinessDB": {"FBFXBQItem": [{"Amount": 6e12}]}}}}})");
    const struct
    {
        QJsonObject project;
        const char* file;
        const char* refusal; ///< empty where every figure stays below 1e13
    } cases[] = {
        {projectWith(units(R"("Amount": 6e12)", R"("Amount": 3999999999999.99)")), "a.quill6", ""},
        {projectWith(units(R"("Amount": 6e12)", R"("Amount": 6e12)")), "a.quill6",
         "bid.BusinessDB.BidNode[0].Amount: its units add up to 12000000000000, which is too large: the engine "
         "carries figures below 1e13 in size"},
        {projectWith(units(R"("Amount": 1, "_SS_Amount": 6e12)", R"("Amount": 1, "_SS_Amount": 6e12)")), "a.tarn6",
         "bid.BusinessDB.BidNode[0]._SS_Amount: its units add up to 12000000000000, which is too large"},
        {oldAudit, "a.tarn4", "editor.bid.BusinessDB.BidNode[0].Amount: its units add up to 12000000000000"},
    };
    TestContext context;
    for (const auto& [project, name, refusal] : cases) {
        SCOPED_TRACE(name + std::string(" ") + refusal);
        const QString file = makeWorkingFolder() + name;
        if (*refusal) {
            EXPECT_THAT(failureOf([&] { QuillDescription::pack(project, file, QuillModule::Budget, &context); }),
                        HasSubstr(refusal));
            continue;
        }
        QuillDescription::pack(project, file, QuillModule::Budget, &context);
        const QJsonObject dumped = QuillDescription::dump(file);
        EXPECT_EQ(nodeOf(dumped, 0)[pfnAmount].toDouble(), 6e12 + 3999999999999.99);
        EXPECT_EQ(firstLoss(dumped, QuillDescription::dump(packed(dumped, name))), "");
    }
}
