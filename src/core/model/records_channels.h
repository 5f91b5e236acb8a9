#pragma once
// Channel, zone, scan-list, roaming-list and test-frequency records of the radio data image.
// Records are unpacked: one byte per flag, frequencies in MHz, names as NUL-terminated UTF-16.
// A free record is all 0xFF bytes. Files carry them field by field, never as these structs.

#include <bit>
#include <cstdint>

constexpr int MAX_CHANNELS = 1024;
constexpr int MAX_TEST_FREQS = 16;       // 1-8 digital, 9-16 analog
constexpr int TEST_FREQ_SLOT_BYTES = 72; // one slot of /15/1
constexpr int MAX_ZONES = 255;
constexpr int MAX_ZONE_CHANNELS = 128;
constexpr int MAX_SCAN_LISTS = 256;
constexpr int MAX_SCAN_MEMBERS = 128; // the file child holds only 127 of them
constexpr int MAX_ROAM_LISTS = 255;
constexpr int MAX_ROAM_MEMBERS = 128;
constexpr int RECORD_NAME_UNITS = 17; // 16 characters and a terminator
constexpr int TONE_TEXT_LEN = 6;      // "67.0", "D023N", "D754I" with terminator

// Channel kinds of CHANNEL_INFO::Kind.
constexpr uint8_t CHANNEL_KIND_DIGITAL = 0;
constexpr uint8_t CHANNEL_KIND_ANALOG = 1;
constexpr uint8_t CHANNEL_KIND_DUAL = 2;
constexpr uint8_t CHANNEL_KIND_TRUNK = 3;

// Entries of the channel kind list kept beside the table (numbered unlike CHANNEL_INFO::Kind).
constexpr uint8_t CHANNEL_LIST_NONE = 0;
constexpr uint8_t CHANNEL_LIST_ANALOG = 1;
constexpr uint8_t CHANNEL_LIST_DIGITAL = 2;
constexpr uint8_t CHANNEL_LIST_TRUNK = 3;
constexpr uint8_t CHANNEL_LIST_DUAL = 4;

// The frequencies of a free record are NaN (0xFF bytes): they compare by their bytes, so that a
// page comparing its snapshot with the image sees two free records as equal.
struct CHANNEL_FREQS {
    double RxFreq; // MHz
    double TxFreq; // MHz
    // The Hz a loaded file stored, written back while the frequency still reads as them, so that a
    // stored value the rounding to 10 Hz would change (0xFFFFFFFF among them) survives a save.
    uint32_t RxHz;
    uint32_t TxHz;
    bool operator==(const CHANNEL_FREQS& o) const
    {
        return std::bit_cast<uint64_t>(RxFreq) == std::bit_cast<uint64_t>(o.RxFreq) &&
               std::bit_cast<uint64_t>(TxFreq) == std::bit_cast<uint64_t>(o.TxFreq);
    }
};

// One channel; record index = channel number - 1. In use while ChannelNumber is 1..1024.
// Also the layout of the sixteen test frequencies (ChannelNumber 1..16 there).
struct CHANNEL_INFO : CHANNEL_FREQS {
    char16_t Name[RECORD_NAME_UNITS];
    uint8_t Kind; // CHANNEL_KIND_*; a file may hold others, which work as analog (ChannelKindOf)
    uint8_t OptC1;
    uint8_t Bandwidth;
    uint8_t OptC3;
    uint8_t FlagC4;
    uint8_t OptB1;
    uint8_t OptB2;
    uint8_t OptB3;
    uint8_t OptB4;
    uint16_t TxContact;   // DMR contact 1..512, 0xFFFF none
    uint16_t RxGroupList; // RX group list 1..32, 0xFFFF none
    uint8_t ColourCode;   // 0..15
    uint8_t FlagD1;
    uint8_t TimeSlot; // 0..1
    uint8_t OptD2;
    uint8_t FlagD3;
    uint8_t OptA1;
    uint8_t OptA2;
    uint8_t EmergencySystem; // 0 none; analog 33..64 = analog emergency system 1..32
    uint8_t FlagE1;
    uint8_t FlagE2;
    uint8_t FlagE3;
    uint8_t FlagE4;   // stored inverted
    uint8_t ScanList; // scan list number, 0 none; a byte cannot name list 256
    uint8_t FlagE5;
    uint8_t FlagE6;
    uint8_t FlagE7;
    uint8_t FlagE8;
    uint8_t FlagE9;
    uint8_t FlagE10;
    uint8_t EncryptOn;
    uint8_t OptD4;
    uint8_t EncryptKey; // 1..128
    uint8_t FlagA3;
    uint8_t FlagA4;
    uint8_t FlagA5;
    uint8_t FlagA6;
    uint8_t FlagA7;
    uint8_t OptA8;
    uint8_t Personality;        // signalling personality 1..64, 0 none
    char RxTone[TONE_TEXT_LEN]; // 8-bit tone text, empty = none
    char TxTone[TONE_TEXT_LEN];
    uint8_t OptA9;
    uint8_t OptA10;
    uint8_t OptA11;
    uint8_t OptA12;
    uint16_t Word1;
    uint8_t FlagD11;
    uint8_t FlagD12;
    uint8_t OptD13;
    uint16_t ChannelNumber; // 1..1024; anything else marks the record free
    uint16_t ListPosition;  // 1-based position within its channel list
    uint8_t OptD5;
    uint8_t FlagD6;
    uint8_t FlagD7;
    uint8_t RoamList; // roaming list 1..32, 0 none
    uint8_t FlagD8;
    uint8_t OptD9;
    uint8_t UseExtension; // VR605: the channel uses its CHANNEL_EXT_INFO
    uint8_t FlagD10;      // stored inverted
    uint8_t OptD14;
    uint16_t ExtCode; // VR605: raw code stored in place of the receive tone
    uint8_t FlagD15;  // stored inverted
    uint8_t OptD16;   // 0..16
    uint8_t OptD17;
    uint8_t FlagD18; // stored inverted
    uint8_t FlagA13; // stored inverted
    uint16_t Word2;
    uint8_t OptA14;
    uint8_t FlagD19; // stored inverted
    uint8_t OptD20;
    uint8_t DualOpt1;
    uint8_t DualFlag1;
    uint8_t DualFlag2;
    uint8_t DualFlag3;
    uint8_t DualFlag4;
    uint16_t PairA; // trunk channel: the two dual-mode channels it pairs
    uint16_t PairB;
    uint8_t PairFlag;

