// The AT-command assistant's link work.
#include "core/link/atassistant.h"

#include "core/base/codepage.h"
#include "core/link/linkcommands.h"
#include "core/link/linkframe.h"
#include "core/model/machinedata.h"

#include <chrono>

namespace atcmd {

QByteArray ZoneListQuery()
{
    return QByteArrayLiteral("AT+CZONEL?\r\n");
}

QByteArray SetZone(int zone)
{
    return "AT+CZONE=" + QByteArray::number(zone) + "\r\n";
}

QByteArray SetChannel(int slot)
{
    return "AT+CCH=" + QByteArray::number(slot) + "\r\n";
}

QByteArray SetVolume(int level)
{
    return "AT+CLVL=" + QByteArray::number(level) + "\r\n";
}

QByteArray AtModeData()
{
    return QByteArrayLiteral("AT\r\n");
}

std::vector<Item> ZoneItems(const CMachineData& image)
{
    std::vector<Item> items;
    for (int i = 0; i < MAX_ZONES; ++i) {
        const ZONE_INFO& zone = image.m_zones[i];
        // Unused zones are skipped but positions are kept: zones used at 0 and 4 give data 1 and
        // 5, the numbers SetZone sends.
        if (zone.isUsed())
            items.push_back({RecordNameText(zone.Name, RECORD_NAME_UNITS), i + 1});
    }
    return items;
}

std::vector<Item> ChannelItems(const CMachineData& image, int zoneData)
{
    std::vector<Item> items;
    if (zoneData < 1 || zoneData > MAX_ZONES)
        return items;
    const ZONE_INFO& zone = image.m_zones[zoneData - 1];
    for (int slot = 0; slot < MAX_ZONE_CHANNELS; ++slot) {
        // Channel numbers are 1-based, hence the - 1 for the table. Slots holding 7, 0, 9 give
        // items with data 1 and 3; the empty slot keeps its place in the count.
        const int number = zone.Channels[slot];
        if (number >= 1 && number <= MAX_CHANNELS)
            items.push_back({RecordNameText(image.m_channels[number - 1].Name, RECORD_NAME_UNITS), slot + 1});
    }
    return items;
}

} // namespace atcmd

AtAssistant::AtAssistant(Opener opener) : m_opener(std::move(opener)) {}

AtAssistant::~AtAssistant()
{
    // The thread must be joined before m_reader is destroyed, or std::thread ends the program.
    Stop();
}

void AtAssistant::Start()
{
    // Run reads this flag to decide whether to start the reader again after a command.
    m_started = true;
    if (m_reader.joinable())
        return;
    m_stop = false;
    m_reader = std::thread([this] { ReaderLoop(); });
}

void AtAssistant::StopReader()
{
    // The loop looks at the flag once per pass, so the join can last as long as one block read and
    // one sleep.
    m_stop = true;
    if (m_reader.joinable())
        m_reader.join();
}

void AtAssistant::Stop()
{
    m_started = false;
    // Join before locking: ReaderLoop takes m_linkMutex itself, so joining with it held would
    // deadlock.
    StopReader();
    std::lock_guard lock(m_linkMutex);
    m_link.reset();
}

void AtAssistant::ReaderLoop()
{
    uint8_t block[kReadBlock];
    while (!m_stop) {
        int n = -1;
        bool linked = false;
        {
            // Held for the read alone, not for the sleep below.
            std::lock_guard lock(m_linkMutex);
            linked = m_link != nullptr;
            if (linked)
                n = m_link->readBlock(block, sizeof block);
        }
        if (n > 0)
            ++m_drained;
        // A full block suggests more is waiting, so the next read follows without a pause.
        if (n == kReadBlock)
            continue;
        std::this_thread::sleep_for(std::chrono::milliseconds(linked ? 10 : 50));
    }
}

AtAssistant::Result AtAssistant::Run(const std::vector<Step>& steps)
{
    // The reader must be off the link before it is closed and opened again.
    const bool restart = m_started;
    StopReader();
    Result result = Result::Sent;
    {
        std::lock_guard lock(m_linkMutex);
        // The old link is destroyed before the opener runs, so the two are never open together.
        m_link.reset();
        m_link = m_opener ? m_opener() : nullptr;
        if (!m_link) {
            result = Result::NoDevice;
        } else {
            const QByteArray mode = atcmd::AtModeData();
            // The link is opened anew for each Run, so the AT-mode frame is sent each time, ahead
            // of the raw commands.
            bool sent = SendFrame(*m_link, LINK_CMD_AT_MODE, uint16_t(mode.size()),
                                  reinterpret_cast<const uint8_t*>(mode.constData())) == 0;
            // The first write that fails ends the sequence; later steps are not sent and the
            // result is NotSent.
            for (const Step& step : steps) {
                if (!sent)
                    break;
                if (step.pauseBeforeMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseBeforeMs));
                uint8_t buffer[kReadBlock] = {};
                // A command longer than 512 bytes would be cut to the buffer's size.
                const int length = std::min<int>(int(step.raw.size()), kReadBlock);
                std::copy_n(step.raw.constData(), length, buffer);
                sent = WriteLinkBlockRetry(*m_link, buffer, size_t(length));
            }
            result = sent ? Result::Sent : Result::NotSent;
        }
    }
    // The reader comes back even when no device was found; it then idles at 50 ms per pass until a
    // later Run opens a link.
    if (restart) {
        m_stop = false;
        m_reader = std::thread([this] { ReaderLoop(); });
    }
    return result;
}

AtAssistant::Result AtAssistant::GetZoneList()
{
    // Sent means the bytes were written. The radio's reply is not returned: the reader, if
    // running, takes and drops it.
    return Run({{atcmd::ZoneListQuery(), 0}});
}

AtAssistant::Result AtAssistant::SetChannel(int zone, int slot)
{
    // The zone goes first because the slot counts within it. The pauses are 5 ms after the AT-mode
    // frame and 200 ms between zone and channel.
    return Run({{atcmd::SetZone(zone), kModePauseMs}, {atcmd::SetChannel(slot), kZonePauseMs}});
}

AtAssistant::Result AtAssistant::SetVolume(int level)
{
    return Run({{atcmd::SetVolume(level), kModePauseMs}});
}
