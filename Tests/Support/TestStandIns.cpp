#include "TestStandIns.h"

#include <dlfcn.h>
#include <fcntl.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

std::atomic<const char*> unremovableName = nullptr;

} // namespace

Unremovable::Unremovable(const char* name)
{
    unremovableName = name;
}

Unremovable::~Unremovable()
{
    unremovableName = nullptr;
}

// Linked only into the programs that use Unremovable, as it lies in this file.
extern "C" int unlinkat(int folder, const char* name, int flags)
{
    using Removal = int (*)(int, const char*, int);
    static const auto system = reinterpret_cast<Removal>(::dlsym(RTLD_NEXT, "unlinkat"));
    const char* const refused = unremovableName;
    if (refused && std::strcmp(name, refused) == 0) {
        errno = EBUSY;
        return -1;
    }
    return system(folder, name, flags);
}
