/*
 * Runs the host program as a process of its own, the way a user starts it, and checks its exit
 * status, both output streams and the files it leaves. Inputs are packed from JSON descriptions
 * into working folders, audits are made by the program itself, and `show` and `dump` read them
 * back. The tests expect status 0 for success, 1 for a failure, 2 for wrong usage and 3 for a pair
 * that compare refuses. The helpers at the top hold the checks that failing commands share.
 */
#include "ModelFrames.h"
#include "NimbIniFile.h"
#include "NimbZipFile.h"
#include "QuillDescription.h"
#include "TestHost.h"
#include "TestPackages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

#include <future>

using testing::AllOf;
using testing::HasSubstr;

namespace {

// Each file gets a working folder of its own, so files of the same name do not collide, and a
// listing of that folder shows just what a command left beside the file.
QString fileWith(const QString& name, const QByteArray& content)
{
    QString file = makeWorkingFolder() + name;
    writeFile(file, content);
    return file;
}

QString described(const QJsonObject& description, const QString& name = "a.json")
{
    return fileWith(name, QJsonDocument(description).toJson());
}

/// The lines of a `show`, with single spaces between their cells.
QStringList shown(const QStringList& arguments, const QMap<QString, QString>& environment = {})
{
    const HostRun run = runHost(QStringList{"show"} + arguments, environment);
    // ASSERT needs a function that returns void, so a failed `show` is recorded here and the
    // caller goes on, perhaps with an empty list.
    EXPECT_EQ(run.status, 0) << run;
    QStringList lines = QString::fromStdString(run.out).split('\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.simplified();
    return lines;
}

/// Runs a command onto an output that exists, and expects it to fail in one line and to leave that output alone.
void expectFailure(const QStringList& arguments, const QString& file, const char* cause,
                   const QString& outputName = "audit.tarn6", const QMap<QString, QString>& environment = {})
{
    SCOPED_TRACE(arguments.join(' ').toStdString());
    // The fixed content lets the last check tell an untouched file from one that was emptied or
    // written anew.
    const QString output = fileWith(outputName, "earlier work");
    const HostRun run = runHost(arguments + QStringList{"-o", output}, environment);
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_THAT(run.err, AllOf(HasSubstr(file.toStdString()), HasSubstr(cause)));
    EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run;
    EXPECT_EQ(run.out, "");
    // A temporary file left beside the output would show up in this list.
    EXPECT_EQ(filesBelow(extractFilePath(output)), QStringList{outputName});
    EXPECT_EQ(readFile(output), "earlier work");
}

TEST(Host, PacksComparesAndShowsTheSamplePairWithChineseNamesInAnyLocale)
{
    // A program that encoded names by the locale would lose the Chinese characters under "C". Both
    // the file names and the printed names are put to that test.
    const QMap<QString, QString> plainLocale{{"LANG", "C"}, {"LC_ALL", "C"}};
    const QString folder = makeWorkingFolder() + "工程 甲/";
    forceDirectories(folder);
    const QString submitted = folder + "送审.quill6";
    const QString approved = folder + "审定.quill6";
    const QString audit = folder + "审核.tarn6";
    ASSERT_EQ(runHost({"pack", described(sample("submitted"), "送审.json"), "-o", submitted}, plainLocale).status, 0);
    ASSERT_EQ(runHost({"pack", described(sample("approved"), "审定.json"), "-o", approved}, plainLocale).status, 0);
    // Both inputs in one string, to show after the run that compare changed neither.
    const QByteArray inputs = readFile(submitted) + readFile(approved);

    const HostRun run = runHost({"compare", submitted, approved, "-o", audit}, plainLocale);
    ASSERT_EQ(run.status, 0) << run;
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_EQ(readFile(submitted) + readFile(approved), inputs);
    // The two inputs and the audit; nothing temporary stays behind.
    EXPECT_EQ(filesBelow(folder).size(), 3);

    const QJsonObject dumped = json(runHost({"dump", audit}, plainLocale).out.c_str());
    // The audit carries the submitted project in full under "editor", equal to a description of
    // the submitted file itself.
    EXPECT_EQ(dumped["editor"].toObject(), QuillDescription::dump(submitted));
    // The mark (送审) is on a unit that has no partner on the approved side.
    EXPECT_EQ(shown({audit}, plainLocale).filter("电气工程(送审)").size(), 1);
    EXPECT_EQ(shown({audit, "--unit", "3"}, plainLocale).filter("audited-out").size(), 1);
}

TEST(Host, ShowsBothSidesInColumnsThatLineUp)
{
    // Submitted units of 100 and 20.50 meet a single approved unit of 90. The first pair differs
    // by -10.00; the second unit has no partner and loses all of its 20.50. Both levels above
    // therefore show 120.50 against 90.00, a difference of -30.50.
    const QString audit = madeByHost({"compare", packed(projectOf({oneItemUnit(100), oneItemUnit(20.5)}), "a.quill6"),
                                      packed(projectOf({oneItemUnit(90)}), "b.quill6")});
    // Compared with all its spaces. A Chinese character takes two columns: the four of the first
    // name fill 8, then 12 spaces and the 6 of 120.50 end at column 30, where "Submitted" ends as
    // well.
    EXPECT_EQ(runHost({"show", audit}).out, R"(ID  Name             Submitted  Approved  Difference
 0  示例工程            120.50     90.00      -30.50
 1    一号楼            120.50     90.00      -30.50
 2      单位2           100.00     90.00      -10.00
 3      单位3(送审)      20.50      0.00      -20.50
)");
    // The first line, with the column names, is skipped.
    EXPECT_EQ(shown({audit, "--unit", "2"}).mid(1),
              (QStringList{"[FBFXBQItem]", "土石方工程", "1 010101001001 平整场地 m2 1 1 100.00 90.00 -10.00",
                           "Total 100.00 90.00 -10.00"}));

    // Node 1 exists, but it is the building above the units, so it must be refused as no unit.
    const HostRun run = runHost({"show", audit, "--unit", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("audit.tarn6: has no unit 1"));
}

TEST(Host, AProjectComparedWithItselfPairsItsItemsThatHaveNoTitle)
{
    // Two items share code and name; the first has no title and the second lies below title 1.
    // Pairing has to tell them apart although their amounts differ, 40 and 60. The other unit
    // holds a norm item, again without a title.
    const QJsonObject byBill = json(R"({"BusinessDB": {"Option": [{"EstiType": 1}],
        "FBFXBQItemTitle": [{"BQItemTitleID": 1, "Description": "土石方工程"}],
        "FBFXBQItem": [{"BQItemID": 1, "Code": "010101001001", "Description": "平整场地", "Quantity": 1, "Amount": 40},
                       {"BQItemID": 2, "BQItemTitleID": 1, "Code": "010101001001", "Description": "平整场地",
                        "Quantity": 1, "Amount": 60}]}})");
    const QJsonObject byNorm = json(R"({"BusinessDB": {"Option": [{"EstiType": 2}],
        "FBFXNormItem": [{"NormItemID": 1, "Code": "A1-1", "Description": "人工平整场地", "Quantity": 2, "Amount": 30}]}})");
    const QString project = packed(projectOf({byBill, byNorm}), "a.quill6");
    const QString compared = madeByHost({"compare", project, project});
    const QString generated = madeByHost({"generate", project});
    // An audit from generate has the same figures on both sides, which is what a project compared
    // with itself must give. Any item left unpaired would make the two listings differ.
    EXPECT_EQ(shown({compared}), shown({generated}));
    for (const QString unit : {"2", "3"})
        EXPECT_EQ(shown({compared, "--unit", unit}), shown({generated, "--unit", unit})) << unit.toStdString();
}

TEST(Host, ShowRoundsEachFigureAsTheEngineRoundsItsTotals)
{
    QJsonObject unit = oneItemUnit(0);
    QJsonObject tables = unit[dbnBusinessDB].toObject();
    QJsonArray items;
    int id = 0;
    for (const double amount : {1.005, 2.675, 0.015}) {
        // Each item copies the first one and changes ID, rate and amount, so the rounding is the
        // one thing that varies.
        QJsonObject item = tables[ptnFBFXBQItem].toArray().first().toObject();
        item["BQItemID"] = ++id;
        item["Rate"] = amount;
        item["Amount"] = amount;
        items.append(item);
    }
    tables[ptnFBFXBQItem] = items;
    unit[dbnBusinessDB] = tables;
    const QString audit = madeByHost({"generate", packed(standAlone(unit), "a.quill6")});

    // Binary rounding would show 1.00, 2.67 and 0.01 beside a total that is rounded half away from zero.
    const QStringList lines = shown({audit});
    // The heading, the table's name, the title, three items and the total. An assertion, because
    // the comparison below relies on these places.
    ASSERT_EQ(lines.size(), 7) << lines.join('\n').toStdString();
    // The total is rounded from the exact sum: 1.005 + 2.675 + 0.015 = 3.695 becomes 3.70. The
    // rounded cells would add up to 3.71, so a total taken from them would fail here.
    EXPECT_EQ(lines.mid(3), (QStringList{"1 010101001001 平整场地 m2 1 1 1.01 1.01 0.00",
                                         "2 010101001001 平整场地 m2 1 1 2.68 2.68 0.00",
                                         "3 010101001001 平整场地 m2 1 1 0.02 0.02 0.00", "Total 3.70 3.70 0.00"}));
}

