/*
 * Checks what the host leaves in its temporary folder and how it reports a folder or a package
 * entry it cannot use. The signal tests start a host with a temporary folder of its own, wait for
 * a visible sign of progress, send the signal and then look at the status and at what is left.
 * Such timing can miss, so they repeat a run that ended with status 0. Another test fills a
 * temporary folder with look-alikes and checks which of them the next start removes. The last two
 * expect status 1, a message naming the cause and no output.
 */
#include "NimbFileUtils.h"
#include "NimbZipFile.h"
#include "TestFolders.h"
#include "TestHost.h"
#include "TestPackages.h"
#include "TestWaits.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QProcess>

#include <sys/file.h>
#include <sys/time.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using testing::HasSubstr;

namespace {

// Model files in the working folder show that the host has unpacked a project and is in the middle
// of its work.
bool holdsModels(const QString& folder)
{
    return std::ranges::any_of(findFilesRecursively(folder),
                               [](const QString& file) { return file.endsWith(".VELA"); });
}

/// Runs the command in `temporary` and sends the signal once `ready` holds: the status, or -1 when the host did not
/// end normally. 0 means that it was done before the signal came.
int statusAfterSignal(const QStringList& arguments, const QString& temporary, int signal,
                      const std::function<bool()>& ready, const QMap<QString, QString>& environment = {})
{
    QProcess host;
    startHost(host, arguments, temporary, environment);
    if (!host.waitForStarted())
        return -1;
    // waitForFinished(1) does two things: it paces the polling by a millisecond and lets QProcess
    // notice that the host has ended.
    EXPECT_TRUE(waitUntil([&] { return ready() || host.waitForFinished(1); }, kHostPatience))
        << "the host neither came to the moment of the signal nor ended";
    // Once the process has ended processId() is 0, and kill() with 0 would signal the test's own
    // process group.
    if (host.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(host.processId()), signal);
    const bool ended = host.waitForFinished(60'000) && host.exitStatus() == QProcess::NormalExit;
    return ended ? host.exitCode() : -1;
}

QStringList compareSamples()
{
    return {"compare", packed(sample("submitted"), "a.quill6"), packed(sample("approved"), "b.quill6")};
}

} // namespace

TEST(WorkingFolder, GoesWhenASignalEndsTheHost)
{
    // The output lies in another folder, so whatever remains in the temporary one comes from the
    // host's work.
    const QStringList compare = compareSamples() + QStringList{"-o", makeWorkingFolder() + "audit.tarn6"};
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const QString temporary = makeWorkingFolder();
        int status = 0;
        // The initial 0 lets the loop begin, and a run that returns 0 is repeated, ten runs at
        // most.
        for (int attempt = 0; attempt < 10 && status == 0; ++attempt)
            status = statusAfterSignal(compare, temporary, signal, [&] { return holdsModels(temporary); });
        // The shell's convention for an end by signal: SIGTERM is 15, so 143 is expected.
        EXPECT_EQ(status, 128 + signal) << "signal " << signal;
        // This check lists the files left behind; the next one also notices folders without files.
        EXPECT_EQ(findFilesRecursively(temporary), QStringList()) << "signal " << signal;
        EXPECT_TRUE(QDir(temporary).isEmpty()) << "signal " << signal;
    }
}

