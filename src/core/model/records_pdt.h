#pragma once
// PDT trunking records. Most blocks are kept in the data file byte for byte as they lie here, so
// their layout is fixed (little-endian, offsets as commented); the static_asserts guard it. Savers
// still write them with explicit little-endian writers. Fields named ByteNN / WordNN / DwordNN are
// values without an established meaning, named by their offset.

#include "core/model/records_dmr.h"
#include <cstddef>
#include <cstdint>

constexpr int MAX_PDT_CONTACTS = 1024;
constexpr int MAX_PDT_COMMON_CONTACTS = 1024;
constexpr int MAX_PDT_STATUS_MSGS = 95;
constexpr int PDT_CALL_KEYS = 5;
constexpr int PDT_ONE_TOUCH_CALLS = 15;
constexpr int PDT_QUICK_TEXTS = 10;
constexpr int PDT_FIXED_CHANNELS = 200;
constexpr int PDT_EXTRA_FIXED_CHANNELS = 10;
constexpr int PDT_FLEX_CHANNELS = 200;
constexpr int PDT_1343_SCHEME_ENTRIES = 100;
constexpr int PDT_PHONE_NUMBER_BYTES = 45; // 44 stored for sub-types 0x32 and 0x34, 32 otherwise

// Not a fixed layout: the file form differs by sub-type.
struct PDT_CONTACT_INFO {
    char16_t name[17];
    uint32_t callId;
    uint8_t callType;    // 0..1
    uint8_t callSubType; // with callType 0: 0 ordinary, 1 PSTN, 2 PABX
    uint16_t number;     // 1..1024; anything else marks the record free
    uint8_t reserved[3]; // 0 in a loaded or new record
    uint8_t optionFlag;  // 0xFF default, 1, 0
    uint8_t keyNumber;   // encryption key 1..128, 0 none
    char phoneNumber[PDT_PHONE_NUMBER_BYTES];

    bool isUsed() const { return number >= 1 && number <= MAX_PDT_CONTACTS; }
    bool operator==(const PDT_CONTACT_INFO&) const = default;
};

// The first value names a PDT contact; 0, 0xFFFF or above 1024 is an empty entry.
struct PDT_COMMON_CONTACT {
    uint16_t contact;
    uint8_t kept[6];
    bool operator==(const PDT_COMMON_CONTACT&) const = default;
};
static_assert(sizeof(PDT_COMMON_CONTACT) == 8);

struct PDT_POSITIONING_INFO {
    uint8_t Switch; // mirrors g_bGpsFlag
    uint8_t ValueA;
    uint8_t ValueB;
    uint8_t Byte3; // flag
    uint32_t ReportTargetId;
    uint8_t Byte8;           // flag
    uint8_t Byte9;           // flag
    uint16_t Word10;         // 0..127
    uint16_t ReportInterval; // 0..3500
    uint8_t Mode;            // 0..2
    uint8_t Byte15;          // bit 7 a flag
    uint8_t Byte16;
    uint8_t Byte17;
    uint8_t Rest[30];
    bool operator==(const PDT_POSITIONING_INFO&) const = default;
};
static_assert(sizeof(PDT_POSITIONING_INFO) == 48 && offsetof(PDT_POSITIONING_INFO, ReportInterval) == 12);

struct PDT_CALL_KEY_ENTRY {
    uint16_t Contact; // PDT contact number, 0 none
    uint16_t CallMode;
    uint16_t Value3;
    uint8_t Rest[42];
    bool operator==(const PDT_CALL_KEY_ENTRY&) const = default;
};
static_assert(sizeof(PDT_CALL_KEY_ENTRY) == 48);

struct PDT_ONE_TOUCH_ENTRY {
    uint16_t Contact;
    uint16_t CallMode;
    uint16_t Value3;
    uint8_t Bytes6[2];
    uint32_t Dword8;
    uint8_t Rest[36];
    bool operator==(const PDT_ONE_TOUCH_ENTRY&) const = default;
};
static_assert(sizeof(PDT_ONE_TOUCH_ENTRY) == 48 && offsetof(PDT_ONE_TOUCH_ENTRY, Dword8) == 8);

// Bytes 7..10 are key function codes 0..25.
struct PDT_KEY_INFO {
    uint8_t Bytes[48];
    bool operator==(const PDT_KEY_INFO&) const = default;
};

template <int TextUnits> struct PDT_QUICK_TEXT {
    char16_t text[TextUnits];
    uint8_t number; // 1..10, 0xFF free
    uint8_t rest[3];
    bool operator==(const PDT_QUICK_TEXT&) const = default;
};
using PDT_QUICK_TEXT_INFO = PDT_QUICK_TEXT<70>;
// The regional form, used while a marker file selects it.
using PDT_QUICK_TEXT_EX_INFO = PDT_QUICK_TEXT<92>;
static_assert(sizeof(PDT_QUICK_TEXT_INFO) == 144 && offsetof(PDT_QUICK_TEXT_INFO, number) == 140);
static_assert(sizeof(PDT_QUICK_TEXT_EX_INFO) == 188 && offsetof(PDT_QUICK_TEXT_EX_INFO, number) == 184);

