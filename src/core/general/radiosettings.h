#pragma once
// Rules of the small radio-wide pages: the IP addresses as dotted text, the man-down proportion
// list, the identity block's texts read within their fields and the display languages a radio
// holds.

#include "core/model/modelstate.h"
#include "core/model/records_ident.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

// "a.b.c.d", the first stored byte leftmost.
QString IpAddressText(const uint8_t (&address)[4]);
// Dotted text into four bytes: a blank or missing field is 0, a field above 255 is 255.
void ParseIpAddress(const QString& text, uint8_t (&address)[4]);
// Whether text can still become an address while it is typed: at most four fields of at most
// three digits.
bool IpAddressTyping(const QString& text);

// The man-down pre-alert proportions offered, 10 to 60 in steps of 5.
std::vector<int> ManDownProportions();

// A UTF-16 text field up to its terminator, never past the field; an erased unit (0xFFFF) ends it
// too.
QString IdentFieldText(const char16_t* field, size_t units);
template <size_t N> QString IdentFieldText(const char16_t (&field)[N])
{
    return IdentFieldText(field, N);
}
// The programming time up to its first 0 byte within the field; empty when none is stored (first
// byte 0xFF).
QString ProgrammingTimeText(const char (&time)[16]);

// Radios holding only the first two display languages: the flags of the others are cleared.
bool HoldsTwoLanguagesOnly(const ModelState& model);
// Clears language flags 3 to 8 of such a radio; true when any was set.
bool KeepTwoLanguages(RADIO_IDENT_INFO& ident);
