/*
 * Checks how the figures of a bid's nodes are merged into an ini file that may already hold
 * sections, at once or held back until writeHeld(). The fixture loads one bid model, and section()
 * builds the expected text from it, so a test changes the model to tell new figures from old ones.
 */
#include "NimbFileUtils.h"
#include "QuillBuilderPreviewFile.h"
#include "TestPackages.h"
#include "VelaModelFile.h"

namespace {

class PreviewFile : public testing::Test
{
protected:
    // Reads the bid at the time of the call, so a text built before a change of the model keeps
    // the old figures.
    QString section(int id) const
    {
        const VelaRecord node = businessTable(bid, ptnBidNode).findByID(id);
        return QString("[%1]\nPID=%2\nNodeType=%3\nAmount=%4\n")
            .arg(id)
            .arg(node.asString(pfnPID))
            .arg(node.asInteger(pfnNodeType))
            .arg(node.asFloat(pfnAmount));
    }

    const VelaModel bid = VelaModelFile::load(
        unpacked(packed(projectOf({oneItemUnit(100), oneItemUnit(20)}), "a.quill6")) + "VelaFiles/Bid.VELA");
    const QString path = makeWorkingFolder() + "Preview.ini";
};

TEST_F(PreviewFile, ANoteReplacesTheFiguresOfItsNodesAndNamesEachNodeOnceInTheOrderOfTheBid)
{
    // As an older file holds it: node 3 twice, of which the later holds, and a section of no node, which stays.
    writeFile(path, "[3]\nAmount=1\n[9]\nAmount=9\n[0]\nAmount=5\n[3]\nAmount=2\n");
    QuillBuilderPreviewFile preview;
    // Noting node 2 also renews nodes 0 and 1, while node 3 keeps its last section, Amount=2, and
    // moves in front of the unknown 9.
    preview.doSaveJobPreviewSyncBid(bid, {}, 2, path, nullptr);
    EXPECT_EQ(QString::fromUtf8(readFile(path)),
              section(0) + section(1) + section(2) + "[3]\nAmount=2\n[9]\nAmount=9\n");

    // Only the model changes here; the 7 reaches the file because noting node 3 writes node 0
    // again.
    businessTable(bid, ptnBidNode).findByID(0).setAsFloat(pfnAmount, 7);
    preview.doSaveJobPreviewSyncBid(bid, {}, 3, path, nullptr);
    EXPECT_EQ(QString::fromUtf8(readFile(path)), section(0) + section(1) + section(2) + section(3) + "[9]\nAmount=9\n");
}

TEST_F(PreviewFile, HeldNotesAreWrittenOnceAndDroppedWhenTheyAreNotWritten)
{
    QuillBuilderPreviewFile preview;
    preview.holdWrites(path);
    preview.writeHeld();
    EXPECT_FALSE(fileExists(path)); // nothing was noted

    preview.holdWrites(path);
    preview.doSaveJobPreviewSyncBid(bid, {}, 3, path, nullptr);
    preview.doSaveJobPreviewSyncBid(bid, {}, 2, path, nullptr);
    EXPECT_FALSE(fileExists(path));
    preview.writeHeld();
    // Node 3 was noted before node 2, yet the sections follow the order of the bid.
    const QString written = section(0) + section(1) + section(2) + section(3);
    EXPECT_EQ(QString::fromUtf8(readFile(path)), written);

    {
        // Goes out of scope without writeHeld(), so the amount of 1 must not reach the file; the
        // expected text was built before that change.
        QuillBuilderPreviewFile failedBuild;
        failedBuild.holdWrites(path);
        businessTable(bid, ptnBidNode).findByID(2).setAsFloat(pfnAmount, 1);
        failedBuild.doSaveJobPreviewSyncBid(bid, {}, 2, path, nullptr);
    }
    EXPECT_EQ(QString::fromUtf8(readFile(path)), written);
}

} // namespace
