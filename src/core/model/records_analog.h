#pragma once
// Analog signalling tables: 2-tone, 5-tone, DTMF and MDC1200.
// Selective-call and DTMF digits are 8-bit texts here; files keep one code per digit.

#include <cstdint>

constexpr int MAX_TWO_TONE_CONTACTS = 512;
constexpr int MAX_TWO_TONE_SYSTEMS = 8;
constexpr int MAX_TWO_TONE_DECODES = 16;
constexpr int MAX_FIVE_TONE_SEQUENCES = 128;
constexpr int MAX_FIVE_TONE_TELEGRAMS = 128;
constexpr int MAX_FIVE_TONE_DECODE_DEFS = 16;
constexpr int MAX_FIVE_TONE_SYSTEMS = 8;
constexpr int MAX_USER_5TONE_SYSTEMS = 2;
constexpr int MAX_FIVE_TONE_AUTO_ACKS = 16;
constexpr int MAX_FIVE_TONE_CONTACTS = 512;
constexpr int MAX_FIVE_TONE_STATUS = 64;
constexpr int MAX_DTMF_SYSTEMS = 8;
constexpr int MAX_DTMF_CONTACTS = 512;
constexpr int MAX_DTMF_DECODES = 16;
constexpr int MAX_MDC_SYSTEMS = 8;
constexpr int MAX_MDC_CONTACTS = 512;
constexpr int MAX_MDC_SHORT_MSGS = 64;
constexpr int MAX_MDC_STATUS = 64;
// 16 selective-call digits; a bracketed symbol such as "(T1)" is one digit of four bytes.
constexpr int SELCALL_DIGITS_16_BYTES = 65;
constexpr int SELCALL_DIGITS_3_BYTES = 13;
constexpr int DTMF_DIGITS_BYTES = 17; // at most 16 digits

// ---- 2-tone ----

struct TWO_TONE_CONTACT_INFO {
    char16_t name[17];
    uint16_t toneA; // 0.1 Hz
    uint16_t toneB;
    uint8_t optionA;        // 0..1
    uint8_t optionB;        // 0..1
    uint8_t systemNumber;   // 1..8
    uint16_t contactNumber; // 1..512 = index + 1, 0xFFFF free

    bool isUsed() const { return contactNumber >= 1 && contactNumber <= MAX_TWO_TONE_CONTACTS; }
    bool operator==(const TWO_TONE_CONTACT_INFO&) const = default;
};

struct TWO_TONE_SYSTEM_INFO {
    char16_t name[17];
    uint8_t time1; // 100 ms
    uint8_t time2;
    uint8_t time3;
    uint8_t time4; // 0.1 s
    uint8_t time5; // 100 ms
    uint8_t count;
    uint8_t mode; // 0..3
    uint8_t flag1;
    uint8_t flag2; // cleared by every save
    uint8_t flag3;
    uint8_t systemNumber; // 1..8 = index + 1
    uint8_t inUse;        // 0 in use

    bool isUsed() const { return inUse == 0; }
    bool operator==(const TWO_TONE_SYSTEM_INFO&) const = default;
};

struct TWO_TONE_DECODE_INFO {
    uint16_t toneA; // 0.1 Hz
    uint16_t toneB;
    uint8_t mode; // 0..3
    uint8_t flags[6];
    uint8_t alertTemplate; // 0 none, user alert template 1..8
    uint8_t value;
    uint8_t entryNumber; // 1..16 = index + 1
    uint8_t inUse;       // 0 in use

    bool isUsed() const { return inUse == 0; }
    bool operator==(const TWO_TONE_DECODE_INFO&) const = default;
};

// ---- 5-tone ----

struct FIVE_TONE_SEQUENCE_INFO {
    char digits[SELCALL_DIGITS_16_BYTES];
    char dialText[21]; // at most 20 of "0"-"9", "*", "#"
    uint8_t dialLength;
    uint8_t systemIndex; // 0-based 5-tone system
    uint8_t option1;
    uint8_t option2;
    uint8_t dialForm; // the next save stores the dial form and clears this
    uint8_t free;     // 0 in use, 1 free

