// What a run that fails, or is killed, leaves in TMPDIR.

#include "NimbFileUtils.h"
#include "NimbZipFile.h"
#include "TestAttributes.h"
#include "TestFolders.h"
#include "TestHost.h"
#include "TestLimits.h"
#include "TestPackages.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <iostream>

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

namespace {

/// Sets the entry's times, without following a link, to `seconds` ago.
void age(const QString& entry, time_t seconds)
{
    const time_t then = std::time(nullptr) - seconds;
    const timeval times[2] = {{.tv_sec = then, .tv_usec = 0}, {.tv_sec = then, .tv_usec = 0}};
    ASSERT_EQ(::lutimes(QFile::encodeName(entry).constData(), times), 0) << entry.toStdString();
}

} // namespace

TEST(Leftovers, AnUnmarkedFolderThatARunLeftGoesOnceNoStartCanStillBeMakingIt)
{
    constexpr time_t kMinute = 60;
    constexpr time_t kOld = 11 * kMinute;
    const QString temporary = makeWorkingFolder();
    const QString elsewhere = makeWorkingFolder();
    const QByteArray mark = readFile(extractFilePath(elsewhere.chopped(1)) + ".owner");
    ASSERT_FALSE(mark.isEmpty());
    enum class Kind { Folder, File, Link };
    const struct
    {
        const char* name;
        time_t age;
        bool goes;
        QMap<QString, QByteArray> files = {};
        Kind kind = Kind::Folder;
    } cases[] = {
        {".tarn-abc123", kOld, true},
        {".tarn-Old001", 1'000'000, true},
        {".tarn-Young1", 9 * kMinute, false}, // a start may still be in the moment before it locks it
        {".tarn-Fresh1", 0, false},
        {".tarn-Lockd1", kOld, false}, // a start has locked it and is about to mark it
        {".tarn-Nobody", kOld, false}, // another user's
        {".tarn-Full01", kOld, false, {{"notes.txt", "notes"}}},
        {".tarn-Mark00", kOld, true, {{".owner", ""}}}, // killed as it began its mark
        {".tarn-Mark10", kOld, true, {{".owner", mark.left(10)}}},
        {".tarn-Mark11", kOld, false, {{".owner", mark.left(10) + "!"}}},
        {".tarn-Mark12", kOld, false, {{".owner", ""}, {"notes.txt", "notes"}}},
        {".tarn-Mark13", 9 * kMinute, false, {{".owner", ""}}},
        {"tarn-abc123", kOld, true}, // a removal killed after its mark went, before the folder did
        {"tarn-Young2", 9 * kMinute, false},
        {".tarn-abc12", kOld, false},
        {".tarn-abc1234", kOld, false},
        {".TARN-abc123", kOld, false},
        {".tarn-ab_123", kOld, false},
        {"..tarn-abc12", kOld, false},
        {".tarn-Link01", kOld, false, {}, Kind::Link}, // to an empty folder
        {".tarn-File01", kOld, false, {}, Kind::File}, // as one left beside an output
    };
    forceDirectories(elsewhere + "empty");
    QStringList staying;
    for (const auto& entry : cases) {
        const QString path = temporary + entry.name;
        if (entry.kind == Kind::Link)
            ASSERT_TRUE(QFile::link(elsewhere + "empty", path));
        else if (entry.kind == Kind::File)
            writeFile(path, "");
        else
            forceDirectories(path);
        for (auto file = entry.files.begin(); file != entry.files.end(); ++file)
            writeFile(path + u'/' + file.key(), file.value());
        if (entry.age != 0)
            age(path, entry.age);
        if (!entry.goes)
            staying.append(entry.name);
    }
    const QString others = temporary + ".tarn-Nobody";
    if (const QString why = cannotGiveFilesAway(); why.isEmpty()) {
        ASSERT_EQ(::chown(QFile::encodeName(others).constData(), kNobody, kNoGroup), 0);
    } else {
        std::cout << "another user's folder is left out: " << why.toStdString() << '\n';
        ASSERT_TRUE(QDir(others).removeRecursively());
        staying.removeOne(extractFileName(others));
    }
    const HeldFolder locked(temporary + ".tarn-Lockd1");

    const HostRun run = runHost({"dump", packed(sample("approved"), "a.quill6")}, {{"TMPDIR", temporary}});
    EXPECT_EQ(run.status, 0) << run;
    staying.sort();
    EXPECT_EQ(entriesOf(temporary), staying);
    for (const auto& entry : cases) {
        for (auto file = entry.files.begin(); !entry.goes && file != entry.files.end(); ++file)
            EXPECT_EQ(readFile(temporary + entry.name + u'/' + file.key()), file.value()) << entry.name;
    }
    EXPECT_TRUE(QDir(elsewhere + "empty").exists());
}

TEST(Leftovers, APackageDeeperThanAnyProjectIsRefusedNamingItAndLeavesNothing)
{
    constexpr rlim_t kDescriptors = 256;
    const QString project = unpacked(packed(sample("approved"), "a.quill6"));
    const QString content = makeWorkingFolder() + "content";
    writeFile(content, "x");
    for (const int depth : {600, 1000}) {
        SCOPED_TRACE(depth);
        NimbZipFile zip;
        zip.addFolder(project);
        zip.addFile(QStringLiteral("d/").repeated(depth) + "f", content);
        const QString package = makeWorkingFolder() + "deep.quill6";
        {
            const PackageLimits lifted([&](NimbZipFile::Limits& limits) { limits.depth = depth; });
            zip.saveToFile(package);
        }

        const QString output = makeWorkingFolder() + "audit.tarn6";
        for (const QStringList& command :
             {QStringList{"dump", package}, QStringList{"generate", package, "-o", output}}) {
            SCOPED_TRACE(command.first().toStdString());
            const QString temporary = makeWorkingFolder();
            const HostRun run = runHostWithFileLimits(command, kDescriptors, kDescriptors, {{"TMPDIR", temporary}});
            EXPECT_EQ(run.status, 1) << run;
            EXPECT_THAT(run.err, AllOf(HasSubstr((package + ": the entry \"d/d/d/").toStdString()),
                                       HasSubstr(QStringLiteral("lies %1 folders deep").arg(depth).toStdString()),
                                       Not(HasSubstr(": : "))))
                << run;
            EXPECT_EQ(entriesOf(temporary), QStringList());
            EXPECT_FALSE(fileExists(output));
        }
    }
}
