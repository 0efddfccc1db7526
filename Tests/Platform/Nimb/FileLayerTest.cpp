#include "NimbFileUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

namespace {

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

} // namespace

// Stand-ins for the whole test program; each hands on to the standard library's own, as long as no test asks otherwise.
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
