#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "core/app/globals.h"
#include "gui/frame/mainframe.h"

TEST(MainFrame, OpensAndClosesCleanly)
{
    {
        CMainFrame frame;
        frame.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(g_pMainFrame.load(), &frame);
        EXPECT_TRUE(frame.close());
    }
    EXPECT_EQ(g_pMainFrame.load(), nullptr);
}

TEST(MainFrame, WorkerThreadsEndOnTheirOwnSignals)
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

        // Each thread ends on its own signal; the bounds are generous so a busy machine passes.
        g_bExiting = 1;
        EXPECT_FALSE(frame.WaitWorkerThreads(100));
        for (int i = 0; i < 100 && frame.IsDriveScanRunning(); ++i)
            QThread::msleep(50);
        EXPECT_FALSE(frame.IsDriveScanRunning());
        EXPECT_TRUE(frame.IsNetworkLinkRunning());

        g_pMainFrame = nullptr;
        EXPECT_TRUE(frame.WaitWorkerThreads(5000));
        EXPECT_FALSE(frame.IsNetworkLinkRunning());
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