struct PDT_STATUS_MSG_INFO {
    uint8_t number; // 1..95; 0 or 0xFF free
    uint8_t code;
    char16_t text[25];
    uint8_t rest[12];

    bool isUsed() const { return number >= 1 && number <= MAX_PDT_STATUS_MSGS; }
    bool operator==(const PDT_STATUS_MSG_INFO&) const = default;
};
static_assert(sizeof(PDT_STATUS_MSG_INFO) == 64);

struct PDT_SECURITY_INFO {
    uint32_t OwnPdtId;
    uint8_t Byte4;
    uint8_t Byte5;
    uint8_t Byte6;
    uint8_t Byte7;
    uint16_t Word8;
    uint8_t Byte10; // flags
    uint8_t Byte11;
    uint8_t Byte12; // flags
    uint8_t Byte13;
    uint8_t Byte14;
    uint8_t Byte15; // 0..60
    uint8_t SecurityKey[16];
    uint8_t Unused[16];
    bool operator==(const PDT_SECURITY_INFO&) const = default;
};
static_assert(sizeof(PDT_SECURITY_INFO) == 48 && offsetof(PDT_SECURITY_INFO, SecurityKey) == 16);

struct PDT_NETWORK_INFO {
    uint16_t NetworkType;
    uint8_t Byte2;
    uint8_t Byte3;
    uint16_t Word4;
    uint16_t Word6;
    uint8_t Pattern[7];
    uint8_t Byte15;
    uint8_t Byte16; // never 0 when saved
    uint8_t Byte17; // flag
    uint8_t Byte18; // flag
    uint8_t Byte19;
    uint8_t Values20[20];
    uint8_t Rest[24];
    bool operator==(const PDT_NETWORK_INFO&) const = default;
};
static_assert(sizeof(PDT_NETWORK_INFO) == 64 && offsetof(PDT_NETWORK_INFO, Values20) == 20);

// Used in place of PDT_NETWORK_INFO while a marker file selects the regional network.
struct PDT_REGIONAL_NETWORK_INFO {
    uint8_t Byte0;
    uint8_t Byte1;
    uint8_t Byte2;
    uint8_t Byte3;
    uint8_t Pattern[7];
    uint8_t Byte11;
    uint8_t Byte12; // never 0 when saved
    uint8_t Byte13;
    uint8_t Byte14;
    uint8_t Rest[49];
    bool operator==(const PDT_REGIONAL_NETWORK_INFO&) const = default;
};
static_assert(sizeof(PDT_REGIONAL_NETWORK_INFO) == 64);

// Edited by their pages but carried by no node of the data file.
struct PDT_PAGE_BLOCKS {
    uint8_t UiIndication[40];
    uint8_t Accessories[41];
    uint8_t Menu[64];
    uint8_t QuickExchCtrlChannels[1536];
    uint16_t Dial1343eRules[16]; // 15 values 1..9999
    uint8_t Dial1343eStrMap[512];
    uint8_t Dial1343eCodeMap[512];
    bool operator==(const PDT_PAGE_BLOCKS&) const = default;
};

struct PDT_SCAN_PARAM_INFO {
    uint8_t Byte0;
    uint8_t Byte1;
    uint16_t Word2;
    uint16_t Word4;
    uint8_t Byte6;
    uint8_t Byte7;
    uint8_t Byte8;
    uint8_t Mode; // 0..2
    uint16_t Word10;
    uint8_t Byte12;
    uint8_t Byte13;
    uint8_t Time;  // 5..30
    uint8_t Level; // 30..90
    uint8_t Flags; // bit 3 enables Values20
    uint8_t Bytes17[3];
    uint8_t Values20[6]; // the first 5..30
    uint8_t Rest[22];
    bool operator==(const PDT_SCAN_PARAM_INFO&) const = default;
};
static_assert(sizeof(PDT_SCAN_PARAM_INFO) == 48 && offsetof(PDT_SCAN_PARAM_INFO, Values20) == 20);

// Frequencies in Hz.
struct PDT_FIXED_CHANNEL_ENTRY {
    uint16_t State; // 1 in a default entry
    uint16_t Word2;
    uint32_t Freq1;
    uint32_t Freq2;
    uint16_t Word12; // shown with three digits
    uint16_t Unused14;
    char16_t Name[18];
    uint16_t Word52;
    uint16_t Unused54;
    bool operator==(const PDT_FIXED_CHANNEL_ENTRY&) const = default;
};
static_assert(sizeof(PDT_FIXED_CHANNEL_ENTRY) == 56 && offsetof(PDT_FIXED_CHANNEL_ENTRY, Word52) == 52);