    bool isUsed() const { return ChannelNumber >= 1 && ChannelNumber <= MAX_CHANNELS; }
    bool operator==(const CHANNEL_INFO&) const = default;
};

// Extra analog signalling of one channel (model VR605 only); in use while ChannelNumber is 1..1024.
struct CHANNEL_EXT_INFO {
    uint16_t ChannelNumber;
    uint8_t ExtOpt1;
    uint8_t ExtOpt2;
    uint8_t ExtOpt3;
    uint8_t ExtOpt4;
    uint8_t ExtNibbles; // low nibble 0..1, high nibble 0..1
    uint8_t ExtOpt5;
    uint8_t ExtOpt6;
    uint8_t ExtOpt7;
    uint8_t ExtOpt8;
    uint8_t ExtOpt9;
    char ExtTone[8][TONE_TEXT_LEN]; // ExtTone1..ExtTone8
    uint8_t ExtTail[4];             // carried unchanged

    bool isUsed() const { return ChannelNumber >= 1 && ChannelNumber <= MAX_CHANNELS; }
    bool operator==(const CHANNEL_EXT_INFO&) const = default;
};

// A zone: an ordered selection of channels. InUse 0 = in use, 0xFF = free.
struct ZONE_INFO {
    uint8_t InUse;
    char16_t Name[RECORD_NAME_UNITS];
    uint16_t ZoneNumber;   // 1..255, record index + 1
    uint16_t ChannelCount; // 0..128
    uint16_t Channels[MAX_ZONE_CHANNELS];

    bool isUsed() const { return InUse == 0; }
    // The count as far as the places reach.
    int channelCount() const { return ChannelCount < MAX_ZONE_CHANNELS ? ChannelCount : MAX_ZONE_CHANNELS; }
    bool operator==(const ZONE_INFO&) const = default;
};

struct SCAN_LIST_INFO {
    char16_t Name[RECORD_NAME_UNITS];
    uint8_t S1; // 2-bit options S1..S4
    uint8_t S2;
    uint8_t S3;
    uint8_t S4;
    uint8_t S5;
    uint16_t W1;
    uint16_t W2;
    uint16_t W3;
    uint8_t S6;
    uint8_t S7;
    uint8_t S8;
    uint8_t S9;
    uint8_t F1; // flags F1..F10
    uint8_t F2;
    uint8_t F3;
    uint8_t F4;
    uint8_t F5;
    uint8_t F6;
    uint8_t F7;
    uint8_t F8;
    uint8_t F9;
    uint8_t F10;
    uint16_t ListNumber;  // 1..256, record index + 1
    uint16_t MemberCount; // the file stores it plus one: a stored 0 reads as 0xFFFF
    uint16_t Members[MAX_SCAN_MEMBERS];
    uint8_t InUse; // 0 = in use, 0xFF = free

    bool isUsed() const { return InUse == 0; }
    // The count as far as the places reach; the count a stored 0 gives is no member.
    int memberCount() const
    {
        return MemberCount == 0xFFFF ? 0 : MemberCount < MAX_SCAN_MEMBERS ? MemberCount : MAX_SCAN_MEMBERS;
    }
    bool operator==(const SCAN_LIST_INFO&) const = default;
};

// A new scan list's options: no priority or designated channel, the default times and switches.
inline void SetScanListOptionDefaults(SCAN_LIST_INFO& s)
{
    s.S1 = s.S2 = 0;
    s.S3 = s.S4 = 3;
    s.S5 = 0;
    s.W1 = s.W2 = s.W3 = 0xFFFF;
    s.S6 = 8;
    s.S7 = 20;
    s.S8 = 6;
    s.S9 = 0;
    s.F1 = s.F4 = s.F5 = s.F6 = s.F7 = s.F9 = s.F10 = 0;
    s.F2 = s.F3 = s.F8 = 1;
}

struct ROAM_LIST_INFO {
    uint8_t InUse; // 0 = in use, 0xFF = free
    uint8_t R1;
    uint8_t R2;
    uint16_t R3;
    char16_t Name[RECORD_NAME_UNITS];
    uint16_t ListNumber;  // 1..255, record index + 1
    uint16_t MemberCount; // 0..128
    uint16_t Members[MAX_ROAM_MEMBERS];

    bool isUsed() const { return InUse == 0; }
    int memberCount() const { return MemberCount < MAX_ROAM_MEMBERS ? MemberCount : MAX_ROAM_MEMBERS; }
    bool operator==(const ROAM_LIST_INFO&) const = default;
};