    bool isUsed() const { return free == 0; }
    bool operator==(const FIVE_TONE_SEQUENCE_INFO&) const = default;
};

// Referred to by number 1..128.
struct FIVE_TONE_TELEGRAM_INFO {
    uint8_t value1;
    uint8_t value2;
    uint8_t value3;
    uint8_t value4; // shown x 10
    uint8_t value5; // 0..3
    uint8_t value6; // 0..1
    uint8_t value7;
    uint8_t value8;
    uint8_t inUse; // 0 in use

    bool isUsed() const { return inUse == 0; }
    bool operator==(const FIVE_TONE_TELEGRAM_INFO&) const = default;
};

struct FIVE_TONE_DECODE_DEF_INFO {
    uint8_t value0;
    uint8_t mode; // 0..3
    uint8_t flags1[9];
    uint8_t values[5];   // the second and third are auto-acknowledge entry numbers
    uint8_t systemIndex; // 0-based 5-tone system
    char digitsA[SELCALL_DIGITS_16_BYTES];
    char digitsB[SELCALL_DIGITS_16_BYTES];
    char digitsC[SELCALL_DIGITS_16_BYTES];
    uint8_t flagsA[16];
    uint8_t flagsB[16];
    uint8_t flagsC[16];
    uint8_t inUse; // 0 in use

    bool isUsed() const { return inUse == 0; }
    bool operator==(const FIVE_TONE_DECODE_DEF_INFO&) const = default;
};

struct FIVE_TONE_SYSTEM_INFO {
    uint8_t value0;
    uint8_t nibbleA; // 0..15
    uint8_t nibbleB; // 0..15
    uint8_t flag1;
    uint8_t flag2;
    uint16_t tone1[4];
    uint16_t tone2[4];
    uint8_t systemNumber; // 1..8 = index + 1
    uint8_t inUse;        // 0 in use

    bool isUsed() const { return inUse == 0; }
    bool operator==(const FIVE_TONE_SYSTEM_INFO&) const = default;
};

struct USER_5TONE_SYSTEM_INFO {
    uint16_t params[3];
    uint16_t digitFreqs[16];
    bool operator==(const USER_5TONE_SYSTEM_INFO&) const = default;
};

struct FIVE_TONE_AUTO_ACK_INFO {
    uint8_t telegramNumber;
    uint8_t value1;
    uint8_t value2;
    uint8_t flag1;
    uint8_t flag2;
    uint8_t flag3;
    uint8_t inUse; // 0 in use

    bool isUsed() const { return inUse == 0; }
    bool operator==(const FIVE_TONE_AUTO_ACK_INFO&) const = default;
};

struct FIVE_TONE_CONTACT_INFO {
    char16_t name[17];
    char digits[9];         // at most 8 of "0"-"9", "A"-"F"
    uint8_t telegramNumber; // 1..128
    uint16_t contactNumber; // 1..512 = index + 1, 0xFFFF free

    bool isUsed() const { return contactNumber >= 1 && contactNumber <= MAX_FIVE_TONE_CONTACTS; }
    bool operator==(const FIVE_TONE_CONTACT_INFO&) const = default;
};

struct FIVE_TONE_STATUS_INFO {
    uint8_t inUse; // 0 in use
    char16_t name[17];
    char digits[SELCALL_DIGITS_3_BYTES];
    uint8_t statusNumber; // 1..64 = index + 1

    bool isUsed() const { return inUse == 0; }
    bool operator==(const FIVE_TONE_STATUS_INFO&) const = default;
};

// ---- DTMF ----