TEST(Host, ShowCutsALongCellAndSendsNoControlCharactersToTheTerminal)
{
    QJsonObject unit = oneItemUnit(100);
    QJsonObject tables = unit[dbnBusinessDB].toObject();
    QJsonObject item = tables[ptnFBFXBQItem].toArray().first().toObject();
    item["Description"] = QString(100'000, u'长');
    // Marks that turn the direction of text, a bell, an escape sequence that clears the screen and
    // its one-character introducer. A terminal would act on them instead of showing them. The
    // plain letters between them must survive.
    item["Code"] = QString::fromUtf16(u"\u202Eabc\u2066\u0007\u001B[2J\u009B\u200E\u200F\u061C");
    tables[ptnFBFXBQItem] = QJsonArray{item};
    unit[dbnBusinessDB] = tables;
    const QString audit = madeByHost({"generate", packed(standAlone(unit), "a.quill6")});

    const HostRun run = runHost({"show", audit});
    ASSERT_EQ(run.status, 0) << run;
    const QString out = QString::fromStdString(run.out);
    // Counts characters in each line; without the cut, one line would hold the 100,000 of the
    // description. A failure prints no more than the first 300.
    for (const QString& line : out.split('\n'))
        EXPECT_LT(line.size(), 250) << line.left(300).toStdString();
    EXPECT_THAT(run.out, HasSubstr("长…"));
    EXPECT_THAT(run.out, HasSubstr("abc"));
    for (const char16_t control :
         {u'\u202E', u'\u2066', u'\u0007', u'\u001B', u'\u009B', u'\u200E', u'\u200F', u'\u061C'})
        EXPECT_FALSE(out.contains(QChar(control))) << int(control);

    // dump must not drop the characters as show may: its text holds none of them raw, yet once
    // parsed it gives the full value back. So they have to be written as JSON escapes.
    const HostRun dumped = runHost({"dump", audit});
    ASSERT_EQ(dumped.status, 0) << dumped;
    for (const char16_t control : {u'\u202E', u'\u009B', u'\u200E', u'\u200F', u'\u061C'})
        EXPECT_FALSE(QString::fromStdString(dumped.out).contains(QChar(control))) << int(control);
    EXPECT_EQ(json(dumped.out.c_str())["unit"], QuillDescription::dump(audit)["unit"]);
}

TEST(Host, AnAmountTooLargeForANumberIsAnErrorThatSaysWhereNotAZero)
{
    const QString audit = madeByHost({"generate", packed(standAlone(oneItemUnit(100)), "a.quill6")});
    const QString overflowing = altered(audit, [](const QString& folder) {
        const QString unit = folder + "VelaFiles/Quill.VELA";
        editModelFile(unit, [](const VelaModel& model) {
            const VelaTable items = businessTable(model, ptnFBFXBQItem);
            // Two amounts of 1e307 add up to 2e307, which a double can still hold, so the engine
            // saves the file. Replaced by 1e308 below, they add up to 2e308, above the largest
            // double of about 1.8e308.
            items.record(0).setAsFloat(pfnAmount, 1e307);
            const VelaRecord other = items.newRecord();
            other.setID(2);
            other.setAsInteger(pfnBQItemTitleID, 1);
            other.setAsFloat(pfnAmount, 1e307);
            items.append(other);
        });
        // The engine saves no total that overflows, so the amounts grow in the file itself, as a damaged or foreign
        // file would have them.
        const auto bigEndian = [](double number) {
            // The amounts stand in the file with the highest byte first, so the number is put in
            // that order before it is searched for.
            QByteArray bytes(sizeof number, Qt::Uninitialized);
            qToBigEndian(number, bytes.data());
            return bytes;
        };
        // The frame is taken off and a sound one put round the changed content. Without it the
        // checksum would have the file refused before a number is read.
        QByteArray content = unframed(readFile(unit));
        // One hit for each item. With another count the replacement would miss an amount or change
        // something else.
        ASSERT_EQ(content.count(bigEndian(1e307)), 2);
        writeFile(unit, framed(content.replace(bigEndian(1e307), bigEndian(1e308))));
    });
    const HostRun run = runHost({"show", overflowing});
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_THAT(run.err,
                AllOf(HasSubstr("table "), HasSubstr(", row "), HasSubstr(", field "), HasSubstr("too large")));
    // The overflow has to be found before the first line is printed, so that no half of a table
    // comes out.
    EXPECT_EQ(run.out, "");

    // Nor is the total saved on with its last value.
    expectFailure({"export-unit", overflowing}, overflowing,
                  "table Summary, row 1, field BaseAmount: the result is too large for a number");
}

// On Linux a write to /dev/full fails for want of space, while the audit itself can be read. The
// message must blame standard output and must not name the audit, which has no part in the
// failure.
TEST(Host, AFullStandardOutputIsNamedNotTheInput)
{
    const QString audit = madeByHost({"generate", packed(standAlone(oneItemUnit(100)), "a.quill6")});
    for (const char* command : {"show", "dump"}) {
        const HostRun run = runHostWithOutputTo({command, audit}, "/dev/full");
        EXPECT_EQ(run.status, 1) << run;
        EXPECT_THAT(run.err, HasSubstr("tarn-host: standard output: cannot write: "));
        EXPECT_THAT(run.err, testing::Not(HasSubstr("audit.tarn6")));
    }
}

TEST(Host, AStoredFormulaThatCannotBeEvaluatedKeepsItsValueWithAWarningThatSaysWhere)
{
    const QString audit = madeByHost({"generate", packed(standAlone(oneItemUnit(100)), "a.quill6")});
    const QString broken = altered(audit, [](const QString& folder) {
        editModelFile(folder + "VelaFiles/Quill.VELA", [](const VelaModel& unit) {
            const VelaRecord summary = businessTable(unit, ptnSummary).record(0);
            // The formula cannot be evaluated; the 100 given with it is the stored value that
            // stays in use.
            summary.setExpression(pfnAmount, "Sin(1)", 100);
        });
    });
    const HostRun run = runHost({"show", broken});
    EXPECT_EQ(run.status, 0) << run;
    EXPECT_THAT(run.err, AllOf(HasSubstr("warning: table Summary, row "), HasSubstr(", field Amount: "),
                               HasSubstr("Sin(1)"), HasSubstr("stored value")));
    // One warning for one formula, even if the value is needed more than once.
    EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run;
    EXPECT_THAT(run.out, HasSubstr("Total"));
    // The audit without the edit gives no warning, so the one above comes from the formula.
    EXPECT_EQ(runHost({"show", audit}).err, "");
}

TEST(Host, GenerateRefusesATitleCycleThatShowWouldRefuse)
{
    const QString plain = altered(packed(projectOf({oneItemUnit(100)}), "a.quill6"), [](const QString& folder) {
        editModelFile(folder + "VelaFiles/Quill_2.VELA", [](const VelaModel& unit) {
            const VelaTable titles = businessTable(unit, ptnFBFXBQItemTitle);
            const VelaRecord other = titles.newRecord();
            // Title 2 is put below title 1, and then title 1 below title 2, so that neither leads
            // up to a title without a parent.
            other.setID(2);
            other.setAsInteger(pfnPID, 1);
            titles.append(other);
            titles.record(0).setAsInteger(pfnPID, 2);
        });
    });
    // The refusal must come while the audit is made; otherwise the user would get a file that show
    // cannot open.
    expectFailure({"generate", plain}, plain, "cycle");
}

TEST(Host, TakesStandAloneUnitsToo)
{
    const QString submitted = packed(standAlone(oneItemUnit(100)), "a.quill6");
    // The approved side has the extension .quill5, so the two sides also differ in generation.
    const QString approved = packed(standAlone(oneItemUnit(90)), "b.quill5");
    EXPECT_EQ(shown({madeByHost({"generate", submitted})}).last(), "Total 100.00 100.00 0.00");
    const QString audit = madeByHost({"compare", submitted, approved});
    // The upgrade goes back onto the file it read and must leave the figures as they are, which
    // the next line checks.
    EXPECT_EQ(runHost({"upgrade", audit, "-o", audit}).status, 0);
    EXPECT_EQ(shown({audit}).last(), "Total 100.00 90.00 -10.00");
}

TEST(Host, UpgradeWarnsOnStandardErrorAndNamesTheUnits)
{
    const QString old = altered(packed(projectOf({oneItemUnit(1), oneItemUnit(2), oneItemUnit(3)}), "a.tarn4"),
                                [](const QString& folder) {
                                    editModelFile(folder + "VelaFiles/Bid.VELA", [](const VelaModel& bid) {
                                        // Edited in the order 4, 3, while the warning names 3
                                        // first: its order does not follow that of the edits.
                                        for (const int id : {4, 3}) {
                                            const VelaRecord node = businessTable(bid, ptnBidNode).findByID(id);
                                            node.setAsInteger(pfnEstiType, EstiType::NoModel);
                                        }
                                        // The name contains "; ", which also separates the units
                                        // in the warning. The marks « and » keep it readable as
                                        // one name.
                                        businessTable(bid, ptnBidNode).findByID(3).setAsString(pfnNodeName, "甲; 乙");
                                    });
                                    // The two nodes now say that they have no model, so their
                                    // model files go as well.
                                    deleteFile(folder + "VelaFiles/Quill_3.VELA");
                                    deleteFile(folder + "VelaFiles/Quill_4.VELA");
                                });
    const HostRun run = runHost({"upgrade", old, "-o", makeWorkingFolder() + "audit.tarn6"});
    EXPECT_EQ(run.status, 0) << run;
    EXPECT_EQ(run.out, "");
    // The whole text is compared: one line for both units, each with its name and ID, and no
    // second warning.
    EXPECT_EQ(run.err,
              "tarn-host: warning: 项目中存在单位工程费用，这笔费用升级后会丢失 (单位工程 «甲; 乙», ID 3; «单位4», "
              "ID 4)\n");
}

TEST(Host, AReadingsWarningIsMarkedAsOne)
{
    const QString plain =
        altered(packed(projectOf({oneItemUnit(1), oneItemUnit(2)}), "a.quill6"), [](const QString& folder) {
            // The copy is a sound model, but the bid has no node 9 to own it. Such a file must not
            // stop the command; it is worth a warning.
            copyFile(folder + "VelaFiles/Quill_3.VELA", folder + "VelaFiles/Quill_9.VELA", false);
        });
    const HostRun run = runHost({"generate", plain, "-o", makeWorkingFolder() + "audit.tarn6"});
    EXPECT_EQ(run.status, 0) << run;
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr("Quill_9.VELA belongs to no node"));
    // Each line has to say that it is a warning and for which file, so that none is taken for an
    // error.
    for (const QString& line : QString::fromStdString(run.err).split(u'\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith("tarn-host: warning: " + plain + ": ")) << line.toStdString();
}

TEST(Host, ThePreviewOfANewAuditNamesEachNodeOnceInTheOrderOfTheBid)
{
    const QString submitted = packed(sample("submitted"), "submitted.quill6");
    const QString approved = packed(sample("approved"), "approved.quill6");
    // With compare, the total in the preview is that of the submitted file. With generate, the one
    // input serves as the submitted side, so the approved sample gives its own total here.
    for (const auto& [arguments, submittedTotal] :
         {std::pair{QStringList{"compare", submitted, approved}, "3481260.37"},
          std::pair{QStringList{"generate", approved}, "3299163.69"}}) {
        const QString audit = madeByHost(arguments);
        QStringList nodes;
        const QJsonObject dumped = json(runHost({"dump", audit}).out.c_str());
        // Writes the nodes in the order of the bid as section headings, "[0]" for node 0, the form
        // that they have in the preview.
        for (const QJsonValue node : dumped["bid"]["BusinessDB"]["BidNode"].toArray())
            nodes.append(QString("[%1]").arg(node["BidNodeID"].toInt()));
        const QString folder = unpacked(audit);
        QStringList sections = QString::fromUtf8(readFile(folder + "Preview.ini")).split('\n');
        // Keeps the lines that begin with a bracket and drops the keys below them.
        sections = sections.filter(QRegularExpression(R"(^\[)"));
        // Comparing the lists in order finds a missing node, a doubled one and a wrong order at
        // once.
        EXPECT_EQ(sections, nodes) << arguments.first().toStdString();
        EXPECT_EQ(NimbIniFile(folder + "Preview.ini").readString("0", "_SS_Amount"), submittedTotal);
    }
}

TEST(Host, LeavesEveryReportThatANodeNamesInPlace)
{
    const QString submitted = packed(sample("submitted"), "submitted.quill6");
    const QString approved = packed(sample("approved"), "approved.quill6");
    const QString audit = madeByHost({"compare", submitted, approved});
    // Audits from generate, compare and upgrade are covered, the last both from a packed dump and
    // from files of generation 4, since each goes its own way to its reports.
    QStringList made{madeByHost({"generate", submitted}), audit,
                     madeByHost({"upgrade", packed(QuillDescription::dump(audit), "stale.tarn6")})};
    for (const char* old : {"generation4", "generation4-unit"})
        made << madeByHost({"upgrade", packed(sample(old), "old.tarn4")});
    for (const QString& file : made) {
        SCOPED_TRACE(file.toStdString());
        const ReportReferences references = reportReferences(file);
        // Without a single entry, the empty list of faults below would prove nothing.
        EXPECT_GT(references.entries, 0);
        EXPECT_THAT(references.faults, testing::IsEmpty());
    }
}

TEST(Host, ABadPackageFailsInOneLineThatNamesIt)
{
    const QString sound = packed(projectOf({oneItemUnit(1)}), "sound.quill6");
    const QByteArray bytes = readFile(sound);
    QByteArray flipped = bytes;
    // Goes 20 bytes past the start of a model in the package and flips one bit there. The length
    // stays the same, so just a check of the content can notice it.
    const int inModel = flipped.indexOf("\x28\xB5\x2F\xFD") + 20;
    flipped[inModel] = static_cast<char>(flipped[inModel] ^ 4);
    const QString escaping = makeWorkingFolder() + "a.quill6";
    // A file is packed under a harmless name, which is then exchanged in the saved bytes for one
    // that leads out of the folder. Both names have four bytes, so the sizes and offsets in the
    // package stay right and the name alone can cause the refusal.
    NimbZipFile package;
    package.addFile("zzzz", sound);
    package.saveToFile(escaping);
    writeFile(escaping, readFile(escaping).replace("zzzz", "../x"));

    const std::pair<QString, const char*> cases[] = {
        {makeWorkingFolder() + "missing.quill6", "cannot read"},
        {fileWith("a.quill6", {}), "empty"},
        {fileWith("a.quill6", bytes.left(bytes.size() / 2)), "not a sound package"},
        {fileWith("a.quill6", flipped), "not a sound package"},
        {escaping, "leaves the project folder"},
        {altered(sound, [](const QString& folder) { writeFile(folder + "VelaFiles/Bid.VELA", "x"); }), "Bid.VELA"},
        {altered(sound, [](const QString& folder) { deleteFile(folder + "VelaFiles/Bid.VELA"); }), "读取文件失败!"},
    };
    // Each bad file is tried as the single input and as the approved side beside a sound one; the
    // message must name the bad file in both cases.
    for (const auto& [file, cause] : cases) {
        expectFailure({"generate", file}, file, cause);
        expectFailure({"compare", sound, file}, file, cause);
        EXPECT_EQ(runHost({"dump", file}).status, 1);
    }
}

TEST(Host, DumpThenPackGivesBackTheDescriptionOfEveryKindOfFileThatTheProgramWrites)
{
    const QString submitted = packed(sample("submitted"), "submitted.quill6");
    const QString approved = packed(sample("approved"), "approved.quill6");
    const QString compared = madeByHost({"compare", submitted, approved});
    const QString old = packed(sample("approved"), "old.quill4");
    const QStringList made = {
        compared,
        madeByHost({"generate", submitted}),
        madeByHost({"generate", old}),
        madeByHost({"compare", old, approved}),
        madeByHost({"upgrade", packed(QuillDescription::dump(compared), "stale.tarn6")}),
        madeByHost({"upgrade", packed(sample("generation4"), "old.tarn4")}),
        madeByHost({"upgrade", packed(sample("generation4-unit"), "old.tarn4")}),
        madeByHost({"delete", compared, "--unit", "8", "--table", "FBFXBQItem", "--id", "1"}),
        madeByHost({"export-unit", compared, "--unit", "8"}),
    };
    // Describes the file, packs that description and describes the result; the two descriptions
    // must be equal. The file name is kept because its extension tells the kind of file, and the
    // module is passed along because .tarn6 does not name one.
    const auto expectRoundTrip = [](const QString& file, QuillModule module) {
        SCOPED_TRACE(file.toStdString());
        const QJsonObject dumped = QuillDescription::dump(file);
        EXPECT_EQ(QuillDescription::dump(packed(dumped, extractFileName(file), module)), dumped);
    };
    for (const QString& file : made)
        expectRoundTrip(file, QuillModule::Budget);
    expectRoundTrip(madeByHost({"compare", packed(standAlone(oneItemUnit(100)), "a.quill6"),
                                packed(standAlone(oneItemUnit(90)), "b.quill6")}),
                    QuillModule::Budget);
    // The same for the settlement module, whose plain projects have the extension .jorv6.
    expectRoundTrip(madeByHost({"compare", "--module", "JS", packed(sample("settlement-submitted"), "a.jorv6"),
                                packed(sample("settlement-approved"), "b.jorv6")}),
                    QuillModule::Settlement);
}

TEST(Host, AFileNameThatIsNoUtf8IsOpenedAndNamedReadably)
{
    const QByteArray folder = QFile::encodeName(makeWorkingFolder());
    // The name is set with the system's own call because the byte 0xFF cannot occur in UTF-8. A
    // name built from ordinary text would not contain it.
    ASSERT_EQ(::rename(QFile::encodeName(packed(projectOf({oneItemUnit(1)}), "a.quill6")).constData(),
                       folder + "n\xff.quill6"),
              0);
    // The names as the system gives them; QProcess hands them back as the same bytes.
    const QString input = QFile::decodeName(folder + "n\xff.quill6");
    const QString output = QFile::decodeName(folder + "o\xc0.tarn6");

    const HostRun run = runHost({"generate", input, "-o", output});
    EXPECT_EQ(run.status, 0) << run;
    // Asks the system for the output by its raw bytes: a name changed on the way, say with a
    // replacement character in it, would not be found.
    EXPECT_EQ(::access(folder + "o\xc0.tarn6", R_OK), 0);
    EXPECT_EQ(shown({output}).value(1), "0 示例工程 1.00 1.00 0.00");

    const HostRun missing = runHost({"generate", QFile::decodeName(folder + "m\xff.quill6"), "-o", output});
    EXPECT_EQ(missing.status, 1) << missing;
    // In the message the byte 0xFF appears as U+FFFD, while the file was looked up under its real
    // name.
    EXPECT_THAT(missing.err, HasSubstr("/m\uFFFD.quill6: cannot read: No such file or directory"));
    // Text comes back unchanged from this conversion if it is valid UTF-8; a stray byte would be
    // replaced and make the two differ.
    EXPECT_EQ(QString::fromStdString(missing.err).toStdString(), missing.err); // what a terminal can show
}

TEST(Host, ABadDescriptionFailsInOneLineThatSaysWhere)
{
    // Each text breaks one rule, and the expected part of the message gives the path to the place.
    // Rows count from 0 there, so BidNode[1] is the second node. Some paths end in a colon and a
    // space, so that a longer path or another field does not match.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"unit": {"BusinessDB": {"FBFXBQItem": [{"Colour": 1}]}}})", "Colour"},
        {R"({"bid": {"BusinessDB": {"BidNode": [{"BidNodeID": 0, "PID": 1}, {"BidNodeID": 1, "PID": 0}]}}})", "cycle"},
        {"{", "bad.json"},
        {R"({"bid": {"BusinessDB": {"BidNode": [{"BidNodeID": 1, "NodeType": 1}]}}})", "no root"},
        {R"({"bid": {"BusinessDB": {"BidNode": [{"BidNodeID": 0, "NodeType": 0}, {"BidNodeID": 1, "PID": 7, "NodeType": 1}]}}})",
         "bid.BusinessDB.BidNode[1].PID: "},
        {R"({"bid": {"BusinessDB": {"BidNode": [{"BidNodeID": 0, "NodeType": 0}, {"BidNodeID": 1, "NodeType": 0}]}}})",
         "bid.BusinessDB.BidNode[1]: a second root"},
        {R"({"bid": {"BusinessDB": {"BidNode": [{"BidNodeID": 0, "NodeType": 0}, {"BidNodeID": 2, "PID": 0, "NodeType": 2},
                                               {"BidNodeID": 3, "PID": 2, "NodeType": 2}]}}})",
         "bid.BusinessDB.BidNode[2].PID: "},
        {R"({"bid": {"BusinessDB": {"BidNode": [{"BidNodeID": 0, "NodeType": 0},
                                               {"BidNodeID": 2, "PID": 0, "NodeType": 2, "EstiType": 9}]}}})",
         "bid.BusinessDB.BidNode[1].EstiType: "},
        {R"({"unit": {"BusinessDB": {"Option": [{"EstiType": 0}]}}})", "unit.BusinessDB.Option[0].EstiType: "},
        {R"j({"unit": {"BusinessDB": {"CostIndex": [{"Value": {"formula": "Sin(1)"}}]}}})j",
         "unit.BusinessDB.CostIndex[0].Value.formula: "},
        {R"({"unit": {"BusinessDB": {"CostIndex": [{"Value": {"formula": "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1"}}]}}})",
         "nested too deeply"},
        {R"({"unit": {"BusinessDB": {"FBFXBQItem": [{"Amount": 1e308}, {"Amount": 1e308}]}}})", "too large"},
        // A number that a later command would refuse; the two items are each below the bound, and their total is not.
        {R"({"unit": {"BusinessDB": {"FBFXBQItem": [{"Amount": 1e300}]}}})",
         "unit.BusinessDB.FBFXBQItem[0].Amount: 1e+300 is too large"},
        {R"({"unit": {"BusinessDB": {"FBFXBQItem": [{"Quantity": -1e13}]}}})",
         "unit.BusinessDB.FBFXBQItem[0].Quantity: -10000000000000 is too large"},
        {R"({"unit": {"BusinessDB": {"FBFXBQItemTitle": [{"BQItemTitleID": 1}], "FBFXBQItem": [
             {"BQItemTitleID": 1, "Amount": 6e12}, {"BQItemTitleID": 1, "Amount": 6e12}]}}})",
         "is too large: the engine carries figures below 1e13"},
        // A reference names a row that exists, or none.
        {R"({"unit": {"BusinessDB": {"FBFXBQItemTitle": [{"BQItemTitleID": 1}], "FBFXBQItem": [
             {"BQItemID": 1, "BQItemTitleID": 1}, {"BQItemID": 2, "BQItemTitleID": 7}]}}})",
         "unit.BusinessDB.FBFXBQItem[1].BQItemTitleID: no row of FBFXBQItemTitle has ID 7"},
        {R"({"unit": {"BusinessDB": {"FBFXNormItem": [{"NormItemID": 1, "BQItemID": 9}],
                                     "FBFXBQItem": [{"BQItemID": 1}]}}})",
         "unit.BusinessDB.FBFXNormItem[0].BQItemID: no row of FBFXBQItem has ID 9"},
        {R"({"unit": {"BusinessDB": {"FBFXLMMDetail": [{"LMMDetailID": 1, "NormItemID": 3}]}}})",
         "unit.BusinessDB.FBFXLMMDetail[0].NormItemID: no row of FBFXNormItem has ID 3"},
        {R"({"unit": {"BusinessDB": {"FBFXBQItem": [{"Amount": 300.0, "Amount": 999999}]}}})",
         "unit.BusinessDB.FBFXBQItem[0].Amount: the key is given twice"},
    };
    // The description is at fault, so its name, not that of the output, has to stand in the
    // message.
    for (const auto& [text, cause] : cases)
        expectFailure({"pack", fileWith("bad.json", text)}, "bad.json", cause, "a.quill6");
    // A sound description goes through, which shows that the refusals above come from the texts
    // and not from the way they are passed.
    const QString sound = described(projectOf({oneItemUnit(1)}));
    EXPECT_EQ(runHost({"pack", sound, "-o", makeWorkingFolder() + "a.quill6"}).status, 0);
}

