#pragma once
// The identity block of the image (node /1 of a data file). Texts are UTF-16 fields of their
// maximum length plus a terminator; what follows the terminator is kept, since it is saved too.

#include <cstdint>

constexpr int IDENT_NODE_SIZE = 256;

struct RADIO_IDENT_INFO {
    char16_t ModelName[17];
    uint16_t BandLowMHz;
    uint16_t BandHighMHz;
    uint8_t FreqNo;
    uint8_t SignalSystem;
    char16_t HardwareText[17];
    char16_t RadioCodeText[11];
    uint8_t ProgramTime[16]; // 8-bit text; first byte 0 or 0xFF = none
    uint8_t OptionBitsA;     // 2 bits
    uint8_t RadioKind;
    uint8_t OptionBitsB; // 4 bits
    uint8_t OptionByte;
    uint8_t EnableFlags[8]; // the first is not stored
    uint8_t FormatMark;
    char16_t VersionText[17];
    char16_t InfoText[33];
    char16_t RadioVersionText[17];
    uint32_t IdentFreq;
    uint8_t IdentOpt1;
    uint8_t IdentOpt2;
    uint8_t IdentOpt3;
    uint8_t LcdLanguage;
};
