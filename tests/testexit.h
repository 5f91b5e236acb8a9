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
        return result == 0 && m_skipped > 0 && anySkipped() ? m_skipped : result;
    }
    static constexpr char kVariable[] = "OLVY_TEST_SKIP_STATUS";

private:
    // Pictures taken only when an OLVY_..._SHOTS variable asks for them are left out on purpose:
    // no guard that did not run.
    static bool anySkipped()
    {
        const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
        for (int s = 0; s < unit.total_test_suite_count(); ++s)
            for (int t = 0; t < unit.GetTestSuite(s)->total_test_count(); ++t) {
                const testing::TestResult& result = *unit.GetTestSuite(s)->GetTestInfo(t)->result();
                if (!result.Skipped())
                    continue;
                bool onPurpose = false;
                for (int p = 0; p < result.total_part_count(); ++p)
                    onPurpose |= std::string(result.GetTestPartResult(p).message()).find("_SHOTS not set") !=
                                 std::string::npos;
                if (!onPurpose)
                    return true;
            }
        return false;
    }

    int m_skipped = 0;
};