struct PDT_FIXED_CHANNELS_INFO {
    uint32_t Freq1;
    uint32_t Freq2;
    uint8_t Byte8;
    uint8_t Byte9;
    uint8_t Rest[6];
    PDT_FIXED_CHANNEL_ENTRY Entries[PDT_FIXED_CHANNELS];
    bool operator==(const PDT_FIXED_CHANNELS_INFO&) const = default;
};
static_assert(sizeof(PDT_FIXED_CHANNELS_INFO) == 11216);

struct PDT_EXTRA_FIXED_CHANNELS_INFO {
    PDT_FIXED_CHANNEL_ENTRY Entries[PDT_EXTRA_FIXED_CHANNELS];
    bool operator==(const PDT_EXTRA_FIXED_CHANNELS_INFO&) const = default;
};
static_assert(sizeof(PDT_EXTRA_FIXED_CHANNELS_INFO) == 560);

struct PDT_EXT_FIXED_CHANNELS_INFO {
    uint32_t Freq1;
    uint32_t Freq2;
    uint8_t Byte8;
    uint8_t Byte9;
    uint8_t Byte10;
    uint8_t Byte11;
    uint16_t Word12;
    uint16_t Word14;
    uint8_t Rest[304];
    PDT_FIXED_CHANNEL_ENTRY Entries[PDT_FIXED_CHANNELS];
    bool operator==(const PDT_EXT_FIXED_CHANNELS_INFO&) const = default;
};
static_assert(sizeof(PDT_EXT_FIXED_CHANNELS_INFO) == 11520);

struct PDT_FLEX_CHANNEL_ENTRY {
    uint16_t State; // 1 in a default entry
    uint8_t Byte2;
    uint8_t Unused3;
    uint32_t Freq1;
    uint32_t Freq2;
    uint16_t Word12;
    uint16_t Word14;
    char16_t Name[16];
    uint16_t Number; // 1..200
    uint8_t Unused50[2];
    bool operator==(const PDT_FLEX_CHANNEL_ENTRY&) const = default;
};
static_assert(sizeof(PDT_FLEX_CHANNEL_ENTRY) == 52 && offsetof(PDT_FLEX_CHANNEL_ENTRY, Number) == 48);

struct PDT_SYSTEM_PARAM_INFO {
    uint8_t Byte0;
    uint8_t Byte1;
    uint16_t Word2;
    uint16_t Word4;
    uint8_t Byte6;
    uint8_t Byte7;
    uint8_t Byte8; // flags
    uint8_t Byte9;
    uint8_t Byte10;
    uint8_t Byte11;
    uint8_t Mode;      // 0..3
    uint8_t ModelCode; // 101 or 86
    uint16_t Word14;   // 0..999
    uint8_t Byte16;    // 0..10
    uint8_t Byte17;    // 0..3
    uint8_t Byte18;    // flags
    uint8_t Byte19;
    uint8_t Byte20;
    uint8_t Byte21;
    uint16_t Word22; // 10..1000
    uint8_t Rest[24];
    bool operator==(const PDT_SYSTEM_PARAM_INFO&) const = default;
};
static_assert(sizeof(PDT_SYSTEM_PARAM_INFO) == 48 && offsetof(PDT_SYSTEM_PARAM_INFO, Word22) == 22);

// DMR Tier III timers and constants at fixed offsets (8- and 16-bit values).
struct TIER3_TIMER_INFO {
    uint8_t Bytes[128];
    bool operator==(const TIER3_TIMER_INFO&) const = default;
};

struct PDT_DIAL_MODE_INFO {
    uint32_t BaseId;
    uint16_t Prefix1; // at most 806
    uint16_t Prefix2; // at most 806
    uint8_t Unused8[2];
    uint8_t DialMode;
    uint8_t Unused11[2];
    uint8_t NumberingForm; // 0..1
    uint16_t Word14;
    bool operator==(const PDT_DIAL_MODE_INFO&) const = default;
};
static_assert(sizeof(PDT_DIAL_MODE_INFO) == 16 && offsetof(PDT_DIAL_MODE_INFO, Word14) == 14);

struct PDT_1343_SCHEME_ENTRY {
    uint16_t FirstNumber;
    uint16_t SizeA;
    uint8_t Type; // 0..1
    uint8_t Value;
    uint16_t SizeB;
    uint16_t Number;  // 1..100; above 100 free
    uint16_t Derived; // FirstNumber * 2 - 4000
    uint8_t Unused[12];
    bool operator==(const PDT_1343_SCHEME_ENTRY&) const = default;
};
static_assert(sizeof(PDT_1343_SCHEME_ENTRY) == 24);
