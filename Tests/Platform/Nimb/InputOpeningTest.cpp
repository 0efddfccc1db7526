#include "InputReaders.h"
#include "NimbDescriptor.h"
#include "NimbFileUtils.h"
#include "TestFolders.h"
#include "TestSupport.h"
#include "TestWaits.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>

using testing::HasSubstr;

namespace {

/// Far longer than any open or lock that does not wait takes: only a hang lasts so long.
constexpr auto kHang = std::chrono::seconds(10);

/// Whether `action` ends without waiting. One that waits for a writer of `pipe` is given writers that come and go
/// until it ends, so that the test fails rather than hangs.
template <typename Action>
bool endsAtOnce(const QString& pipe, Action&& action)
{
    std::future<void> done = std::async(std::launch::async, std::forward<Action>(action));
    if (done.wait_for(kHang) == std::future_status::ready)
        return true;
    const bool ended = waitUntil([&] {
        const NimbDescriptor writer(::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        return done.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready;
    });
    if (!ended)
        failAndEnd("an open that waited to end once writers came");
    return false;
}

} // namespace

TEST(Inputs, APipeADeviceOrAFolderIsRefusedAtOnceUnreadHoweverItIsReached)
{
    const OutsideFolder folder;
    const QString pipe = folder + "pipe";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pipe, folder + "link to the pipe"));
    ASSERT_TRUE(QFile::link("/dev/null", folder + "link to a device"));
    forceDirectories(folder + "folder");
    for (const InputReader& reader : kInputReaders) {
        for (const QString& file :
             {pipe, folder + "link to the pipe", folder + "link to a device", folder + "folder"}) {
            SCOPED_TRACE(std::string(reader.what) + ": " + file.toStdString());
            std::string failure;
            EXPECT_TRUE(endsAtOnce(pipe, [&] { failure = failureOf([&] { reader.read(file); }); }));
            EXPECT_THAT(failure, HasSubstr((file + ": cannot read: it is not a regular file").toStdString()));
        }
    }
}

TEST(Inputs, AWriteBackOfAMissingFileTakesNoLockAndItsReadingSaysThatItIsMissing)
{
    const OutsideFolder folder;
    const QString missing = folder + "missing";
    std::optional<NimbWriteBack> first(std::in_place, missing);
    std::atomic<bool> waited = false;
    std::future<void> second = std::async(
        std::launch::async, [&] { const NimbWriteBack writeBack(missing, [&](NimbLockHolder) { waited = true; }); });
    const bool tookNoLock = second.wait_for(kHang) == std::future_status::ready;
    first.reset(); // so that a second one that waits ends
    if (second.wait_for(kPatience) != std::future_status::ready)
        failAndEnd("the second write-back to end once the first had");
    EXPECT_TRUE(tookNoLock);
    EXPECT_FALSE(waited);
    EXPECT_THAT(failureOf([&] { readInputFile(missing); }),
                HasSubstr((missing + ": cannot read: No such file or directory").toStdString()));
}
