#include "core/pdt/pdtdial1343e.h"

#include "core/model/bytefield.h"

#include <algorithm>
#include <cstring>

namespace Dial1343e {

namespace {

constexpr int kEntryBytes = 16;
static_assert(sizeof(PDT_PAGE_BLOCKS::Dial1343eStrMap) == kEntries * kEntryBytes);
static_assert(sizeof(PDT_PAGE_BLOCKS::Dial1343eCodeMap) == kEntries * kEntryBytes);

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

} // namespace

bool InUse(const PDT_PAGE_BLOCKS& b, Map map, int slot)
{
    if (!validSlot(slot))
        return false;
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
    StringMapEntry e;
    if (!validSlot(slot))
        return e;
    const uint8_t* p = entryBytes(b, Map::Strings, slot);
    e.number = get16(p);
    e.mapSwitch = p[2];
    e.kind = p[3];
    for (int i = 0; i < 5; ++i)
        e.values[i] = get16(p + 4 + 2 * i);
    return e;
}

void PutStringEntry(PDT_PAGE_BLOCKS& b, int slot, const StringMapEntry& e)
{
    if (!validSlot(slot))
        return;
    uint8_t* p = entryBytes(b, Map::Strings, slot);
    put16(p, e.number);
    p[2] = e.mapSwitch;
    p[3] = e.kind;
    for (int i = 0; i < 5; ++i)
        put16(p + 4 + 2 * i, e.values[i]);
}

AddressMapEntry AddressEntry(const PDT_PAGE_BLOCKS& b, int slot)
{
    AddressMapEntry e;
    if (!validSlot(slot))
        return e;
    const uint8_t* p = entryBytes(b, Map::Addresses, slot);
    e.number = get16(p);
    e.mapSwitch = p[2];
    e.choice1 = p[3];
    e.choice2 = p[4];
    for (int i = 0; i < 3; ++i)
        e.values[i] = get16(p + 6 + 2 * i);
    return e;
}

void PutAddressEntry(PDT_PAGE_BLOCKS& b, int slot, const AddressMapEntry& e)
{
    if (!validSlot(slot))
        return;
    uint8_t* p = entryBytes(b, Map::Addresses, slot);
    put16(p, e.number);
    p[2] = e.mapSwitch;
    p[3] = e.choice1;
    p[4] = e.choice2;
    for (int i = 0; i < 3; ++i)
        put16(p + 6 + 2 * i, e.values[i]);
}

void FreeEntry(PDT_PAGE_BLOCKS& b, Map map, int slot)
{
    if (validSlot(slot))
        std::memset(entryBytes(b, map, slot), 0xFF, kEntryBytes);
}

int RowForSlot(const std::vector<bool>& used, int slot)
{
    const int before =
        int(std::count(used.begin(), used.begin() + std::clamp<int>(slot, 0, int(used.size())), true));
    return 1 + before;
}

uint16_t FreeNumber(const std::vector<uint16_t>& values)
{
    uint16_t n = 1;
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
    const uint8_t mapSwitch = SwitchOn(b, map) ? kSwitchOn : 0;
    std::vector<uint16_t> numbered;
    for (int s = 0; s < kEntries; ++s)
        if (used[size_t(s)])
            numbered.push_back(map == Map::Strings ? StringEntry(b, s).values[3]
                                                   : AddressEntry(b, s).values[2]);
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
