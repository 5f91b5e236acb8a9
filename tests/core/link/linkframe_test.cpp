// Frames and packets of the radio link.
#include "core/link/linkframe.h"
#include "linktestutil.h"

#include <gtest/gtest.h>

namespace {

// The range is half open and is not checked against the vector, so the bytes must reach `to`. The
// default takes in a whole 512-byte packet; a shorter one needs its own end, as the ShortFirst
// case passes 300.
uint8_t xorAll(const std::vector<uint8_t>& bytes, size_t from = 0, size_t to = 512)
{
    uint8_t x = 0;
    for (size_t i = from; i < to; ++i)
        x ^= bytes[i];
    return x;
}

// Re-seals a packet after a test changed it.
void seal(std::vector<uint8_t>& packet)
{
    // The old check byte has to go first, or it would be mixed into the new one. With byte 11 at
    // zero, the XOR of the other bytes becomes byte 11, and the XOR over the whole packet is then
    // zero.
    packet[11] = 0;
    packet[11] = xorAll(packet);
}

} // namespace

TEST(LinkFrame, XorChecksum)
{
    // Missing bytes and an empty range are both errors, reported as -1, which no XOR of bytes can
    // give.
    EXPECT_EQ(XorChecksum(nullptr, 3), -1);
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(XorChecksum(abc, 0), -1);
    // 0x61 ^ 0x62 is 0x03, and 0x03 ^ 0x63 is 0x60.
    EXPECT_EQ(XorChecksum(abc, 3), 0x0060);
}

TEST(LinkFrame, SendCutsFramesIntoPackets)
{
    struct Case {
        uint16_t dataLength;
        std::vector<uint8_t> counts; // byte 2 of each packet
    };
    // A packet has 12 bytes of head and room for 500 bytes of frame, and a frame is its data plus
    // 8 bytes. So 492 bytes of data just fill one packet, 493 make a frame of 501 and need a
    // second, and 2092 make 2100 and need five. Byte 2 tells how many packets still follow.
    const Case cases[] = {{0, {0}}, {492, {0}}, {493, {1, 0}}, {1024, {2, 1, 0}}, {2092, {4, 3, 2, 1, 0}}};
    for (const Case& c : cases) {
        ScriptedLink link;
        std::vector<uint8_t> data(c.dataLength);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 7 + 1);
        ASSERT_EQ(SendFrame(link, 0x004C, c.dataLength, data.data()), 0) << c.dataLength;
        ASSERT_EQ(link.written.size(), c.counts.size()) << c.dataLength;
        std::vector<uint8_t> frame;
        for (size_t k = 0; k < link.written.size(); ++k) {
            const auto& packet = link.written[k];
            ASSERT_EQ(packet.size(), 512u);
            EXPECT_EQ(packet[0], 0x5B);
            EXPECT_EQ(packet[1], 0x10);
            EXPECT_EQ(packet[2], c.counts[k]);
            EXPECT_EQ(packet[3], 0x30);
            EXPECT_EQ(packet[10], 0);
            EXPECT_EQ(xorAll(packet), 0) << "packet " << k;
            frame.insert(frame.end(), packet.begin() + 12, packet.end());
        }
        // Five bytes stand before the data (start byte, command, length) and three behind it (two
        // of check, one end byte).
        const size_t length = size_t(c.dataLength) + 8;
        EXPECT_TRUE(std::all_of(frame.begin() + long(length), frame.end(), [](uint8_t b) { return b == 0; }))
            << "the rest of the last packet is zero";
        EXPECT_EQ(frame[0], 0x13);
        EXPECT_EQ(frame[length - 1], 0x31);
        EXPECT_EQ(frame[length - 3], 0) << "high byte of the check";
        // The frame's check covers command, length and data but neither the start nor the end
        // byte. Taking the check itself into the XOR brings the result to zero.
        EXPECT_EQ(xorAll(frame, 1, length - 1), 0);
    }
}

// Every data length, from a buffer that starts off any word: pieces end at every offset within
// the blocks the data is copied and checked in.
TEST(LinkFrame, EveryDataLengthRoundTrips)
{
    // The data starts up to 2 bytes into the buffer, so the longest length needs the spare bytes
    // at the end.
    std::vector<uint8_t> bytes(LINK_MAX_TX_DATA + 3);
    // Without the added i >> 8 the pattern would repeat every 256 bytes, and a piece copied from
    // 256 bytes off would go unnoticed.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 131 + (i >> 8));
    for (int length = 0; length <= LINK_MAX_TX_DATA; ++length) {
        const uint8_t* data = bytes.data() + length % 3;
        ScriptedLink link;
        ASSERT_EQ(SendFrame(link, 0x804B, uint16_t(length), data), 0) << length;
        std::vector<uint8_t> frame;
        for (const auto& packet : link.written) {
            ASSERT_EQ(xorAll(packet), 0) << length;
            frame.insert(frame.end(), packet.begin() + 12, packet.end());
        }
        ASSERT_TRUE(std::equal(data, data + length, frame.begin() + 5)) << length;
        // Byte length + 6 is the low byte of the check, the last one the XOR takes in; the end
        // byte follows at length + 7.
        EXPECT_EQ(xorAll(frame, 1, size_t(length) + 7), 0) << length;
        // More data can be sent than can be received, so the longest frames are checked on the
        // sending side only.
        if (link.written.size() > LINK_MAX_RX_PACKETS)
            continue;
        for (const auto& packet : link.written)
            link.reads.push_back({packet, 0});
        uint16_t command = 0, received = 0;
        const uint8_t* out = nullptr;
        ASSERT_EQ(ReceiveFrame(link, &command, &received, &out), 0) << length;
        ASSERT_EQ(received, length);
        EXPECT_TRUE(length == 0 || std::equal(data, data + length, out)) << length;
    }
}

