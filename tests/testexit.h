#pragma once
// Qt's threads (the global pool's among them) are detached: waiting on one returns before its
// thread has run its exit handlers, which drop the last reference to its thread data. A test
// program that exits in that window has the leak check see that data as leaked, now and then.
// So the program waits, a bounded time, until it is the only thread left.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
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

// CTest counts a test that GoogleTest skipped (the machine lacks a mount or a file flag it needs)
// as passed. Run by CTest (which names the status in OLVY_TEST_SKIP_STATUS), a program whose cases
// all passed but one or more were skipped ends with that status, which CTest counts as skipped;
// a failure still ends it with a failure. Taken at the start, so that a child the test program
// starts (itself again, for a case of its own) ends as GoogleTest ends it.
class TestProgramStatus {
public:
    TestProgramStatus()
    {
        if (const char* status = std::getenv(kVariable)) {
            m_skipped = std::atoi(status);
            ::unsetenv(kVariable);
        }
    }
    int operator()(int result) const
    {
        return result == 0 && m_skipped > 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0
                   ? m_skipped
                   : result;
    }
    static constexpr char kVariable[] = "OLVY_TEST_SKIP_STATUS";

private:
    int m_skipped = 0;
};
