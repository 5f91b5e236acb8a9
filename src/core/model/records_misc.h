#pragma once
// Records that own strings (DDA template index, network device settings) and the priority call.

#include <QString>
#include <cstdint>

constexpr int MAX_DDA_TEMPLATES = 10;
constexpr int PRIORITY_CALL_CHANNELS = 16;

// Index of the DDA template files; the files' bytes travel in the data file.
struct DDA_TEMPLATE_INFO {
    uint16_t TemplateCount;                  // 0..10
    uint16_t SelectedTemplate;               // 0 none, 1..TemplateCount
    uint32_t FileHeads[MAX_DDA_TEMPLATES];   // first four bytes of each file
    uint32_t FileLengths[MAX_DDA_TEMPLATES]; // bytes
    QString FilePaths[MAX_DDA_TEMPLATES];
    bool operator==(const DDA_TEMPLATE_INFO&) const = default;
};

// Device identities and network service settings of the network radio; only its JSON file
// carries them. Addresses are IPv4 numbers in host byte order.
struct POC_DEVICE_INFO {
    QString IMEI_1;
    QString IMEI_2;
    QString WIFIMAC;
    QString BluetoothMAC;
    uint32_t BusinessIP = 0;
    uint32_t NetworkIP = 0;
    uint32_t RemoveIP = 0;
    uint32_t LogIP = 0;
    uint32_t BusinessPort = 0;
    uint32_t NetworkPort = 0;
    uint32_t RemovePort = 0;
    uint32_t LogPort = 0;
    QString Account;
    QString Password;
    bool operator==(const POC_DEVICE_INFO&) const = default;
};

struct PRIORITY_CALL_INFO {
    uint32_t targetContact;                    // DMR contact 1..512, 0 none; the file keeps 16 bits
    uint8_t autoResetTime;                     // units of 0.5 s
    uint8_t channelCount;                      // 0..16
    uint16_t channels[PRIORITY_CALL_CHANNELS]; // the rest 0xFFFF
    bool operator==(const PRIORITY_CALL_INFO&) const = default;
};

// The entries of the channel list that count: the stored count as far as the list reaches.
inline int PriorityCallChannelCount(const PRIORITY_CALL_INFO& p)
{
    return p.channelCount < PRIORITY_CALL_CHANNELS ? p.channelCount : PRIORITY_CALL_CHANNELS;
}
