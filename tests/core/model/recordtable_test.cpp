// The record-table kit and field tables on their own: the shared load and save rules with a small
// table declared here, and the row kinds of a field table. The sections' bytes are pinned elsewhere.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/model/fieldtable.h"
#include "core/model/machinedata.h"
#include "core/model/recordtable.h"

namespace {

// ---- field tables ----

struct Rec {
    // One member for each kind of row in kFields, with widths to match: bytes for the flags and
    // bit groups, then a word and a double word.
    uint8_t a, b, c, d, e, f;
    uint16_t w;
    uint32_t dw;
};
using F = RecordField<Rec>;
// Rows give the member first, then the byte offset; bit rows go on with the first bit and the
// width. Several rows share byte 1, so packing has to change just the bits of its own row.
constexpr F kFields[] = {
    F::byte(&Rec::a, 0, 9, 7),       // above 9 loads as 7
    F::bits(&Rec::b, 1, 2, 3, 5, 0), // bits 2-4, above 5 loads as 0
    F::flag(&Rec::c, 1, 6),
    F::invertedFlag(&Rec::d, 1, 7),
    F::loadOnly(F::bits(&Rec::e, 2, 4, 2)),
    F::byte(&Rec::f, 3),
    F::word(&Rec::w, 4),
    F::dword(&Rec::dw, 6),
};

TEST(FieldTable, PacksOverTheFillAndUnpacksWithRangesAndInversion)
{
    const Rec r{3, 5, 1, 1, 3, 0xAB, 0x1234, 0x89ABCDEF};
    uint8_t out[12];
    std::memset(out, 0xFF, sizeof out);
    PackFields<kFields>(r, out);
    // Byte 2 stays 0xFF although e is 3, because its row is for loading only; bytes 10 and 11
    // belong to no row. The word and the double word are stored low byte first. Byte 1 adds up as
    // 0x03 + 0x14 + 0x20 + 0x40 = 0x77.
    const uint8_t expected[12] = {3, 0x77, 0xFF, 0xAB, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0xFF, 0xFF};
    // byte 1: bits 0-1 and 5 untouched, 2-4 = 5, 6 = 1, 7 = inverted 1 -> 0
    EXPECT_EQ(std::vector<uint8_t>(out, out + 12), std::vector<uint8_t>(expected, expected + 12));

    struct Case {
        uint8_t in[10];
        Rec want;
    };
    // In the second case 0x98 has 6 in bits 2-4, above the limit of 5, so b loads as 0, and its
    // bit 7 is set, so the inverted d is 0. In the third, 0x14 has exactly 5 there and bit 7
    // clear, so b stays 5 and d is 1. Bits 4-5 of byte 2 give e: 0x30 is 3, 0x10 is 1.
    const Case cases[] = {
        {{3, 0x77, 0x30, 0xAB, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89},
         {3, 5, 1, 1, 3, 0xAB, 0x1234, 0x89ABCDEF}},
        {{10, 0x98, 0x00, 0, 0, 0, 0, 0, 0, 0}, {7, 0, 0, 0, 0, 0, 0, 0}}, // a and b out of range
        {{9, 0x14, 0x10, 0, 0, 0, 0, 0, 0, 0}, {9, 5, 0, 1, 1, 0, 0, 0}},  // the top values kept
    };
    for (const Case& c : cases) {
        Rec got{};
        UnpackFields<kFields>(got, c.in);
        EXPECT_EQ(std::vector<uint8_t>({got.a, got.b, got.c, got.d, got.e, got.f}),
                  std::vector<uint8_t>({c.want.a, c.want.b, c.want.c, c.want.d, c.want.e, c.want.f}));
        EXPECT_EQ(got.w, c.want.w);
        EXPECT_EQ(got.dw, c.want.dw);
    }
}

// Offsets in this table count from the start of its block: placed at 0 and 4, a goes to bytes 0
// and 4 and c to bit 0 of bytes 1 and 5.
constexpr F kPair[] = {F::byte(&Rec::a, 0), F::flag(&Rec::c, 1, 0)};
constexpr FieldBlock<Rec> kLayout[] = {Block<kPair>(0), Block<kPair>(4)};

TEST(FieldTable, BlocksPlaceOneTableAtSeveralOffsets)
{
    const Rec r{0x42, 0, 0, 0, 0, 0, 0, 0};
    uint8_t out[6];
    std::memset(out, 0xFF, sizeof out);
    PackBlocks<Rec>(kLayout, r, out);
    // c is 0, so just bit 0 of each flag byte is cleared, giving 0xFE; bytes 2 and 3 lie between
    // the blocks and keep their fill.
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), std::vector<uint8_t>({0x42, 0xFE, 0xFF, 0xFF, 0x42, 0xFE}));
    // The first block still holds 0x42 and a clear flag, so the values read back show which block
    // was taken last.
    out[4] = 0x17;
    out[5] = 0x01;
    Rec back{};
    UnpackBlocks<Rec>(kLayout, back, out);
    EXPECT_EQ(back.a, 0x17); // the later block wins
    EXPECT_EQ(back.c, 1);
}