TEST(Host, AFileOfTheWrongKindIsAFailure)
{
    const QJsonObject description = projectOf({oneItemUnit(1)});
    const QString plain = packed(description, "a.quill6");
    const QString audit = packed(description, "a.tarn6");
    const QString estimate = packed(description, "a.pexo6");
    const QString unit = packed(standAlone(oneItemUnit(1)), "unit.quill6");
    // The content of an audit under the extension of a plain project: the two have to agree, and
    // neither is believed alone.
    const QString disguised = fileWith("b.quill6", readFile(audit));

    expectFailure({"generate", audit}, audit, "needs a plain project");
    expectFailure({"upgrade", plain}, plain, "needs an audit project");
    expectFailure({"generate", disguised}, disguised, "extension");
    // The file belongs to module BE by its extension. In the next line the file is of YS and the
    // option asks for BE; the message names the file's own module both times.
    expectFailure({"generate", estimate}, estimate, "module BE");
    expectFailure({"generate", plain, "--module", "BE"}, plain, "module YS");
    expectFailure({"upgrade", audit, "--module", "JS"}, audit, "module YS");
    // A project and a single unit cannot be paired, and the message names the second file.
    expectFailure({"compare", plain, unit}, unit, "stand-alone");
    // Here the output has the wrong extension, so its name is expected in the message and not that
    // of the input.
    expectFailure({"generate", plain}, "out.quill6", ".tarn6", "out.quill6");
    expectFailure({"compare", plain, plain, "--options", "none.ini"}, "none.ini", "options file");
    // A plain project's extension names its module, which --module may only repeat.
    const QString json = described(description);
    const QString unitJson = described(standAlone(oneItemUnit(1)));
    // `owner` is the module that the output's extension stands for, and the option asks for
    // another. The message must name the one from the extension.
    for (const auto& [input, output, module, owner] :
         {std::tuple{json, "a.quill6", "JS", "module YS"}, std::tuple{json, "a.jorv6", "YS", "module JS"},
          std::tuple{json, "a.pexo6", "JS", "module BE"}, std::tuple{unitJson, "unit.quill6", "BE", "module YS"}})
        expectFailure({"pack", input, "--module", module}, output, owner, output);
    // The option is accepted where it repeats the extension, as with .jorv6, and where the
    // extension leaves the module open, as with .tarn6.
    EXPECT_EQ(runHost({"pack", json, "--module", "JS", "-o", makeWorkingFolder() + "a.jorv6"}).status, 0);
    EXPECT_EQ(runHost({"pack", json, "--module", "JS", "-o", makeWorkingFolder() + "a.tarn6"}).status, 0);

    // The folder of the output does not exist. It is not created; the write fails and names the
    // path.
    const HostRun run = runHost({"generate", plain, "-o", makeWorkingFolder() + "missing/a.tarn6"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("missing/a.tarn6: cannot write"));
}

TEST(Host, ANewAuditIsATarn6AndOnlyAnEditWrittenBackKeepsATarn5)
{
    // The bytes of a new audit under the older extension. What counts in this test is the name.
    const QString generation5 =
        fileWith("a.tarn5", readFile(madeByHost({"generate", packed(projectOf({oneItemUnit(1)}), "a.quill6")})));
    const QString generation4 = packed(sample("generation4"), "old.tarn4");
    const QStringList deleteItem = {"--unit", "2", "--table", "FBFXBQItem", "--id", "1"};
    // A .tarn5 is read, but the output is another .tarn5 than the input, so it would be a new file
    // and needs .tarn6. The three commands that read an audit and write one must agree on this.
    expectFailure({"upgrade", generation5}, "b.tarn5", "needs the extension .tarn6", "b.tarn5");
    expectFailure({"export-unit", generation5, "--unit", "2"}, "b.tarn5", "needs the extension .tarn6", "b.tarn5");
    expectFailure(QStringList{"delete", generation5} + deleteItem, "b.tarn5", "needs the extension .tarn6", "b.tarn5");
    const QByteArray old = readFile(generation4);
    // Reading and writing the same path does not help a .tarn4: its upgrade has to go to a new
    // file, and the old one must keep its bytes.
    const HostRun back = runHost({"upgrade", generation4, "-o", generation4});
    EXPECT_EQ(back.status, 1) << back;
    EXPECT_THAT(back.err, HasSubstr(": is a .tarn4, which is never written back: its edit needs the extension .tarn6"));
    EXPECT_TRUE(readFile(generation4) == old);

    // Input and output are the same file, the one case in which .tarn5 may be written. The delete
    // that follows shows that the file can still be edited afterwards.
    EXPECT_EQ(runHost({"upgrade", generation5, "-o", generation5}).status, 0);
    EXPECT_EQ(runHost(QStringList{"delete", generation5, "-o", generation5} + deleteItem).status, 0);
    EXPECT_EQ(shown({generation5, "--unit", "2"}).filter("audited-out").size(), 1);
}

TEST(Host, AnOutputThatIsAnotherNameForAnInputIsRefusedAndTheInputKept)
{
    const QString submitted = packed(projectOf({oneItemUnit(2)}), "a.quill6");
    const QString approved = packed(projectOf({oneItemUnit(1)}), "b.quill6");
    const QString audit = madeByHost({"generate", submitted});
    const QString options = fileWith("user.ini", "[FileCompare]\nCompareBQName=false\n");
    // JSON under the extension of a package: input and output share this path below, and pack
    // would otherwise refuse the output for its extension before it came to compare the names.
    const QString description = described(projectOf({oneItemUnit(1)}), "P.quill6");
    const QStringList deleteItem = {"--unit", "2", "--table", "FBFXBQItem", "--id", "1"};
    // The link gets the extension that an audit needs, so that the link itself is the one reason
    // for a refusal. It lies in a folder of its own.
    const auto symbolicLink = [](const QString& file) {
        QString link = makeWorkingFolder() + "audit.tarn6";
        EXPECT_TRUE(QFile::link(file, link));
        return link;
    };
    const auto hardLink = [](const QString& file) {
        QString link = makeWorkingFolder() + "audit.tarn6";
        EXPECT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
        return link;
    };
    const char* const replaces = "which the output would replace";
    const char* const hard = "is a hard link to the input";
    const char* const writesBack = ", and only upgrade and delete write back to the file that they read";
    // The same path with a needless "./" in it: comparing the names as text would take it for
    // another file.
    const auto spelledOtherwise = [](const QString& file) {
        return extractFilePath(file) + "./" + extractFileName(file);
    };
    // `input` is the file that must survive and `output` another way to reach it. Even upgrade and
    // delete, which may write back, are refused when they get there through a link: the edit would
    // replace a symbolic link by a file, or part two hard links that were one file.
    const struct
    {
        QStringList command;
        QString input;
        QString output;
        const char* cause;
    } cases[] = {
        {{"compare", submitted, approved}, approved, symbolicLink(approved), replaces},
        {{"compare", submitted, approved}, submitted, hardLink(submitted), hard},
        {{"compare", submitted, approved, "--options", options}, options, symbolicLink(options), replaces},
        {{"upgrade", audit}, audit, symbolicLink(audit), replaces},
        {QStringList{"delete", audit} + deleteItem, audit, hardLink(audit), hard},
        {{"compare", approved, submitted, "--options", options}, options, hardLink(options), hard},
        // Only delete and upgrade may write back.
        {{"export-unit", audit, "--unit", "2"}, audit, audit, writesBack},
        {{"pack", description}, description, description, writesBack},
        {{"compare", submitted, approved, "--options", options}, options, options, writesBack},
        {{"export-unit", audit, "--unit", "2"}, audit, spelledOtherwise(audit), writesBack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.join(' ').toStdString());
        const QByteArray input = readFile(c.input);
        const HostRun run = runHost(c.command + QStringList{"-o", c.output});
        EXPECT_EQ(run.status, 1) << run;
        // The message has to name both paths, since the output alone would not tell the user which
        // input it stands for.
        EXPECT_THAT(run.err, AllOf(HasSubstr(c.output.toStdString() + ": "), HasSubstr(c.input.toStdString()),
                                   HasSubstr(c.cause)));
        EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run;
        // The content is compared as well, because a refusal that came after the first write would
        // be too late.
        EXPECT_TRUE(readFile(c.input) == input);
    }

    // An edit may go back to the very path that it read, however that path is spelled.
    const QString again = extractFilePath(audit) + "./" + extractFileName(audit);
    EXPECT_EQ(runHost({"upgrade", audit, "-o", again}).status, 0);
    EXPECT_EQ(runHost(QStringList{"delete", audit, "-o", audit} + deleteItem).status, 0);
    EXPECT_EQ(shown({audit, "--unit", "2"}).filter("audited-out").size(), 1);
}

TEST(Host, AnOutputThatBecomesALinkToAnInputWhileItIsWrittenIsRefused)
{
    const QString plain = packed(projectOf({oneItemUnit(1)}), "a.quill6");
    const QByteArray input = readFile(plain);
    const QString folder = makeWorkingFolder();
    const QString output = folder + "audit.tarn6";
    const QString syncing = folder + "syncing";
    // The program runs in a second thread with the fault injector loaded into it. Each sync then
    // takes 1000 ms more, and the folder `syncing` appears as the first one begins. This opens a
    // window between the first look at the output and the moment it gets its name.
    auto run = std::async(std::launch::async, [&] {
        return runHost({"generate", plain, "-o", output}, {{"LD_PRELOAD", TARN_FAULT_INJECTOR},
                                                           {"ASAN_OPTIONS", "verify_asan_link_order=0"},
                                                           {"TARN_SLOW_SYNC", "1000"},
                                                           {"TARN_SYNC_MARK", syncing}});
    });
    // Waits for the mark, but stops as well once the program has ended, so that an early failure
    // does not hang the test.
    while (!directoryExists(syncing) && run.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    }
    ASSERT_TRUE(directoryExists(syncing)) << run.get();
    ASSERT_TRUE(QFile::link(plain, folder + "link"));
    // The link is made under another name and moved onto the output, because a rename takes effect
    // in one step whether or not a file is there.
    ASSERT_EQ(::rename(QFile::encodeName(folder + "link").constData(), QFile::encodeName(output).constData()), 0);

    const HostRun refused = run.get();
    EXPECT_EQ(refused.status, 1) << refused;
    EXPECT_THAT(refused.err, HasSubstr((output + ": is another name for the input " + plain).toStdString()));
    EXPECT_TRUE(readFile(plain) == input);
    // The link is still there: the program gave up before putting its own file in that place.
    EXPECT_TRUE(QFileInfo(output).isSymLink());
}

TEST(Host, NamesReachTheSystemAsTheyStand)
{
    const QString folder = makeWorkingFolder();
    forceDirectories(folder + "other/deep");
    forceDirectories(folder + "d");
    // `dl` leads to other/deep, so the system takes dl/.. for other, while shortening the path as
    // text would give the folder that holds `dl`.
    ASSERT_TRUE(QFile::link(folder + "other/deep", folder + "dl"));
    const QStringList deleteItem = {"--unit", "2", "--table", "FBFXBQItem", "--id", "1"};
    const auto copyOf = [](const QString& file, const QString& name) {
        EXPECT_TRUE(QFile::copy(file, name));
        return name;
    };
    const QString audit = madeByHost({"generate", packed(projectOf({oneItemUnit(300)}), "a.quill6")});
    const QString other = madeByHost({"generate", packed(projectOf({oneItemUnit(50)}), "a.quill6")});

    // dl/.. is the folder that holds what dl leads to.
    const QString input = copyOf(audit, folder + "A.tarn6");
    // Reads A.tarn6 in the main folder and writes other/A.tarn6. Were the output shortened as
    // text, it would be the input itself, and the delete would overwrite it; the next line shows
    // that the input kept its bytes.
    ASSERT_EQ(runHost(QStringList{"delete", input, "-o", folder + "dl/../A.tarn6"} + deleteItem).status, 0);
    EXPECT_EQ(readFile(input), readFile(audit));
    EXPECT_EQ(shown({folder + "other/A.tarn6", "--unit", "2"}).filter("audited-out").size(), 1);
    const HostRun missing = runHost({"show", folder + "dl/../X.tarn6"});
    copyOf(audit, folder + "X.tarn6");
    EXPECT_EQ(missing.status, 1) << missing;
    EXPECT_THAT(missing.err, HasSubstr("No such file or directory"));

    // A backslash is part of the name.
    const QString slashed = copyOf(audit, folder + "d/A.tarn6");
    // Stands beside d/A.tarn6, from which its path differs in one character. If the backslash were
    // turned into a slash, the delete would change the other file, which is compared with its
    // source below.
    const QString backslashed = copyOf(other, folder + "d\\A.tarn6");
    ASSERT_EQ(runHost(QStringList{"delete", backslashed, "-o", backslashed} + deleteItem).status, 0);
    EXPECT_EQ(readFile(slashed), readFile(audit));
    EXPECT_EQ(shown({backslashed, "--unit", "2"}).filter("audited-out").size(), 1);
    const QString plain = copyOf(packed(projectOf({oneItemUnit(7)}), "s.quill6"), folder + "q\\s.quill6");
    EXPECT_EQ(shown({madeByHost({"generate", plain})}).value(1), "0 示例工程 7.00 7.00 0.00");
    // The folder for temporary files has a backslash in its name too. The command must work in it
    // and leave it empty.
    const QString temporary = folder + "t\\mp";
    forceDirectories(temporary);
    const HostRun inBackslashedTmpdir = runHost({"show", audit}, {{"TMPDIR", temporary}});
    EXPECT_EQ(inBackslashedTmpdir.status, 0) << inBackslashedTmpdir;
    EXPECT_TRUE(QDir(temporary).isEmpty());
}

TEST(Host, AnOutputWithTheLongestNameIsReplacedAndALongerOneIsTooLong)
{
    const QString plain = packed(projectOf({oneItemUnit(1)}), "a.quill6");
    // The extension has 6 characters, so the names have 249 and 255 bytes. 255 is the usual limit
    // of Linux file systems, and a temporary name made by adding to such an output name would be
    // over it.
    for (const int length : {249, 255}) {
        const QString output = fileWith(QString(length - 6, u'n') + ".tarn6", "earlier work");
        const HostRun run = runHost({"generate", plain, "-o", output});
        EXPECT_EQ(run.status, 0) << length << run;
        EXPECT_EQ(shown({output}).value(1), "0 示例工程 1.00 1.00 0.00");
        // The earlier file was replaced and no temporary one is left.
        EXPECT_EQ(filesBelow(extractFilePath(output)).size(), 1);
    }
    // 250 letters and the extension make 256 bytes, one more than the limit. The system's own
    // reason has to reach the user.
    const QString tooLong = makeWorkingFolder() + QString(250, u'n') + ".tarn6";
    const HostRun run = runHost({"generate", plain, "-o", tooLong});
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_THAT(run.err, HasSubstr(": cannot write: File name too long"));
}

TEST(Host, TwoEditsWrittenBackAtOnceAreBothKept)
{
    const QJsonObject unit = json(R"({"BusinessDB": {"FBFXBQItemTitle": [{"BQItemTitleID": 1}], "FBFXBQItem": [
        {"BQItemID": 1, "BQItemTitleID": 1, "Code": "010101001001", "Amount": 1},
        {"BQItemID": 2, "BQItemTitleID": 1, "Code": "010101001002", "Amount": 2}]}})");
    const QString audit = madeByHost({"generate", packed(standAlone(unit), "a.quill6")});
    // Whether an edit gets lost depends on timing, so a single round could pass by luck.
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // Each round starts from a fresh copy in which both items are still there.
        const QString edited = makeWorkingFolder() + "W.tarn6";
        ASSERT_TRUE(QFile::copy(audit, edited));
        // `id` is copied into the task. `edited` is used by reference, which holds because both
        // results are fetched before the round ends.
        const auto deleting = [&](const char* id) {
            return std::async(std::launch::async, [&edited, id] {
                return runHost({"delete", edited, "--table", "FBFXBQItem", "--id", id, "-o", edited});
            });
        };
        // Both programs read the file, delete one item and write the whole file back. If they did
        // not take turns, the later write would carry the state from before the other's edit, and
        // one audited-out row would be missing.
        auto first = deleting("1");
        auto second = deleting("2");
        EXPECT_EQ(first.get().status, 0);
        EXPECT_EQ(second.get().status, 0);
        EXPECT_EQ(shown({edited}).filter("audited-out").size(), 2);
    }
}

