// The CPS dial scheme of every preset key.

#include <gtest/gtest.h>

#include "core/mpt/mptcpspreset.h"

#include <cstring>

using namespace MptCps;

namespace {

// These tests expand preset keys into the CPS dial scheme, a table of blocks that each hand out
// two runs of idents, and compare the result with running totals, the default schemes and worked
// values. This struct holds one expected block as plain numbers. The tests rest on the runs
// following each other without gap or overlap, and on a refused key leaving the table as it was.
struct Entry {
    int block, first1, size1, first2, size2;
};

// Unused1 is not compared here; the test over all keys covers it.
void Expect(const MPT_CPS_SCHEME_ENTRY& e, const Entry& x)
{
    EXPECT_EQ(e.Prefix, x.block);
    EXPECT_EQ(e.FirstIdent1, x.first1);
    EXPECT_EQ(e.Size1, x.size1);
    EXPECT_EQ(e.FirstIdent2, x.first2);
    EXPECT_EQ(e.Size2, x.size2);
}

} // namespace

TEST(MptCpsPreset, EveryKeyHandsOutEachIdentOnce)
{
    const std::vector<QString> keys = PresetKeys();
    // 286 is the number of triples from 0 to 10 that never fall, 13 * 12 * 11 / 6. The keys read
    // that way: "147" is 1, 4, 7 and "0010" is 0, 0, 10.
    ASSERT_EQ(keys.size(), 286u);
    EXPECT_EQ(keys.front(), QStringLiteral("000"));
    EXPECT_EQ(keys[10], QStringLiteral("0010"));
    EXPECT_EQ(keys.back(), QStringLiteral("10"));
    for (const QString& key : keys) {
        MptCpsTable t;
        ASSERT_TRUE(ExpandPreset(t, key)) << key.toStdString();
        // The first ident not handed out yet. An empty run must still carry this value as its
        // start, not 0.
        int next = 1;
        for (int p = 0; p < kBlocks; ++p) {
            const MPT_CPS_SCHEME_ENTRY& e = t[p];
            ASSERT_EQ(e.Prefix, 20 + p) << key.toStdString();
            ASSERT_EQ(e.FirstIdent1, next) << key.toStdString() << " block " << 20 + p;
            next += e.Size1;
            ASSERT_EQ(e.FirstIdent2, next) << key.toStdString() << " block " << 20 + p;
            next += e.Size2;
        }
        EXPECT_EQ(next, kLastIdent + 1) << key.toStdString();
        for (int p = kBlocks; p < MPT_SCHEME_ENTRIES; ++p)
            ASSERT_EQ(t[p].Prefix, 0xFF);
        for (int p = 0; p < MPT_SCHEME_ENTRIES; ++p)
            ASSERT_EQ(t[p].Unused1, 0xFF);
    }
}

TEST(MptCpsPreset, KeysOfTheDefaultSchemes)
{
    const struct {
        const char* key;
        uint8_t kind;
    } cases[] = {{"10", 0}, {"4610", 2}, {"410", 3}, {"3810", 4}};
    for (const auto& c : cases) {
        MptCpsTable expanded;
        MptCpsTable preset;
        ASSERT_TRUE(ExpandPreset(expanded, QLatin1String(c.key)));
        FillMptCpsScheme(preset, c.kind);
        // A comparison of bytes, so the unused bytes and the entries behind the last block must
        // match too.
        EXPECT_EQ(std::memcmp(expanded, preset, sizeof preset), 0) << c.key;
    }
}

TEST(MptCpsPreset, Key147AndUnknownKeys)
{
    MptCpsTable t;
    ASSERT_TRUE(ExpandPreset(t, QStringLiteral("147")));
    // The digits act as tenths of the 8100 idents: 1, 4 and 7 end the parts at 810, 3240 and 5670.
    // Here 700 + 100 + 10 idents reach 810.
    Expect(t[0], {20, 1, 700, 701, 100});
    Expect(t[1], {21, 801, 0, 801, 10});
    Expect(t[8], {28, 3241, 0, 3241, 0});
    Expect(t[41 - 20], {41, 5671, 0, 5671, 0});
    // From 5671 on, 18 blocks of 118 + 17 = 135 idents cover the remaining 2430, so block 79 ends
    // at 8100.
    Expect(t[42], {62, 5671, 118, 5789, 17});
    Expect(t[59], {79, 7966, 118, 8084, 17});

    ASSERT_TRUE(ExpandPreset(t, QStringLiteral("10")));
    Expect(t[20], {40, 8101, 0, 8101, 0});
    MptCpsTable before;
    std::memcpy(before, t, sizeof t);
    // "532" and "0100" fall from one value to the next, and "1010" goes on after a leading 10 that
    // already ends a key.
    for (const char* bad : {"532", "0100", "", "1010", "x"}) {
        EXPECT_FALSE(ExpandPreset(t, QLatin1String(bad))) << bad;
        EXPECT_EQ(std::memcmp(before, t, sizeof t), 0) << bad;
    }
    uint8_t lms[3] = {};
    ASSERT_TRUE(ParseKey(QStringLiteral("0010"), lms));
    EXPECT_EQ(lms[0], 0);
    EXPECT_EQ(lms[1], 0);
    EXPECT_EQ(lms[2], 10);
    EXPECT_FALSE(ParseKey(QStringLiteral("532"), lms));
}

TEST(MptCpsPreset, StartShiftsAndReturns)
{
    MptCpsTable t;
    ASSERT_TRUE(ExpandPreset(t, QStringLiteral("147")));
    MptCpsTable before;
    std::memcpy(before, t, sizeof t);
    // Adding 1 moves the first start from 1 to 2 and the last from 8084 to 8085. The way back must
    // restore every byte, so sizes and free entries may not change.
    ShiftMptCpsIdents(t, 1, 2);
    EXPECT_EQ(t[0].FirstIdent1, 2);
    EXPECT_EQ(t[59].FirstIdent2, 8085);
    ShiftMptCpsIdents(t, -1, 1);
    EXPECT_EQ(std::memcmp(before, t, sizeof t), 0);
}
