#pragma once

// Waits with a bound, so that a fault which keeps something from happening fails the test, naming what it waited for,
// rather than hangs it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>

/// Far longer than anything that a test waits for in its own process takes under the slowest sanitizer: only a hang
/// lasts so long. It is well below the time that a test is given (Tests/CMakeLists.txt), so that the test tells what
/// it waited for.
inline constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(30);
/// The same for a run of the host, or for a moment within one.
inline constexpr std::chrono::milliseconds kHostPatience = std::chrono::seconds(60);

/// Whether `condition` holds within `patience`; it is asked again every millisecond.
inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience = kPatience)
{
    const auto end = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// Fails the test naming what it waited for, and ends the program at once: what still runs uses what the test holds,
/// so it can neither be left behind nor waited for.
[[noreturn]] inline void failAndEnd(const std::string& awaited)
{
    ADD_FAILURE() << "waited in vain for " << awaited;
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

/// A thread of the test that is waited for with a bound.
class TestThread
{
public:
    template <typename Function>
    explicit TestThread(Function&& function)
        : m_thread([this, function = std::forward<Function>(function)]() mutable {
              function();
              m_ended = true;
          })
    {}
    /// A thread that the test has not waited for is waited for here, with the same bound.
    ~TestThread()
    {
        if (m_thread.joinable())
            join("a thread of the test to end");
    }
    TestThread(const TestThread&) = delete;
    TestThread& operator=(const TestThread&) = delete;

    bool hasEnded() const { return m_ended; }

    /// Waits for the thread to end; past kPatience the test fails naming `awaited`, and the program ends.
    void join(const std::string& awaited)
    {
        if (!waitUntil([this] { return m_ended.load(); }))
            failAndEnd(awaited);
        m_thread.join();
    }

private:
    std::atomic<bool> m_ended = false;
    std::thread m_thread; // last, as it starts at once and uses the members above
};