TEST(Host, AnInputThatIsNoRegularFileIsRefusedUnread)
{
    const QString plain = packed(projectOf({oneItemUnit(1)}), "a.quill6");
    const QString folder = makeWorkingFolder();
    const QString pipe = folder + "pipe.quill6";
    // Opening a pipe that nobody writes to blocks, so the program must find out what it is before
    // it opens it in the ordinary way; otherwise the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString endless = folder + "zero.quill6";
    // The link leads to a device that never ends, so reading it to the end would fill the memory.
    // The kind of the target counts, not that of the link.
    ASSERT_TRUE(QFile::link("/dev/zero", endless));
    const QString directory = folder + "folder.quill6";
    forceDirectories(directory);
    const QString jsonPipe = folder + "pipe.json";
    ASSERT_EQ(::mkfifo(QFile::encodeName(jsonPipe).constData(), 0600), 0);

    for (const QString& file : {directory, endless, pipe}) {
        // The options file is held to the same rule as the projects.
        expectFailure({"compare", plain, plain, "--options", file}, file, "is not a regular file");
        expectFailure({"generate", file}, file, "is not a regular file");
        expectFailure({"compare", plain, file}, file, "is not a regular file");
    }
    expectFailure({"pack", jsonPipe}, jsonPipe, "is not a regular file", "a.quill6");
}

