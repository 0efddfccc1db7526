// What an edit or an output that replaces a file keeps of it, and what it refuses to replace, as a user sees it.

#include "NimbFileUtils.h"
#include "TestHost.h"
#include "TestPackages.h"

#include <QFile>
#include <QProcess>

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
