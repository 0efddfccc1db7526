// What a write or a write-back says of the file that it cannot have: who holds it, and what it is.

#include "NimbFileUtils.h"
#include "SystemStandIns.h"
#include "TestFolders.h"
#include "TestSupport.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

TEST(HolderWords, AWaiterThatComesJustAsAWriteBackHasTakenTheLockSeesThatItIsAnEdit)
{
    const OutsideFolder folder;
    const QString path = folder + "a.tarn6";
    writeFile(path, "read");
    std::optional<NimbLockHolder> seen;
    std::atomic<bool> told = false;
    std::thread waiter;
    Calls set;
    // Right after the first write-back's flock, before anything else of it: a second comes and finds the file held.
    set.afterLock = [&] {
        waiter = std::thread([&] {
            const NimbWriteBack second(path, [&](NimbLockHolder holder) {
                seen = holder;
                told = true;
            });
        });
        constexpr auto kPatience = std::chrono::seconds(10);
        for (const auto start = std::chrono::steady_clock::now();
             !told && std::chrono::steady_clock::now() - start < kPatience;)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    {
        const NimbWriteBack first(path);
        EXPECT_TRUE(told) << "the second write-back did not say that it waits";
    }
    waiter.join();
    EXPECT_EQ(seen, NimbLockHolder::Edit);
}

TEST(HolderWords, AnOutputThatBecomesALinkToTheInputMeanwhileNamesTheInput)
{
    const OutsideFolder folder;
    const QString input = folder + "input.tarn6";
    const QString output = folder + "output.tarn6";
    writeFile(input, "input");
    writeFile(output, "old");
    ASSERT_EQ(readInputFile(input), "input");
    Calls set;
    set.afterLock = [&] { // as another program points the output at the input while the write runs
        ASSERT_TRUE(QFile::remove(output) && QFile::link(input, output));
    };
    EXPECT_EQ(failureOf([&] { writeFileDurably(output, "new"); }),
              (output + ": is another name for the input " + input + ", which the output would replace").toStdString());
    EXPECT_EQ(readFile(input), "input");
}

TEST(HolderWords, ALinkToAPipeIsNoRegularFileWhereverItLeads)
{
    const OutsideFolder folder;
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const NimbDescriptor reading(ends[0]);
    const NimbDescriptor writing(ends[1]);
    // As `-o /dev/stdout` does where standard output is a pipe: a link to a link that the system makes for it.
    const QString link = folder + "out";
    ASSERT_TRUE(QFile::link("/proc/self/fd/" + QString::number(writing.get()), link));
    EXPECT_EQ(failureOf([&] { writeFileDurably(link, "new"); }),
              (link + ": cannot write: it is not a regular file").toStdString());
}
