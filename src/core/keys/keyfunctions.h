#pragma once
// The function codes a programmable key press offers: which codes each key press of the portable
// and the mobile key pages lists for a model, sub-type, signalling set, band and marker files, in
// the order the lists show them, each with the text number of its name.

#include <QString>
#include <cstdint>
#include <vector>

struct KeyFunction {
    uint8_t code = 0;
    int text = 0;
    bool operator==(const KeyFunction&) const = default;
};

// What the lists depend on.
struct KeyListInput {
    QString model;
    uint8_t subType = 0;
    int signalSystem = 0;
    int freqNo = 0;
    bool audioTestMarker = false; // "Audio_Test.txt" in the start directory
    bool ddaMarker = false;       // "DDA.txt"
};

enum class PortableKey : uint8_t { TK, SK1, SK2, SK3, P1, P2, P3, P4, P5, P6 };
enum class MobileKey : uint8_t { TK, P1, P2, P3, P4 };

// The text number of a code as the common lists name it (0 for a code no list offers).
int KeyFunctionText(uint8_t code);

std::vector<KeyFunction> PortableKeyFunctions(const KeyListInput& in, PortableKey key, bool longPress);
std::vector<KeyFunction> MobileKeyFunctions(const KeyListInput& in, MobileKey key, bool longPress);

// Code 73 on SK1 or SK2 long press uses the key's designated channel, whatever its text.
constexpr uint8_t kDesignatedChannelCode = 73;
