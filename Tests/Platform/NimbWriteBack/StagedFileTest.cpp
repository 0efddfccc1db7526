// The new file's own name beside its target: taken without replacing anything where the system has no unnamed files,
// and named in the message where it cannot be removed again.

#include "NimbFileUtils.h"
#include "SystemStandIns.h"
#include "TestFolders.h"
#include "TestSupport.h"

using testing::MatchesRegex;

TEST(StagedFile, WithoutUnnamedFilesANewOutputThatAnotherProcessMakesMeanwhileIsKept)
{
    // With a rename that refuses to replace, and where the file system has none, with a link.
    for (const int renameFlagsFailure : {0, EINVAL}) {
        SCOPED_TRACE(renameFlagsFailure);
        const OutsideFolder folder;
        const QString path = folder + "a.tarn6";
        Calls set;
        set.noUnnamedFiles = true;
        set.renameFlagsFailure = renameFlagsFailure;
        set.beforeSync = [&] { writeFile(path, "made meanwhile"); };
        EXPECT_EQ(failureOf([&] { writeFileDurably(path, "new"); }),
                  (path + ": cannot write: it was made by another process meanwhile, and is kept").toStdString());
        EXPECT_EQ(readFile(path), "made meanwhile");
        EXPECT_EQ(entriesOf(folder.path()), QStringList{"a.tarn6"});

        // And with nothing in the way, the new output takes its name and no other is left.
        const QString second = folder + "b.tarn6";
        writeFileDurably(second, "new");
        EXPECT_EQ(readFile(second), "new");
        EXPECT_EQ(entriesOf(folder.path()), (QStringList{"a.tarn6", "b.tarn6"}));
    }
}

TEST(StagedFile, ThatCannotBeRemovedAfterAFailureIsNamedInTheMessage)
{
    for (const bool unnamedFiles : {true, false}) {
        SCOPED_TRACE(unnamedFiles ? "unnamed files" : "no unnamed files");
        const OutsideFolder folder;
        const QString path = folder + "a.tarn6";
        writeFile(path, "old");
        Calls set;
        set.noUnnamedFiles = !unnamedFiles;
        set.renameFailure = EPERM; // as an append-only folder refuses to let the old file go
        set.stagedRemovalFailure = EPERM;
        const std::string failure = failureOf([&] { writeFileDurably(path, "new"); });
        const QStringList left = entriesOf(folder.path());
        ASSERT_EQ(left.size(), 2) << left.join(", ").toStdString();
        const QString staged = left.first();
        EXPECT_THAT(staged.toStdString(), MatchesRegex(R"(\.tarn-[a-z0-9]{6})"));
        EXPECT_EQ(failure, (path + ": cannot write: Operation not permitted; its new content is left beside it as " +
                            staged + ", which cannot be removed: Operation not permitted")
                               .toStdString());
        EXPECT_EQ(readFile(path), "old");
        EXPECT_EQ(readFile(folder + staged.toUtf8().constData()), "new");
    }
}