TEST(WorkingFolder, GoesWhenASignalComesWhileTheOutputIsWritten)
{
    // With the sync slowed, the signal waits for the output's write, and the removal meets the providers' own.
    const QString outputs = makeWorkingFolder();
    const QStringList compare = compareSamples() + QStringList{"-o", outputs + "audit.tarn6"};
    // A signal that the disk lock holds up until the last write is done may find the host ending by itself (status 0);
    // the folder must go either way, and such a run is tried again.
    int signalled = 0;
    // Three interrupted runs are wanted, within at most twenty attempts.
    for (int attempt = 0; signalled < 3 && attempt < 20; ++attempt) {
        const QString temporary = makeWorkingFolder();
        // The signal is sent as soon as this folder holds something, so the output of an earlier
        // attempt would set it off at once.
        deleteTree(outputs);
        forceDirectories(outputs);
        const int status = statusAfterSignal(compare, temporary, SIGTERM, [&] { return !QDir(outputs).isEmpty(); },
                                             {{"LD_PRELOAD", TARN_FAULT_INJECTOR},
                                              {"ASAN_OPTIONS", "verify_asan_link_order=0"},
                                              {"TARN_SLOW_SYNC", "300"}});
        // Any status but 0 counts as interrupted; the next line rejects those that are not the
        // signal's.
        signalled += status == 0 ? 0 : 1;
        EXPECT_TRUE(status == 0 || status == 128 + SIGTERM) << "attempt " << attempt << ": status " << status;
        EXPECT_TRUE(QDir(temporary).isEmpty())
            << "attempt " << attempt << ": "
            << QDirIterator(temporary, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                            QDirIterator::Subdirectories)
                   .next()
                   .toStdString();
    }
    EXPECT_EQ(signalled, 3);
}

TEST(WorkingFolder, OnlyThoseOfEndedProcessesAreRemovedAtTheNextStart)
{
    const QString temporary = makeWorkingFolder();
    const QStringList compare = compareSamples() + QStringList{"-o", makeWorkingFolder() + "audit.tarn6"};
    int status = 0;
    // SIGKILL cannot be caught, so the host has no chance to clean up, and its end is not a normal
    // exit: -1.
    for (int attempt = 0; attempt < 10 && status == 0; ++attempt)
        status = statusAfterSignal(compare, temporary, SIGKILL, [&] { return holdsModels(temporary); });
    ASSERT_EQ(status, -1);
    ASSERT_EQ(entriesOf(temporary).size(), 1) << "what a killed host leaves";

    // The fixtures carry the mark that this process's own folder has. Age counts for nothing, but for an empty folder
    // under the name of one being made.
    const QString ownRoot = extractFilePath(makeWorkingFolder().chopped(1));
    const QByteArray mark = readFile(ownRoot + ".owner");
    // With an empty mark the fixtures below would not pass for folders of the host, and the test
    // would prove nothing.
    ASSERT_FALSE(mark.isEmpty());
    const QString elsewhere = makeWorkingFolder();
    // The first two are to be removed. The third has the mark too but is held below, and the last
    // two have the mark under names that do not fit.
    const QStringList marked = {"tarn-Ab12Cd/", ".tarn-Start1/", "tarn-Live01/", "TARN-master/", "other-Ab12Cd/"};
    for (const QString& folder : marked)
        writeFile(temporary + folder + ".owner", mark);
    writeFile(elsewhere + ".owner", mark);
    for (const QString& folder : marked + QStringList{"tarn-Alive2/", "tarn-backup/"})
        writeFile(temporary + folder + "3/VelaFiles/Quill_1.VELA", "decrypted figures");
    // This folder has a mark and models but is reached only through a link, so a removal that
    // followed the link would destroy them.
    writeFile(elsewhere + "3/VelaFiles/Quill_1.VELA", "decrypted figures");
    // The name fits but the content of the mark does not, so the folder has to stay. The next one
    // has no mark and is not empty, and stays as well.
    writeFile(temporary + "tarn-backup/.owner", "the user's own");
    writeFile(temporary + "tarn-drafts/2026/notes.txt", "notes");
    forceDirectories(temporary + ".tarn-NoMrk1"); // a start that ended before its mark was in, long ago: it goes
    QFile::link(elsewhere, temporary + "tarn-Link01");
    QFile::link(ownRoot, temporary + "tarn-OwnLnk");
    const timeval longAgo[2] = {{.tv_sec = 1'000'000'000, .tv_usec = 0}, {.tv_sec = 1'000'000'000, .tv_usec = 0}};
    // The times are set after the fixtures are filled, since writing into a folder renews its
    // time. lutimes() changes a link itself and not its target.
    for (const QString& entry : entriesOf(temporary))
        ASSERT_EQ(::lutimes(QFile::encodeName(temporary + entry).constData(), longAgo), 0) << entry.toStdString();
    // Both are named objects, so they last until the test ends and cover the run of the host
    // below.
    const HeldFolder live(temporary + "tarn-Live01");
    const HeldFolder unmarked(temporary + "tarn-Alive2"); // a temp cleaner took its mark

    const HostRun run = runHost({"dump", packed(sample("approved"), "a.quill6")}, {{"TMPDIR", temporary}});
    EXPECT_EQ(run.status, 0) << run;
    // Gone are the killed host's folder, tarn-Ab12Cd, .tarn-Start1 and .tarn-NoMrk1, along with
    // the working folder of this very run.
    EXPECT_EQ(entriesOf(temporary), (QStringList{"TARN-master", "other-Ab12Cd", "tarn-Alive2", "tarn-Link01",
                                                 "tarn-Live01", "tarn-OwnLnk", "tarn-backup", "tarn-drafts"}));
    // A folder could keep its name and still lose its content, so the files are checked too.
    for (const char* folder : {"tarn-Live01/", "tarn-Alive2/", "tarn-backup/", "TARN-master/"})
        EXPECT_TRUE(fileExists(temporary + folder + "3/VelaFiles/Quill_1.VELA")) << folder;
    EXPECT_EQ(readFile(temporary + "tarn-drafts/2026/notes.txt"), "notes");
    EXPECT_TRUE(fileExists(elsewhere + "3/VelaFiles/Quill_1.VELA"));
    EXPECT_EQ(readFile(ownRoot + ".owner"), mark);
}

