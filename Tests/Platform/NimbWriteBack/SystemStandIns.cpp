/*
 * Defines functions with the names and signatures of system calls, so that calls from this test
 * program land here first. Each one looks up the settings of the living Calls, then fails with a
 * chosen errno, runs a hook, or hands on to the system's own function. The settings are read anew
 * on each call, so a Calls must be made before the code under test runs and must outlive it.
 */
#include "SystemStandIns.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <optional>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set by the constructor of Calls and emptied by its destructor, which brings back no earlier one,
// so two must not overlap.
std::optional<Calls*> current;
Calls defaults;

template <typename Function>
Function systems(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool isStaged(const char* name)
{
    return std::strncmp(name, ".tarn-", 6) == 0;
}

/// Takes a call's hook away before running it, so that it runs once and what it calls goes to the system.
template <typename Hook>
void runOnce(Hook& hook, const auto&... arguments)
{
    if (!hook)
        return;
    const auto taken = std::exchange(hook, {});
    taken(arguments...);
}

} // namespace

Calls::Calls()
{
    current = this;
}

Calls::~Calls()
{
    current.reset();
}

Calls& calls()
{
    return current ? **current : defaults;
}

extern "C" {

int openat(int folder, const char* name, int flags, ...)
{
    static const auto system = systems<int (*)(int, const char*, int, ...)>("openat");
    mode_t mode = 0;
    // The mode is passed only when a file may be created, and reading an argument that was not
    // passed is undefined. O_TMPFILE has several bits, one shared with O_DIRECTORY, hence the
    // comparison with the whole mask.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    Calls& set = calls();
    if (set.noUnnamedFiles && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    // The count falls only on opens of the matching name: with skippedOpens at 1, the first passes
    // and the second runs the hook.
    if (!set.openedName.empty() && set.openedName == name && set.skippedOpens-- == 0) {
        set.openedName.clear();
        runOnce(set.beforeOpen);
    }
    return system(folder, name, flags, mode);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    static const auto system = systems<int (*)(int, const char*, int, const char*, int)>("linkat");
    runOnce(calls().beforeLink, std::string(to));
    return system(fromFolder, from, toFolder, to, flags);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    static const auto system = systems<int (*)(int, const char*, int, const char*)>("renameat");
    if (const int error = calls().renameFailure) {
        errno = error;
        return -1;
    }
    const int result = system(fromFolder, from, toFolder, to);
    if (result == 0)
        runOnce(calls().afterRename);
    return result;
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    static const auto system = systems<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    // Without flags this failure is passed over, but renameFailure below still applies.
    if (const int error = flags != 0 ? calls().renameFlagsFailure : 0) {
        errno = error;
        return -1;
    }
    if (const int error = calls().renameFailure) {
        errno = error;
        return -1;
    }
    const int result = system(fromFolder, from, toFolder, to, flags);
    if (result == 0)
        runOnce(calls().afterRename);
    return result;
}

int fsync(int descriptor)
{
    static const auto system = systems<int (*)(int)>("fsync");
    struct stat status = {};
    // Syncing a folder does not use up the hook.
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
        runOnce(calls().beforeSync);
    return system(descriptor);
}

int flock(int descriptor, int operation)
{
    static const auto system = systems<int (*)(int, int)>("flock");
    const int result = system(descriptor, operation);
    // A refused attempt or an unlock leaves the hook in place for the next lock taken.
    if (result == 0 && (operation & LOCK_EX) != 0)
        runOnce(calls().afterLock);
    return result;
}

int unlinkat(int folder, const char* name, int flags)
{
    static const auto system = systems<int (*)(int, const char*, int)>("unlinkat");
    if (const int error = calls().stagedRemovalFailure; error != 0 && isStaged(name)) {
        errno = error;
        return -1;
    }
    return system(folder, name, flags);
}

int statx(int folder, const char* name, int flags, unsigned int mask, struct statx* status)
{
    static const auto system = systems<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
    if (const int error = calls().statusFailure) {
        errno = error;
        return -1;
    }
    const int result = system(folder, name, flags, mask, status);
    if (result == 0 && calls().standingTimes) {
        status->stx_mtime = {};
        status->stx_ctime = {};
    }
    return result;
}
}
