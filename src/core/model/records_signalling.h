#pragma once
// Radio-wide signalling settings, DTMF phone-interconnect systems and signalling personalities.

#include <cstdint>

constexpr int MAX_PHONE_SYSTEMS = 16;
constexpr int MAX_PERSONALITIES = 64;
constexpr uint8_t PROTOCOL_DMR = 0;
constexpr uint8_t PROTOCOL_PDT = 1;

// F3 and F8 are mirrored by GEN_MISC_INFO's digital mirror flags; radioId stands in for its ID values.
struct SIGNAL_DIGITAL_INFO {
    uint32_t radioId;
    char ipAddress[16]; // 8-bit text with terminator
    uint8_t D1;
    uint8_t D2;
    uint8_t D3;
    uint8_t F1;
    uint8_t F2;
    uint8_t F3;
    uint8_t F4;
    uint8_t F5;
    uint8_t F6;
    uint8_t D4; // 0..3
    uint8_t F7; // never stored
    uint8_t D5;
    uint8_t D6;
    uint32_t V1;
    uint8_t F8;
    uint8_t GPSMode;  // 0..5
    uint8_t protocol; // PROTOCOL_DMR or PROTOCOL_PDT; a file may hold 2 or 3 (IsPdtProtocol)
    uint8_t D8;       // 14..70
    bool operator==(const SIGNAL_DIGITAL_INFO&) const = default;
};

struct SIGNAL_2TONE_INFO {
    uint8_t T1; // flags T1..T9
    uint8_t T2;
    uint8_t T3;
    uint8_t T4;
    uint8_t T5;
    uint8_t T6;
    uint8_t T7;
    uint8_t T8;
    uint8_t T9;
    uint8_t T10;
    uint8_t T11;
    uint8_t T12;
    uint8_t T13;
    uint8_t T14;
    bool operator==(const SIGNAL_2TONE_INFO&) const = default;
};

struct SIGNAL_5TONE_INFO {
    uint8_t S1; // flag
    uint8_t S2;
    uint8_t S3;
    uint8_t S4;
    uint8_t S5;
    uint8_t S6;
    uint8_t S7;
    uint8_t S8;
    uint8_t S9;
    uint8_t S10;
    uint8_t S11; // flag
    uint8_t S12; // flag
    bool operator==(const SIGNAL_5TONE_INFO&) const = default;
};

struct PHONE_SYSTEM_INFO {
    uint16_t code;
    char16_t accessText[9];
    char16_t deAccessText[9];
    uint16_t P1;
    uint16_t P2;
    uint16_t P3;
    uint16_t P4;
    uint8_t number; // 1..16
    uint8_t inUse;  // 0 in use, 0xFF free

    bool isUsed() const { return inUse == 0; }
    bool operator==(const PHONE_SYSTEM_INFO&) const = default;
};

// Channels refer to a personality by number 1..64.
struct PERSONALITY_INFO {
    uint8_t A1; // 2 bits
    uint8_t A2; // 2 bits
    uint8_t A3;
    uint8_t A4;
    uint8_t B1; // 2-bit values B1..B6
    uint8_t B2;
    uint8_t B3;
    uint8_t B4;
    uint8_t B5;
    uint8_t B6;
    uint8_t C1;
    uint8_t C2;
    uint8_t C3;
    uint8_t C4;
    uint8_t C5;
    uint8_t C6;
    uint8_t A5;
    uint8_t A6;
    uint8_t A7; // flag
    uint8_t E1; // flags E1..E16
    uint8_t E2;
    uint8_t E3;
    uint8_t E4;
    uint8_t E5;
    uint8_t E6;
    uint8_t E7;
    uint8_t E8;
    uint8_t E9;
    uint8_t E10;
    uint8_t E11;
    uint8_t E12;
    uint8_t E13;
    uint8_t E14;
    uint8_t E15;
    uint8_t E16;
    uint8_t A8;     // 2 bits
    uint8_t A9;     // flag
    uint8_t A10;    // MDC set only
    uint8_t inUse;  // 0 in use, 0xFF free
    uint8_t number; // 1..64

    bool isUsed() const { return inUse == 0; }
    bool operator==(const PERSONALITY_INFO&) const = default;
};
