#pragma once
// The PDT system code: 14 binary digits built from the network type, the network code and the
// location area (or, on the regional network, four code fields), kept in the image as 7 bytes
// of two binary digits each. The builders are pure; the ranges of every part by network type
// and by sub-type variant live here as one table.

#include <QString>
#include <cstdint>

namespace PdtNetCode {

constexpr int kTypes = 4;
constexpr int kCodeLength = 14;
constexpr int kPatternBytes = 7;

struct Range {
    int lo = 0;
    int hi = 0;
    int Clamp(int v) const { return v < lo ? lo : v > hi ? hi : v; }
    bool operator==(const Range&) const = default;
};

// One network type: the bits of the network code and of the location area (12 together), and
// the character limits of its edits.
struct NetType {
    int codeBits;
    int areaBits;
    int codeChars;
    int splitChars;
    int areaChars;            // both area fields on loading and after a change of the split
    int area2CharsOnType;     // area field 2 after a change of the type, PDT variant
    int area2CharsOnTypeWide; // ... wide variant
};
// The type's row; type is brought into 0..3.
const NetType& TypeOf(int type);

// Sub-types 50 and 52 count the network code from 0 and use area field 2 alone for the area.
struct Variant {
    bool wide = false;
};

Range CodeRange(int type, Variant v);
Range SplitRange(int type);
// The split is brought into 0..e first.
Range Area1Range(int type, int split);
Range Area2Range(int type, int split, Variant v);

// The value's binary digits padded to width; nothing when it is negative, needs more digits or
// width is 0.
QString BinaryPart(int value, int width);

// The code as the parts stand: a part out of its range contributes no digits, so the result is
// shorter than 14.
QString BuildSystemCode(int type, int code, int split, int area1, int area2, Variant v);
// The parts brought into their ranges first (the type into 0..3): always 14 digits.
QString BuildCheckedSystemCode(int type, int code, int split, int area1, int area2, Variant v);

// The regional network: type, fields 1 and 2 in 2 bits, fields 3 and 4 in 4 bits.
constexpr Range kRegionalTypeRange{0, 3};
constexpr Range kRegionalFieldRanges[4] = {{0, 3}, {0, 3}, {0, 15}, {0, 15}};
QString BuildRegionalCode(int type, const int (&fields)[4]);
QString BuildCheckedRegionalCode(int type, const int (&fields)[4]);

// The 7 stored bytes of a code text (0xFF beyond it) and the text of stored bytes (up to the
// first 0xFF).
void PackCode(const QString& text, uint8_t (&bytes)[kPatternBytes]);
QString UnpackCode(const uint8_t (&bytes)[kPatternBytes]);

} // namespace PdtNetCode
