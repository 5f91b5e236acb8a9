/*
 * Turns the raw bytes of the two maps into typed entries and back. Reading and writing walk the
 * same list of byte places, so the two directions cannot disagree about the layout. Whether a slot
 * counts is decided by InUse from the stored record number alone, and the flags, the switch and
 * the creation of entries build on that answer. NewEntry reads everything it needs from the map
 * before it wipes the slot it fills.
 */
#include "core/pdt/pdtdial1343e.h"

#include "core/model/bytefield.h"

#include <algorithm>
#include <cstring>

namespace Dial1343e {

namespace {

// The asserts hold each map to exactly 32 * 16 = 512 bytes, because entryBytes computes its
// pointers from this stride without a bounds check.
constexpr int kEntryBytes = 16;
static_assert(sizeof(PDT_PAGE_BLOCKS::Dial1343eStrMap) == kEntries * kEntryBytes);
static_assert(sizeof(PDT_PAGE_BLOCKS::Dial1343eCodeMap) == kEntries * kEntryBytes);

// The slot must already be valid; slot 3, for example, starts at byte 48.
uint8_t* entryBytes(PDT_PAGE_BLOCKS& b, Map map, int slot)
{
    return (map == Map::Strings ? b.Dial1343eStrMap : b.Dial1343eCodeMap) + slot * kEntryBytes;
}
const uint8_t* entryBytes(const PDT_PAGE_BLOCKS& b, Map map, int slot)
{
    return (map == Map::Strings ? b.Dial1343eStrMap : b.Dial1343eCodeMap) + slot * kEntryBytes;
}

bool validSlot(int slot)
{
    return slot >= 0 && slot < kEntries;
}

// The byte place of each field of an entry, one list for reading and writing; a byte no field
// names keeps what it holds.
constexpr auto kStringPlaces = [](auto& e, auto place) {
    place(0, e.number);
    place(2, e.mapSwitch);
    place(3, e.kind);
    // The five values lie at bytes 4, 6, 8, 10 and 12, so a write leaves bytes 14 and 15 alone.
    for (int i = 0; i < 5; ++i)
        place(4 + 2 * i, e.values[i]);
};
constexpr auto kAddressPlaces = [](auto& e, auto place) {
    place(0, e.number);
    place(2, e.mapSwitch);
    place(3, e.choice1);
    place(4, e.choice2);
    // The three values lie at bytes 6, 8 and 10; byte 5 and bytes 12 to 15 belong to no field.
    for (int i = 0; i < 3; ++i)
        place(6 + 2 * i, e.values[i]);
};

// The overload is chosen by the field's type, so changing a field between uint8_t and uint16_t
// also changes how many bytes are moved.
struct FieldReader {
    const uint8_t* p;
    void operator()(int at, uint8_t& v) const { v = p[at]; }
    void operator()(int at, uint16_t& v) const { v = get16(p + at); }
};
struct FieldWriter {
    uint8_t* p;
    void operator()(int at, uint8_t v) const { p[at] = v; }
    void operator()(int at, uint16_t v) const { put16(p + at, v); }
};

// An entry as its places hold it; a slot out of range reads as a free entry.
template <class Entry, class Places>
Entry readEntry(const PDT_PAGE_BLOCKS& b, Map map, int slot, Places places)
{
    Entry e;
    if (validSlot(slot))
        places(e, FieldReader{entryBytes(b, map, slot)});
    return e;
}

template <class Entry, class Places>
void writeEntry(PDT_PAGE_BLOCKS& b, Map map, int slot, const Entry& e, Places places)
{
    if (validSlot(slot))
        places(e, FieldWriter{entryBytes(b, map, slot)});
}

} // namespace

bool InUse(const PDT_PAGE_BLOCKS& b, Map map, int slot)
{
    if (!validSlot(slot))
        return false;
    // A freed entry reads 0xFFFF and a zeroed one 0, both outside 1..32. The number is not
    // compared with the slot's position.
    const uint16_t number = get16(entryBytes(b, map, slot));
    return number >= 1 && number <= kEntries;
}

std::vector<bool> UsedFlags(const PDT_PAGE_BLOCKS& b, Map map)
{
    std::vector<bool> used(kEntries);
    for (int s = 0; s < kEntries; ++s)
        used[size_t(s)] = InUse(b, map, s);
    return used;
}

StringMapEntry StringEntry(const PDT_PAGE_BLOCKS& b, int slot)
{
    return readEntry<StringMapEntry>(b, Map::Strings, slot, kStringPlaces);
}

void PutStringEntry(PDT_PAGE_BLOCKS& b, int slot, const StringMapEntry& e)
{
    writeEntry(b, Map::Strings, slot, e, kStringPlaces);
}

AddressMapEntry AddressEntry(const PDT_PAGE_BLOCKS& b, int slot)
{
    return readEntry<AddressMapEntry>(b, Map::Addresses, slot, kAddressPlaces);
}

void PutAddressEntry(PDT_PAGE_BLOCKS& b, int slot, const AddressMapEntry& e)
{
    writeEntry(b, Map::Addresses, slot, e, kAddressPlaces);
}

void FreeEntry(PDT_PAGE_BLOCKS& b, Map map, int slot)
{
    if (validSlot(slot))
        std::memset(entryBytes(b, map, slot), 0xFF, kEntryBytes);
}

int RowForSlot(const std::vector<bool>& used, int slot)
{
    // The clamp lets a slot past the end count all used entries instead of running off the vector.
    // With slots 0 and 2 in use, slot 2 is row 2.
    const int before =
        int(std::count(used.begin(), used.begin() + std::clamp<int>(slot, 0, int(used.size())), true));
    return 1 + before;
}

uint16_t FreeNumber(const std::vector<uint16_t>& values)
{
    uint16_t n = 1;
    // Gaps are filled first and the order does not matter: 4, 1, 2 gives 3. NewEntry passes at
    // most 31 values, so its result never exceeds 32.
    while (n < 0xFFFF && std::find(values.begin(), values.end(), n) != values.end())
        ++n;
    return n;
}

uint16_t ValueOf(const QString& text)
{
    uint64_t v = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        // Capping at each step keeps any length of input from overflowing: 70000 becomes 65535,
        // and "12a3" stops at 12.
        v = std::min<uint64_t>(v * 10 + uint64_t(c.unicode() - u'0'), 0xFFFF);
    }
    return uint16_t(v);
}

