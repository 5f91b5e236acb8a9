#pragma once
// AtAssistant: switching the radio on the USB link to a zone and channel of its configuration and
// setting its volume by AT commands. Each command goes as a framed AT-mode request carrying "AT" CR
// LF, then the command itself as a raw block. While the assistant runs, a reader thread drains
// whatever the radio sends back.

#include "core/link/linktransport.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CMachineData;

namespace atcmd {

QByteArray ZoneListQuery();      // "AT+CZONEL?" CR LF
QByteArray SetZone(int zone);    // the zone's position in the image, 1-based
QByteArray SetChannel(int slot); // the slot within the zone, 1-based
QByteArray SetVolume(int level); // 0 to 9
QByteArray AtModeData();         // "AT" CR LF, the data of the AT-mode frame

struct Item {
    QString name;
    int data = 0;
};
// Zones in use, in table order; data = record position + 1.
std::vector<Item> ZoneItems(const CMachineData& image);
// The slots of the zone (data as ZoneItems gives it) that hold a channel number 1..1024, named
// after that channel; data = slot position + 1. Empty for no such zone.
std::vector<Item> ChannelItems(const CMachineData& image, int zoneData);

} // namespace atcmd

class AtAssistant {
public:
    // Opens the radio's link; null when no radio is attached or it cannot be opened.
    using Opener = std::function<std::unique_ptr<LinkTransport>()>;
    enum class Result { NoDevice, NotSent, Sent };

    static constexpr int kReadBlock = 512;
    static constexpr int kModePauseMs = 5;
    static constexpr int kZonePauseMs = 200;

    explicit AtAssistant(Opener opener);
    ~AtAssistant();
    AtAssistant(const AtAssistant&) = delete;
    AtAssistant& operator=(const AtAssistant&) = delete;

    // The reader thread; it runs on the link a command opened.
    void Start();
    // Ends the reader thread, then closes the link.
    void Stop();
    bool IsReaderRunning() const { return m_reader.joinable(); }

    Result GetZoneList();
    Result SetChannel(int zone, int slot);
    Result SetVolume(int level);

    // Blocks the reader took from the radio and dropped.
    int BlocksDrained() const { return m_drained.load(); }

private:
    struct Step {
        QByteArray raw;
        int pauseBeforeMs = 0;
    };
    Result Run(const std::vector<Step>& steps);
    void StopReader();
    void ReaderLoop();

    Opener m_opener;
    std::mutex m_linkMutex; // one exchange at a time on the link
    std::unique_ptr<LinkTransport> m_link;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_started{false};
    std::atomic<int> m_drained{0};
};
