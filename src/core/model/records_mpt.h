#pragma once
// MPT1327 system blocks. Like the PDT blocks most of them are kept in the data file byte for byte,
// so their layout is fixed and guarded by static_asserts; savers still write them explicitly.

#include "core/model/records_dmr.h"
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

constexpr int MPT_SYSTEMS = 6;
constexpr int MPT_CONTROL_CHANNELS = 128;
constexpr int MAX_MPT_CONTACTS = 512;
constexpr int MPT_STATUS_MSGS = 32;
constexpr int MPT_SCHEME_ENTRIES = 200;
constexpr int MPT_FLEX_HUNT_CHANNELS = 20;

struct MPT_CONTROL_CHANNEL_ENTRY {
    uint16_t Channel;
    uint8_t Value;
    uint8_t Unused;
    bool operator==(const MPT_CONTROL_CHANNEL_ENTRY&) const = default;
};
static_assert(sizeof(MPT_CONTROL_CHANNEL_ENTRY) == 4);

struct MPT_CPS_ADDRESS {
    uint8_t Prefix;
    uint8_t Option; // 0..2, call type 0
    uint16_t Ident;
    uint8_t Unused[2];
    bool operator==(const MPT_CPS_ADDRESS&) const = default;
};

struct MPT_1343_ADDRESS {
    uint16_t Dialled;
    uint8_t Option; // 0..2, call type 0
    uint8_t Unused;
    uint16_t Value;
    bool operator==(const MPT_1343_ADDRESS&) const = default;
};

// Address in the form of the system's dial scheme.
union MPT_CONTACT_ADDRESS {
    MPT_CPS_ADDRESS Cps;
    MPT_1343_ADDRESS Mpt1343;
    uint8_t Bytes[6];
};
static_assert(sizeof(MPT_CONTACT_ADDRESS) == 6);

struct MPT_CONTACT_FIELDS {
    uint16_t Word36;
    MPT_CONTACT_ADDRESS Address;
    uint8_t Further[24];
};
static_assert(sizeof(MPT_CONTACT_FIELDS) == 32);

// Call types 3 and 4 keep an 8-bit telephone-number text from byte 36 in place of the fields.
union MPT_CONTACT_TAIL {
    MPT_CONTACT_FIELDS Fields;
    char PhoneNumber[32];
    uint8_t Bytes[32];
};

struct MPT_CONTACT_INFO {
    char16_t Name[16]; // 16 units, unterminated when full
    uint8_t CallType;  // 0..6; 100 or more marks the record free
    uint8_t Value;
    uint16_t ContactNumber; // 1..512
    MPT_CONTACT_TAIL Tail;

