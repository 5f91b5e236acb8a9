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
#include <utility>

#include "core/model/bytefield.h"

template <typename Rec> struct RecordField {
    using Record = Rec;
    enum Kind : uint8_t { Byte, Bits, Word, Dword };
    union Member {
        uint8_t Rec::*u8;
        uint16_t Rec::*u16;
        uint32_t Rec::*u32;
    };

    Member member;
    uint16_t offset;
    Kind kind;
    uint8_t bit;  // low bit of a bit field
    uint8_t mask; // of a bit field, unshifted
    bool inverted;
    uint8_t max;
    uint8_t fallback;
    bool packs; // false: read on load, left as the 0xFF fill on save

    // A whole byte, with an optional range.
    static constexpr RecordField byte(uint8_t Rec::*m, uint16_t at, uint8_t max = 0xFF, uint8_t fallback = 0)
    {
        return {{.u8 = m}, at, Byte, 0, 0xFF, false, max, fallback, true};
    }
    // Bits low .. low + width - 1 of a byte, with an optional range.
    static constexpr RecordField bits(uint8_t Rec::*m, uint16_t at, uint8_t low, uint8_t width,
                                      uint8_t max = 0xFF, uint8_t fallback = 0)
    {
        return {{.u8 = m}, at, Bits, low, uint8_t((1u << width) - 1u), false, max, fallback, true};
    }
    static constexpr RecordField flag(uint8_t Rec::*m, uint16_t at, uint8_t bit)
    {
        return bits(m, at, bit, 1);
    }
    // A flag whose bit is 1 when the flag is off.
    static constexpr RecordField invertedFlag(uint8_t Rec::*m, uint16_t at, uint8_t bit)
    {
        RecordField f = bits(m, at, bit, 1);
        f.inverted = true;
        return f;
    }
    // A row that is read but never written.
    static constexpr RecordField loadOnly(RecordField f)
    {
        f.packs = false;
        return f;
    }
    static constexpr RecordField word(uint16_t Rec::*m, uint16_t at)
    {
        return {{.u16 = m}, at, Word, 0, 0, false, 0xFF, 0, true};
    }
    static constexpr RecordField dword(uint32_t Rec::*m, uint16_t at)
    {
        return {{.u32 = m}, at, Dword, 0, 0, false, 0xFF, 0, true};
    }
};

namespace fieldtable_detail {

template <typename Rec>
[[gnu::always_inline]] inline void packRow(const RecordField<Rec>& f, const Rec& r, uint8_t* out)
{
    using F = RecordField<Rec>;
    if (!f.packs)
        return;
    uint8_t* p = out + f.offset;
    switch (f.kind) {
    case F::Byte:
        *p = r.*f.member.u8;
        break;
    case F::Bits: {
        const unsigned value = f.inverted ? (r.*f.member.u8 == 0 ? 1u : 0u) : r.*f.member.u8;
        const unsigned mask = unsigned(f.mask) << f.bit;
        *p = uint8_t((*p & ~mask) | ((value << f.bit) & mask));
        break;
    }
    case F::Word:
        put16(p, r.*f.member.u16);
        break;
    case F::Dword:
        put32(p, r.*f.member.u32);
        break;
    }
}

template <typename Rec>
[[gnu::always_inline]] inline void unpackRow(const RecordField<Rec>& f, Rec& r, const uint8_t* in)
{
    using F = RecordField<Rec>;
    const uint8_t* p = in + f.offset;
    switch (f.kind) {
    case F::Byte:
        r.*f.member.u8 = *p > f.max ? f.fallback : *p;
        break;
    case F::Bits: {
        uint8_t v = uint8_t((*p >> f.bit) & f.mask);
        if (f.inverted)
            v = v == 0 ? 1 : 0;
        r.*f.member.u8 = v > f.max ? f.fallback : v;
        break;
    }
    case F::Word:
        r.*f.member.u16 = get16(p);
        break;
    case F::Dword:
        r.*f.member.u32 = get32(p);
        break;
    }
}

} // namespace fieldtable_detail

// Packs the rows of a constant table into out, each at its offset + base (a block that stands at
// several places). The table is a template argument so that each row compiles to its own few
// instructions, as fast as writing the fields out by hand.
template <const auto& Table, typename Rec> void PackFields(const Rec& r, uint8_t* out, int base = 0)
{
    uint8_t* at = out + base;
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        (fieldtable_detail::packRow(Table[I], r, at), ...);
    }
    (std::make_index_sequence<std::size(Table)>{});
}

template <const auto& Table, typename Rec> void UnpackFields(Rec& r, const uint8_t* in, int base = 0)
{
    const uint8_t* at = in + base;
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        (fieldtable_detail::unpackRow(Table[I], r, at), ...);
    }
    (std::make_index_sequence<std::size(Table)>{});
}

// The same over a table known only at run time (a table chosen by model or marker): a loop over
// the rows rather than straight code.
template <typename Rec>
void PackFields(std::span<const RecordField<Rec>> fields, const Rec& r, uint8_t* out, int base = 0)
{
    for (const RecordField<Rec>& f : fields)
        fieldtable_detail::packRow(f, r, out + base);
}

template <typename Rec>
void UnpackFields(std::span<const RecordField<Rec>> fields, Rec& r, const uint8_t* in, int base = 0)
{
    for (const RecordField<Rec>& f : fields)
        fieldtable_detail::unpackRow(f, r, in + base);
}

// Copies the members the rows name (the part of a record one node stores), e.g. from the defaults.
template <typename Rec> void CopyFields(std::span<const RecordField<Rec>> fields, const Rec& from, Rec& to)
{
    using F = RecordField<Rec>;
    for (const F& f : fields) {
        switch (f.kind) {
        case F::Word:
            to.*f.member.u16 = from.*f.member.u16;
            break;
        case F::Dword:
            to.*f.member.u32 = from.*f.member.u32;
            break;
        default:
            to.*f.member.u8 = from.*f.member.u8;
            break;
        }
    }
}

// A record whose layout is made of blocks: a field table placed at a base offset. One list of
// blocks per layout serves packing and unpacking alike.
template <typename Rec> struct FieldBlock {
    void (*pack)(const Rec& r, uint8_t* out, int base);
    void (*unpack)(Rec& r, const uint8_t* in, int base);
    int base;
};

template <const auto& Table, typename Rec = typename std::remove_cvref_t<decltype(Table[0])>::Record>
constexpr FieldBlock<Rec> Block(int base = 0)
{
    return {&PackFields<Table, Rec>, &UnpackFields<Table, Rec>, base};
}

template <typename Rec> void PackBlocks(std::span<const FieldBlock<Rec>> blocks, const Rec& r, uint8_t* out)
{
    for (const FieldBlock<Rec>& b : blocks)
        b.pack(r, out, b.base);
}

template <typename Rec> void UnpackBlocks(std::span<const FieldBlock<Rec>> blocks, Rec& r, const uint8_t* in)
{
    for (const FieldBlock<Rec>& b : blocks)
        b.unpack(r, in, b.base);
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
