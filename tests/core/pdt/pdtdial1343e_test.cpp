/*
 * Tests the two 1343E dial maps, strings and addresses, held as 16-byte entries in the PDT page
 * blocks. Entries are read out as a struct, changed and put back by slot, while new ones are made
 * in the first free slot with a number and switch taken from what the map already holds. The
 * fixture starts each test with both maps free, so the slots and numbers expected follow from the
 * calls made in that test.
 */
#include <gtest/gtest.h>

#include "core/pdt/pdtdial1343e.h"

#include <cstring>

using namespace Dial1343e;

namespace {

struct MapFixture : ::testing::Test {
    PDT_PAGE_BLOCKS b{};
    // Bytes of 0xFF mark an entry free, so the first NewEntry on either map gives slot 0.
    void SetUp() override
    {
        std::memset(b.Dial1343eStrMap, 0xFF, sizeof b.Dial1343eStrMap);
        std::memset(b.Dial1343eCodeMap, 0xFF, sizeof b.Dial1343eCodeMap);
    }
};

} // namespace

TEST(Dial1343eRules, RowsValuesAndFreeNumbers)
{
    std::vector<bool> used(kEntries);
    used[0] = used[2] = true;
    // The row is one more than the count of used slots before the given one: with slots 0 and 2
    // used, slot 3 has two before it and gets row 3.
    EXPECT_EQ(RowForSlot(used, 0), 1);
    EXPECT_EQ(RowForSlot(used, 1), 2);
    EXPECT_EQ(RowForSlot(used, 3), 3);
    EXPECT_EQ(FreeNumber({1, 2}), 3);
    EXPECT_EQ(FreeNumber({2}), 1);
    EXPECT_EQ(FreeNumber({1, 3}), 2);
    // Leading digits count and the rest is dropped. Above 65535 the result stays at 65535, even
    // for a number too big for 32 bits.
    const struct {
        const char* text;
        uint16_t value;
    } values[] = {{"12ab", 12},     {"ab", 0},        {"", 0},
                  {"65535", 65535}, {"65536", 65535}, {"9999999999", 65535}};
    for (const auto& v : values)
        EXPECT_EQ(ValueOf(QString::fromLatin1(v.text)), v.value) << v.text;
}

TEST_F(MapFixture, StringEntriesLieInTheirBytes)
{
    StringMapEntry e;
    e.number = 3;
    e.mapSwitch = 1;
    e.kind = 2;
    // Both bytes of each value are equal, so the expected bytes below hold in either byte order.
    for (int i = 0; i < 5; ++i)
        e.values[i] = uint16_t(0x0101 * (i + 1));
    PutStringEntry(b, 2, e);
    const uint8_t expected[16] = {3, 0, 1, 2, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0xFF, 0xFF};
    // Slot 2 starts at byte 2 * 16 = 32. The two bytes after the fifth value stay 0xFF.
    EXPECT_EQ(std::memcmp(b.Dial1343eStrMap + 32, expected, 16), 0);
    EXPECT_TRUE(InUse(b, Map::Strings, 2));
    EXPECT_FALSE(InUse(b, Map::Addresses, 2));
    EXPECT_EQ(StringEntry(b, 2).values[4], 0x0505);
    FreeEntry(b, Map::Strings, 2);
    EXPECT_FALSE(InUse(b, Map::Strings, 2));
}

TEST_F(MapFixture, NewEntriesFillTheFirstFreeSlot)
{
    ASSERT_EQ(NewEntry(b, Map::Strings), 0);
    ASSERT_EQ(NewEntry(b, Map::Strings), 1);
    StringMapEntry first = StringEntry(b, 0);
    EXPECT_EQ(first.kind, 1);
    EXPECT_EQ(first.values[3], 1);
    EXPECT_EQ(StringEntry(b, 1).values[3], 2);
    EXPECT_EQ(StringEntry(b, 1).mapSwitch, 0);
    // The first entry freed: the next new one takes its slot and the number it left.
    FreeEntry(b, Map::Strings, 0);
    ASSERT_EQ(NewEntry(b, Map::Strings), 0);
    EXPECT_EQ(StringEntry(b, 0).values[3], 1);

    // Address entries: value 3 is numbered; 1 and 3 held give 2.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(NewEntry(b, Map::Addresses), i);
    // Slots 0 to 2 were numbered 1, 2 and 3. Slot 1 now takes 3 and slot 2 is freed, which leaves
    // 2 as the lowest number not held.
    AddressMapEntry a = AddressEntry(b, 1);
    a.values[2] = 3;
    PutAddressEntry(b, 1, a);
    FreeEntry(b, Map::Addresses, 2);
    ASSERT_EQ(NewEntry(b, Map::Addresses), 2);
    a = AddressEntry(b, 2);
    EXPECT_EQ(a.values[2], 2);
    EXPECT_EQ(a.choice1, 1);
    EXPECT_EQ(a.choice2, 1);
    // The entry's own number is its slot plus one, apart from the numbered value.
    EXPECT_EQ(a.number, 3);

    for (int i = 3; i < kEntries; ++i)
        ASSERT_EQ(NewEntry(b, Map::Addresses), i);
    // A full map gives -1, which callers must check before using the result as a slot.
    EXPECT_EQ(NewEntry(b, Map::Addresses), -1);
}

TEST_F(MapFixture, TheSwitchIsEveryEntrysAndReadFromTheFirst)
{
    NewEntry(b, Map::Addresses);
    NewEntry(b, Map::Addresses);
    EXPECT_FALSE(SwitchOn(b, Map::Addresses));
    SetSwitch(b, Map::Addresses, true);
    EXPECT_TRUE(SwitchOn(b, Map::Addresses));
    EXPECT_EQ(AddressEntry(b, 1).mapSwitch, 1);
    // Byte 2 of an entry holds its switch. Writing it in a free slot would leave that slot partly
    // filled.
    EXPECT_EQ(b.Dial1343eCodeMap[16 * 5 + 2], 0xFF); // a free entry stays free
    // A new entry takes the map's switch.
    EXPECT_EQ(AddressEntry(b, NewEntry(b, Map::Addresses)).mapSwitch, 1);
    // With entry 1 free the switch reads clear.
    FreeEntry(b, Map::Addresses, 0);
    // Slot 1 still holds a set switch, but just the first slot is read.
    EXPECT_FALSE(SwitchOn(b, Map::Addresses));
}
