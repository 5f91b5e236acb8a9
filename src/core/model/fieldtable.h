#pragma once
// Field tables: the binary layout of a record as one table that serves both packing and
// unpacking. A row names a member of the record and where it lives in the child: a byte offset,
// and for a bit field its low bit and width. Whole bytes, 16- and 32-bit words are little-endian.
// Packing writes over a buffer filled with 0xFF, so bits no row names stay 1. Unpacking takes a
// value above a row's maximum as the row's fallback; an inverted flag is stored as its complement.
// Fields that need more than this (texts, frequencies, tones, references) stay hand-written beside.

#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "core/model/bytefield.h"

template <typename Rec> struct RecordField {
    uint8_t Rec::*u8 = nullptr;
    uint16_t Rec::*u16 = nullptr;
    uint32_t Rec::*u32 = nullptr;
    uint16_t offset = 0;
    uint8_t bit = 0;
    uint8_t width = 8; // bits of a bit field; 8 for a whole byte (16, 32 for the words)
    bool inverted = false;
    uint8_t max = 0xFF;
    uint8_t fallback = 0;
    bool packs = true; // false: read on load, left as the 0xFF fill on save

    // A whole byte, with an optional range.
    static constexpr RecordField byte(uint8_t Rec::*m, uint16_t at, uint8_t max = 0xFF, uint8_t fallback = 0)
    {
        return {m, nullptr, nullptr, at, 0, 8, false, max, fallback};
    }
    // Bits low .. low + width - 1 of a byte, with an optional range.
    static constexpr RecordField bits(uint8_t Rec::*m, uint16_t at, uint8_t low, uint8_t width,
                                      uint8_t max = 0xFF, uint8_t fallback = 0)
    {
        return {m, nullptr, nullptr, at, low, width, false, max, fallback};
    }
    static constexpr RecordField flag(uint8_t Rec::*m, uint16_t at, uint8_t bit)
    {
        return bits(m, at, bit, 1);
    }
    // A flag whose bit is 1 when the flag is off.
    static constexpr RecordField invertedFlag(uint8_t Rec::*m, uint16_t at, uint8_t bit)
    {
        return {m, nullptr, nullptr, at, bit, 1, true, 0xFF, 0};
    }
    // A row that is read but never written.
    static constexpr RecordField loadOnly(RecordField f)
    {
        f.packs = false;
        return f;
    }
    static constexpr RecordField word(uint16_t Rec::*m, uint16_t at)
    {
        return {nullptr, m, nullptr, at, 0, 16, false, 0xFF, 0};
    }
    static constexpr RecordField dword(uint32_t Rec::*m, uint16_t at)
    {
        return {nullptr, nullptr, m, at, 0, 32, false, 0xFF, 0};
    }
};

// Packs the rows into out, each at its offset + base (a block that stands at several places).
template <typename Rec>
void PackFields(std::span<const RecordField<Rec>> fields, const Rec& r, uint8_t* out, int base = 0)
{
    for (const RecordField<Rec>& f : fields) {
        if (!f.packs)
            continue;
        uint8_t* p = out + base + f.offset;
        if (f.u16) {
            put16(p, r.*f.u16);
        } else if (f.u32) {
            put32(p, r.*f.u32);
        } else if (f.width == 8) {
            *p = r.*f.u8;
        } else {
            const unsigned value = f.inverted ? (r.*f.u8 == 0 ? 1u : 0u) : r.*f.u8;
            const unsigned mask = ((1u << f.width) - 1u) << f.bit;
            *p = uint8_t((*p & ~mask) | ((value << f.bit) & mask));
        }
    }
}

template <typename Rec>
void UnpackFields(std::span<const RecordField<Rec>> fields, Rec& r, const uint8_t* in, int base = 0)
{
    for (const RecordField<Rec>& f : fields) {
        const uint8_t* p = in + base + f.offset;
        if (f.u16) {
            r.*f.u16 = get16(p);
        } else if (f.u32) {
            r.*f.u32 = get32(p);
        } else {
            uint8_t v = f.width == 8 ? *p : uint8_t((*p >> f.bit) & ((1u << f.width) - 1u));
            if (f.inverted)
                v = v == 0 ? 1 : 0;
            r.*f.u8 = v > f.max ? f.fallback : v;
        }
    }
}

// Copies the members the rows name (the part of a record one node stores), e.g. from the defaults.
template <typename Rec> void CopyFields(std::span<const RecordField<Rec>> fields, const Rec& from, Rec& to)
{
    for (const RecordField<Rec>& f : fields) {
        if (f.u16)
            to.*f.u16 = from.*f.u16;
        else if (f.u32)
            to.*f.u32 = from.*f.u32;
        else
            to.*f.u8 = from.*f.u8;
    }
}

// A record whose layout is made of blocks: a field table placed at a base offset. One list of
// blocks per layout serves packing and unpacking alike.
template <typename Rec> struct FieldBlock {
    std::span<const RecordField<Rec>> fields;
    int base = 0;
};

template <typename Rec> void PackBlocks(std::span<const FieldBlock<Rec>> blocks, const Rec& r, uint8_t* out)
{
    for (const FieldBlock<Rec>& b : blocks)
        PackFields<Rec>(b.fields, r, out, b.base);
}

template <typename Rec> void UnpackBlocks(std::span<const FieldBlock<Rec>> blocks, Rec& r, const uint8_t* in)
{
    for (const FieldBlock<Rec>& b : blocks)
        UnpackFields<Rec>(b.fields, r, in, b.base);
}

// A block the data file keeps byte for byte as it lies in the image: its bytes in order, with its
// 16- and 32-bit fields written little-endian by their rows (rows for every such field).
template <typename Rec>
void PackStoredBlock(std::span<const RecordField<Rec>> words, const Rec& r, uint8_t* out)
{
    static_assert(std::has_unique_object_representations_v<Rec>, "a stored block has no padding");
    std::memcpy(out, &r, sizeof r);
    PackFields<Rec>(words, r, out);
}

template <typename Rec>
void UnpackStoredBlock(std::span<const RecordField<Rec>> words, Rec& r, const uint8_t* in)
{
    static_assert(std::has_unique_object_representations_v<Rec>, "a stored block has no padding");
    std::memcpy(&r, in, sizeof r);
    UnpackFields<Rec>(words, r, in);
}
