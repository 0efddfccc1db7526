#include "NimbSignals.h"

#include "NimbFileSystem.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <shared_mutex>
#include <thread>

namespace {

std::atomic<bool> ending = false;
std::shared_mutex diskChanges;
thread_local int changeDepth = 0;

} // namespace

NimbDiskChange::NimbDiskChange()
{
    if (changeDepth++ > 0)
        return;
    while (ending)
        std::this_thread::sleep_for(std::chrono::hours(1)); // until the process ends
    diskChanges.lock_shared();
}

NimbDiskChange::~NimbDiskChange()
{
    if (--changeDepth == 0)
        diskChanges.unlock_shared();
}

void removeWorkingFoldersOnSignals()
{
    sigset_t endingSignals;
    sigemptyset(&endingSignals);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&endingSignals, signal);
    pthread_sigmask(SIG_BLOCK, &endingSignals, nullptr);
    std::thread([endingSignals] {
        int signal = 0;
        while (sigwait(&endingSignals, &signal) != 0) {
        }
        ending = true;
        diskChanges.lock();
        removeAllWorkingFolders();
        std::_Exit(128 + signal);
    }).detach();
}
