// The AT-command assistant: the bytes of each command, the reader thread, the lists of the image.
#include "../model/modeltestutil.h"
#include "core/link/atassistant.h"
#include "core/link/linkcommands.h"
#include "core/link/linkframe.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

// What every link the assistant opened saw; shared because the assistant owns the links.
struct Wire {
    // The assistant's reader thread calls readBlock while the test thread writes, so the lists and
    // counters that both can touch are changed under this lock.
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> written;
    int opened = 0;
    int closedWhileReading = 0;
    int fullBlocksLeft = 0; // reads answered with a full block before the radio falls quiet
    int writeResult = 0;
};

class RecordingLink : public LinkTransport {
public:
    // No delay between retries, so a failing write does not slow the tests down.
    explicit RecordingLink(Wire& wire) : m_wire(wire) { retryDelayMs = 0; }
    // m_reading is still set here only if the link is destroyed while another thread is inside
    // readBlock. Counting that shows whether the assistant stops its reader before it lets go of a
    // link.
    ~RecordingLink() override
    {
        if (m_reading)
            ++m_wire.closedWhileReading;
    }
    int writeBlock(const uint8_t* block, size_t length) override
    {
        std::lock_guard lock(m_wire.mutex);
        m_wire.written.emplace_back(block, block + length);
        return m_wire.writeResult;
    }
    int readBlock(uint8_t* buffer, size_t length) override
    {
        m_reading = true;
        // The sleep stretches the time spent inside the read, which makes a link closed too early
        // likely to be caught, and keeps the reader from spinning. It stands outside the lock so
        // that writes are not held up.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        int n = 0;
        {
            std::lock_guard lock(m_wire.mutex);
            if (m_wire.fullBlocksLeft > 0) {
                --m_wire.fullBlocksLeft;
                n = int(length);
                std::fill_n(buffer, length, uint8_t('+'));
            }
        }
        m_reading = false;
        return n;
    }

private:
    Wire& m_wire;
    std::atomic<bool> m_reading{false};
};

std::vector<uint8_t> bytes(const QByteArray& text)
{
    return {text.begin(), text.end()};
}

AtAssistant::Opener openerFor(Wire& wire)
{
    // Each call makes a new link on the same Wire, so the record runs on across reopens. The
    // lambda holds the Wire by reference; it must outlive the assistant.
    return [&wire]() -> std::unique_ptr<LinkTransport> {
        std::lock_guard lock(wire.mutex);
        ++wire.opened;
        return std::make_unique<RecordingLink>(wire);
    };
}