TEST(LinkFrame, EmptyFrameBytes)
{
    ScriptedLink link;
    ASSERT_EQ(SendFrame(link, 0x1234, 0, nullptr), 0);
    // With no data the check is the XOR of the two command bytes and a zero length: 0x12 ^ 0x34 =
    // 0x26. Command, length and check all have their high byte first.
    const std::vector<uint8_t> expected = {0x13, 0x12, 0x34, 0, 0, 0, 0x12 ^ 0x34, 0x31};
    EXPECT_EQ(std::vector<uint8_t>(link.written[0].begin() + 12, link.written[0].begin() + 20), expected);
    // Null data is accepted only together with length 0, as in the call above.
    EXPECT_EQ(SendFrame(link, 1, 3, nullptr), -1) << "data missing";
    EXPECT_EQ(SendFrame(link, 1, LINK_MAX_TX_DATA + 1, std::vector<uint8_t>(3000).data()), -1)
        << "beyond the frame buffer";
}

TEST(LinkFrame, SendRetriesOnlyBadStatus)
{
    ScriptedLink link;
    // One result is used up by each write, so the same packet goes out three times before it is
    // taken.
    link.writeResults = {LINK_BAD_STATUS, LINK_BAD_STATUS, 0};
    EXPECT_EQ(SendFrame(link, 0x45, 0, nullptr), 0);
    EXPECT_EQ(link.written.size(), 3u);

    ScriptedLink failing;
    // A failed transfer, unlike a bad status, is final: there is no second write.
    failing.writeResults = {LINK_IO_FAILED};
    EXPECT_EQ(SendFrame(failing, 0x45, 0, nullptr), -1);
    EXPECT_EQ(failing.written.size(), 1u);

    ScriptedLink busy;
    // The value counts all tries, the first included: ten bad results are queued and only five are
    // used.
    busy.retries = 5;
    busy.writeResults = std::deque<int>(10, LINK_BAD_STATUS);
    EXPECT_EQ(SendFrame(busy, 0x45, 0, nullptr), -1);
    EXPECT_EQ(busy.written.size(), 5u);
}

TEST(LinkFrame, ReadRetryStopsOnAnyFailureAndRetriesShortCounts)
{
    uint8_t buffer[512];
    ScriptedLink link;
    // A good block waits behind the bad status; the single read call shows that it is never
    // fetched.
    link.reads = {{{}, LINK_BAD_STATUS}, {std::vector<uint8_t>(512, 1), 0}};
    EXPECT_FALSE(ReadLinkBlockRetry(link, buffer, 512));
    EXPECT_EQ(link.readCalls, 1);

    ScriptedLink shortFirst;
    // 100 of 512 bytes without an error status is worth another try, and the second read must
    // deliver the full count.
    shortFirst.reads = {{std::vector<uint8_t>(100, 1), 0}, {std::vector<uint8_t>(512, 1), 0}};
    EXPECT_TRUE(ReadLinkBlockRetry(shortFirst, buffer, 512));
    EXPECT_EQ(shortFirst.readCalls, 2);

    // Writing differs from reading here: a bad status is tried again.
    ScriptedLink write;
    write.writeResults = {LINK_BAD_STATUS, 0};
    EXPECT_TRUE(WriteLinkBlockRetry(write, buffer, 512));
    EXPECT_EQ(write.written.size(), 2u);
}

