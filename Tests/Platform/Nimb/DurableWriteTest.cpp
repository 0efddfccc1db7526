// The durable write and the write-back lock: what reaches the disk and in which order, and who waits for whom.

#include "NimbFileUtils.h"
#include "TestFolders.h"
#include "TestSupport.h"
#include "TestWaits.h"

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;

namespace {

std::atomic<int> folderSyncFailure = 0; // the error of every sync of a folder, while it is not 0
// Counts up across tests, so a test sets it to 0 just before the write that it measures.
std::atomic<int> folderSyncs = 0;
std::atomic<int> lockFailure = 0;                 // the error of every flock(), while it is not 0
std::atomic<const char*> statusFailure = nullptr; // statx() of this name fails with an I/O error
std::atomic<const char*> madeMeanwhile = nullptr; // another program makes a file of this name just before a link

/// The steps that name files and look at them, in order, while a Recorder lives.
std::mutex recordMutex;
// Guarded by recordMutex, as the calls may come from several threads.
std::vector<std::string> recorded;
std::atomic<bool> recording = false;

// Does nothing while no Recorder lives, so the file calls of other tests do not pile up in the
// list.
void record(const std::string& step)
{
    if (!recording)
        return;
    const std::scoped_lock lock(recordMutex);
    recorded.push_back(step);
}

/// The name without its six random letters: ".tarn-abc123" is ".tarn-*".
std::string nameOf(const char* name)
{
    const std::string text = name;
    return text.starts_with(".tarn-") ? ".tarn-*" : text.substr(text.rfind('/') + 1);
}

// Starts with an empty list, so each block sees only its own steps. Two must not overlap: they
// would share the list, and the first to go would end the recording for both.
class Recorder
{
public:
    Recorder()
    {
        recorded.clear();
        recording = true;
    }
    ~Recorder() { recording = false; }
    Q_DISABLE_COPY_MOVE(Recorder)

