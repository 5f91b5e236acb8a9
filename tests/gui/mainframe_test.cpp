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