// ---- the kit ----

// A table of the phone systems in a made-up form: byte 0 the number, byte 1 the code's low byte.
int g_defaults = 0;
// The hooks in testTable capture nothing, so they count their calls and read their switch through
// these globals; SetUp sets them back.
int g_empty = 0;
bool g_everyRecord = false;

// Each call returns a fresh table, so a test can change hooks in its own copy. The file's firmware
// in this fixture is 200, which minFirmware is measured against.
RecordTable testTable(int minFirmware)
{
    return RecordTable{
        .path = "/40",
        .childSize = 4,
        .maxRecords = MAX_PHONE_SYSTEMS,
        .minFirmware = minFirmware,
        .number = [](const uint8_t* d) { return int(d[0]); },
        .inUse = RecordInUse<&CMachineTables::m_phoneSystems>,
        .pack =
            [](const CMachineData& m, int i, uint8_t* out) {
                // The record's number goes into its data as index + 1, and unpack takes the 1 off
                // again. A record thus finds its place by this byte, whatever id its node has.
                out[0] = uint8_t(i + 1);
                out[1] = uint8_t(m.m_phoneSystems[i].code);
            },
        .unpack =
            [](CMachineData& m, int number, const uint8_t* d) {
                // Needs a number from 1 to MAX_PHONE_SYSTEMS, as it indexes without a check of its
                // own. Setting inUse to 0 is what puts the record in use.
                m.m_phoneSystems[number - 1].inUse = 0;
                m.m_phoneSystems[number - 1].code = d[1];
            },
        .defaults = [](CMachineData&) { ++g_defaults; },
        .clear = FreeRecords<&CMachineTables::m_phoneSystems>,
        .everyRecord = [](const CMachineData&) { return g_everyRecord; },
        .noChildren =
            [](CMachineData&) {
                ++g_empty;
                // The hook's answer decides the load of a childless node; true lets it succeed.
                return true;
            },
    };
}

// Gives each test an empty record file with a root node and an image whose phone systems are all
// free. Loads and saves go through the image's m_pFile, which points at the fixture's own file.
class RecordTableTest : public ::testing::Test {
protected:
    // Also called by hand inside loops, so that each round starts with a new file, a new image and
    // counters at 0.
    void SetUp() override
    {
        g_defaults = g_empty = 0;
        g_everyRecord = false;
        file = RecFile{};
        image = std::make_unique<CMachineData>();
        image->m_pFile = &file;
        root = RecFileAppendNode(&file, 0, 0, 0, 4, 1);
        ModelState state;
        state.firmwareVer = 200;
        image->UseModelState(state);
        for (PHONE_SYSTEM_INFO& p : image->m_phoneSystems)
            fillFree(p);
    }
    // The file belongs to the fixture, so the image lets go of it before the members are
    // destroyed.
    void TearDown() override { image->m_pFile = nullptr; }

    // A list node /40 with one child per entry of children: {number, code}.
    void writeList(const std::vector<std::pair<int, int>>& children)
    {
        // The node announces as many children as are about to be appended; the loader compares
        // that count with the chain it walks.
        const uint32_t list =
            RecFileAppendNode(&file, root, NODE_LINK_CHILD, 40, 0, uint16_t(children.size()));
        uint16_t id = 0;
        for (auto [number, code] : children) {
            const uint8_t data[4] = {uint8_t(number), uint8_t(code), 0, 0};
            // Ids run from 1 in the order written, independent of the record numbers. A failed
            // ASSERT here leaves this helper alone; the calling test goes on.
            ASSERT_NE(image->AppendDataNode(list, ++id, data, 4), 0u);
        }
    }

    // Declared before the image that points to it, so it is destroyed after it.
    RecFile file;
    uint32_t root = 0;
    std::unique_ptr<CMachineData> image;
};

