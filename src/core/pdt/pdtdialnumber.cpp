/*
 * Converts dialled digits into numeric addresses, with 0 meaning that there is none. Most forms
 * pack a prefix into the nine bits above a 15-bit code, and the ident functions compute that code
 * from fleet and ident. DialNumberToAddress chooses the form by digit count, except in mode 11,
 * which has its own scheme and reports no kind. The kind may be null and is written only when a
 * class is recognised, so callers should set it beforehand.
 */
#include "core/pdt/pdtdialnumber.h"

#include "core/pdt/pdtnumbers.h"

namespace PdtDial {

namespace {

constexpr int kPrefixLo = 328;
constexpr int kPrefixHi = 806;

using PdtNumbers::InRange;

void report(int* kind, int value)
{
    if (kind)
        *kind = value;
}

// Characters from..from+len-1 (1-based) as a decimal number; the caller checked they are digits.
int digitsAt(std::string_view t, int from, int len)
{
    int v = 0;
    for (int i = from - 1; i < from - 1 + len; ++i)
        v = v * 10 + (t[size_t(i)] - '0');
    return v;
}

// Here count is the end index, not a length, so from 3 with count 8 checks indexes 3 to 7.
bool allDigits(std::string_view t, int from, int count)
{
    for (int i = from; i < count; ++i)
        if (t[size_t(i)] < '0' || t[size_t(i)] > '9')
            return false;
    return true;
}

// Prefix 296 maps to 0, so 570 gives 274 in the upper nine bits, or 8978432.
uint32_t prefixBits(int prefix)
{
    return uint32_t((prefix - 296) & 0x1FF) << 15;
}

uint32_t addressOf(int prefix, uint32_t code)
{
    // Adding 216 under the nine-bit mask equals subtracting 296, as the two sum to 512. Prefix 328
    // gives 544, which masks to 32, just as in prefixBits.
    return (uint32_t(prefix + 216) << 15 & 0xFF8000u) | (code & 0x7FFFu);
}

uint32_t zheJiang(std::string_view t, int count, uint32_t ownNumber)
{
    if (count == 8) {
        const int prefix = digitsAt(t, 1, 3);
        if (!InRange(prefix, 570, 581))
            return 0;
        if (t[3] != '9')
            return prefixBits(prefix) + (uint32_t(digitsAt(t, 4, 5)) & 0x7FFF);
        uint32_t offset = 0;
        // These offsets equal the ones GroupIdentCode gives fleets 90, 97, 98 and 99. For 57097005
        // the code is 5 + 14001 = 14006.
        switch (t[4]) {
        case '0':
            offset = 7001;
            break;
        case '7':
            offset = 14001;
            break;
        case '8':
            offset = 15001;
            break;
        case '9':
            offset = 16001;
            break;
        default:
            break;
        }
        return prefixBits(prefix) + uint32_t(digitsAt(t, 6, 3)) + offset;
    }
    if (count == 5) {
        // Five digits carry no prefix, so it comes from the own number: 57000001 / 100000 is 570.
        const int prefix = int(ownNumber / 100000);
        const int number = digitsAt(t, 1, 5);
        if (!InRange(prefix, 570, 581) || number > 30019)
            return 0;
        return prefixBits(prefix) | uint32_t(number);
    }
    return 0;
}

} // namespace

uint32_t IndividualIdentCode(int fleet, int ident, int* kind)
{
    if (!InRange(fleet, 20, 89) || !InRange(ident, 200, 899) || (fleet >= 42 && ident > 549))
        return 0;
    report(kind, kIndividualIdent);
    // The two formulas join without a gap: fleet 41 ident 899 gives 15400 and fleet 42 ident 200
    // gives 15401. The last code is 32200, for fleet 89 ident 549.
    return fleet <= 41 ? uint32_t((fleet - 20) * 700 + ident - 199)
                       : uint32_t((fleet + 2) * 350 + ident - 199);
}

uint32_t GroupIdentCode(int fleet, int ident, int* kind)
{
    uint32_t code = 0;
    if (fleet < 20)
        return 0;
    // Fleets 20 to 89 fill codes 1 to 7000 and fleets 90 to 99 continue from 7001 to 17000.
    // Individual codes use the same numbers, so only the kind tells 80020200 from 80020900.
    if (fleet <= 89) {
        if (ident < 900)
            return 0;
        code = uint32_t((fleet - 20) * 100 + ident - 899);
    } else {
        code = uint32_t((fleet - 90) * 1000 + ident + 7001);
    }
    report(kind, kGroupIdent);
    return code;
}

uint32_t ShortNumberCode(int number, int* kind)
{
    report(kind, kShortNumber);
    // Numbers 100 to 130 become 32552 to 32582, above the last individual code.
    return uint32_t(number + 32452);
}

uint32_t SpecialIdentAddress(int prefix, int ident, int* kind)
{
    if (!InRange(prefix, kPrefixLo, kPrefixHi))
        return 0;
    report(kind, kSpecialIdent);
    // Seven-ident runs whose sixth ident is no special ident.
    const auto run = [ident](int first) { return InRange(ident, first, first + 6) && ident != first + 5; };
    if (InRange(ident, 2000, 2999)) {
        report(kind, kGroupIdent);
        // Idents 2000 to 2999 end at 0xFFEFFF, whatever the prefix.
        return uint32_t(0xFFE448 + ident);
    }
    if (run(1981))
        return 0xFFFFFF;
    if (run(1971))
        return 0xFFFFFE;
    // Unlike the runs around it, this pair keeps the prefix and takes its highest code, 0x7FFF.
    if (ident == 1978 || ident == 1979)
        return uint32_t(prefix - 296) * 32768 + 0x7FFF;
    if (run(1961))
        return 0xFFFFFD;
    if (run(1951))
        return 0xFFFFFC;
    if (run(1941))
        return 0xFFFFFB;
    return 0;
}

uint32_t LongNumberAddress(int prefix, int number)
{
    if (InRange(number, 1000, 8999))
        return InRange(prefix, 200, 327) ? uint32_t(prefix * 10000 + number) : 0;
    // The difference is negative and wraps within 15 bits, so 9800 to 9899 become codes 32652 to
    // 32751.
    if (InRange(number, 9800, 9899))
        return InRange(prefix, kPrefixLo, kPrefixHi) ? prefixBits(prefix) | (uint32_t(number - 9916) & 0x7FFF)
                                                     : 0;
    return 0;
}

uint32_t DialNumberToAddress(std::string_view digits, int count, uint8_t dialMode, uint32_t ownNumber,
                             int* kind)
{
    // Digits beyond count are ignored, so a caller may pass a longer text.
    if (count <= 0 || digits.size() < size_t(count))
        return 0;
    if (dialMode == kModeZheJiang)
        return allDigits(digits, 0, count) ? zheJiang(digits, count, ownNumber) : 0;
    // A star and four digits would name a special ident, which needs a prefix this form lacks.
    if (digits[0] == '*' && count == 5)
        return 0;
    if (!allDigits(digits, 0, count))
        return 0;
    switch (count) {
    case 8: {
        const int prefix = digitsAt(digits, 1, 3);
        const int fleet = digitsAt(digits, 4, 2);
        const int ident = digitsAt(digits, 6, 3);
        // The code is worked out before the prefix is tested, so the kind can be set although the
        // result is 0.
        const uint32_t code = fleet < 90 && ident < 900 ? IndividualIdentCode(fleet, ident, kind)
                                                        : GroupIdentCode(fleet, ident, kind);
        return InRange(prefix, kPrefixLo, kPrefixHi) && code != 0 ? addressOf(prefix, code) : 0;
    }
    case 3: {
        // Classified only: a three-digit number has no address of its own.
        const int g = digitsAt(digits, 1, 3);
        if (InRange(g, 100, 130))
            ShortNumberCode(g, kind);
        return 0;
    }
    case 5: {
        const int fleet = digitsAt(digits, 1, 2);
        const int ident = digitsAt(digits, 3, 3);
        // Only the kind is wanted here; idents below 200 leave it untouched.
        if (InRange(ident, 200, 899))
            IndividualIdentCode(fleet, ident, kind);
        else if (ident >= 900)
            GroupIdentCode(fleet, ident, kind);
        return 0;
    }
    case 6: {
        const int prefix = digitsAt(digits, 1, 3);
        const uint32_t code = ShortNumberCode(digitsAt(digits, 4, 3), kind);
        return InRange(prefix, kPrefixLo, kPrefixHi) ? addressOf(prefix, code) : 0;
    }
    case 7:
        return LongNumberAddress(digitsAt(digits, 1, 3), digitsAt(digits, 4, 4));
    case 4:
        // With the prefix fixed at 328, only 9800 to 9899 can give an address; 9800 gives 1081228.
        return LongNumberAddress(kPrefixLo, digitsAt(digits, 1, 4));
    default:
        return 0;
    }
}

} // namespace PdtDial
