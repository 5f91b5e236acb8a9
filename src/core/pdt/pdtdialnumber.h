#pragma once
// Dialled numbers of the PDT trunking system turned into 24-bit radio addresses (a 9-bit prefix
// index over a 15-bit ident code), with the kind of number that was dialled. Pure functions: the
// only outside values are the dial mode and the own number of the dial-mode block.

#include <cstdint>
#include <string_view>

namespace PdtDial {

enum PdtNumberKind : int {
    kIndividualIdent = 1,
    kGroupIdent = 2,
    kSpecialIdent = 3,
    kShortNumber = 4,
};

constexpr uint8_t kModeZheJiang = 11;

// The kind output of every function: untouched when the input is refused, and never written
// when null.

// Fleet 20..89 with ident 200..899 (at most 549 from fleet 42): code 1..32200; else 0.
uint32_t IndividualIdentCode(int fleet, int ident, int* kind = nullptr);
// Fleet 20..89 with ident 900..999, or fleet 90 and above with any ident; else 0.
uint32_t GroupIdentCode(int fleet, int ident, int* kind = nullptr);
uint32_t ShortNumberCode(int number, int* kind = nullptr);
// The fixed addresses of the special idents under prefix 328..806; else 0.
uint32_t SpecialIdentAddress(int prefix, int ident, int* kind = nullptr);
// Numbers 1000..8999 under prefix 200..327 give the decimal prefix * 10000 + number (not an
// address); numbers 9800..9899 under prefix 328..806 give an address; anything else 0.
uint32_t LongNumberAddress(int prefix, int number);

// The address of the first `count` characters of digits in the given dial mode; 0 when there is
// none. A text shorter than count, or with anything but digits there, is no number.
uint32_t DialNumberToAddress(std::string_view digits, int count, uint8_t dialMode, uint32_t ownNumber,
                             int* kind = nullptr);

} // namespace PdtDial