struct DTMF_SYSTEM_INFO {
    uint16_t value1;
    uint16_t value2;
    uint16_t value3;
    uint8_t select1; // 0..3
    uint8_t select2; // 0..3
    uint8_t select3; // 0..7
    uint8_t value4;  // units of 500
    uint8_t flag1;
    uint8_t flag2;   // cleared by every save
    uint8_t select4; // 0..3
    uint8_t flag3;
    uint8_t codeLength1; // digit counts of code1 and code2, 0..8
    uint8_t codeLength2;
    uint8_t values[6];             // five selections (0xFF none) and a number
    uint8_t select5;               // 0..3
    uint8_t value5;                // units of 100
    char code1[DTMF_DIGITS_BYTES]; // at most 8 digits
    char code2[DTMF_DIGITS_BYTES];
    uint8_t systemNumber; // 1..8 = index + 1
    uint8_t inUse;        // 0 in use

    bool isUsed() const { return inUse == 0; }
    bool operator==(const DTMF_SYSTEM_INFO&) const = default;
};

// One entry of the DTMF call list; it has no order list.
struct DTMF_CONTACT_INFO {
    uint8_t systemNumber; // 1..8
    uint8_t flag;
    uint16_t value;
    char digits[DTMF_DIGITS_BYTES];
    uint8_t digitCount;
    char16_t name[17];
    uint16_t contactNumber; // 1..512 = index + 1
    uint8_t inUse;          // 0 in use

    bool isUsed() const { return inUse == 0; }
    bool operator==(const DTMF_CONTACT_INFO&) const = default;
};

struct DTMF_DECODE_INFO {
    uint8_t digitCount;
    char digits[DTMF_DIGITS_BYTES];
    uint8_t value1;
    uint8_t value2;         // 0..8 in use
    uint16_t callListEntry; // DTMF call-list contactNumber, 0 none
    uint8_t value3;
    uint8_t flag1;
    uint8_t flag2;
    uint8_t flag3;
    uint8_t inUse; // 0 in use

    bool isUsed() const { return inUse == 0; }
    bool operator==(const DTMF_DECODE_INFO&) const = default;
};

// ---- MDC1200 ----

struct MDC_SYSTEM_INFO {
    uint16_t ownId; // shown as four hex digits
    uint16_t groupId;
    uint8_t select1; // 0..3
    uint8_t flags1[6];
    uint8_t select2; // 0..3
    uint8_t select3; // 0..3
    uint8_t flags2[3];
    uint8_t flags3[6];
    uint8_t values1[6];
    uint8_t select4; // 0..3
    uint8_t flags4[3];
    uint8_t values2[6];
    uint8_t systemNumber; // 1..8 = index + 1
    uint8_t inUse;        // 0 in use

    bool isUsed() const { return inUse == 0; }
    bool operator==(const MDC_SYSTEM_INFO&) const = default;
};

struct MDC_CONTACT_INFO {
    char16_t name[17];
    uint8_t systemNumber; // 1..8
    uint8_t flag1;
    uint8_t flag2;
    uint8_t callType; // 0..3
    uint16_t id;      // used when callType is not 3
    uint16_t id2;     // used when callType is 3
    uint8_t value1;
    uint8_t value2;
    uint16_t contactNumber; // 1..512 = index + 1, 0xFFFF free

    bool isUsed() const { return contactNumber >= 1 && contactNumber <= MAX_MDC_CONTACTS; }
    bool operator==(const MDC_CONTACT_INFO&) const = default;
};

struct MDC_SHORT_MSG_INFO {
    char16_t name[17];
    uint8_t systemNumber; // 1..8
    uint8_t value;
    uint8_t flag1;
    uint8_t flag2;
    uint8_t messageNumber; // 1..64 = index + 1
    uint8_t inUse;         // 0 in use

    bool isUsed() const { return inUse == 0; }
    bool operator==(const MDC_SHORT_MSG_INFO&) const = default;
};

struct MDC_STATUS_INFO {
    char16_t name[17];
    uint8_t systemNumber; // 1..8
    uint8_t flag1;
    uint8_t flag2;
    uint8_t statusNumber; // 1..64 = index + 1
    uint8_t inUse;        // 0 in use

    bool isUsed() const { return inUse == 0 && statusNumber >= 1 && statusNumber <= MAX_MDC_STATUS; }
    bool operator==(const MDC_STATUS_INFO&) const = default;
};
