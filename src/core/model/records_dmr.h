#pragma once
// DMR records of the radio data image: contacts, group lists, quick texts, status messages,
// telemetry and the reserved DMR area. Trunking group lists are shared with PDT and MPT1327.

#include "core/model/records_channels.h"
#include <cstdint>

constexpr int MAX_DIGITAL_CONTACTS = 512;
constexpr int MAX_RX_GROUP_LISTS = 32;
constexpr int MAX_RX_GROUP_MEMBERS = 16;
constexpr int MAX_TRUNK_GROUP_LISTS = 32;
constexpr int MAX_TRUNK_GROUP_MEMBERS = 512;
constexpr int MAX_QUICK_TEXTS = 10;
constexpr int MAX_DMR_STATUS_MSGS = 1024;
constexpr int TELEMETRY_ENTRIES = 5;
constexpr uint16_t ORDER_FREE = 0xFFFF; // order-list entry of a free record
constexpr uint32_t DMR_ALL_CALL_ID = 0xFFFFFF;

// Call types of DIGITAL_CONTACT_INFO::callType.
constexpr uint8_t CALL_TYPE_PRIVATE = 0;
constexpr uint8_t CALL_TYPE_GROUP = 1;
constexpr uint8_t CALL_TYPE_ALL = 2;

// In use while contactNumber is 1..512 (always record index + 1).
struct DIGITAL_CONTACT_INFO {
    char16_t name[18]; // at most 16 characters
    uint32_t callId;
    uint8_t callType; // CALL_TYPE_*
    uint16_t contactNumber;

    bool isUsed() const { return contactNumber >= 1 && contactNumber <= MAX_DIGITAL_CONTACTS; }
    bool operator==(const DIGITAL_CONTACT_INFO&) const = default;
};

struct RX_GROUP_LIST_INFO {
    uint8_t inUse; // 0 = in use, anything else free
    char16_t name[RECORD_NAME_UNITS];
    uint16_t members[MAX_RX_GROUP_MEMBERS]; // DMR contact numbers, ascending; unused 0xFFFF
    uint16_t memberCount;                   // 1..16 for a list in use; a file may hold more
    uint16_t listNumber;                    // 1..32, record index + 1

    bool isUsed() const { return inUse == 0; }
    bool operator==(const RX_GROUP_LIST_INFO&) const = default;
};

// PDT group lists, PDT monitor group lists and MPT1327 group lists.
struct TRUNK_GROUP_LIST_INFO {
    uint8_t inUse; // 0 = in use, 0xFF = free
    char16_t name[RECORD_NAME_UNITS];
    uint16_t members[MAX_TRUNK_GROUP_MEMBERS]; // contact numbers of the table's own contacts
    uint16_t memberCount;
    uint16_t listNumber; // 1..32, record index + 1
    uint8_t listKind;    // monitor and MPT1327 tables only; 0xFF on the PDT group lists

    bool isUsed() const { return inUse == 0; }
    bool operator==(const TRUNK_GROUP_LIST_INFO&) const = default;
};

struct QUICK_TEXT_INFO {
    char16_t text[71]; // at most 70 characters
    bool operator==(const QUICK_TEXT_INFO&) const = default;
};

struct DMR_STATUS_MSG_INFO {
    char16_t text[36]; // at most 35 characters
    bool operator==(const DMR_STATUS_MSG_INFO&) const = default;
};

struct TELEMETRY_ENTRY {
    uint8_t code; // 24 + entry index
    uint8_t reserved1[3];
    uint32_t optionA;       // 0..1
    uint32_t optionB;       // 0..2
    uint16_t contactNumber; // DMR contact 1..512, 0 none
    uint16_t channelNumber; // channel 1..1024, 0 none
    uint8_t reserved2[32];
    bool operator==(const TELEMETRY_ENTRY&) const = default;
};

// Stored byte for byte (244 bytes) by its saver, which still packs it field by field.
struct TELEMETRY_INFO {
    TELEMETRY_ENTRY entries[TELEMETRY_ENTRIES];
    uint32_t enabled; // 0..1
    bool operator==(const TELEMETRY_INFO&) const = default;
};
static_assert(sizeof(TELEMETRY_INFO) == 244);

// No page edits it; it only gives the data file the reserved nodes the radio expects.
struct DMR_RESERVED_AREA {
    uint8_t header[12];
    uint8_t tables48[3][32][48];
    uint8_t tables688[3][20][688];
    uint8_t table25440[25440];
    bool operator==(const DMR_RESERVED_AREA&) const = default;
};
