// What a write-back checks of the file that it read, and when: the bytes where times cannot tell, a last look just
// before the rename, nothing that may fail after it, and the attributes of the file that was checked.

#include "NimbFileUtils.h"
#include "SystemStandIns.h"
#include "TestFolders.h"
#include "TestSupport.h"

#include <QFile>

#include <cstdio>

#include <sys/stat.h>

namespace {

/// Writes into the file where it stands, as `cp` or an editor that saves in place does.
void writeInPlace(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)); // no truncation: the same file, the same size when `content` is
    ASSERT_EQ(file.write(content), content.size());
}

std::string changed(const QString& path)
{
    return (path + ": has been changed since it was read, and the edit would overwrite it").toStdString();
}

} // namespace

TEST(WriteBackWindow, ASameSizeEditInPlaceIsSeenWhereTimesCannotTellIt)
{
    const OutsideFolder folder;
    const QString path = folder + "a.tarn6";
    writeFile(path, "read");
    Calls set;
    set.standingTimes = true;
    {
        const NimbWriteBack writeBack(path);
        const QByteArray read = readInputFile(path);
        writeInPlace(path, "edit");
        EXPECT_EQ(failureOf([&] { writeFileDurably(path, read + " and more"); }), changed(path));
    }
    EXPECT_EQ(readFile(path), "edit");
    EXPECT_EQ(entriesOf(folder.path()), QStringList{"a.tarn6"});

    // Unchanged, the file is written back as often as the write-back saves.
    {
        const NimbWriteBack writeBack(path);
        writeFileDurably(path, readInputFile(path) + "1");
        writeFileDurably(path, readInputFile(path) + "2");
    }
    EXPECT_EQ(readFile(path), "edit12");
}

TEST(WriteBackWindow, WhatHappensToTheFileAsTheNewOneIsLinkedBesideItIsSeenBeforeTheRename)
{
    const OutsideFolder folder;
    const QString path = folder + "a.tarn6";
    const QString aside = folder + "b.tarn6";
    struct Case
    {
        const char* name;
        std::function<void()> meanwhile;
        std::string failure;
        QStringList left;
        QByteArray kept; ///< what the file that is left holds
    };
    const std::vector<Case> cases = {
        {"written into",
         [&] { writeInPlace(path, "read, then edited"); },
         changed(path),
         {"a.tarn6"},
         "read, then edited"},
        {"replaced",
         [&] {
             writeFile(aside, "other");
             ASSERT_EQ(std::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData()), 0);
         },
         (path + ": has been replaced since it was read, and the edit would overwrite it").toStdString(),
         {"a.tarn6"},
         "other"},
        {"moved away",
         [&] { ASSERT_EQ(std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()), 0); },
         (path + ": has been moved or removed since it was read, and the edit is not written").toStdString(),
         {"b.tarn6"},
         "read"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QFile::remove(aside);
        writeFile(path, "read");
        Calls set;
        set.beforeLink = [&](const std::string& name) {
            if (name.starts_with(".tarn-")) // the new file's name beside the old one, just before the rename
                test.meanwhile();
        };
        {
            const NimbWriteBack writeBack(path);
            const QByteArray read = readInputFile(path);
            EXPECT_EQ(failureOf([&] { writeFileDurably(path, read + " and more"); }), test.failure);
        }
        EXPECT_EQ(entriesOf(folder.path()), test.left) << "the linked new file is removed again";
        EXPECT_EQ(readFile(folder + test.left.first().toUtf8().constData()), test.kept);
    }
}

TEST(WriteBackWindow, NothingButTheFolderSyncFailsOnceTheFileHasItsName)
{
    const OutsideFolder folder;
    const QString path = folder + "a.tarn6";
    writeFile(path, "0");
    const NimbWriteBack writeBack(path);
    {
        Calls set;
        set.afterRename = [] { calls().statusFailure = EIO; }; // no file can be told from now on
        EXPECT_NO_THROW(writeFileDurably(path, readInputFile(path) + "1"));
    }
    EXPECT_EQ(readFile(path), "01");
    writeFileDurably(path, readInputFile(path) + "2"); // the write-back goes on with the file that it wrote
    EXPECT_EQ(readFile(path), "012");
}

TEST(WriteBackWindow, AReplaceKeepsTheAttributesOfTheFileThatItCheckedNotOfOneThatTookItsNameSince)
{
    const OutsideFolder folder;
    const QString path = folder + "a.tarn6";
    const QString other = folder + "b.tarn6";
    writeFile(path, "checked");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    writeFile(other, "other");
    ASSERT_EQ(::chmod(QFile::encodeName(other).constData(), 0604), 0);
    {
        Calls set;
        set.openedName = "a.tarn6";
        set.skippedOpens = 1; // the replace's own, which locks the file and checks it
        set.beforeOpen = [&] {
            ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
        };
        writeFileDurably(path, "new");
    }
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(readFile(path), "new");
}