TEST(Host, TakesAllTheFileDescriptorsThatItMayAndFailsCleanlyWithTooFew)
{
    // The limits of the test itself; the hard one is the most that it can pass on.
    rlimit own = {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
    const QString plain = packed(sample("approved"), "a.quill6");
    const struct
    {
        rlim_t soft;
        rlim_t hard;
        // With 10 as the hard limit there is no way up, and the command has to fail. With 10 as
        // the soft limit alone it must raise the limit itself and succeed. The last case starts
        // with all that is allowed.
        int status;
    } cases[] = {{10, 10, 1}, {10, own.rlim_max, 0}, {own.rlim_max, own.rlim_max, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.soft) + ":" + std::to_string(c.hard));
        const QString output = makeWorkingFolder() + "audit.tarn6";
        const HostRun run = runHostWithFileLimits({"generate", plain, "-o", output}, c.soft, c.hard);
        EXPECT_EQ(run.status, c.status) << run;
        if (c.status == 0)
            continue;
        // The message names the shell command with which the user can change the limit.
        EXPECT_THAT(run.err, AllOf(HasSubstr("too few file descriptors"), HasSubstr("ulimit -n")));
        EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run;
        // The shortage must not leave a half-written audit.
        EXPECT_FALSE(fileExists(output));
    }
}

