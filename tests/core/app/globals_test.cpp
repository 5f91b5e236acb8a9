#include "core/app/clock.h"
#include "core/app/globals.h"

TEST(ProgramState, ResetRestoresStartValues)
{
    g_strModelName = QStringLiteral("VR625");
    g_nXlsTableType = 9;
    g_bScsiTransport = 0;
    g_bExiting = 1;
    g_strZeroFreq.clear();
    FillKeywordBuffers();
    resetProgramState();
    EXPECT_TRUE(g_strModelName.isEmpty());
    EXPECT_EQ(g_nXlsTableType, 4);
    EXPECT_EQ(g_bScsiTransport, 1);
    EXPECT_EQ(g_bExiting.load(), 0);
    EXPECT_EQ(g_strZeroFreq, QStringLiteral("0.000000"));
    EXPECT_EQ(g_hDevice, INVALID_DEVICE_HANDLE);
    EXPECT_EQ(g_szCmdSavedApn[0], '\0');
}

TEST(ProgramState, KeywordBuffersHoldTheirKeywords)
{
    FillKeywordBuffers();
    EXPECT_STREQ(g_szCmdRdProgressNoCompleteResp, "CMD_RD_PROGRESS_NO_COMPLETE_RESP");
    EXPECT_STREQ(g_szCmdForgetPassword2, "CMD_FORGET_PASSWORD");
    EXPECT_STREQ(g_szCfgChcuToOamBg, "CFG_CHCU_TO_OAM_BG");
    resetProgramState();
}

TEST(ProgramState, FrameEventIsAutoReset)
{
    resetProgramState();
    EXPECT_TRUE(g_hFrameEvent.Wait(0));
    EXPECT_FALSE(g_hFrameEvent.Wait(10));
    g_hFrameEvent.Set();
    EXPECT_TRUE(g_hFrameEvent.Wait(0));
}

TEST(Injectables, ClockAndRandomSourceCanBeReplaced)
{
    const QDateTime fixed(QDate(2020, 1, 2), QTime(3, 4, 5));
    olvy::setClockForTests([&] { return fixed; });
    EXPECT_EQ(olvy::currentDateTime(), fixed);
    olvy::setClockForTests({});
    EXPECT_NE(olvy::currentDateTime(), fixed);

    olvy::setRandomSourceForTests([](void* p, std::size_t n) { std::memset(p, 0xAB, n); });
    unsigned char bytes[8] = {};
    olvy::randomBytes(bytes, sizeof bytes);
    EXPECT_EQ(bytes[7], 0xAB);
    olvy::setRandomSourceForTests({});
    unsigned char a[32] = {}, b[32] = {};
    olvy::randomBytes(a, sizeof a);
    olvy::randomBytes(b, sizeof b);
    EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
}
