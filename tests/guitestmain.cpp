// Test main of the GUI tests: widgets on Qt's offscreen platform, then GoogleTest.
#include "testexit.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    WaitForOtherThreadsToEnd();
    return result;
}
