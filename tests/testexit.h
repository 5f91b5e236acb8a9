#pragma once
// Qt's threads (the global pool's among them) are detached: waiting on one returns before its
// thread has run its exit handlers, which drop the last reference to its thread data. A test
// program that exits in that window has the leak check see that data as leaked, now and then.
// So the program waits, a bounded time, until it is the only thread left.

#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

inline void WaitForOtherThreadsToEnd()
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(2);
    std::error_code error;
    while (steady_clock::now() < deadline) {
        const auto tasks = std::filesystem::directory_iterator("/proc/self/task", error);
        if (error || std::distance(tasks, std::filesystem::directory_iterator()) <= 1)
            return;
        std::this_thread::sleep_for(milliseconds(2));
    }
}