TEST(Host, OneDamagedUnitAmongTwentyFailsTheRunWithItsID)
{
    // The units of such a project are numbered from 2, so twenty of them take the IDs 2 to 21, and
    // 13 lies in the middle.
    const QString sound = packed(projectOf(QVector<QJsonObject>(20, oneItemUnit(1)).toList()), "a.quill6");
    const QString damaged = altered(sound, [](const QString& folder) {
        const QString unit = folder + "VelaFiles/Quill_13.VELA";
        // The last nine bytes are cut off, so the file still begins soundly and the fault is met
        // while it is read.
        writeFile(unit, readFile(unit).chopped(9));
    });
    // The comma belongs to the expected text, so that 13 is not found as the start of a longer
    // number. The other units are sound, and their results must not hide the failure of this one.
    expectFailure({"generate", damaged}, damaged, "BidNodeID=13,");
    expectFailure({"compare", damaged, sound}, damaged, "BidNodeID=13,");
    expectFailure({"compare", sound, damaged}, damaged, "BidNodeID=13,");
}

TEST(Host, ARefusedPairExitsWithThreeAndWritesNothingUnlessTheAnswerIsYes)
{
    const QString submitted = packed(projectOf({oneItemUnit(2)}), "a.quill6");
    // A different tax method raises a question, to which --yes is an answer.
    const QString otherTax = packed(projectOf({oneItemUnit(1)}, {{pfnTaxMethod, 1}}), "b.quill6");
    // This difference cannot be waved through: the run below passes --yes and is refused all the
    // same.
    const QString otherReform = packed(projectOf({oneItemUnit(1)}, {{pfnTaxAdjustID, 3}}), "c.quill6");
    const QString output = makeWorkingFolder() + "audit.tarn6";

    const HostRun unanswered = runHost({"compare", submitted, otherTax, "-o", output});
    EXPECT_EQ(unanswered.status, 3);
    EXPECT_THAT(unanswered.err, HasSubstr("计税方式不同"));
    const HostRun refused = runHost({"compare", submitted, otherReform, "-o", output, "--yes"});
    EXPECT_EQ(refused.status, 3);
    EXPECT_THAT(refused.err, HasSubstr("送审和审定不是相同税改文件，请重新输入!"));
    // Neither refusal has left a file, so the last run starts without an output.
    EXPECT_EQ(filesBelow(extractFilePath(output)), QStringList());

    // The same pair as in the first run, now with the answer.
    EXPECT_EQ(runHost({"compare", submitted, otherTax, "-o", output, "--yes"}).status, 0);
}