TEST(LinkFrame, ReceiveReassemblesAndChecks)
{
    // 1800 bytes make a frame of 1808, which takes four packets; the cases below use a prefix of
    // this data.
    std::vector<uint8_t> data(1800);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i);
    enum Change {
        None,
        FlipCheckBit,
        NoStartByte,
        SecondCountWrong,
        FiveAnnounced,
        LengthBeyond,
        ShortFirst,
        DataChangedInLastPacket,
        DataChangedInFirstPacket,
        PaddingNotZero,
        LastPaddingNotZero
    };
    struct Case {
        const char* name;
        uint16_t length;
        Change change;
        int expected;
    };
    const Case cases[] = {
        {"four packets are accepted", 1800, None, 0},
        {"no data", 0, None, 0},
        {"one bit of the packet check wrong", 100, FlipCheckBit, -1},
        {"first packet does not start a frame", 100, NoStartByte, -1},
        {"second packet does not count down", 600, SecondCountWrong, -1},
        {"five packets announced", 1800, FiveAnnounced, -1},
        {"length field beyond the bytes received", 100, LengthBeyond, -1},
        {"short first packet of a longer frame", 600, ShortFirst, -1},
        // Packets sealed again after the change: only the frame's own check can see it.
        {"a data byte of a long frame changed", 1800, DataChangedInLastPacket, -1},
        {"a data byte of a short frame changed", 100, DataChangedInFirstPacket, -1},
        {"bytes after the end byte are not part of the frame", 100, PaddingNotZero, 0},
        {"nor after the end byte of a long frame", 1800, LastPaddingNotZero, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> packets = EncodeFramePackets(0x804B, data.data(), c.length);
        ScriptedLink link;
        link.queuePackets(packets);
        // Returns a reference into the link's queue, so a change made through it is what
        // ReceiveFrame reads later.
        auto packet = [&](size_t k) -> std::vector<uint8_t>& { return link.reads[k].bytes; };
        switch (c.change) {
        case None:
            break;
        case FlipCheckBit:
            // Not sealed again on purpose: the packet's own check has to catch this one.
            packet(0)[11] ^= 0x04;
            break;
        case NoStartByte:
            packet(0)[12] = 0x14;
            seal(packet(0));
            break;
        case SecondCountWrong:
            // A frame of 608 bytes takes two packets with counts 1 and 0; here the second repeats
            // the 1.
            packet(1)[2] = 1;
            seal(packet(1));
            break;
        case FiveAnnounced:
            packet(0)[2] = 4;
            seal(packet(0));
            break;
        case LengthBeyond:
            // Packet byte 15 is frame byte 3, the high byte of the length. The low byte stays
            // 0x64, so 1892 bytes are claimed while the packet holds 500 bytes of frame.
            packet(0)[15] = 0x07; // length 0x0764: far past one packet
            seal(packet(0));
            break;
        case DataChangedInLastPacket:
            // Frame byte 1500 + 88 = 1588, which is data byte 1583 and so inside the 1800.
            packet(3)[100] ^= 0x40;
            seal(packet(3));
            break;
        case DataChangedInFirstPacket:
            packet(0)[40] ^= 0x40;
            seal(packet(0));
            break;
        case PaddingNotZero:
            // Frame byte 288, well behind the end of a frame of 108 bytes.
            packet(0)[300] = 0x55;
            seal(packet(0));
            break;
        case LastPaddingNotZero:
            packet(3)[400] = 0x55;
            seal(packet(3));
            break;
        case ShortFirst:
            // Only 288 bytes of frame are left although the count promises another packet. The
            // check is made by hand over 300 bytes because seal works on 512.
            packet(0).resize(300);
            packet(0)[11] = 0;
            packet(0)[11] = xorAll(packet(0), 0, 300);
            break;
        }
        uint16_t command = 0, length = 0;
        // A value that is neither null nor a real buffer, so the case without data proves that
        // ReceiveFrame itself sets the pointer to null.
        const uint8_t* out = reinterpret_cast<const uint8_t*>(1);
        EXPECT_EQ(ReceiveFrame(link, &command, &length, &out), c.expected) << c.name;
        if (c.expected == 0) {
            EXPECT_EQ(command, 0x804B) << c.name;
            ASSERT_EQ(length, c.length) << c.name;
            if (c.length == 0)
                EXPECT_EQ(out, nullptr) << c.name;
            else
                EXPECT_TRUE(std::equal(data.begin(), data.begin() + c.length, out)) << c.name;
        }
    }
    ScriptedLink link;
    uint16_t command, length;
    EXPECT_EQ(ReceiveFrame(link, &command, &length, nullptr), -2);
}

TEST(LinkFrame, ReceiveRetriesNothingAndBadStatusButNotFailure)
{
    const std::vector<uint8_t> packets = EncodeFramePackets(0x8046, nullptr, 0);
    ScriptedLink link;
    // An empty read and a bad status each cost one try; the third read brings the packet.
    link.reads = {{{}, 0}, {{}, LINK_BAD_STATUS}};
    link.queuePackets(packets);
    uint16_t command, length;
    const uint8_t* data;
    EXPECT_EQ(ReceiveFrame(link, &command, &length, &data), 0);
    EXPECT_EQ(link.readCalls, 3);

    // The good frame behind the failure must stay unread.
    ScriptedLink failing;
    failing.reads = {{{}, LINK_IO_FAILED}};
    failing.queuePackets(packets);
    EXPECT_EQ(ReceiveFrame(failing, &command, &length, &data), -1);
    EXPECT_EQ(failing.readCalls, 1);

    ScriptedLink silent;
    silent.retries = 20;
    silent.reads = std::deque<ScriptedLink::Read>(30, ScriptedLink::Read{{}, 0});
    EXPECT_EQ(ReceiveFrame(silent, &command, &length, &data), -1);
    EXPECT_EQ(silent.readCalls, 20);
}