TEST_F(RecordTableTest, MissingNodeOrOlderFileTakesTheDefaults)
{
    // No node /40 exists yet, so the defaults hook runs and the load still succeeds.
    EXPECT_TRUE(LoadRecordTable(*image, testTable(0)));
    EXPECT_EQ(g_defaults, 1);
    writeList({{2, 7}});
    // The node is there now, but a minimum of 201 is above the file's 200: the defaults are taken
    // and the child is not read. A minimum equal to the file's firmware is enough to read it.
    EXPECT_TRUE(LoadRecordTable(*image, testTable(201)));
    EXPECT_EQ(g_defaults, 2);
    EXPECT_FALSE(image->m_phoneSystems[1].isUsed());
    EXPECT_TRUE(LoadRecordTable(*image, testTable(200)));
    EXPECT_EQ(g_defaults, 2);
    EXPECT_TRUE(image->m_phoneSystems[1].isUsed());
    EXPECT_EQ(image->m_phoneSystems[1].code, 7);
}

TEST_F(RecordTableTest, ChildNamingNoRecordFailsTheLoad)
{
    // The two numbers just outside the range; the valid child in front of them does not save the
    // load.
    for (int number : {0, MAX_PHONE_SYSTEMS + 1}) {
        SetUp();
        writeList({{1, 1}, {number, 2}});
        EXPECT_FALSE(LoadRecordTable(*image, testTable(0))) << number;
    }
}

// The table is freed before its children are read; a child repeating a number already read, or
// one past the table's count, would drop a record without a word, so it refuses the load.
TEST_F(RecordTableTest, FreesTheRestFirstAndRefusesARepeatedNumber)
{
    // Odd numbers only, so the even records are named by no child and must come out free.
    std::vector<std::pair<int, int>> children;
    for (int n = 1; n <= MAX_PHONE_SYSTEMS; n += 2)
        children.push_back({n, n});
    // A first value of 0 means no extra child; {1, 9} repeats a number already in the list, {99,
    // 0} names one past the table.
    for (const auto& extra : {std::pair<int, int>{0, 0}, {1, 9}, {99, 0}}) {
        SCOPED_TRACE(extra.first);
        SetUp();
        // Index 5 is record 6, an even one: it is in use before the load, and just the clearing of
        // the table can free it.
        image->m_phoneSystems[5].inUse = 0;
        std::vector<std::pair<int, int>> list = children;
        if (extra.first)
            list.push_back(extra);
        writeList(list);
        EXPECT_EQ(LoadRecordTable(*image, testTable(0)), extra.first == 0);
        if (extra.first == 0) {
            EXPECT_FALSE(image->m_phoneSystems[5].isUsed());
            EXPECT_TRUE(image->m_phoneSystems[2].isUsed());
            EXPECT_EQ(image->m_phoneSystems[0].code, 1);
        } else {
            EXPECT_FALSE(image->LoadFailureNode().isEmpty());
        }
    }
}

