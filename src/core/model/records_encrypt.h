#pragma once
// Encryption keys: the radio's key table and the repeater's longer text keys.

#include <cstdint>

constexpr int MAX_ENCRYPT_KEYS = 128;
constexpr int ENCRYPT_KEY_BYTES = 32;
constexpr uint8_t KEY_ORIGIN_PROGRAM = 1;
constexpr uint8_t KEY_ORIGIN_RADIO = 2;

// Shared by both key areas.
struct ENCRYPT_KEY_HEADER {
    uint8_t KeySwitch;
    uint8_t CapFlags[5]; // 40, 64, 128, 192, 256 bits; exactly one set
    uint8_t Flag6;
    uint8_t Spare;
    bool operator==(const ENCRYPT_KEY_HEADER&) const = default;
};

struct ENCRYPT_KEY_INFO {
    uint8_t KeyNumber; // 1..128 in use, 0 or above 128 free
    uint8_t KeyId;
    uint8_t LengthCode; // 0 40 bits .. 4 256 bits
    uint8_t Algorithm;  // 1 ARC, 2 DES, 3 AES
    char16_t Name[17];
    uint8_t KeyValue[ENCRYPT_KEY_BYTES]; // binary key material

    bool isUsed() const { return KeyNumber >= 1 && KeyNumber <= MAX_ENCRYPT_KEYS; }
    bool operator==(const ENCRYPT_KEY_INFO&) const = default;
};

// The repeater configuration's key list; the data file does not carry it.
struct ENCRYPT_KEY_EX_INFO {
    uint8_t KeyNumber; // 1..128 in use, 0xFF free
    uint8_t Reserved;
    uint16_t KeyLengthBits;
    char16_t Name[17];
    char16_t KeyText[65]; // hex digits

    bool isUsed() const { return KeyNumber >= 1 && KeyNumber <= MAX_ENCRYPT_KEYS; }
    bool operator==(const ENCRYPT_KEY_EX_INFO&) const = default;
};