TEST(Host, EachMatchSwitchTakesEffectThroughTheOptionsFile)
{
    // Builds a project with one item. Codes with "A1" are norm items and go into the norm tables,
    // the others into the bill tables. The percent sign marks the place where the fields of the
    // item are put in, so `item` must not contain one itself.
    const auto unitWith = [](const char* item) {
        const bool isBill = !QByteArray(item).contains("A1");
        const QByteArray text = isBill ? R"({"BusinessDB": {"FBFXBQItemTitle": [{"BQItemTitleID": 1}],
                                             "FBFXBQItem": [{"BQItemTitleID": 1, "Amount": 1, %}]}})"
                                       : R"({"BusinessDB": {"FBFXNormItemTitle": [{"NormItemTitleID": 1}],
                                             "FBFXNormItem": [{"NormItemTitleID": 1, "Amount": 1, %}]}})";
        return packed(projectOf({json(QByteArray(text).replace('%', item))}), "a.quill6");
    };
    constexpr char bill[] = R"("Code": "010101001001", "Description": "甲", "Spec": "一类")";
    constexpr char norm[] = R"("Code": "A1-1", "Description": "甲")";
    // The two items of a case differ in the one field that its switch is about. 010101001001 and
    // 010101001002 share their first nine digits and pair by default, until all twelve are
    // compared; 010101009001 differs within the nine and pairs once that comparison is off. The
    // values are spelled Yes, No, false, 0 and off, and one key is in small letters, so the
    // spelling is covered as well.
    const struct
    {
        const char* option;
        const char* submitted;
        const char* approved;
        bool pairedByDefault;
    } cases[] = {
        {"CompareBQCode12=Yes", bill, R"("Code": "010101001002", "Description": "甲", "Spec": "一类")", true},
        {"CompareBQCode9=false", bill, R"("Code": "010101009001", "Description": "甲", "Spec": "一类")", false},
        {"CompareBQName=No", bill, R"("Code": "010101001001", "Description": "乙", "Spec": "一类")", false},
        {"CompareBQSpec=0", bill, R"("Code": "010101001001", "Description": "甲", "Spec": "二类")", false},
        {"CompareNormCode=False", norm, R"("Code": "A1-2", "Description": "甲")", false},
        {"comparenormname=off", norm, R"("Code": "A1-1", "Description": "乙")", false},
    };
    for (const auto& c : cases) {
        const QStringList compare{"compare", unitWith(c.submitted), unitWith(c.approved)};
        // An item without a partner is listed as audited-out, so a listing without such a row
        // means that the two were paired.
        const auto isPaired = [&](const QStringList& options) {
            return shown({madeByHost(compare + options), "--unit", "2"}).filter("audited-out").isEmpty();
        };
        const QString options = fileWith("user.ini", QByteArray("[FileCompare]\n") + c.option);
        EXPECT_EQ(isPaired({}), c.pairedByDefault) << c.option;
        // The switch must turn the default round. A switch that had no effect would give the same
        // answer twice and fail.
        EXPECT_NE(isPaired({"--options", options}), c.pairedByDefault) << c.option;
    }
}

TEST(Host, AnOptionsFileThatCannotBeTakenAsMeantIsRefusedWithItsLineAndKey)
{
    const QString plain = packed(projectOf({oneItemUnit(1)}), "a.quill6");
    const std::pair<QByteArray, const char*> cases[] = {
        {"[FileCompare]\nCompareBQNam=false\n", "user.ini: line 2: CompareBQNam: there is no such option"},
        // A NUL byte must not end the file early and leave what follows it unread.
        {QByteArrayLiteral("[FileCompare]\nCompareBQName=false\0\nCompareBQNam=0\n"), "line 2: CompareBQName: \""},
        {QByteArrayLiteral("\0\n[FileCompare]\nCompareBQNam=false\n"), "line 1: is neither a [section]"},
        {"[FileCompare]\n; off\nCompareBQName=\"false\"\n", "user.ini: line 3: CompareBQName: \"\"false\"\" is not"},
        {"[FileCompare]\nCompareBQName=false ;x\n", "line 2: CompareBQName: \"false ;x\" is not a boolean"},
        {"[FileCompare]\nCompareBQName=2\n", "line 2: CompareBQName: \"2\" is not a boolean"},
        {"[FileCompare]\nCompareBQName=\n", "line 2: CompareBQName: \"\" is not a boolean"},
        {"[PopupMatchSSItem]\nCompareBQName=false\n", "line 2: CompareBQName: belongs in section [FileCompare]"},
        {"CompareBQName=false\n", "line 1: CompareBQName: belongs in section [FileCompare]"},
        {"[FileCompare]\nCompareBQName=0\n\ncomparebqname=1\n", "line 4: comparebqname: is given twice"},
        {"[FileComapre]\nCompareBQName=false\n", "line 1: [FileComapre]: there is no such section"},
        {"[FileCompare]\nCompareBQName false\n", "line 2: is neither a [section], a key=value nor a ; comment"},
        // A lone CR ends a line as well, so that the key named is the key alone.
        {"[FileCompare]\rCompareBQNam=false\r", "user.ini: line 2: CompareBQNam: there is no such option"},
        {"[FileCompare]\r\nCompareBQName=0\r\rCompareBQName=1\r", "line 4: CompareBQName: is given twice"},
    };
    for (const auto& [text, cause] : cases)
        expectFailure({"compare", plain, plain, "--options", fileWith("user.ini", text)}, "user.ini", cause);
    // What may vary in a good file: a byte order mark, a comment, the case of section and value,
    // spaces round key and value, and lines that end in CR LF or LF.
    const QString sound = fileWith("user.ini", "\xEF\xBB\xBF; mine\r\n[filecompare]\r\n  CompareBQName = TRUE \r\n"
                                               "[PopupMatchSSItem]\nIsPopupMatchSSItem=off\n");
    // The same with lines that end in a lone CR.
    const QString oldMac = fileWith("user.ini", "[FileCompare]\rCompareBQName=false\r");
    for (const QString& options : {sound, oldMac})
        EXPECT_EQ(
            runHost({"compare", plain, plain, "--options", options, "-o", makeWorkingFolder() + "a.tarn6"}).status, 0);
}

TEST(Host, APasswordComesFromTheEnvironmentAndStaysOnTheAudit)
{
    // A password with Chinese characters and a space, in the "C" locale, so neither the locale nor
    // a split at the space may change it.
    const QMap<QString, QString> secret{{"TARN_PASSWORD", "秘密 word"}, {"LC_ALL", "C"}};
    const QString submitted = makeWorkingFolder() + "a.quill6";
    const QString approved = packed(projectOf({oneItemUnit(1)}), "b.quill6");
    const QString audit = makeWorkingFolder() + "audit.tarn6";
    ASSERT_EQ(runHost({"pack", described(projectOf({oneItemUnit(2)})), "-o", submitted}, secret).status, 0);

    // Without a password and with a wrong one the message speaks of the password, so the user does
    // not take the file for damaged.
    expectFailure({"generate", submitted}, submitted, "password");
    expectFailure({"generate", submitted}, submitted, "password", "audit.tarn6", {{"TARN_PASSWORD", "wrong"}});
    // The approved file has no password. The variable must not get in the way of reading it.
    ASSERT_EQ(runHost({"compare", submitted, approved, "-o", audit}, secret).status, 0);
    // The audit holds the content of the protected input, so it must not open without the password
    // either.
    EXPECT_EQ(runHost({"show", audit}).status, 1);
    EXPECT_EQ(shown({audit}, secret).value(1), "0 示例工程 2.00 1.00 -1.00");
    // Unpacked outside the program with the same text, which shows that the package was closed
    // with the password as the user wrote it.
    EXPECT_FALSE(filesBelow(unpacked(audit, "秘密 word")).isEmpty());
}

TEST(Host, AnEmptyPasswordIsRefusedRatherThanTakenForNone)
{
    const QString plain = packed(projectOf({oneItemUnit(2)}), "a.quill6");
    const QString output = makeWorkingFolder() + "a.quill6";
    // The inputs are sound and have no password, so the commands would succeed if the empty
    // variable were read as "no password". Status 2 puts the mistake down to the call, and for
    // pack it keeps a file from being written unprotected without the user's knowledge.
    for (const QStringList& command :
         {QStringList{"pack", described(projectOf({oneItemUnit(2)})), "-o", output},
          QStringList{"generate", plain, "-o", makeWorkingFolder() + "audit.tarn6"}, QStringList{"dump", plain}}) {
        const HostRun run = runHost(command, {{"TARN_PASSWORD", ""}});
        EXPECT_EQ(run.status, 2) << run;
        EXPECT_THAT(run.err, HasSubstr("TARN_PASSWORD is set but empty"));
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fileExists(output));
}

TEST(Host, APasswordIsTakenAsTheBytesThatTheVariableHolds)
{
    // As the system gives them; QProcess hands the text back as the same bytes.
    const auto password = [](const QByteArray& bytes) {
        return QMap<QString, QString>{{"TARN_PASSWORD", QFile::decodeName(bytes)}};
    };
    const QString plain = makeWorkingFolder() + "a.quill6";
    ASSERT_EQ(runHost({"pack", described(projectOf({oneItemUnit(2)})), "-o", plain}, password("\xff\xfe")).status, 0);

    // None of these byte strings is the password, but reading them as UTF-8 text would hide that:
    // FF FE and C0 C1 would both become two replacement characters. The next line passes those
    // characters themselves. All must be refused, so the comparison has to work on the bytes.
    expectFailure({"generate", plain}, plain, "password", "audit.tarn6", password("\xc0\xc1"));
    expectFailure({"generate", plain}, plain, "password", "audit.tarn6", password("\xef\xbf\xbd\xef\xbf\xbd"));
    EXPECT_EQ(runHost({"dump", plain}, password("\xff\xfe")).status, 0);
    EXPECT_FALSE(filesBelow(unpacked(plain, QFile::decodeName("\xff\xfe"))).isEmpty());
}

