// Commands, the password form and the exchange log.
#include "core/app/radioidentreply.h"
#include "core/link/linkcommands.h"
#include "core/link/linkframe.h"
#include "linktestutil.h"

#include <gtest/gtest.h>

TEST(LinkCommands, PasswordForm)
{
    // The form is one byte for the kind of password and eight characters of two bytes each, low
    // byte first: 1 + 8 * 2 = 17.
    const std::vector<uint8_t> eight = MakePasswordForm(LINK_PASSWORD_WRITE, u"12345678");
    ASSERT_EQ(eight.size(), 17u);
    EXPECT_EQ(eight[0], 3);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(eight[1 + 2 * i], '1' + i);
        EXPECT_EQ(eight[2 + 2 * i], 0);
    }
    // U+4E2D is stored as 2D 4E. The five unused characters are filled with 0xFF, ten bytes in
    // all.
    const std::vector<uint8_t> three = MakePasswordForm(LINK_PASSWORD_READ, u"a\u4e2dc");
    const std::vector<uint8_t> expected = {1,    'a',  0,    0x2d, 0x4e, 'c',  0,    0xFF, 0xFF,
                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(three, expected);
    EXPECT_EQ(MakePasswordForm(7, u"123456789").size(), 17u) << "a ninth character is dropped";
}

TEST(LinkCommands, BandNumbers)
{
    // Both limits decide: the same lower limit gives 4 or 1 depending on the upper one, and a pair
    // without a number gives -1.
    EXPECT_EQ(BandNumberOfLimits(400, 480), 4);
    EXPECT_EQ(BandNumberOfLimits(400, 470), 1);
    EXPECT_EQ(BandNumberOfLimits(136, 470), -1);
}

TEST(LinkCommands, LogLinesMaskThePassword)
{
    const uint8_t mode = 2;
    EXPECT_EQ(FormatSendLine(LINK_CMD_HANDSHAKE, &mode, 1), "S:0x0045  0x01  02\r\n");
    const std::vector<uint8_t> form = MakePasswordForm(1, u"secret");
    // Only the first byte of a password form is logged; the other 16 become two asterisks each.
    // The one-byte handshake above stays readable.
    const std::string line = FormatSendLine(LINK_CMD_HANDSHAKE, form.data(), 17);
    EXPECT_EQ(line, "S:0x0045  0x11  01" + std::string(32, '*') + "\r\n");
    const std::vector<uint8_t> chunk(300, 0xAB);
    EXPECT_EQ(FormatReceiveLine(0x804B, chunk.data(), 300).substr(0, 20), "R:0x804B  0x012C  AB");
}

TEST(LinkCommands, ExchangeNeedsTheExpectedReplyCode)
{
    ScriptedLink link;
    // An access mode first looks for stale answers: nothing is waiting (0), then the reply.
    link.reads.push_back({{}, 0});
    link.queuePackets(EncodeFramePackets(0x8045, nullptr, 0));
    LinkSession session(link);
    // 9 is a start value that the reply must overwrite.
    int state = 9;
    EXPECT_TRUE(session.transactIdentify(std::vector<uint8_t>{0}.data(), 1, &state));
    EXPECT_EQ(state, LINK_STATE_NO_DATA) << "a handshake reply without data";

    // A well-formed handshake reply does not answer a write command, so the exchange fails on the
    // code alone.
    link.queuePackets(EncodeFramePackets(0x8045, nullptr, 0));
    const uint8_t piece[4] = {1, 2, 3, 4};
    EXPECT_FALSE(session.transact(LINK_CMD_WRITE_BLOCK, piece, 4, LinkReplyCode(LINK_CMD_WRITE_BLOCK)));

    // The first data byte becomes the state; the rest only appear in the log.
    const uint8_t stateData[5] = {4, 0, 0, 9, 9};
    link.reads.push_back({{}, 0});
    link.queuePackets(EncodeFramePackets(0x8045, stateData, 5));
    std::vector<std::string> log;
    // Set only now, so the log holds just the send and receive lines of the next exchange.
    session.setLog([&log](const std::string& line) { log.push_back(line); });
    EXPECT_TRUE(session.transactIdentify(piece, 1, &state));
    EXPECT_EQ(state, 4);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "R:0x8045  0x05  0400000909\r\n");
}
