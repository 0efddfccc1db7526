// A write-back lands in the file that it read, in the folder that held that file, or fails and keeps every file.

#include "NimbFileUtils.h"
#include "SystemStandIns.h"
#include "TestFolders.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

/// `path` is read under a write-back, and `meanwhile` runs before the edit is written back.
std::string writtenBackAfter(const QString& path, const std::function<void()>& meanwhile)
{
    // The write-back is opened before the read and lives until the function returns, so the read,
    // the change made meanwhile and the write all fall within its scope. Opened after the read, it
    // could not know which file the content came from.
    const NimbWriteBack writeBack(path);
    const QByteArray read = readInputFile(path);
    meanwhile();
    return failureOf([&] { writeFileDurably(path, read + " edited"); });
}

// Gives false on failure instead of throwing, so that callers can assert on it. std::rename moves
// a folder as well as a file, and the names are first encoded as the file system expects them.
bool renamed(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

TEST(WriteBackFolder, ThatALinkLeadsElsewhereSinceTheReadIsRefusedAndBothFilesAreKept)
{
    const OutsideFolder folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("relA") && QDir(folder.path()).mkdir("relB"));
    writeFile(folder + "relA/a.tarn6", "A");
    writeFile(folder + "relB/a.tarn6", "B");
    // The link's target is relative to the folder that holds the link, so `cur` leads to `relA`
    // beside it.
    ASSERT_TRUE(QFile::link("relA", folder + "cur"));
    const QString path = folder + "cur/a.tarn6";
    // Removing `cur` takes away the link alone and not the folder behind it. Afterwards the same
    // `path` names relB's file, which was not the one read.
    const std::string failure = writtenBackAfter(
        path, [&] { ASSERT_TRUE(QFile::remove(folder + "cur") && QFile::link("relB", folder + "cur")); });
    EXPECT_EQ(failure, (path + ": its folder has been moved or replaced since it was read").toStdString());
    EXPECT_EQ(readFile(folder + "relA/a.tarn6"), "A");
    EXPECT_EQ(readFile(folder + "relB/a.tarn6"), "B") << "a file that was never read is never replaced";
    // The exact lists also show that the refused write left no temporary file in either folder.
    EXPECT_EQ(entriesOf(folder + "relA"), QStringList{"a.tarn6"});
    EXPECT_EQ(entriesOf(folder + "relB"), QStringList{"a.tarn6"});
}

TEST(WriteBackFolder, ThatIsMovedAsideAndMadeAgainIsRefusedAndBothFilesAreKept)
{
    const OutsideFolder folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("proj"));
    writeFile(folder + "proj/a.tarn6", "read");
    const QString path = folder + "proj/a.tarn6";
    const std::string failure = writtenBackAfter(path, [&] {
        // The folder that was read lives on as `proj.old`, while `path` now leads to a new folder
        // with a file of the same name.
        ASSERT_TRUE(renamed(folder + "proj", folder + "proj.old"));
        ASSERT_TRUE(QDir(folder.path()).mkdir("proj"));
        writeFile(folder + "proj/a.tarn6", "other");
    });
    EXPECT_EQ(failure, (path + ": its folder has been moved or replaced since it was read").toStdString());
    EXPECT_EQ(readFile(folder + "proj.old/a.tarn6"), "read");
    EXPECT_EQ(readFile(folder + "proj/a.tarn6"), "other");
    EXPECT_EQ(entriesOf(folder + "proj.old"), QStringList{"a.tarn6"});
}

TEST(WriteBackFolder, AFileMovedAwayOrRemovedSinceTheReadIsNotMadeAgain)
{
    const OutsideFolder folder;
    const QString path = folder + "a.tarn6";
    for (const bool moved : {true, false}) {
        SCOPED_TRACE(moved ? "moved" : "removed");
        writeFile(path, "read");
        const std::string failure = writtenBackAfter(
            path, [&] { ASSERT_TRUE(moved ? renamed(path, folder + "b.tarn6") : QFile::remove(path)); });
        EXPECT_EQ(failure,
                  (path + ": has been moved or removed since it was read, and the edit is not written").toStdString());
        // One name is left after a move and none after a removal, so the refused write has neither
        // made `path` again nor left a file of its own.
        EXPECT_EQ(entriesOf(folder.path()), moved ? QStringList{"b.tarn6"} : QStringList{});
        if (moved) {
            EXPECT_EQ(readFile(folder + "b.tarn6"), "read");
        }
        // Clears the moved file for the next turn. After a removal there is no such file, so the
        // result is not looked at.
        QFile::remove(folder + "b.tarn6");
    }
}

TEST(WriteBackFolder, ThroughALinkToTheFolderWritesWhereTheLinkLeadsAsOftenAsItSaves)
{
    const OutsideFolder folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("relA"));
    writeFile(folder + "relA/a.tarn6", "0");
    ASSERT_TRUE(QFile::link("relA", folder + "cur"));
    const QString path = folder + "cur/a.tarn6";
    {
        const NimbWriteBack writeBack(path);
        // The first save puts a new file in place of the one that was read, and the second must
        // accept that file as its own: "0" becomes "01", then "012".
        writeFileDurably(path, readInputFile(path) + "1");
        writeFileDurably(path, readInputFile(path) + "2");
    }
    EXPECT_EQ(readFile(folder + "relA/a.tarn6"), "012");
    EXPECT_EQ(entriesOf(folder + "relA"), QStringList{"a.tarn6"});
}
