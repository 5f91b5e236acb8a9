#pragma once
// Little-endian fields of the data file, read and written byte by byte, or whole where the
// machine keeps them in the same order.

#include <QString>
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline uint16_t get16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

inline uint32_t get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

inline void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// Writes `units` UTF-16 units of a field as they are (fill included). On a little-endian machine
// the units lie in memory as in the file, and a save and a load go through every text field.
inline void putUnits(uint8_t* out, const char16_t* field, int units)
{
    if constexpr (std::endian::native == std::endian::little) {
        if (units > 0)
            std::memcpy(out, field, size_t(units) * 2);
    } else {
        for (int i = 0; i < units; ++i)
            put16(out + 2 * i, field[i]);
    }
}

// Reads `units` UTF-16 units of a field as they are (fill included).
inline void getUnits(char16_t* field, const uint8_t* in, int units)
{
    if constexpr (std::endian::native == std::endian::little) {
        if (units > 0)
            std::memcpy(field, in, size_t(units) * 2);
    } else {
        for (int i = 0; i < units; ++i)
            field[i] = char16_t(get16(in + 2 * i));
    }
}

// Whether one of the first `units` units is 0 or 0xFFFF, either of which ends a text: all of them
// are looked at, eight at a time where the processor allows (a load checks every text it takes).
inline bool unitsEnd(const char16_t* field, int units)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_cmpeq_epi16(zero, zero);
    __m128i hits = zero;
    for (; units - i >= 8; i += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field + i));
        hits = _mm_or_si128(hits, _mm_or_si128(_mm_cmpeq_epi16(block, zero), _mm_cmpeq_epi16(block, ones)));
    }
    if (_mm_movemask_epi8(hits) != 0)
        return true;
#endif
    bool ended = false;
    for (; i < units; ++i)
        ended |= uint16_t(field[i] + 1) <= 1;
    return ended;
}

// Takes a text field of `units` units as it is (the text ends at its first 0 or 0xFFFF unit; what
// follows is carried so that a file saves back unchanged), then a terminator where there is room.
inline void takeText(char16_t* field, int fieldUnits, const uint8_t* in, int units)
{
    const int n = std::min(units, fieldUnits);
    getUnits(field, in, n);
    if (n < fieldUnits && !unitsEnd(field, n))
        field[n] = 0;
}

// A name field of N - 1 units and a terminator: 0xFF-filled, the units up to the first 0x0000 or
// 0xFFFF unit, then a terminator.
template <size_t N> void takeName(char16_t (&field)[N], const uint8_t* in)
{
    std::memset(field, 0xFF, sizeof field);
    size_t n = 0;
    for (; n < N - 1; ++n) {
        const char16_t unit = char16_t(get16(in + 2 * n));
        if (unit == 0 || unit == 0xFFFF)
            break;
        field[n] = unit;
    }
    field[n] = 0;
}

template <size_t N> void setName(char16_t (&field)[N], const char16_t* text)
{
    std::memset(field, 0xFF, sizeof field);
    size_t n = 0;
    for (; n < N - 1 && text[n]; ++n)
        field[n] = text[n];
    field[n] = 0;
}

template <size_t N> void setName(char16_t (&field)[N], const QString& text)
{
    std::memset(field, 0xFF, sizeof field);
    const size_t n = std::min<size_t>(size_t(text.size()), N - 1);
    for (size_t i = 0; i < n; ++i)
        field[i] = char16_t(text.at(qsizetype(i)).unicode());
    field[n] = 0;
}

// The text of a UTF-16 field up to its first 0 or 0xFFFF unit, at most `units` of them, each unit
// taken as it is (nothing decoded or replaced).
inline QString unitsText(const char16_t* field, int units)
{
    int n = 0;
    while (n < units && field[n] != 0 && field[n] != 0xFFFF)
        ++n;
    QString text;
    text.append(reinterpret_cast<const QChar*>(field), n);
    return text;
}

// A text over a zeroed field of fieldUnits: at most `units` of its units, the zeros behind them its
// end (none when it fills all fieldUnits).
inline void putZeroedText(char16_t* field, int fieldUnits, const QString& text, int units)
{
    std::fill_n(field, fieldUnits, char16_t(0));
    const int n = int(std::min<qsizetype>(text.size(), std::min(units, fieldUnits)));
    for (int i = 0; i < n; ++i)
        field[i] = text.at(i).unicode();
}

template <size_t N> void putZeroedText(char16_t (&field)[N], const QString& text, int units = int(N) - 1)
{
    putZeroedText(field, int(N), text, units);
}

// An 8-bit text field: the text, its terminator, the rest 0xFF.
template <size_t N> void setNarrowText(char (&field)[N], const char* text)
{
    std::memset(field, 0xFF, N);
    const size_t n = strnlen(text, N - 1);
    std::memcpy(field, text, n);
    field[n] = '\0';
}

// The text of an 8-bit field up to its terminator, or all of it when it lacks one.
template <size_t N> QString narrowTextOf(const char (&field)[N])
{
    return QString::fromLatin1(field, qsizetype(strnlen(field, N)));
}

// An array of 16-bit words, each as it is.
template <size_t N> void putWords(uint8_t* out, const uint16_t (&words)[N])
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, words, sizeof words);
    } else {
        for (size_t i = 0; i < N; ++i)
            put16(out + 2 * i, words[i]);
    }
}

template <size_t N> void takeWords(uint16_t (&words)[N], const uint8_t* in)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(words, in, sizeof words);
    } else {
        for (size_t i = 0; i < N; ++i)
            words[i] = get16(in + 2 * i);
    }
}
