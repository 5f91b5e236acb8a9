// Test main of the GUI tests: widgets on Qt's offscreen platform, then GoogleTest. A test that
// runs itself again on a real display says so to its child (OLVY_TEST_ON_DISPLAY).
#include "gui/app/sessionbus.h"
#include "testexit.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const TestProgramStatus status;
    if (!qEnvironmentVariableIsSet("OLVY_TEST_ON_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does: a test run on a display stands in for it.
    GoWithoutAStartedSessionBus();
    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    WaitForOtherThreadsToEnd();
    return status(result);
}
