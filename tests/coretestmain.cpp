// Test main of the core tests: a QCoreApplication for sockets and timers, then GoogleTest.
#include "testexit.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const TestProgramStatus status;
    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        QCoreApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    WaitForOtherThreadsToEnd();
    return status(result);
}