    bool isUsed() const { return CallType < 100; }
    // Compared by bytes: the tail's meaning depends on the call type.
    bool operator==(const MPT_CONTACT_INFO& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};
static_assert(std::has_unique_object_representations_v<MPT_CONTACT_INFO>, "byte comparison needs no padding");
static_assert(sizeof(MPT_CONTACT_INFO) == 68 && offsetof(MPT_CONTACT_INFO, Tail) == 36);

struct MPT_STATUS_MSG_BLOCK {
    char16_t Texts[MPT_STATUS_MSGS][36]; // 35 units kept in the file
    uint8_t Codes[MPT_STATUS_MSGS];
    uint8_t Numbers[MPT_STATUS_MSGS]; // 1..32; anything else marks the message free
    bool operator==(const MPT_STATUS_MSG_BLOCK&) const = default;
};
static_assert(sizeof(MPT_STATUS_MSG_BLOCK) == 2368);

struct MPT_HUNT_PARAM_INFO {
    uint32_t LowFreq; // Hz
    uint32_t HighFreq;
    uint8_t Byte8;
    uint8_t Flag9;
    uint16_t Word10;
    uint16_t Word12;
    uint16_t Word14;
    uint16_t Word16;
    uint8_t Byte18;
    uint8_t Byte19;
    uint16_t Word20;
    uint16_t Word22;
    int16_t Word24; // 0..32767
    uint8_t Unused26;
    uint8_t Byte27;   // 0..130
    uint32_t Dword28; // 0..360
    bool operator==(const MPT_HUNT_PARAM_INFO&) const = default;
};
static_assert(sizeof(MPT_HUNT_PARAM_INFO) == 32 && offsetof(MPT_HUNT_PARAM_INFO, Dword28) == 28);

struct MPT_SYSTEM_BLOCK {
    uint32_t OwnAddress;
    uint8_t IdentForm;  // 1 long, 0 short
    uint8_t DialScheme; // 1 MPT 1343, anything else CPS
    uint8_t Unused6[2];
    uint32_t Dword8;
    uint8_t Unused12[4];
    uint8_t CpsIdentLen[3]; // L, M, S; 10 = not used
    uint8_t Unused19[29];
    bool operator==(const MPT_SYSTEM_BLOCK&) const = default;
};
static_assert(sizeof(MPT_SYSTEM_BLOCK) == 48 && offsetof(MPT_SYSTEM_BLOCK, CpsIdentLen) == 16);

struct MPT_1343_SCHEME_ENTRY {
    uint16_t FirstNumber;
    uint16_t SizeA;
    uint8_t Type; // 0..1
    uint8_t Value;
    uint16_t SizeB;
    uint16_t Number; // 1-based, 0xFFFF free
    uint8_t Unused[14];
    bool operator==(const MPT_1343_SCHEME_ENTRY&) const = default;
};
static_assert(sizeof(MPT_1343_SCHEME_ENTRY) == 24);

struct MPT_CPS_SCHEME_ENTRY {
    uint8_t Prefix;  // 20..79, 0xFF free
    uint8_t Unused1; // 0xFF; tells a stored CPS table from a 1343 table
    uint16_t FirstIdent1;
    uint16_t Size1;
    uint16_t FirstIdent2;
    uint16_t Size2;
    uint8_t Unused[14];
    bool operator==(const MPT_CPS_SCHEME_ENTRY&) const = default;
};
static_assert(sizeof(MPT_CPS_SCHEME_ENTRY) == 24);

struct MPT_FLEX_HUNT_ENTRY {
    uint16_t Number;
    uint16_t Value;
    uint32_t Freq1; // Hz
    uint32_t Freq2;
    uint8_t Bytes12[4];
    uint16_t Word16;
    uint8_t Bytes18[2];
    bool operator==(const MPT_FLEX_HUNT_ENTRY&) const = default;
};
static_assert(sizeof(MPT_FLEX_HUNT_ENTRY) == 20);

// Every block of one MPT1327 system: the working copy and each stored system.
struct MPT_SYSTEM_INFO {
    MPT_CONTROL_CHANNEL_ENTRY ControlChannels[MPT_CONTROL_CHANNELS];
    MPT_CONTACT_INFO Contacts[MAX_MPT_CONTACTS];
    uint8_t Timers[16]; // twelve timers, four spare
    uint8_t Counters[16];
    MPT_STATUS_MSG_BLOCK StatusMsgs;
    MPT_HUNT_PARAM_INFO HuntA;
    MPT_SYSTEM_BLOCK System;
    MPT_1343_SCHEME_ENTRY Scheme1343[MPT_SCHEME_ENTRIES];
    MPT_CPS_SCHEME_ENTRY SchemeCps[MPT_SCHEME_ENTRIES];
    uint8_t HuntB[84];
    TRUNK_GROUP_LIST_INFO GroupLists[MAX_TRUNK_GROUP_LISTS];
    uint8_t GroupListSel[32]; // group-list numbers 1..32, rest 0xFF
    uint8_t Keys[48];
    MPT_FLEX_HUNT_ENTRY FlexHunt[MPT_FLEX_HUNT_CHANNELS];
    bool operator==(const MPT_SYSTEM_INFO&) const = default;
};

// The six stored networks; node /2/7 keeps it whole.
struct MPT_NETWORK_LIST_INFO {
    char16_t Names[MPT_SYSTEMS][16];
    uint8_t InUse[MPT_SYSTEMS]; // 1 = the system is in use
    uint8_t CurrentIndex;       // 0..5, also g_nMptSystemIndex
    uint8_t Kept[41];
    bool operator==(const MPT_NETWORK_LIST_INFO&) const = default;
};
static_assert(sizeof(MPT_NETWORK_LIST_INFO) == 240 && offsetof(MPT_NETWORK_LIST_INFO, CurrentIndex) == 198);
