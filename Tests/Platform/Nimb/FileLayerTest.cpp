#include "InputReaders.h"
#include "NimbFileUtils.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>
#include <new>
#include <string>

#include <gtest/gtest.h>

using testing::HasSubstr;

namespace {

/// Far longer than any read of a small file takes: only a read that waits lasts so long.
constexpr auto kHang = std::chrono::seconds(10);

/// The allocations that this thread may still make before one fails as if memory had run out; -1 when none fails.
thread_local int allocationsBeforeFailure = -1;

/// While it lives, the allocations of this thread fail from the `count`-th on, the first of them counted as 0.
class MemoryRunsOut
{
public:
    explicit MemoryRunsOut(int count) { allocationsBeforeFailure = count; }
    ~MemoryRunsOut() { allocationsBeforeFailure = -1; }
    Q_DISABLE_COPY_MOVE(MemoryRunsOut)
};

/// The descriptors that the process holds open now.
int openDescriptors()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd"))
                                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden)
                                .size());
}

// The file whose reads wait as a device's do while it has nothing to give, though the system calls it regular, as it
// does for a few files of the kernel's own; none while no WaitingFile lives.
std::atomic<bool> waitingFileSet = false;
std::atomic<dev_t> waitingDevice = 0;
std::atomic<ino_t> waitingInode = 0;
std::mutex waitMutex;
std::condition_variable waitEnded;
bool waitIsOver = false;

/// While it lives, a read of the regular file `path` by a descriptor without O_NONBLOCK waits until it goes, and one
/// with O_NONBLOCK fails at once with EAGAIN, as a read of the kernel's log does while it holds no new message.
class WaitingFile
{
public:
    explicit WaitingFile(const QString& path)
    {
        struct stat status = {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
        waitingDevice = status.st_dev;
        waitingInode = status.st_ino;
        waitIsOver = false;
        waitingFileSet = true;
    }
    ~WaitingFile() { release(); }
    Q_DISABLE_COPY_MOVE(WaitingFile)

    /// Ends the wait of every read that waits, so that a test that finds one fails rather than hangs.
    static void release()
    {
        waitingFileSet = false;
        const std::scoped_lock lock(waitMutex);
        waitIsOver = true;
        waitEnded.notify_all();
    }
};

bool isWaitingFile(int descriptor)
{
    struct stat status = {};
    return waitingFileSet && ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_dev == waitingDevice && status.st_ino == waitingInode;
}

/// Whether `action` ends without waiting; one that waits is let go on, so that the test fails rather than hangs.
template <typename Action>
bool endsAtOnce(Action&& action)
{
    std::future<void> done = std::async(std::launch::async, std::forward<Action>(action));
    if (done.wait_for(kHang) == std::future_status::ready)
        return true;
    WaitingFile::release();
    done.wait();
    return false;
}

} // namespace

// Stand-ins for the whole test program; each hands on to the system's own, or the standard library's, as long as no
// test asks otherwise.
void* operator new(std::size_t size)
{
    if (allocationsBeforeFailure == 0)
        throw std::bad_alloc();
    if (allocationsBeforeFailure > 0)
        --allocationsBeforeFailure;
    if (void* memory = std::malloc(size != 0 ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t /*size*/) noexcept
{
    std::free(memory);
}

extern "C" ssize_t read(int descriptor, void* buffer, size_t size)
{
    using Read = ssize_t (*)(int, void*, size_t);
    static const auto system = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, "read"));
    if (isWaitingFile(descriptor)) {
        const int flags = ::fcntl(descriptor, F_GETFL);
        if (flags >= 0 && (flags & O_NONBLOCK) != 0) {
            errno = EAGAIN;
            return -1;
        }
        std::unique_lock lock(waitMutex);
        waitEnded.wait(lock, [] { return waitIsOver; });
        return 0;
    }
    return system(descriptor, buffer, size);
}

TEST(FileLayer, ARemovalThatRunsOutOfMemoryAnywhereLeavesNoFolderOpen)
{
    // Names too long to be kept in place, so that each that a listing takes is an allocation.
    const QString name = QStringLiteral("an entry with a name too long for a short string ");
    const QTemporaryDir top;
    const QString tree = top.path() + QStringLiteral("/tree");
    bool removed = false;
    for (int count = 0; !removed; ++count) {
        SCOPED_TRACE(count);
        for (const char* folder : {"", "/inner"}) {
            forceDirectories(tree + QString::fromUtf8(folder));
            for (int entry = 0; entry < 3; ++entry)
                writeFile(tree + QString::fromUtf8(folder) + u'/' + name + QString::number(entry), "content");
        }
        const int before = openDescriptors();
        try {
            const MemoryRunsOut memory(count);
            deleteTree(tree);
            removed = true;
        } catch (const std::bad_alloc&) {
        }
        ASSERT_EQ(openDescriptors(), before);
    }
    EXPECT_FALSE(QFileInfo::exists(tree));
}

TEST(Inputs, AFileThatIsRegularButCannotBeReadAtOnceIsRefusedAtOnceAndNamed)
{
    const QTemporaryDir folder;
    const QString file = folder.path() + QStringLiteral("/log");
    const QString link = folder.path() + QStringLiteral("/link to the log");
    writeFile(file, "content");
    ASSERT_TRUE(QFile::link(file, link));
    for (const InputReader& reader : kInputReaders) {
        for (const QString& path : {file, link}) {
            SCOPED_TRACE(std::string(reader.what) + ": " + path.toStdString());
            const WaitingFile waiting(file);
            std::string failure;
            EXPECT_TRUE(endsAtOnce([&] { failure = failureOf([&] { reader.read(path); }); }));
            EXPECT_THAT(failure, HasSubstr((path + ": cannot read: it cannot be read at once").toStdString()));
        }
    }
    // A file on a disk is read as ever.
    EXPECT_EQ(readInputFile(link), "content");
}
