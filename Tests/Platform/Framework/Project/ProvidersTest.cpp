/*
 * Checks the copying of folders and the life of a bid's data: who removes its working folder, and
 * what its units share with it. Most of it is seen from outside, by the files that are left or by
 * loading a saved project into a second provider.
 */
#include "QuillBidDataProvider.h"
#include "QuillJobDataProvider.h"
#include "TestPackages.h"

namespace {

TEST(CopyDirectory, PutsTheFolderInsideTheTargetAndNeverCopiesTheTargetIntoItself)
{
    const QString root = makeWorkingFolder();
    writeFile(root + "Models/a", "1");
    writeFile(root + "Models/Sub/b", "2");
    QuillFileUtils::copyDirectory(root + "Missing", root + "Models/Copy");
    // The target lies inside the source, so a plain walk would meet its own output; the expected
    // list has no Copy below Copy/Models.
    QuillFileUtils::copyDirectory(root + "Models/", root + "Models/Copy/");
    writeFile(root + "Models/a", "3");
    // The path ends in "..", but the folder is still named Models in the target, so this copy
    // lands on the first one and replaces its "a" by "3".
    QuillFileUtils::copyDirectory(root + "Models/Sub/..", root + "Models/Copy");

    EXPECT_EQ(filesBelow(root + "Models/"), (QStringList{"Copy/Models/Sub/b", "Copy/Models/a", "Sub/b", "a"}));
    EXPECT_EQ(readFile(root + "Models/Copy/Models/a"), "3");
    EXPECT_THROW(QuillFileUtils::copyDirectory(root + "Models/Sub", root + "Models/a"), NimbException);
}

TEST(BidDataProvider, RemovesOnlyAFolderThatItOwns)
{
    const QString file = packed(projectOf({oneItemUnit(1)}), "a.quill6");
    const QString borrowed = unpacked(file);
    QString own;
    {
        QuillBidDataProvider fromFile;
        QuillBidDataProvider fromFolder;
        ASSERT_TRUE(fromFile.loadFromFile(file));
        ASSERT_TRUE(fromFolder.loadFromPath(borrowed));
        // Taken while the provider lives, as the folder has to be gone once the block ends.
        own = fromFile.getWorkPath();
    }
    EXPECT_FALSE(directoryExists(own));
    EXPECT_TRUE(fileExists(borrowed + "VelaFiles/Bid.VELA"));
}

TEST(BidDataProvider, AUnitSharesTheBidsIdentsAndPricesAndTakesItsOwnAlongWhenDeleted)
{
    QuillBidDataProvider bid;
    ASSERT_TRUE(bid.loadFromFile(packed(projectOf({oneItemUnit(1), oneItemUnit(2)}), "a.quill6")));
    const auto unit = openNodeDataProvider(bid, 3);
    unit->setIdentValue("Key", "value");
    const QString text = QString("五月") + QChar(u'\0') + "下旬"; // a NUL in it ends nothing
    unit->getInfoPricesProvider()->setInfoPrices(3, "../2024/05", plainModel(identConfigTpl), text);
    // Unit 2 is deleted while the provider of unit 3 is open, and what was set through that
    // provider must still be saved with the bid.
    bid.deleteJobFile(2);
    EXPECT_THAT(failureOf([&] { unit->saveToFile(makeWorkingFolder() + "unit.quill6", {}, false); }),
                testing::HasSubstr("saved with its project"));

    const QString saved = makeWorkingFolder() + "b.quill6";
    bid.saveToFile(saved, saved, false);
    QuillBidDataProvider again;
    ASSERT_TRUE(again.loadFromFile(saved));
    EXPECT_EQ(again.getNodeIdentValue(3, "Key"), "value");
    // The name looks like a path upwards, but it has to come back unchanged as a plain key.
    EXPECT_EQ(again.getInfoPricesProvider()->getInfoPricesText(3, "../2024/05"), text);
    EXPECT_TRUE(again.getInfoPricesProvider()->getInfoPricesModel(3, "../2024/05"));
    EXPECT_FALSE(again.getInfoPricesProvider()->getInfoPricesModel(2, "../2024/05"));
    // The deleted unit still has its file info, which is used here without a null check; only the
    // file itself is gone.
    EXPECT_FALSE(fileExists(again.findJobFileInfo(2)->getFilePath()));
    EXPECT_EQ(again.getNodeTemplateHashIdent(2), "");
    EXPECT_FALSE(openNodeDataProvider(again, 1));
}

} // namespace
