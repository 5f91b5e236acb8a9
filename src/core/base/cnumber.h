#pragma once
// Number texts read by the C library's rules with 32-bit long, whatever the process locale:
// leading white space and a sign are accepted, reading stops at the first character that does
// not fit, no digits read as 0, values out of range saturate.

#include <QStringView>
#include <cstdint>

namespace olvy {

// The value of a digit in bases up to 36: 0-9, then a-z or A-Z; 99 for any other character.
int digitValue(char16_t c);

// As strtol with a 32-bit long (base 2, 10 or 16; base 16 takes an optional 0x).
int32_t cStrToLong(QStringView text, int base);
// As strtoul with a 32-bit unsigned long: "-1" reads as 0xFFFFFFFF.
uint32_t cStrToULong(QStringView text, int base);
// As strtod in the C locale.
double cStrToDouble(QStringView text);

// As atoi, wider: leading white space (any Unicode space) and a sign, then decimal digits, 0
// without any; the magnitude stops growing at cap.
int64_t leadingNumber(QStringView text, int64_t cap);
// The same saturated to int.
int leadingInt(QStringView text);

} // namespace olvy