    std::vector<std::string> steps() const
    {
        const std::scoped_lock lock(recordMutex);
        return recorded;
    }
};

template <typename Function>
Function systems(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool isFolder(int descriptor)
{
    struct stat status = {};
    // A descriptor that cannot be looked at counts as no folder, so the system's own fsync() gets
    // it and reports the error.
    return ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

// Stand-ins for the system's calls, for the whole test program; each hands on to the system's own.
extern "C" {

int fsync(int descriptor)
{
    static const auto system = systems<int (*)(int)>("fsync");
    if (isFolder(descriptor)) {
        // Counted before the failure is decided, so a sync that is made to fail counts too. Syncs
        // of files pass through untouched.
        ++folderSyncs;
        if (const int error = folderSyncFailure) {
            errno = error;
            return -1;
        }
    }
    return system(descriptor);
}

int flock(int descriptor, int operation)
{
    static const auto system = systems<int (*)(int, int)>("flock");
    // Fails before the system is asked, so no lock is taken that would have to be given back.
    if (const int error = lockFailure) {
        errno = error;
        return -1;
    }
    return system(descriptor, operation);
}

int statx(int folder, const char* name, int flags, unsigned int mask, struct statx* status)
{
    static const auto system = systems<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
    record("look");
    // The whole name is compared, so a test must set exactly the text that the caller passes, be
    // it a full path or a bare name.
    if (const char* failing = statusFailure; failing && std::strcmp(name, failing) == 0) {
        errno = EIO;
        return -1;
    }
    return system(folder, name, flags, mask, status);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    static const auto system = systems<int (*)(int, const char*, int, const char*, int)>("linkat");
    // Noted before the call, so a link that fails is in the list as well.
    record("link " + nameOf(to));
    if (const char* made = madeMeanwhile; made && std::strcmp(to, made) == 0)
        NimbDescriptor(::openat(toFolder, to, O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
    return system(fromFolder, from, toFolder, to, flags);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    static const auto system = systems<int (*)(int, const char*, int, const char*)>("renameat");
    record("rename " + nameOf(from) + " " + nameOf(to));
    return system(fromFolder, from, toFolder, to);
}
}

TEST(DurableWrite, SyncsTheFolderOnceTheFileHasItsNameAndAFailureOfThatSaysTheFileWasWritten)
{
    const OutsideFolder folder;
    const QString file = folder + "audit.tarn6";
    writeFile(file, "old");
    // Forgets the syncs that came before, so that the 1 below belongs to the durable write alone.
    folderSyncs = 0;
    writeFileDurably(file, "new");
    EXPECT_EQ(folderSyncs, 1);

    folderSyncFailure = EIO;
    const std::string failure = failureOf([&] { writeFileDurably(file, "newer"); });
    // Reset before the checks, so that a failed expectation cannot leave later writes failing.
    folderSyncFailure = 0;
    EXPECT_EQ(failure, (file + ": written, but its folder could not be synced: Input/output error").toStdString());
    EXPECT_EQ(readFile(file), "newer") << "the name holds the new file, as the message says";

    // A file system that cannot sync a folder at all has given all that it can.
    folderSyncFailure = EINVAL;
    EXPECT_NO_THROW(writeFileDurably(file, "newest"));
    folderSyncFailure = 0;
}

TEST(DurableWrite, ANewFileTakesItsNameAtOnceAndAReplaceDoesNothingBetweenItsTwoSteps)
{
    const OutsideFolder folder;
    const QString file = folder + "audit.tarn6";
    {
        const Recorder recorder;
        writeFileDurably(file, "new");
        const std::vector<std::string> steps = recorder.steps();
        EXPECT_THAT(steps, testing::Contains("link audit.tarn6"));
        // A new file has no temporary name at any time, so a kill cannot leave one behind.
        EXPECT_THAT(steps, testing::Not(testing::Contains(MatchesRegex(".*tarn-.*"))));
    }
    {
        const Recorder recorder;
        writeFileDurably(file, "newer");
        std::vector<std::string> steps = recorder.steps();
        std::erase(steps, "look"); // before the link: the checks
        EXPECT_THAT(steps, ElementsAre("link .tarn-*", "rename .tarn-* audit.tarn6"));
        // Taken again with the looks left in: the rename must follow the link directly, without
        // even a look at a file between them.
        steps = recorder.steps();
        const auto link = std::ranges::find(steps, "link .tarn-*");
        // Without this, std::next() below would step past the end if the link were missing.
        ASSERT_NE(link, steps.end());
        EXPECT_EQ(*std::next(link), "rename .tarn-* audit.tarn6") << "a kill between them leaves the linked file";
    }
    EXPECT_EQ(readFile(file), "newer");
    // Hidden files are listed too, as a leftover temporary name would start with a dot.
    EXPECT_EQ(QDir(folder + "").entryList(QDir::Files | QDir::Hidden), QStringList{"audit.tarn6"});
}

TEST(DurableWrite, ANewFileThatAnotherProcessMakesMeanwhileIsKept)
{
    const OutsideFolder folder;
    const QString file = folder + "audit.tarn6";
    // A bare name is enough here because the link is made relative to the open folder.
    madeMeanwhile = "audit.tarn6";
    const std::string failure = failureOf([&] { writeFileDurably(file, "new"); });
    madeMeanwhile = nullptr;
    EXPECT_EQ(failure, (file + ": cannot write: it was made by another process meanwhile, and is kept").toStdString());
    // Empty, as the other process made it: the "new" did not reach it.
    EXPECT_EQ(readFile(file), "");
    EXPECT_EQ(QDir(folder + "").entryList(QDir::Files | QDir::Hidden), QStringList{"audit.tarn6"});
}

TEST(WriteBack, KeepsAnotherOutUntilItEndsHoweverOftenItSavesAndTheOtherThenHoldsTheFileThatTookItsPlace)
{
    // With one save before, the first holder adds 1, the second comes and waits, the first adds 2
    // and ends, and the second adds 3 to give "0123".
    const struct
    {
        const char* what;
        int savesBefore; // of the first, before the second comes
        QByteArray written;
    } cases[] = {
        {"one save", 0, "012"},
        {"two saves", 1, "0123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const OutsideFolder folder;
        const QString file = folder + "edited";
        writeFile(file, "0");
        // Held in an optional so that reset() can end it in the middle of the test.
        std::optional<NimbWriteBack> first(std::in_place, file);
        // Reads the file and writes it back with one digit more, so if two holders overlapped, a
        // digit would be lost or out of order.
        const auto save = [&](int digit) { writeFileDurably(file, readInputFile(file) + QByteArray::number(digit)); };
        for (int digit = 1; digit <= c.savesBefore; ++digit)
            save(digit);
        std::atomic<bool> waited = false;
        TestThread second([&] {
            // The callback tells that this write-back has to wait. It runs in the second thread,
            // hence the atomic flag.
            const NimbWriteBack writeBack(file, [&](auto...) { waited = true; });
            save(c.savesBefore + 2);
        });
        EXPECT_TRUE(waitUntil([&] { return waited.load(); })) << "the second write-back did not wait for the first";
        // Replaces the file while the second already waits for the old one, which then no longer
        // has the name. The second must go on with the new file, or its digit would be added to
        // old content.
        save(c.savesBefore + 1);
        first.reset();
        second.join("the second write-back to end once the first had");
        EXPECT_EQ(readFile(file), c.written);
    }
}

TEST(WriteBack, AFileSystemWithoutLocksGivesItsCauseWithoutWaitingAndAReplaceGoesOn)
{
    const OutsideFolder folder;
    const QString file = folder + "edited";
    writeFile(file, "old");
    bool waited = false;
    lockFailure = ENOLCK;
    const std::string failure =
        failureOf([&] { const NimbWriteBack writeBack(file, [&](auto...) { waited = true; }); });
    // The lock still fails here, so a replace must not depend on getting one.
    EXPECT_NO_THROW(writeFileDurably(file, "new")) << "nothing there can hold the file, so nothing is waited for";
    lockFailure = 0;
    EXPECT_EQ(failure, (file + ": cannot lock: No locks available").toStdString());
    EXPECT_FALSE(waited);
    EXPECT_EQ(readFile(file), "new");
}

TEST(WriteBack, AFileThatCannotBeToldIsThatFailureAndNoOtherNameForTheInput)
{
    const OutsideFolder folder;
    const QString file = folder + "edited";
    writeFile(file, "old");
    const NimbWriteBack writeBack(file);
    ASSERT_EQ(readInputFile(file), "old");
    // Kept in a variable because statusFailure stores only the pointer; the bytes have to live
    // until it is reset.
    const QByteArray failing = QFile::encodeName(folder + "");
    statusFailure = failing.constData(); // the folder, as the write-back's name is looked up
    const std::string failure = failureOf([&] { writeFileDurably(file, "new"); });
    const QByteArray named = QFile::encodeName(file);
    statusFailure = named.constData(); // as the command's files are checked before it starts
    const std::string check = failureOf([&] { checkOutputSparesInput(file, file, NimbOutputUse::WriteBack); });
    statusFailure = nullptr;
    EXPECT_EQ(failure, (file + ": cannot tell which file it is: Input/output error").toStdString());
    // Both ways to the lookup must give the same message, rather than one of them taking the
    // failure for a different file.
    EXPECT_EQ(check, failure);
    EXPECT_EQ(readFile(file), "old");
}

TEST(WriteBack, OfALinkToAPipeTakesNoLockAndAWriteSaysThatItIsNoRegularFile)
{
    const OutsideFolder folder;
    const QString pipe = folder + "pipe";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = folder + "to-pipe";
    ASSERT_TRUE(QFile::link(pipe, link));
    // Set by the other thread once the write-back exists; opening a pipe for reading would block
    // before that until a writer came.
    std::atomic<bool> done = false;
    TestThread writeBack([&] {
        const NimbWriteBack held(link);
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done.load(); }, std::chrono::seconds(5)))
        << "it waited for a writer to the pipe";
    if (!done) // lets it go
        NimbDescriptor writer(::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    writeBack.join("the write-back of a link to a pipe to end once a writer came");
    EXPECT_EQ(failureOf([&] { writeFileDurably(link, "new"); }),
              (link + ": cannot write: it is not a regular file").toStdString());
}
