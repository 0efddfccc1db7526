// What an edit or an output that replaces a file keeps of it, and what it refuses to replace, as a user sees it.

#include "NimbFileUtils.h"
#include "TestAttributes.h"
#include "TestHost.h"
#include "TestPackages.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

using testing::HasSubstr;

namespace {

const QStringList deleteItem = {"--unit", "2", "--table", "FBFXBQItem", "--id", "1"};

QString copied(const QString& file, const QString& name)
{
    EXPECT_TRUE(QFile::copy(file, name));
    return name;
}

/// A command that writes to a file that exists, the user's own.
struct Replacing
{
    const char* name;
    QStringList command; ///< without "-o" and the file
    QString file;
};

QList<Replacing> replacings(const QString& folder)
{
    const QString audit = madeByHost({"generate", packed(projectOf({oneItemUnit(300)}), "a.quill6")});
    const QString edited = copied(audit, folder + "edited.tarn6");
    const QString output = copied(audit, folder + "output.tarn6");
    return {
        {"a write-back", QStringList{"delete", edited} + deleteItem, edited},
        {"an output that exists",
         {"compare", packed(projectOf({oneItemUnit(100)}), "a.quill6"),
          packed(projectOf({oneItemUnit(90)}), "b.quill6")},
         output},
    };
}

} // namespace

TEST(KeptOutput, AnEditOfAFileThatAnotherProgramWritesIntoMeanwhileFailsAndKeepsThatFile)
{
    const QString folder = makeWorkingFolder();
    const QString big =
        copied(madeByHost({"generate", packed(projectOf({oneItemUnit(300)}), "a.quill6")}), folder + "big.tarn6");
    const QString other = madeByHost({"generate", packed(projectOf({oneItemUnit(7), oneItemUnit(8)}), "a.quill6")});
    const QString syncing = folder + "syncing";
    auto run = std::async(std::launch::async, [&] {
        return runHost(QStringList{"delete", big, "-o", big} + deleteItem,
                       {{"LD_PRELOAD", TARN_FAULT_INJECTOR},
                        {"ASAN_OPTIONS", "verify_asan_link_order=0"},
                        {"TARN_SLOW_SYNC", "1000"},
                        {"TARN_SYNC_MARK", syncing}});
    });
    while (!directoryExists(syncing) && run.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    }
    ASSERT_TRUE(directoryExists(syncing)) << run.get();
    ASSERT_EQ(QProcess::execute("cp", {other, big}), 0); // into the file that the edit has read

    const HostRun refused = run.get();
    EXPECT_EQ(refused.status, 1) << refused;
    EXPECT_THAT(
        refused.err,
        HasSubstr((big + ": has been changed since it was read, and the edit would overwrite it").toStdString()));
    EXPECT_EQ(std::ranges::count(refused.err, '\n'), 1) << refused;
    EXPECT_TRUE(readFile(big) == readFile(other));
    EXPECT_EQ(filesBelow(folder), QStringList{"big.tarn6"}) << "a temporary file was left";
}

TEST(KeptOutput, AReplacedFileKeepsItsOwnerGroupAccessListAndUserAttributes)
{
    const QString folder = makeWorkingFolder();
    ASSERT_TRUE(keepsAttributes(folder));
    const TestOwnership shared = givableOwnership(0640);
    const QMap<QByteArray, QByteArray> attributes{{"user.note", "the team's"},
                                                  {kAccessList, accessListWith(kNobody + 1, 04, 0640)}};
    for (const Replacing& replacing : replacings(folder)) {
        SCOPED_TRACE(replacing.name);
        const QByteArray old = readFile(replacing.file);
        for (auto attribute = attributes.begin(); attribute != attributes.end(); ++attribute)
            setAttribute(replacing.file, attribute.key().constData(), attribute.value());
        setOwnership(replacing.file, shared);

        const HostRun run = runHost(replacing.command + QStringList{"-o", replacing.file});
        EXPECT_EQ(run.status, 0) << run;
        EXPECT_FALSE(readFile(replacing.file) == old);
        EXPECT_EQ(ownershipOf(replacing.file), shared);
        EXPECT_EQ(keptAttributesOf(replacing.file), attributes);
    }
}

TEST(KeptOutput, AFileThatNobodyMayWriteIsRefusedAndKeptForRootToo)
{
    const QString folder = makeWorkingFolder();
    for (const Replacing& replacing : replacings(folder)) {
        SCOPED_TRACE(replacing.name);
        const QByteArray old = readFile(replacing.file);
        ASSERT_EQ(::chmod(QFile::encodeName(replacing.file).constData(), 0444), 0);

        const HostRun run = runHost(replacing.command + QStringList{"-o", replacing.file});
        EXPECT_EQ(run.status, 1) << run;
        EXPECT_THAT(run.err, HasSubstr((replacing.file + ": is read-only").toStdString()));
        EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run;
        EXPECT_TRUE(readFile(replacing.file) == old);
    }
    EXPECT_EQ(filesBelow(folder), (QStringList{"edited.tarn6", "output.tarn6"}));
}

TEST(KeptOutput, AWriterThatMayNotGiveTheFileItsOwnerFailsNamingItAndKeepsTheFile)
{
    const QTemporaryDir folder;
    const NobodysHost host(folder.path()); // who may not give a file to another
    if (const QString why = host.cannotRun(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString submitted = copied(packed(projectOf({oneItemUnit(100)}), "a.quill6"), folder.filePath("a.quill6"));
    const QString approved = copied(packed(projectOf({oneItemUnit(90)}), "b.quill6"), folder.filePath("b.quill6"));
    const QString output = folder.filePath("output.tarn6");
    writeFile(output, "earlier work");
    ASSERT_EQ(::chmod(QFile::encodeName(output).constData(), 0666), 0);

    const HostRun run = host.run({"compare", submitted, approved, "-o", output});
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_THAT(run.err, HasSubstr((output + ": cannot keep its owner root: Operation not permitted").toStdString()));
    EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run;
    EXPECT_EQ(readFile(output), "earlier work");
    EXPECT_EQ(ownershipOf(output), (TestOwnership{0, 0, 0666}));
    EXPECT_EQ(filesBelow(folder.path()), (QStringList{"a.quill6", "b.quill6", "output.tarn6"}));
}
