#include "NimbFileUtils.h"
#include "QuillDescription.h"
#include "TestProjects.h"

#include <QFile>
#include <QJsonArray>

using testing::HasSubstr;

namespace {

QJsonArray describedRows(const VelaModel& model, const QString& table)
{
    return QuillDescription::describeModel(model)[dbnBusinessDB].toObject()[table].toArray();
}

} // namespace

TEST(ModelDescription, GivesBackValuesNullsFormulasNestedRowsAndOrder)
{
    const QJsonObject tables = json(R"json({
        "FBFXBQItem": [
            {"BQItemID": 7, "Description": " 平整\n场地 ", "Spec": "", "Rate": 0.1, "BQRateLocked": false,
             "QuantityExpr": {"formula": "12*(4+6)", "value": 120}},
            {"BQItemID": 0, "Amount": -1234567890.12, "QuantityExpr": {"formula": "JZMJ*2", "value": 8}},
            {"BQItemID": 3, "BQItemTitleID": 0}],
        "FBFXBQItemTitle": [{"BQItemTitleID": 0}],
        "CSXMMeasureItem": [{"MeasureItemID": 1}],
        "TradeSummary": [
            {"TradeSummaryID": 1, "SummaryDetail": [{"SummaryID": 2, "Code": "甲"}, {"SummaryID": 1}]},
            {"TradeSummaryID": 2, "SummaryDetail": [{"SummaryID": 1, "Code": "乙"}]}],
        "Summary": []})json");

    const VelaModel unit = plainModel(identBQEsti, tables);

    for (const QString& table : tables.keys())
        EXPECT_EQ(describedRows(unit, table), tables[table].toArray()) << table.toStdString();
}

TEST(ModelDescription, ChangesOnlyWhatItLists)
{
    const VelaModel unit = plainModel(identBQEsti, json(R"({
        "Option": [{"Region": "上海", "TaxMethod": null}],
        "OtherItem": [{"BaseAmount": 2.5}, {"OtherItemID": 4}, {}]})"));

    EXPECT_EQ(optionsOf(unit).value(pfnRegion), "上海");
    EXPECT_EQ(optionsOf(unit).value(pfnEstiByMarketRate), true);
    EXPECT_EQ(businessTable(unit, ptnSummary).recordCount(), 1);
    EXPECT_EQ(businessTable(unit, ptnOtherItem).findByID(5).value(pfnBaseAmount), 2.5);
    EXPECT_EQ(businessTable(unit, ptnOtherItem).record(2).id(), 6);

    const VelaModel again = plainModel(identBQEsti);
    QuillDescription::fillModel(again, QuillDescription::describeModel(unit));
    EXPECT_TRUE(optionsOf(again).isNull(pfnTaxMethod));
}

TEST(ModelDescription, SaysWhereItIsWrong)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"({"Nothing": []})", "unit.BusinessDB.Nothing: unknown table"},
        {R"({"OtherItem": {}})", "OtherItem: expected an array of rows"},
        {R"({"OtherItem": [{}, 3]})", "OtherItem[1]: expected an object"},
        {R"({"OtherItem": [{"Colour": 1}]})", "OtherItem[0].Colour: unknown field"},
        {R"({"OtherItem": [{"_SS_Amount": 1}]})", "OtherItem[0]._SS_Amount: unknown field"},
        {R"({"OtherItem": [{"Amount": "12"}]})", "OtherItem[0].Amount: expected a number"},
        {R"({"OtherItem": [{"Code": 12}]})", "Code: expected a text"},
        {R"({"OtherItem": [{"IsVisible": 1}]})", "IsVisible: expected true or false"},
        {R"({"OtherItem": [{"PID": 1.5}]})", "PID: expected an integer"},
        {R"({"OtherItem": [{"OtherItemID": 4294967297}]})", "OtherItemID: expected an integer"},
        {R"({"OtherItem": [{"BaseAmount": {"value": 1}}]})", R"(BaseAmount: expected {"formula")"},
        {R"({"OtherItem": [{"Amount": 1, "amount": 2}]})", "the field is listed twice"},
        {R"({"OtherItem": [{"OtherItemID": 1}, {"OtherItemID": 1}]})", "OtherItem[1]: repeated ID 1"},
        {R"({"OtherItem": [{}, {"OtherItemID": 2147483647}]})", "no IDs are left"},
        {R"({"OtherItem": [{"OtherItemID": 1, "PID": 1}]})", "OtherItem[0]: PID cycle"},
        {R"({"OtherItem": [{"OtherItemID": 1, "PID": 2}, {"OtherItemID": 2, "PID": 3}, {"OtherItemID": 3, "PID": 2}]})",
         "OtherItem[1]: PID cycle"},
        {R"({"TradeSummary": [{"SummaryDetail": [{"X": 1}]}]})", "TradeSummary[0].SummaryDetail[0].X: unknown field"},
        {R"({"Option": [{}, {}]})", "Option: the table has one record only"},
        {R"({"FBFXBQItem": [], "FBFX:BQItem": []})", "the table is listed twice"},
    };
    for (const auto& [tables, message] : cases) {
        const VelaModel unit = plainModel(identBQEsti);
        const QJsonObject description{{dbnBusinessDB, json(tables)}};
        EXPECT_THAT(failureOf([&] { QuillDescription::fillModel(unit, description, "unit"); }), HasSubstr(message));
    }
    EXPECT_EQ(failureOf([&] { QuillDescription::fillModel(plainModel(identBQEsti), json(R"({"AuditingDB": {}})")); }),
              "AuditingDB: unknown database");
}

