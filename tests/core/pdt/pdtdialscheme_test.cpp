/*
 * Checks the editing rules for a list of 1343 scheme blocks and its conversion to and from the
 * fixed entry table. The rule functions work on a plain vector of Block, which ReadBlocks takes
 * from the table and WriteBlocks puts back. Rows are kept in ascending order of first number, and
 * two counts use up one number, so a block ends at first + count / 2. That end may touch the start
 * of the next block, or 6050, but not pass it.
 */
#include <gtest/gtest.h>

#include "core/model/machinedata.h"
#include "core/pdt/pdt1343scheme.h"

using namespace Scheme1343;

namespace {

// One cell edit on given rows. A refused edit can still change the rows, so the verdict and the
// resulting rows are stated separately.
struct CellCase {
    const char* what;
    std::vector<Block> rows;
    int row, column, value;
    bool accepted;
    std::vector<Block> after; // empty: as before
};

const std::vector<Block> kTwoDigit = {{2001, 70, kIndividual}, {2351, 10, kGroup}};
const std::vector<Block> kThree = {{2001, 20, kIndividual}, {2100, 10, kGroup}, {2200, 10, kGroup}};

} // namespace

TEST(Scheme1343Rules, ValidateCell)
{
    // Count 198 in row 0 of kThree ends at 2001 + 99 = 2100, just where the next block starts, and
    // passes; 200 would end at 2101. A fleet number close below its upper bound is kept and the
    // count cut to the room left: 2198 before 2200 leaves 2 numbers, so count 4. One beyond the
    // bound is set to the bound with count 0, except in a single row, where 6051 changes nothing.
    const CellCase cases[] = {
        {"count above the individual limit", kTwoDigit, 0, kCountColumn, 80, false, {}},
        {"odd count", kTwoDigit, 1, kCountColumn, 9, false, {}},
        {"odd count, three-digit limits", kThree, 2, kCountColumn, 11, false, {}},
        {"count reaching the next block", kThree, 0, kCountColumn, 200, false, {}},
        {"count up to the next block", kThree, 0, kCountColumn, 198, true, {}},
        {"last count past 6050", {{6048, 0, kGroup}}, 0, kCountColumn, 10, false, {}},
        {"fleet inside the previous block", kTwoDigit, 1, kFleetColumn, 2030, false, {}},
        {"fleet after the previous block", kTwoDigit, 1, kFleetColumn, 2040, true, {}},
        {"only row past 6050", {{6000, 10, kGroup}}, 0, kFleetColumn, 6051, false, {}},
        {"only row before 2001", {{6000, 10, kGroup}}, 0, kFleetColumn, 1999, false, {{2001, 10, kGroup}}},
        {"only row cut to fit", {{6000, 10, kGroup}}, 0, kFleetColumn, 6048, false, {{6048, 4, kGroup}}},
        {"first row past the next",
         kThree,
         0,
         kFleetColumn,
         2150,
         false,
         {{2100, 0, kIndividual}, {2100, 10, kGroup}, {2200, 10, kGroup}}},
        {"first row before 2001",
         kThree,
         0,
         kFleetColumn,
         0,
         false,
         {{2001, 20, kIndividual}, {2100, 10, kGroup}, {2200, 10, kGroup}}},
        {"first row cut to the next",
         kThree,
         0,
         kFleetColumn,
         2095,
         false,
         {{2095, 10, kIndividual}, {2100, 10, kGroup}, {2200, 10, kGroup}}},
        {"middle row past the next",
         kThree,
         1,
         kFleetColumn,
         2300,
         false,
         {{2001, 20, kIndividual}, {2200, 0, kGroup}, {2200, 10, kGroup}}},
        {"middle row cut to the next",
         kThree,
         1,
         kFleetColumn,
         2198,
         false,
         {{2001, 20, kIndividual}, {2198, 4, kGroup}, {2200, 10, kGroup}}},
        {"middle row inside the previous", kThree, 1, kFleetColumn, 2010, false, {}},
        {"last row past 6050",
         kThree,
         2,
         kFleetColumn,
         7000,
         false,
         {{2001, 20, kIndividual}, {2100, 10, kGroup}, {6050, 0, kGroup}}},
        {"last row cut to 6050",
         kThree,
         2,
         kFleetColumn,
         6049,
         false,
         {{2001, 20, kIndividual}, {2100, 10, kGroup}, {6049, 2, kGroup}}},
        {"type column", kThree, 1, kTypeColumn, 5, true, {}},
    };
    for (const CellCase& c : cases) {
        std::vector<Block> rows = c.rows;
        // The number of rows picks the digit form: kThree runs with three-digit limits, the
        // two-row and single-row cases with two-digit ones.
        const bool threeDigit = c.rows.size() == 3;
        EXPECT_EQ(ValidateCell(rows, c.row, c.column, c.value, threeDigit), c.accepted) << c.what;
        EXPECT_EQ(rows, c.after.empty() ? c.rows : c.after) << c.what;
    }
}

