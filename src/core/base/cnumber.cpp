/*
 * Turns the leading part of a UTF-16 text into a number. The 32-bit integer readers share scan,
 * which gathers sign, magnitude and overflow, and then apply their own limits. leadingNumber runs
 * its own decimal loop, and doubles go to the C library under a fixed locale.
 */
#include "core/base/cnumber.h"

#include <QByteArray>
#include <algorithm>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace olvy {

namespace {

bool isCSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

struct Scanned {
    bool negative = false;
    bool overflow = false; // beyond 32 bits
    uint64_t magnitude = 0;
};

Scanned scan(QStringView s, int base)
{
    Scanned r;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && isCSpace(s[i].unicode()))
        ++i;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        r.negative = s[i] == u'-';
        ++i;
    }
    // The prefix counts only with a hex digit after it: "0x1F" gives 31, while "0xg" stops at the
    // x and gives 0.
    if (base == 16 && i + 2 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X') &&
        digitValue(s[i + 2].unicode()) < 16)
        i += 2;
    for (; i < n; ++i) {
        const int d = digitValue(s[i].unicode());
        if (d >= base)
            break;
        // The magnitude is at most 0xFFFFFFFF before each step, so the product fits 64 bits; once
        // past that it stays frozen.
        if (!r.overflow) {
            r.magnitude = r.magnitude * base + d;
            if (r.magnitude > 0xFFFFFFFFull)
                r.overflow = true;
        }
    }
    return r;
}

} // namespace

int digitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z')
        return c - u'A' + 10;
    return 99;
}

int32_t cStrToLong(QStringView text, int base)
{
    const Scanned r = scan(text, base);
    // A magnitude of 0x80000000 is valid here, and negating it in 64 bits avoids int32 overflow.
    if (r.negative)
        return (r.overflow || r.magnitude > 0x80000000ull)
                   ? INT32_MIN
                   : static_cast<int32_t>(-static_cast<int64_t>(r.magnitude));
    return (r.overflow || r.magnitude > 0x7FFFFFFFull) ? INT32_MAX : static_cast<int32_t>(r.magnitude);
}

uint32_t cStrToULong(QStringView text, int base)
{
    const Scanned r = scan(text, base);
    if (r.overflow)
        return UINT32_MAX;
    const auto v = static_cast<uint32_t>(r.magnitude);
    return r.negative ? static_cast<uint32_t>(0u - v) : v;
}

double cStrToDouble(QStringView text)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    // Characters outside Latin-1 end a number anyway.
    const QByteArray bytes = text.toLatin1();
    return cLocale ? strtod_l(bytes.constData(), nullptr, cLocale) : std::strtod(bytes.constData(), nullptr);
}

int64_t leadingNumber(QStringView text, int64_t cap)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int64_t value = 0;
    // Capping after each digit keeps the product in range, provided ten times cap plus 9 fits
    // int64.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i].unicode() - u'0'), cap);
    return negative ? -value : value;
}

int leadingInt(QStringView text)
{
    // The cap of 2^40 lies beyond int, so longer numbers still clamp to INT_MAX or INT_MIN.
    return int(std::clamp<int64_t>(leadingNumber(text, INT64_C(1) << 40), INT_MIN, INT_MAX));
}

} // namespace olvy
