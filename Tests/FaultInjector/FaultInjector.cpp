// Preloaded into tarn-host, it makes one call that changes the disk go wrong: the TARN_FAULT_AT-th. The call fails, or
// with TARN_FAULT_KILLS the process ends on the spot. The folder TARN_FAULT_MARK is made to show that the fault fired.
// TARN_SLOW_SYNC makes every sync take that many milliseconds more, and the folder TARN_SYNC_MARK is made as the first
// such sync begins. TARN_SYNC_HOLD holds every sync for as long as that folder exists, so that a test decides when the
// write goes on. TARN_SLOW_RENAME does the same as TARN_SLOW_SYNC after each renameat() that has put a file in place,
// as the durable write puts a user's file, with the folder TARN_RENAME_MARK. At the TARN_GONE_AT-th look (stat) at a
// file whose path ends in TARN_GONE_FILE, that file goes first, as the signal's thread takes the working folder away
// while a command runs on. TARN_SLOW_EXIT makes the end of the process, once all its exit handlers have run, take that
// many milliseconds more, with the folder TARN_EXIT_MARK made as it begins; TARN_SLOW_MESSAGE makes each line put
// on standard error take that many milliseconds more once it is there.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kKilledStatus = 137;

bool faultFires()
{
    static std::atomic<long> calls = 0;
    const char* at = std::getenv("TARN_FAULT_AT");
    if (!at || ++calls != std::atol(at))
        return false;
    syscall(SYS_mkdirat, AT_FDCWD, std::getenv("TARN_FAULT_MARK"), 0700);
    if (std::getenv("TARN_FAULT_KILLS"))
        _exit(kKilledStatus);
    errno = ENOSPC;
    return true;
}

bool isFile(int descriptor)
{
    struct stat status = {};
    return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

template <typename Result, typename... Arguments>
Result callUnlessFault(const char* name, bool counts, Arguments... arguments)
{
    if (counts && faultFires())
        return -1;
    return reinterpret_cast<Result (*)(Arguments...)>(dlsym(RTLD_NEXT, name))(arguments...);
}

/// Removes the file at the look that TARN_GONE_AT names.
void goesAtItsLook(const char* path)
{
    static std::atomic<long> looks = 0;
    const char* gone = std::getenv("TARN_GONE_FILE");
    const char* at = std::getenv("TARN_GONE_AT");
    if (!gone || !at)
        return;
    const size_t length = std::strlen(path);
    const size_t suffix = std::strlen(gone);
    if (length >= suffix && std::strcmp(path + length - suffix, gone) == 0 && ++looks == std::atol(at))
        syscall(SYS_unlinkat, AT_FDCWD, path, 0);
}

void sleepFor(const char* milliseconds)
{
    if (milliseconds)
        usleep(static_cast<useconds_t>(std::atol(milliseconds)) * 1000);
}

// Run as the process ends, after its exit handlers.
__attribute__((destructor)) void slowExit()
{
    if (const char* slow = std::getenv("TARN_SLOW_EXIT")) {
        if (const char* mark = std::getenv("TARN_EXIT_MARK"))
            syscall(SYS_mkdirat, AT_FDCWD, mark, 0700);
        sleepFor(slow);
    }
}

} // namespace

extern "C" {

int fputs(const char* text, FILE* stream)
{
    const int result = reinterpret_cast<int (*)(const char*, FILE*)>(dlsym(RTLD_NEXT, "fputs"))(text, stream);
    if (stream == stderr)
        sleepFor(std::getenv("TARN_SLOW_MESSAGE"));
    return result;
}

int stat(const char* path, struct stat* status) noexcept
{
    goesAtItsLook(path);
    return reinterpret_cast<int (*)(const char*, struct stat*)>(dlsym(RTLD_NEXT, "stat"))(path, status);
}

ssize_t write(int descriptor, const void* data, size_t size)
{
    return callUnlessFault<ssize_t>("write", isFile(descriptor), descriptor, data, size);
}

int fsync(int descriptor)
{
    const char* slow = std::getenv("TARN_SLOW_SYNC");
    const char* hold = std::getenv("TARN_SYNC_HOLD");
    if (const char* mark = std::getenv("TARN_SYNC_MARK"); mark && (slow || hold))
        syscall(SYS_mkdirat, AT_FDCWD, mark, 0700);
    if (slow)
        usleep(static_cast<useconds_t>(std::atol(slow)) * 1000);
    constexpr useconds_t kHoldStep = 1000;
    while (hold && access(hold, F_OK) == 0)
        usleep(kHoldStep);
    return callUnlessFault<int>("fsync", true, descriptor);
}

int rename(const char* from, const char* to) noexcept
{
    return callUnlessFault<int>("rename", true, from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept
{
    const int result = callUnlessFault<int>("renameat", true, fromFolder, from, toFolder, to);
    if (const char* slow = std::getenv("TARN_SLOW_RENAME"); slow && result == 0) {
        if (const char* mark = std::getenv("TARN_RENAME_MARK"))
            syscall(SYS_mkdirat, AT_FDCWD, mark, 0700);
        usleep(static_cast<useconds_t>(std::atol(slow)) * 1000);
    }
    return result;
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    return callUnlessFault<int>("renameat2", true, fromFolder, from, toFolder, to, flags);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept
{
    return callUnlessFault<int>("linkat", true, fromFolder, from, toFolder, to, flags);
}

// Only a call that makes a file counts: the others change nothing on the disk.
int openat(int folder, const char* path, int flags, ...)
{
    // O_TMPFILE holds the bit of O_DIRECTORY, with which folders are opened to be read.
    const bool makesFile = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    mode_t mode = 0;
    if (makesFile) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    return callUnlessFault<int>("openat", makesFile, folder, path, flags, mode);
}

int mkdir(const char* path, mode_t mode) noexcept
{
    return callUnlessFault<int>("mkdir", access(path, F_OK) != 0, path, mode);
}
}