TEST(WorkingFolder, ATmpdirThatIsNoFolderIsNamed)
{
    const QString file = makeWorkingFolder() + "file";
    writeFile(file, "");
    const QString project = packed(sample("approved"), "a.quill6");
    const std::pair<QString, const char*> cases[] = {
        {makeWorkingFolder() + "missing", "No such file or directory"},
        {file, "not a folder"},
    };
    for (const auto& [folder, cause] : cases) {
        const QString output = makeWorkingFolder() + "audit.tarn6";
        const HostRun run = runHost({"generate", project, "-o", output}, {{"TMPDIR", folder}});
        EXPECT_EQ(run.status, 1) << run;
        EXPECT_THAT(run.err, HasSubstr(("TMPDIR " + folder + ": cannot hold the working folder").toStdString()));
        EXPECT_THAT(run.err, HasSubstr(cause));
        EXPECT_FALSE(fileExists(output));
    }
}

TEST(WorkingFolder, AnEntryThatItCannotHoldIsNamedWithItsPackage)
{
    // The unpacked sample goes into each package first, so only the added entries can be the
    // reason for the refusal.
    const QString project = unpacked(packed(sample("approved"), "a.quill6"));
    const QString content = makeWorkingFolder() + "content";
    writeFile(content, "x");
    // The first name is far longer than a file system takes for one name. In the second case the
    // order matters: "twin" is unpacked as a file, so no folder of that name can be made for
    // "twin/inner".
    const struct
    {
        QStringList names;
        std::string line;
    } cases[] = {
        {{"VelaFiles/" + QString(5000, u'x')}, "the entry \"VelaFiles/xxxx"},
        {{"VelaFiles/twin", "VelaFiles/twin/inner"},
         "the entry \"VelaFiles/twin/inner\" cannot be unpacked: File exists"},
    };
    for (const auto& hostile : cases) {
        NimbZipFile zip;
        zip.addFolder(project);
        for (const QString& name : hostile.names)
            zip.addFile(name, content);
        const QString package = makeWorkingFolder() + "a.quill6";
        zip.saveToFile(package);
        const QString output = makeWorkingFolder() + "audit.tarn6";
        const HostRun run = runHost({"generate", package, "-o", output});
        EXPECT_EQ(run.status, 1) << run;
        EXPECT_THAT(run.err, HasSubstr(package.toStdString() + ": " + hostile.line)) << run;
        // The first expected line breaks off within the long name, so the cause is checked at the
        // end of the message.
        EXPECT_THAT(run.err, testing::EndsWith(hostile.names.size() == 1 ? ": File name too long\n" : "File exists\n"));
        EXPECT_FALSE(fileExists(output));
    }
}
