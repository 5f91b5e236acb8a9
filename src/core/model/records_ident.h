#pragma once
// Identity block of the radio data image and the two identity-area bytes beside it.

#include <cstdint>

// Text fields hold their maximum length and a terminator.
struct RADIO_IDENT_INFO {
    char16_t ModelName[17];
    uint16_t BandLowMHz;
    uint16_t BandHighMHz;
    uint8_t FreqNo;
    uint8_t SignalSystem; // 2 or 4
    char16_t HardwareText[17];
    char16_t RadioCodeText[11]; // 10 characters; only 8 fit the 16 bytes written back
    char ProgramTime[16];       // 14 digits YYYYMMDDhhmmss; first byte 0 or 0xFF = none
    uint8_t OptionBitsA;        // 2 bits, carried for the radio
    uint8_t RadioKind;          // 0 portable, 1 mobile, 2 other
    uint8_t OptionBitsB;        // 4 bits, carried for the radio
    uint8_t OptionByte;
    uint8_t EnableFlags[8]; // the first is not stored
    uint8_t FormatMark;     // always 1
    char16_t VersionText[17];
    char16_t InfoText[33];
    char16_t RadioVersionText[17];
    uint32_t IdentFreq; // Hz
    uint8_t IdentOpt1;
    uint8_t IdentOpt2;
    uint8_t IdentOpt3;
    uint8_t LcdLanguage;
    bool operator==(const RADIO_IDENT_INFO&) const = default;
};

// Kept just before the identity block in the image.
struct GEN_IDENT_EXTRA {
    uint8_t Carried;              // byte 0, carried unchanged
    uint8_t MonitorChannelSelect; // byte 1, selection of the monitor-channel page
    bool operator==(const GEN_IDENT_EXTRA&) const = default;
};
