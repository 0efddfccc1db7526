#include "NimbSignals.h"

#include "NimbFileSystem.h"

#include <QStringList>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <utility>

namespace {

std::atomic<bool> ending =
    false; // set by the signal's thread as soon as the signal comes, before it waits for the lock
std::shared_mutex diskChanges;
thread_local int changeDepth = 0;

std::mutex writtenMutex;
QStringList writtenFiles; // by the durable write, for the signal's thread to tell

[[noreturn]] void waitForTheEnd()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1)); // until the signal's thread ends the process
}

} // namespace

NimbDiskChange::NimbDiskChange()
{
    if (changeDepth++ > 0)
        return;
    if (ending)
        waitForTheEnd();
    diskChanges.lock_shared();
}

NimbDiskChange::~NimbDiskChange()
{
    if (--changeDepth == 0)
        diskChanges.unlock_shared();
}

void discardIfEnding(const std::function<void()>& discard)
{
    if (!ending)
        return;
    discard();
    // Given up however deep the changes under way in this thread are, since none of them goes on: the signal's thread
    // takes the lock whole once every other change has ended, and ends the process.
    if (std::exchange(changeDepth, 0) > 0)
        diskChanges.unlock_shared();
    waitForTheEnd();
}

void reportWrittenOnSignal(const QString& path)
{
    const std::scoped_lock lock(writtenMutex);
    writtenFiles.append(path);
}

void removeWorkingFoldersOnSignals(const std::function<void(const QString& path)>& reportWritten)
{
    sigset_t endingSignals;
    sigemptyset(&endingSignals);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&endingSignals, signal);
    pthread_sigmask(SIG_BLOCK, &endingSignals, nullptr);
    std::thread([endingSignals, reportWritten] {
        int signal = 0;
        while (sigwait(&endingSignals, &signal) != 0) {
        }
        // At once, so that a write that has not yet put its file in place sees it and discards the file, rather than
        // put it there while this waits for the lock.
        ending = true;
        diskChanges.lock();
        // sigwait() has returned, so this is an ordinary thread and may do what any other does.
        if (reportWritten) {
            const std::scoped_lock lock(writtenMutex);
            for (const QString& path : writtenFiles)
                reportWritten(path);
        }
        removeAllWorkingFolders();
        std::_Exit(128 + signal);
    }).detach();
}