TEST(Scheme1343Rules, TypeAddAndRemove)
{
    Block b{2001, 40, kIndividual};
    // 40 is above the two-digit group limit, so the count drops to 10. A change of type only
    // lowers a count: the later step back to individual leaves 100 as it is.
    ChangeType(b, kGroup, false);
    EXPECT_EQ(b.count, 10);
    b = {2001, 700, kIndividual};
    ChangeType(b, kGroup, true);
    EXPECT_EQ(b.count, 100);
    ChangeType(b, kIndividual, true);
    EXPECT_EQ(b.count, 100);

    // A new block starts where the last ends, never on top of it.
    std::vector<Block> rows = kTwoDigit;
    ASSERT_TRUE(AppendBlock(rows, false));
    EXPECT_EQ(rows.back(), (Block{2356, 10, kGroup}));
    rows = {{2001, 700, kIndividual}, {5501, 100, kGroup}};
    ASSERT_TRUE(AppendBlock(rows, true));
    EXPECT_EQ(rows.back(), (Block{5551, 0, kGroup}));
    rows = {{6040, 20, kGroup}};
    // 6040 + 20 / 2 = 6050, so no number is left for a new block.
    EXPECT_FALSE(AppendBlock(rows, false));
    rows.assign(kMaxBlocks, Block{2001, 0, kGroup});
    EXPECT_FALSE(AppendBlock(rows, true));

    rows = kThree;
    EXPECT_FALSE(RemoveBlock(rows, 0));
    ASSERT_TRUE(RemoveBlock(rows, 1));
    EXPECT_EQ(rows, (std::vector<Block>{kThree[0], kThree[2]}));
    rows = {kThree[0]};
    EXPECT_FALSE(RemoveBlock(rows, 0));
}

TEST(Scheme1343Rules, TableIsReadByRecordNumberAndWrittenPacked)
{
    PDT_1343_SCHEME_ENTRY table[PDT_1343_SCHEME_ENTRIES];
    for (auto& e : table)
        fillFree(e);
    // Slots 0 and 5 in use, numbered 2 and 1; a record numbered past the table is free.
    table[5] = {.FirstNumber = 2001,
                .SizeA = 70,
                .Type = 0,
                .Value = 0,
                .SizeB = 200,
                .Number = 1,
                .Derived = 2,
                .Unused = {}};
    table[0] = {.FirstNumber = 2351,
                .SizeA = 10,
                .Type = 1,
                .Value = 0,
                .SizeB = 900,
                .Number = 2,
                .Derived = 702,
                .Unused = {}};
    table[9].Number = 101;
    const std::vector<Block> rows = ReadBlocks(table);
    EXPECT_EQ(rows, kTwoDigit);
    // Record 1 sits in slot 5 and record 2 in slot 0; packed means slots 0 and 1 in record order,
    // with the rest free.
    EXPECT_FALSE(IsPacked(table, false));

    WriteBlocks(table, rows, false);
    EXPECT_TRUE(IsPacked(table, false));
    EXPECT_EQ(table[0].Number, 1);
    EXPECT_EQ(table[1].Number, 2);
    // The two-digit form stores its own first short numbers.
    EXPECT_EQ(table[0].SizeB, 20);
    EXPECT_EQ(table[1].SizeB, 90);
    // 2 + 2 * (2351 - 2001) = 702, the same as in the input table, while SizeB went from 900 to 90
    // with the two-digit form.
    EXPECT_EQ(table[1].Derived, 702);
    PDT_1343_SCHEME_ENTRY free;
    fillFree(free);
    for (int i = 2; i < PDT_1343_SCHEME_ENTRIES; ++i)
        ASSERT_EQ(table[i], free) << i;

    // The MPT1327 scheme has the same blocks and no base ident.
    MPT_1343_SCHEME_ENTRY mpt[MPT_SCHEME_ENTRIES];
    WriteBlocks(mpt, rows, true);
    EXPECT_EQ(ReadBlocks(mpt), rows);
    EXPECT_EQ(mpt[1].SizeB, 900);
}