TEST(AtAssistantTest, EachCommandIsTheAtModeFrameThenTheRawCommand)
{
    const QByteArray at = atcmd::AtModeData();
    const std::vector<uint8_t> frame = EncodeFramePackets(
        LINK_CMD_AT_MODE, reinterpret_cast<const uint8_t*>(at.constData()), uint16_t(at.size()));
    struct Case {
        const char* name;
        std::function<AtAssistant::Result(AtAssistant&)> run;
        std::vector<QByteArray> raw;
    } cases[] = {
        {"zone list", [](AtAssistant& a) { return a.GetZoneList(); }, {"AT+CZONEL?\r\n"}},
        {"zone 12 slot 3",
         [](AtAssistant& a) { return a.SetChannel(12, 3); },
         {"AT+CZONE=12\r\n", "AT+CCH=3\r\n"}},
        {"zone 255 slot 128",
         [](AtAssistant& a) { return a.SetChannel(255, 128); },
         {"AT+CZONE=255\r\n", "AT+CCH=128\r\n"}},
        {"volume 0", [](AtAssistant& a) { return a.SetVolume(0); }, {"AT+CLVL=0\r\n"}},
        {"volume 9", [](AtAssistant& a) { return a.SetVolume(9); }, {"AT+CLVL=9\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wire wire;
        AtAssistant assistant(openerFor(wire));
        EXPECT_EQ(c.run(assistant), AtAssistant::Result::Sent);
        assistant.Stop();
        // The frame is written in blocks of 512 bytes, and each raw command follows as a write of
        // its own without padding. SetChannel therefore adds two writes, the zone first and then
        // the slot within it, while the other commands add one.
        ASSERT_EQ(wire.written.size(), frame.size() / 512 + c.raw.size());
        std::vector<uint8_t> framed;
        for (size_t i = 0; i < frame.size() / 512; ++i)
            framed.insert(framed.end(), wire.written[i].begin(), wire.written[i].end());
        EXPECT_EQ(framed, frame);
        for (size_t i = 0; i < c.raw.size(); ++i)
            EXPECT_EQ(wire.written[frame.size() / 512 + i], bytes(c.raw[i]));
    }
    // The sizes count CR and LF but no terminating NUL: "AT+CZONE=12" is 11 characters and two
    // more make 13. In the same way slot 3 gives 10 and a one-digit volume 11.
    EXPECT_EQ(atcmd::SetZone(12).size(), 13);
    EXPECT_EQ(atcmd::SetChannel(3).size(), 10);
    for (int level = 0; level <= 9; ++level)
        EXPECT_EQ(atcmd::SetVolume(level).size(), 11);
}

TEST(AtAssistantTest, NoDeviceSendsNothingAndAFailedWriteIsNoSuccess)
{
    // An opener that returns null stands for a radio that is not plugged in. It is reported apart
    // from a write that failed on an open link.
    AtAssistant none([] { return std::unique_ptr<LinkTransport>(); });
    EXPECT_EQ(none.SetVolume(4), AtAssistant::Result::NoDevice);

    Wire wire;
    wire.writeResult = LINK_IO_FAILED;
    AtAssistant assistant(openerFor(wire));
    EXPECT_EQ(assistant.SetChannel(1, 1), AtAssistant::Result::NotSent);
    // The frame failed: the raw commands never went.
    for (const auto& block : wire.written)
        EXPECT_NE(block.size(), 11u);
}

TEST(AtAssistantTest, ReaderDrainsAndIsStoppedBeforeEveryReopenAndAtTheEnd)
{
    Wire wire;
    wire.fullBlocksLeft = 5;
    {
        AtAssistant assistant(openerFor(wire));
        assistant.Start();
        EXPECT_TRUE(assistant.IsReaderRunning());
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(assistant.SetVolume(i % 10), AtAssistant::Result::Sent);
        // The commands may be done before the reader has taken all five blocks, so this waits for
        // it, up to about a second.
        for (int i = 0; i < 500 && assistant.BlocksDrained() < 5; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(assistant.BlocksDrained(), 5);
        EXPECT_TRUE(assistant.IsReaderRunning());
        assistant.Stop();
        EXPECT_FALSE(assistant.IsReaderRunning());
    }
    // Twenty commands give twenty opens: the link is opened anew for each command, and Start opens
    // none of its own. The counts are read after the scope has destroyed the assistant and with it
    // the last link.
    EXPECT_EQ(wire.opened, 20);
    EXPECT_EQ(wire.closedWhileReading, 0);
}

TEST(AtAssistantTest, ZoneAndChannelListsFromTheImage)
{
    SetModelState(QStringLiteral("VR615"), 0x14);
    auto image = DefaultImage(QStringLiteral("VR615"), 0x14);
    // The flag works the other way round from its name: 1 marks a zone as empty and 0 as used.
    // With all zones at 1 both lists must be empty.
    for (ZONE_INFO& zone : image->m_zones)
        zone.InUse = 1;
    EXPECT_TRUE(atcmd::ZoneItems(*image).empty());
    EXPECT_TRUE(atcmd::ChannelItems(*image, 0).empty());

    // Index 11 is zone number 12, the number that the zone list hands out and ChannelItems takes.
    ZONE_INFO& zone = image->m_zones[11];
    zone.InUse = 0;
    std::fill(std::begin(zone.Name), std::end(zone.Name), u'\0');
    std::copy_n(u"North", 5, zone.Name);
    std::fill(std::begin(zone.Channels), std::end(zone.Channels), uint16_t(0));
    // Channel entries count from 1 and 0 marks an empty slot, so the value 5 refers to
    // m_channels[4], whose name is set below. 1024 is still accepted, 1025 is not.
    zone.Channels[0] = 5;
    zone.Channels[1] = 0;    // empty slot
    zone.Channels[2] = 1025; // out of range
    zone.Channels[3] = 1024;
    std::fill(std::begin(image->m_channels[4].Name), std::end(image->m_channels[4].Name), u'\0');
    std::copy_n(u"Ch five", 7, image->m_channels[4].Name);

    const auto zones = atcmd::ZoneItems(*image);
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].name, QStringLiteral("North"));
    EXPECT_EQ(zones[0].data, 12);
    const auto channels = atcmd::ChannelItems(*image, 12);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0].name, QStringLiteral("Ch five"));
    // The data is the slot number counted from 1, not the channel it holds: slot 0 with channel 5
    // gives 1, and slot 3 with channel 1024 gives 4.
    EXPECT_EQ(channels[0].data, 1);
    EXPECT_EQ(channels[1].data, 4); // gaps keep the numbering
}

} // namespace
