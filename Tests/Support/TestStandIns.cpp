#include "TestStandIns.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

std::atomic<const char*> unremovableName = nullptr;
std::atomic<const char*> unwritableName = nullptr;
std::atomic<const char*> unsettableAttribute = nullptr;

template <typename Function>
Function systems(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool isRefused(const std::atomic<const char*>& refused, const char* name)
{
    const char* const named = refused;
    return named && std::strcmp(name, named) == 0;
}

} // namespace

Unremovable::Unremovable(const char* name)
{
    unremovableName = name;
}

Unremovable::~Unremovable()
{
    unremovableName = nullptr;
}

Unwritable::Unwritable(const char* name)
{
    unwritableName = name;
}

Unwritable::~Unwritable()
{
    unwritableName = nullptr;
}

Unsettable::Unsettable(const char* name)
{
    unsettableAttribute = name;
}

Unsettable::~Unsettable()
{
    unsettableAttribute = nullptr;
}

// Linked only into the programs that use a stand-in, as they lie in this file.
extern "C" {

int unlinkat(int folder, const char* name, int flags)
{
    static const auto system = systems<int (*)(int, const char*, int)>("unlinkat");
    if (isRefused(unremovableName, name)) {
        errno = EBUSY;
        return -1;
    }
    return system(folder, name, flags);
}

int faccessat(int folder, const char* name, int mode, int flags)
{
    static const auto system = systems<int (*)(int, const char*, int, int)>("faccessat");
    if ((mode & W_OK) != 0 && isRefused(unwritableName, name)) {
        errno = EACCES;
        return -1;
    }
    return system(folder, name, mode, flags);
}

int fsetxattr(int descriptor, const char* name, const void* value, size_t size, int flags)
{
    static const auto system = systems<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr");
    if (isRefused(unsettableAttribute, name)) {
        errno = ENOSPC;
        return -1;
    }
    return system(descriptor, name, value, size, flags);
}
}