TEST(Host, DeletedRowsStayAsAuditedOutRowsInAProjectAndInAStandAloneUnit)
{
    const QString audit = madeByHost({"generate", packed(projectOf({oneItemUnit(300), oneItemUnit(50)}), "a.quill6")});
    const QStringList deleteItem = {"--table", "FBFXBQItem", "--id", "1"};
    const QByteArray input = readFile(audit);

    const QString edited = madeByHost(QStringList{"delete", audit, "--unit", "2"} + deleteItem);
    EXPECT_EQ(readFile(audit), input);
    // The item of 300 leaves the approved side and stays on the submitted one: 300 + 50 = 350
    // against the 50 of the other unit, a difference of -300.
    EXPECT_THAT(shown({edited}).filter("示例工程").join(' ').toStdString(), HasSubstr("350.00 50.00 -300.00"));

    const QString alone = madeByHost({"export-unit", audit, "--unit", "2"});
    EXPECT_EQ(shown({alone}), shown({audit, "--unit", "2"}));
    // `deleteItem` already names item 1, so its ID is given twice here. It must count once and not
    // fail the second time, when the row is audited out already.
    EXPECT_EQ(runHost(QStringList{"delete", alone, "-o", alone} + deleteItem + QStringList{"--id", "1"}).status, 0);
    // Deleting in the exported unit gives the same as deleting in the project. The next line makes
    // sure that the delete changed something at all.
    EXPECT_EQ(shown({alone}), shown({edited, "--unit", "2"}));
    EXPECT_NE(shown({alone}), shown({audit, "--unit", "2"}));

    // Node 1 is no unit. The next command names no unit, so the table is looked for outside the
    // units and is not found. The one after asks for rows 7 and 1, and the missing 7 fails the
    // whole command although row 1 exists.
    expectFailure(QStringList{"delete", audit, "--unit", "1"} + deleteItem, audit, "no unit 1");
    expectFailure(QStringList{"delete", audit} + deleteItem, audit, "没有表 FBFXBQItem");
    expectFailure(QStringList{"delete", audit, "--unit", "2", "--id", "7"} + deleteItem, audit, "中没有第 7 行");
    expectFailure({"export-unit", audit, "--unit", "9"}, audit, "no unit 9");
    expectFailure({"export-unit", alone, "--unit", "2"}, alone, "stand-alone");
}

TEST(Host, DeleteTakesSeveralIDsAfterOneIdAndARepeatedId)
{
    const QJsonObject unit = json(R"({"BusinessDB": {"FBFXBQItemTitle": [{"BQItemTitleID": 1}], "FBFXBQItem": [
        {"BQItemID": 1, "BQItemTitleID": 1, "Code": "010101001001", "Amount": 1},
        {"BQItemID": 2, "BQItemTitleID": 1, "Code": "010101001002", "Amount": 2},
        {"BQItemID": 3, "BQItemTitleID": 1, "Code": "010101001003", "Amount": 3}]}})");
    const QString audit = madeByHost({"generate", packed(standAlone(unit), "a.quill6")});
    // Each list of IDs with the number of rows that must be audited out. The option may be
    // repeated, take several values, or do both, and the last case shows that a following option
    // ends the list.
    const std::pair<QStringList, int> cases[] = {
        {{"--id", "1", "--id", "3"}, 2},        {{"--id", "1", "3"}, 2},
        {{"--id", "3", "2", "1"}, 3},           {{"--id", "2", "--id", "1", "3"}, 3},
        {{"--id=2", "3", "--module", "YS"}, 2},
    };
    for (const auto& [ids, deleted] : cases) {
        const QString edited = madeByHost(QStringList{"delete", audit, "--table", "FBFXBQItem"} + ids);
        EXPECT_EQ(shown({edited}).filter("audited-out").size(), deleted) << ids.join(' ').toStdString();
    }
}

TEST(Host, AStandAloneUnitIsSavedOutWithoutAUnitAndAProjectNamesOne)
{
    const QString audit = madeByHost({"generate", packed(projectOf({oneItemUnit(300), oneItemUnit(50)}), "a.quill6")});
    const QString alone = madeByHost({"export-unit", audit, "--unit", "3"});

    // A unit that stands alone is exported without --unit; there is just one that can be meant.
    // The result must equal its source in what show prints and in the whole dump.
    const QString again = madeByHost({"export-unit", alone});
    EXPECT_EQ(shown({again}), shown({alone}));
    const QJsonObject dumped = json(runHost({"dump", again}).out.c_str());
    EXPECT_EQ(dumped, json(runHost({"dump", alone}).out.c_str()));
    // Two dumps that had both lost this part would be equal too, so it is checked that it is
    // there.
    EXPECT_FALSE(dumped["editor"].toObject().isEmpty());

    // The option is refused even with the ID that the unit had in its project. In a project, on
    // the other hand, it is required, and the message names it.
    expectFailure({"export-unit", alone, "--unit", "3"}, alone, "does not apply");
    expectFailure({"export-unit", audit}, audit, "--unit");
}

TEST(Host, AnEditedAuditAndAnExportedUnitKeepThePassword)
{
    const QMap<QString, QString> password{{"TARN_PASSWORD", "口令"}};
    // Made without a password. The delete below writes it back with the variable set, and from
    // then on the file needs it.
    const QString audit = madeByHost({"generate", packed(projectOf({oneItemUnit(300)}), "a.quill6")});
    const QString unit = makeWorkingFolder() + "unit.tarn6";
    ASSERT_EQ(
        runHost({"delete", audit, "--unit", "2", "--table", "FBFXBQItem", "--id", "1", "-o", audit}, password).status,
        0);
    // Exported from the project and then once more from the exported unit, since the two exports
    // read different kinds of file.
    ASSERT_EQ(runHost({"export-unit", audit, "--unit", "2", "-o", unit}, password).status, 0);
    const QString again = makeWorkingFolder() + "again.tarn6";
    ASSERT_EQ(runHost({"export-unit", unit, "-o", again}, password).status, 0);

    // Without the variable none of the three files may open.
    for (const QString& file : {audit, unit, again})
        EXPECT_EQ(runHost({"show", file}).status, 1);
    EXPECT_EQ(shown({unit}, password), shown({audit, "--unit", "2"}, password));
    EXPECT_EQ(shown({again}, password), shown({unit}, password));
}

TEST(Host, WrongUsageExitsWithTwo)
{
    // The files named here do not exist, so status 2 also shows that the call is judged before a
    // file is opened; a missing file would give 1. The cases cover missing and surplus arguments,
    // unknown commands and values, options given twice, and options that belong to other commands.
    const QStringList cases[] = {
        {},
        {"audit", "a"},
        {"generate", "a.quill6"},
        {"generate", "a.quill6", "-o"},
        {"compare", "a.quill6", "-o", "c.tarn6"},
        {"show", "a.tarn6", "-o", "b.tarn6"},
        {"show", "a.tarn6", "--unit", "two"},
        {"show", "a.tarn6", "--module", "XX"},
        {"dump", "a.tarn6", "--password", "x"},
        {"generate", "a.quill6", "-o", "b.tarn6", "-o", "c.tarn6"},
        {"show", "a.tarn6", "--unit", "2", "--unit", "3"},
        {"show", "a.tarn6", "--module", "YS", "--module", "JS"},
        {"show", "a.tarn6", "--yes"},
        {"show", "a.tarn6", "--options", "user.ini"},
        {"pack", "a.json", "-o", "a.quill6", "--yes"},
        {"pack", "a.json", "-o", "a.quill6", "--options", "user.ini"},
        {"dump", "a.tarn6", "--module", "YS"},
        {"generate", "a.quill6", "-o", "b.tarn6", "--yes"},
        {"upgrade", "a.tarn6", "-o", "b.tarn6", "--options", "user.ini"},
    };
    for (const QStringList& arguments : cases) {
        const HostRun run = runHost(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        // The user is pointed to the help, and nothing goes to standard output, where a script
        // would take it for a result.
        EXPECT_THAT(run.err, HasSubstr("--help"));
        EXPECT_EQ(run.out, "");
    }
    // An empty file name is no file, and taken for none it would drop what the user asked for. The pair is real, so
    // that only the empty name can be refused.
    const QString submitted = packed(projectOf({oneItemUnit(100)}), "a.quill6");
    const QString approved = packed(projectOf({oneItemUnit(90)}), "b.quill6");
    const QString output = makeWorkingFolder() + "c.tarn6";
    // Options and positional arguments alike are named in the message as the help names them, so
    // the user sees which of them was empty.
    const std::pair<QStringList, const char*> empty[] = {
        {{"compare", submitted, approved, "-o", output, "--options", ""}, "--options takes a file name"},
        {{"compare", submitted, approved, "-o", output, "--options="}, "--options takes a file name"},
        {{"generate", "a.quill6", "-o", ""}, "-o takes a file name"},
        {{"compare", "", "b.quill6", "-o", "c.tarn6"}, "SUBMITTED takes a file name"},
        {{"compare", "a.quill6", "", "-o", "c.tarn6"}, "APPROVED takes a file name"},
        {{"show", ""}, "AUDIT takes a file name"},
        {{"pack", "", "-o", "a.quill6"}, "DESCRIPTION.json takes a file name"},
    };
    for (const auto& [arguments, cause] : empty) {
        const HostRun run = runHost(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        // The whole of standard error is compared, so one line and nothing else may appear.
        EXPECT_EQ(run.err, std::string("tarn-host: ") + cause + " (see --help)\n");
    }
    // The first two cases had real inputs and this output, so a run that ignored the empty option
    // would have made the file.
    EXPECT_FALSE(QFile::exists(output));
    // Help that was asked for is a success and goes to standard output, even though the arguments
    // of the command are missing.
    const HostRun help = runHost({"compare", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, HasSubstr("compare SUBMITTED APPROVED -o AUDIT"));
}

} // namespace
