#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "core/app/globals.h"
#include "core/config/moduleswitches.h"
#include "gui/app/uiglobals.h"
#include "gui/frame/mainframe.h"

TEST(MainFrame, OpensAndClosesCleanly)
{
    {
        CMainFrame frame;
        frame.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(g_pMainFrame.load(), &frame);
        EXPECT_TRUE(olvy::moduleSwitchesActive());
        EXPECT_TRUE(frame.close());
    }
    EXPECT_EQ(g_pMainFrame.load(), nullptr);
    EXPECT_FALSE(olvy::moduleSwitchesActive());
}

TEST(MainFrame, WorkerThreadsEndOnShutDownOrWithTheWindow)
{
    resetProgramState();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    g_strStartDir = dir.path();
    {
        QFile module(dir.filePath("module.ini"));
        ASSERT_TRUE(module.open(QIODevice::WriteOnly));
        module.write("[module]\nsupermode=1\n");
    }
    {
        CMainFrame frame;
        ASSERT_TRUE(frame.Create());
        EXPECT_EQ(frame.GetModuleSwitch("supermode"), 1);
        EXPECT_EQ(frame.GetModuleSwitch(""), 0);
        EXPECT_TRUE(frame.IsDriveScanRunning());
        EXPECT_TRUE(frame.IsNetworkLinkRunning());

        // Both threads end on the core's shut-down flag, whatever the frame pointer says; the
        // bound is generous so a busy machine passes.
        EXPECT_FALSE(frame.WaitWorkerThreads(100));
        g_bExiting = 1;
        EXPECT_TRUE(frame.WaitWorkerThreads(5000));
        EXPECT_FALSE(frame.IsDriveScanRunning());
        EXPECT_FALSE(frame.IsNetworkLinkRunning());
        EXPECT_EQ(g_pMainFrame.load(), &frame);
    }
    // A frame destroyed without shut-down still stops its threads.
    {
        g_bExiting = 0;
        CMainFrame frame;
        ASSERT_TRUE(frame.Create());
    }
    EXPECT_EQ(g_pMainFrame.load(), nullptr);
    resetProgramState();
}