// A chain of children shorter than its node announces (a damaged sibling link) would drop the
// records behind the break unseen: the load is refused, naming the node.
TEST_F(RecordTableTest, ChildrenMissingFromTheChainRefuseTheLoad)
{
    writeList({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    EXPECT_TRUE(LoadRecordTable(*image, testTable(0)));
    // Walks the chain to the second and the fourth child; the link of the second is about to be
    // bent.
    const uint32_t second = RecFileNextSibling(
        &file, RecFileFirstChild(&file, RecFileFindNode(&file, "/40"), NODE_FILTER_ANY), NODE_FILTER_ANY);
    const uint32_t fourth =
        RecFileNextSibling(&file, RecFileNextSibling(&file, second, NODE_FILTER_ANY), NODE_FILTER_ANY);
    // Nodes are named by their byte offset in the file, so the header can be rewritten in place.
    // With the second child linked to the fourth, the chain holds 1, 2 and 4, while the list still
    // announces 4 children.
    auto* raw = reinterpret_cast<uint8_t*>(file.bytes.data()) + second;
    NODE_HEADER h = NODE_HEADER::FromBytes(raw);
    h.nextSibling = fourth;
    h.ToBytes(raw);
    EXPECT_FALSE(LoadRecordTable(*image, testTable(0)));
    EXPECT_EQ(image->LoadFailureNode(), QStringLiteral("/40"));
    EXPECT_TRUE(image->LoadFailure().contains(QStringLiteral("4 records announced, 3 found")));
    // The user is told that reason, in the words of its own text, with the node and the counts;
    // without texts, in the developer's words.
    EXPECT_EQ(image->LoadFailureText(), CMachineData::kMissingRecordsText);
    // Knows the one text and gives an empty string for any other number. %1 stands twice in it, so
    // the node must be filled in at both places; %2 is the announced count and %3 the count found.
    const auto texts = [](int number) {
        return number == CMachineData::kMissingRecordsText ? QStringLiteral("at %1: %2 of %3 (%1)")
                                                           : QString();
    };
    EXPECT_EQ(image->LoadFailureMessage(texts), QStringLiteral("at /40: 4 of 3 (/40)"));
    EXPECT_EQ(image->LoadFailureMessage({}), image->LoadFailure());
}

TEST_F(RecordTableTest, NodeWithoutWrittenChildFailsLoadsEmptyOrGoesToItsHook)
{
    writeList({});
    image->m_phoneSystems[0].inUse = 0;
    RecordTable table = testTable(0);
    // Without the hook, childlessLoads alone decides: false refuses the node, true loads it as an
    // empty table, freeing record 1 that was in use.
    table.noChildren = nullptr;
    table.childlessLoads = false;
    EXPECT_FALSE(LoadRecordTable(*image, table));
    table.childlessLoads = true;
    EXPECT_TRUE(LoadRecordTable(*image, table));
    EXPECT_FALSE(image->m_phoneSystems[0].isUsed());
    EXPECT_EQ(g_empty, 0);
    // This table has its hook again, which is called once and lets the load succeed.
    EXPECT_TRUE(LoadRecordTable(*image, testTable(0)));
    EXPECT_EQ(g_empty, 1);
}

TEST_F(RecordTableTest, SavedChildrenAreNumberedByUseOrByRecord)
{
    for (bool everyRecord : {false, true}) {
        SetUp();
        // Indexes 2 and 6 are records 3 and 7, with a gap between them, so numbering by use and
        // numbering by record give different ids.
        image->m_phoneSystems[2].inUse = 0;
        image->m_phoneSystems[2].code = 33;
        image->m_phoneSystems[6].inUse = 0;
        g_everyRecord = everyRecord;
        ASSERT_TRUE(SaveRecordTable(*image, root, testTable(0)));
        const uint32_t list = RecFileFindNode(&file, "/40");
        NODE_HEADER header;
        ASSERT_TRUE(RecFileReadHeader(&file, list, header));
        // With everyRecord the node announces the whole table although two children are written;
        // otherwise it counts the records in use.
        EXPECT_EQ(header.childCount, everyRecord ? MAX_PHONE_SYSTEMS : 2);
        std::vector<int> ids;
        for (uint32_t c = RecFileFirstChild(&file, list, NODE_FILTER_WRITTEN); c;
             c = RecFileNextSibling(&file, c, NODE_FILTER_WRITTEN)) {
            RecFileReadHeader(&file, c, header);
            ids.push_back(header.id);
        }
        // Children are numbered 3 and 7 after their records, or 1 and 2 in the order of use.
        EXPECT_EQ(ids, everyRecord ? std::vector<int>({3, 7}) : std::vector<int>({1, 2}));

        // Freed first, so what is found after the load can come from the file alone. Both ways of
        // numbering bring back the same records, since the number is read from the data.
        for (PHONE_SYSTEM_INFO& p : image->m_phoneSystems)
            fillFree(p);
        ASSERT_TRUE(LoadRecordTable(*image, testTable(0)));
        EXPECT_TRUE(image->m_phoneSystems[2].isUsed());
        EXPECT_EQ(image->m_phoneSystems[2].code, 33);
        EXPECT_TRUE(image->m_phoneSystems[6].isUsed());
    }
}

TEST_F(RecordTableTest, OrderListIsCheckedAfterTheChildren)
{
    RecordTable table = testTable(0);
    // Borrows the contact order array as the list for the phone systems, cut to as many entries as
    // there are systems.
    table.orderList = [](CMachineData& m) {
        return std::span<uint16_t>(m.m_digitalContactOrder, MAX_PHONE_SYSTEMS);
    };
    std::fill(std::begin(image->m_digitalContactOrder), std::end(image->m_digitalContactOrder),
              uint16_t(0xFFFF));
    // Entry i belongs to record i + 1 and holds its place in the order.
    image->m_digitalContactOrder[0] = 2; // names a free record
    writeList({{2, 1}, {4, 1}});
    ASSERT_TRUE(LoadRecordTable(*image, table));
    // Record 1 is free once the children are read, so it loses its place. Records 2 and 4 came in
    // without one and get places 1 and 2, at entries 1 and 3. Checked before the children, the
    // list would have been held against the wrong records.
    EXPECT_EQ(image->m_digitalContactOrder[0], 0xFFFF);
    EXPECT_EQ(image->m_digitalContactOrder[1], 1);
    EXPECT_EQ(image->m_digitalContactOrder[3], 2);
}

} // namespace
