#pragma once
// The string map and the address map of the PDT 1343-E dialling scheme: 32 entries of 16 bytes
// each in the image's page blocks, an entry in use when its record number is 1..32. Entries keep
// their slots; rows show them in slot order. One switch for the whole map is kept in every entry
// in use and read from entry 1.

#include "core/model/records_pdt.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace Dial1343e {

constexpr int kEntries = 32;
constexpr int kRules = 15;
constexpr int kRuleMax = 9999;
constexpr uint8_t kSwitchOn = 1;

struct StringMapEntry {
    uint16_t number = 0xFFFF;
    uint8_t mapSwitch = 0xFF;
    uint8_t kind = 0xFF; // 0..2
    uint16_t values[5] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
};

struct AddressMapEntry {
    uint16_t number = 0xFFFF;
    uint8_t mapSwitch = 0xFF;
    uint8_t choice1 = 0xFF;
    uint8_t choice2 = 0xFF;
    uint16_t values[3] = {0xFFFF, 0xFFFF, 0xFFFF};
};

enum class Map { Strings, Addresses };

bool InUse(const PDT_PAGE_BLOCKS& b, Map map, int slot);
std::vector<bool> UsedFlags(const PDT_PAGE_BLOCKS& b, Map map);

StringMapEntry StringEntry(const PDT_PAGE_BLOCKS& b, int slot);
// Writes the entry's fields; the bytes the entry does not name stay as stored.
void PutStringEntry(PDT_PAGE_BLOCKS& b, int slot, const StringMapEntry& e);
AddressMapEntry AddressEntry(const PDT_PAGE_BLOCKS& b, int slot);
void PutAddressEntry(PDT_PAGE_BLOCKS& b, int slot, const AddressMapEntry& e);
// The entry freed: every byte 0xFF.
void FreeEntry(PDT_PAGE_BLOCKS& b, Map map, int slot);

// The grid row of a slot's entry: 1 + the slots in use before it.
int RowForSlot(const std::vector<bool>& used, int slot);
// The smallest number from 1 up that none of values holds.
uint16_t FreeNumber(const std::vector<uint16_t>& values);
// A typed value: its leading digits, 65535 at most; 0 when it starts with no digit.
uint16_t ValueOf(const QString& text);

// The map's switch as entry 1 holds it (clear when entry 1 is free).
bool SwitchOn(const PDT_PAGE_BLOCKS& b, Map map);
// The switch written into every entry in use.
void SetSwitch(PDT_PAGE_BLOCKS& b, Map map, bool on);

// A new entry in the first free slot with its defaults; -1 when the map is full. Its numbered
// value (value 4 of a string entry, value 3 of an address entry) is the first no entry holds; its
// switch is the map's.
int NewEntry(PDT_PAGE_BLOCKS& b, Map map);

} // namespace Dial1343e