TEST(ModelDescription, NamesTheLineOfBadJson)
{
    const QString file = makeWorkingFolder() + "坏.json";
    QByteArray manyKeys = "{";
    for (int i = 0; i < 40; ++i)
        manyKeys += "\"k" + QByteArray::number(i) + "\": 0, ";
    const std::pair<QByteArray, const char*> cases[] = {
        {"{\n\"bid\": {,}\n}", "line 2: "},
        // The JSON reader would keep the last of a repeated key without a word.
        {R"({"unit": {"BusinessDB": {"FBFXBQItem": [{"Amount": 300.0, "Amount": 999999}]}}})",
         "line 1: unit.BusinessDB.FBFXBQItem[0].Amount: the key is given twice"},
        {"{\"units\": {\n \"2\": {\"BusinessDB\": {\"FBFXBQItem\": [{}]}},\n \"2\": {}}}",
         "line 3: units.2: the key is given twice"},
        {R"({"bid": {}, "x": [], "bid": 1})", "line 1: bid: the key is given twice"},
        {R"({"x": [1, {"a": [{"a": 1}], "b": {"a": 2}, "a": 3}]})", "x[1].a: the key is given twice"},
        {R"({"a\"{": "}\"[", "a\"{": 2})", R"(a"{: the key is given twice)"},
        {R"({"Amount": 1, "Am\u006funt": 2})", "Amount: the key is given twice"},
        {manyKeys + R"("k3": 1})", "k3: the key is given twice"},
        {manyKeys + R"("k39": 1})", "k39: the key is given twice"},
        // A lone surrogate is no character, as a byte that is no UTF-8 is none.
        {R"({"Code": "\ud800x"})", "Code: a lone surrogate"},
        {R"({"Code": ["x\udc00"]})", "Code[0]: a lone surrogate"},
        {R"({"Code": "\ud800\u0041"})", "Code: a lone surrogate"},
        {R"({"\ud800": 1})", "line 1: a lone surrogate"},
        {"{\"Code\": \"\xff\"}", "line 1: "},
        // What is no JSON is the JSON reader's to name, whatever the keys.
        {R"(]}, "a": 1, "a")", "line 1: "},
        {R"({"a": 1, "a)", "line 1: "},
        {R"({"a": "\)", "line 1: "},
        {R"({"a": "\u"})", "line 1: "},
        {R"({{"a": 1}: {"\ud800"}})", "line 1: a lone surrogate"},
        {"{\"a\": " + QByteArray(100'000, '[') + QByteArray(100'000, ']') + "}", "line 1: "},
        // The scan goes no deeper than the reader, nor past the document, nor reads an escape that JSON has not.
        {QByteArray(1023, '[') + R"({"a": 1, "a": 2})" + QByteArray(1023, ']'), "[0].a: the key is given twice"},
        {QByteArray(1024, '[') + R"({"a": 1, "a": 2})" + QByteArray(1024, ']'), "line 1: too deeply nested"},
        {R"({"\uZZZZ": 1, "\u0000": 2})", "line 1: invalid escape sequence"},
        {R"({"\u00": 1, "\u0000": 2})", "line 1: invalid escape sequence"},
        {R"({"\x": 1, "\u0078": 2})", "line 1: x: the key is given twice"}, // the reader takes \x for x
        {R"({"a": 1} {"a": 2, "a": 3})", "line 1: garbage at the end of the document"},
        {R"({"a": 1}, {"a": 2, "a": 3})", "line 1: garbage at the end of the document"},
        {R"(1 {"a": 2, "a": 3})", "line 1: illegal value"},
    };
    for (const auto& [text, message] : cases) {
        writeFile(file, text);
        EXPECT_THAT(failureOf([&] { QuillDescription::read(file); }), AllOf(HasSubstr("坏.json: "), HasSubstr(message)))
            << text.left(80).toStdString();
    }
    writeFile(file,
              R"({"x": [{"a": 1}, {"a": 2}], "y": {"a": {"a": "\ud83d\ude00\"a\""}}, "a": "{\"a\": 1, \"a\": 2}"})");
    EXPECT_EQ(QuillDescription::read(file),
              json(R"({"x": [{"a": 1}, {"a": 2}], "y": {"a": {"a": "😀\"a\""}}, "a": "{\"a\": 1, \"a\": 2}"})"));
    writeFile(file, manyKeys + R"("k40": 1})");
    EXPECT_EQ(QuillDescription::read(file).size(), 41);
}

TEST(ModelDescription, OneTooLargeToReadIsRefusedUnread)
{
    const QString file = makeWorkingFolder() + "大.json";
    QFile sparse(file);
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(qint64{3} << 30)); // takes no room on the disk
    sparse.close();
    EXPECT_THAT(failureOf([&] { QuillDescription::read(file); }), HasSubstr("大.json: the description is too large"));
}

TEST(ModelDescription, TakesAHundredThousandRowsInOneChain)
{
    constexpr int kRows = 100'000;
    QJsonArray rows;
    for (int id = 1; id <= kRows; ++id)
        rows.append(QJsonObject{{pfnNormItemID, id}, {pfnPID, id + 1}, {pfnAmount, id / 4.0}});

    EXPECT_EQ(describedRows(plainModel(identBQEsti, {{ptnFBFXNormItem, rows}}), ptnFBFXNormItem), rows);
}