bool SwitchOn(const PDT_PAGE_BLOCKS& b, Map map)
{
    return entryBytes(b, map, 0)[2] == kSwitchOn && InUse(b, map, 0);
}

void SetSwitch(PDT_PAGE_BLOCKS& b, Map map, bool on)
{
    for (int s = 0; s < kEntries; ++s)
        if (InUse(b, map, s))
            entryBytes(b, map, s)[2] = on ? kSwitchOn : 0;
}

int NewEntry(PDT_PAGE_BLOCKS& b, Map map)
{
    const std::vector<bool> used = UsedFlags(b, map);
    const auto free = std::find(used.begin(), used.end(), false);
    if (free == used.end())
        return -1;
    const int slot = int(free - used.begin());
    // The switch is 0 when slot 0 is itself the free slot about to be filled.
    const uint8_t mapSwitch = SwitchOn(b, map) ? kSwitchOn : 0;
    std::vector<uint16_t> numbered;
    for (int s = 0; s < kEntries; ++s)
        if (used[size_t(s)])
            numbered.push_back(map == Map::Strings ? StringEntry(b, s).values[3]
                                                   : AddressEntry(b, s).values[2]);
    // The put functions write only named bytes, so without this wipe the others would keep
    // leftovers of an earlier entry.
    FreeEntry(b, map, slot);
    if (map == Map::Strings) {
        StringMapEntry e;
        e.number = uint16_t(slot + 1);
        e.mapSwitch = mapSwitch;
        e.kind = 1;
        e.values[0] = e.values[1] = e.values[2] = e.values[4] = 1;
        e.values[3] = FreeNumber(numbered);
        PutStringEntry(b, slot, e);
    } else {
        AddressMapEntry e;
        e.number = uint16_t(slot + 1);
        e.mapSwitch = mapSwitch;
        e.choice1 = e.choice2 = 1;
        e.values[0] = e.values[1] = 1;
        e.values[2] = FreeNumber(numbered);
        PutAddressEntry(b, slot, e);
    }
    return slot;
}

} // namespace Dial1343e
