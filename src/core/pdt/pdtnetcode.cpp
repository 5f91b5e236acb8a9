/*
 * Builds the binary digits of the system code from its parts and gives the range of each part. The
 * ranges form a chain: the type sets the bits for code and split, and the split shares the area
 * bits between the two area fields. The checked builders clamp along that chain and then call the
 * plain ones.
 */
#include "core/pdt/pdtnetcode.h"

#include "core/app/ufapp.h"

namespace PdtNetCode {

namespace {

constexpr NetType kTypeTable[kTypes] = {
    {9, 3, 3, 1, 1, 1, 1},
    {7, 5, 3, 1, 2, 1, 2},
    {4, 8, 2, 1, 3, 2, 3},
    {2, 10, 1, 2, 4, 3, 4},
};

int clampType(int type)
{
    return kRegionalTypeRange.Clamp(type);
}

} // namespace

const NetType& TypeOf(int type)
{
    return kTypeTable[clampType(type)];
}

Range CodeRange(int type, Variant v)
{
    // Type 0 has 9 code bits, so the code runs 1..512, or 0..511 in the wide variant.
    const int size = 1 << TypeOf(type).codeBits;
    return v.wide ? Range{0, size - 1} : Range{1, size};
}

Range SplitRange(int type)
{
    return {0, TypeOf(type).areaBits};
}

Range Area1Range(int type, int split)
{
    return {1, 1 << SplitRange(type).Clamp(split)};
}

Range Area2Range(int type, int split, Variant v)
{
    const int e = TypeOf(type).areaBits;
    if (v.wide)
        return {0, (1 << e) - 1};
    // The two areas share the bits: type 1 has 5, so split 2 gives area 1 the range 1..4 and area
    // 2 the range 1..8.
    return {1, 1 << (e - SplitRange(type).Clamp(split))};
}

QString BinaryPart(int value, int width)
{
    if (width <= 0)
        return {};
    return theUf.IntToBinText(value, width);
}

QString BuildSystemCode(int type, int code, int split, int area1, int area2, Variant v)
{
    if (type < 0 || type >= kTypes)
        return {};
    const NetType& t = TypeOf(type);
    // Values counted from 1 are written less one. Type 0, code 2, split 3, area 1 of 8 gives 00,
    // 000000001 and 111.
    QString text = BinaryPart(type, 2) + BinaryPart(v.wide ? code : code - 1, t.codeBits);
    if (v.wide)
        return text + BinaryPart(area2, t.areaBits);
    if (split < t.areaBits)
        return text + BinaryPart(area1 - 1, split) + BinaryPart(area2 - 1, t.areaBits - split);
    return text + BinaryPart(area1 - 1, t.areaBits);
}

QString BuildCheckedSystemCode(int type, int code, int split, int area1, int area2, Variant v)
{
    type = clampType(type);
    split = SplitRange(type).Clamp(split);
    // Type and split must be clamped before this, as the other ranges are computed from them.
    return BuildSystemCode(type, CodeRange(type, v).Clamp(code), split, Area1Range(type, split).Clamp(area1),
                           Area2Range(type, split, v).Clamp(area2), v);
}

QString BuildRegionalCode(int type, const int (&fields)[4])
{
    return BinaryPart(type, 2) + BinaryPart(fields[0], 2) + BinaryPart(fields[1], 2) +
           BinaryPart(fields[2], 4) + BinaryPart(fields[3], 4);
}

QString BuildCheckedRegionalCode(int type, const int (&fields)[4])
{
    int checked[4];
    for (int i = 0; i < 4; ++i)
        checked[i] = kRegionalFieldRanges[i].Clamp(fields[i]);
    return BuildRegionalCode(clampType(type), checked);
}

void PackCode(const QString& text, uint8_t (&bytes)[kPatternBytes])
{
    theUf.HexTextToFilledBytes(text.toLatin1().constData(), bytes, kPatternBytes);
}

QString UnpackCode(const uint8_t (&bytes)[kPatternBytes])
{
    return theUf.BytesToHexTextFF(bytes, kPatternBytes);
}

} // namespace PdtNetCode
