#include "NimbSignals.h"

#include "NimbDiskChange.h"
#include "NimbWorkingFolderRoot.h"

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

// Set by the signal's thread as soon as the signal comes, before it waits for the disk's lock.
std::atomic<bool> ending = false;
thread_local int changeDepth = 0; // the changes that this thread has under way, which hold the lock once

struct Shared
{
    std::shared_mutex diskChanges;
    std::mutex writtenMutex;
    QStringList writtenFiles; // by the durable write, for the signal's thread to tell
};

/// Never destroyed: a signal may come while the process ends by itself, with the destructors of statics under way.
Shared& shared()
{
    static auto* const state = new Shared;
    return *state;
}

[[noreturn]] void waitForTheEnd()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1)); // until the signal's thread ends the process
}

} // namespace

NimbDiskChange::NimbDiskChange()
{
    if (changeDepth > 0) {
        ++changeDepth;
        return;
    }
    if (ending)
        waitForTheEnd();
    // The depth says that this thread holds the lock, so it counts only once the lock is held: a lock that is not
    // taken leaves the thread's later changes to take it themselves.
    shared().diskChanges.lock_shared();
    changeDepth = 1;
}

NimbDiskChange::~NimbDiskChange()
{
    if (--changeDepth == 0)
        shared().diskChanges.unlock_shared();
}

void discardIfEnding(const std::function<void()>& discard)
{
    if (!ending)
        return;
    discard();
    // Given up however deep the changes under way in this thread are, since none of them goes on: the signal's thread
    // takes the lock whole once every other change has ended, and ends the process.
    if (std::exchange(changeDepth, 0) > 0)
        shared().diskChanges.unlock_shared();
    waitForTheEnd();
}

bool isEndingOnSignal()
{
    return ending;
}

void reportWrittenOnSignal(const QString& path)
{
    const std::scoped_lock lock(shared().writtenMutex);
    shared().writtenFiles.append(path);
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
        shared().diskChanges.lock();
        // sigwait() has returned, so this is an ordinary thread and may do what any other does.
        if (reportWritten) {
            const std::scoped_lock lock(shared().writtenMutex);
            for (const QString& path : std::as_const(shared().writtenFiles))
                reportWritten(path);
        }
        removeAllWorkingFolders();
        std::_Exit(128 + signal);
    }).detach();
}
