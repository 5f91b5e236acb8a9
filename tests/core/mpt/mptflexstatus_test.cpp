// The MPT1327 flexible hunt channels (steps, tones, ranges kept in order on add, delete and the
// last-channel choice) and the status messages (free codes, commit checks, add and delete).

#include <gtest/gtest.h>

#include "core/app/ufapp.h"
#include "core/model/modeltestutil.h"
#include "core/mpt/mptflexhunt.h"
#include "core/mpt/mptstatusmsgs.h"
#include "core/pdt/pdtscanrules.h"

#include <cstring>

using namespace MptFlex;

namespace {

std::unique_ptr<CMachineData> Image()
{
    return DefaultImage(QStringLiteral("VR615"), 18);
}

// Flexible entries in slots 0.., numbered in slot order, with the given ranges.
void SetRanges(CMachineData& image, std::initializer_list<Range> ranges)
{
    // An entry with all bytes 0xFF is a free one, so slots past the given ranges count as unused.
    for (MPT_FLEX_HUNT_ENTRY& e : image.m_mptWork.FlexHunt)
        std::memset(&e, 0xFF, sizeof e);
    int i = 0;
    for (const Range& r : ranges) {
        MPT_FLEX_HUNT_ENTRY& e = image.m_mptWork.FlexHunt[i];
        e.Number = uint16_t(r.first);
        e.Value = uint16_t(r.last);
        e.Freq1 = e.Freq2 = 136000000;
        e.Bytes12[0] = e.Bytes12[2] = 4;
        e.Bytes12[1] = e.Bytes12[3] = 1;
        // Each row gets its own value, 670, 671 and so on, so a test can tell which row survived a
        // delete.
        e.Word16 = uint16_t(670 + i);
        // The increment numbers the row from 1 and moves on to the next slot; it comes last
        // because the lines above still need the old index.
        e.Bytes18[0] = uint8_t(++i);
    }
}

} // namespace

TEST(MptFlexHunt, StepCodes)
{
    // Codes go up in 1.25 kHz from 5 kHz: code 4 is 5 + 4 * 1.25 = 10 and code 16 is 5 + 16 * 1.25
    // = 25. The loop checks the way back for every code.
    EXPECT_EQ(StepText(0), QStringLiteral("5.00"));
    EXPECT_EQ(StepText(4), QStringLiteral("10.00"));
    EXPECT_EQ(StepText(16), QStringLiteral("25.00"));
    for (int code = 0; code < kStepCodes; ++code)
        EXPECT_EQ(StepCodeOfKhz(5 + 1.25 * code), code);
}

TEST(MptFlexHunt, ToneClamp)
{
    const QString none = QStringLiteral("None");
    struct Case {
        const char* typed;
        int stored;
        const char* kept;
    } cases[] = {{"300", 2541, "254.1"},   {"50", 670, "67.0"},   {"None", 0, "None"},
                 {"", 0, "None"},          {"67.0", 670, "67.0"}, {"254.1", 2541, "254.1"},
                 {"100.0", 1000, "100.0"}, {"88.5", 885, "88.5"}};
    // The stored number is ten times the shown one, limited to 67.0 to 254.1, with 0 for none or
    // empty. Both functions get the same input, so the text left in the cell matches what is
    // stored.
    for (const Case& c : cases) {
        EXPECT_EQ(ToneOf(QString::fromLatin1(c.typed), none), c.stored) << c.typed;
        EXPECT_EQ(ClampToneText(QString::fromLatin1(c.typed), none), QString::fromLatin1(c.kept)) << c.typed;
    }
}

TEST(MptFlexHunt, LastChannelChoiceKeepsTheRangesInOrder)
{
    std::vector<Range> rows = {{1, 3}, {4, 4}, {5, 9}};
    // The first row may end anywhere from its own first channel up to the first channel of the
    // next row, 4, and no further.
    EXPECT_EQ(LastChannelChoices(rows, 0), (std::vector<int>{1, 2, 3, 4}));
    // The last row has no row after it, so its choices run to the highest channel.
    EXPECT_EQ(LastChannelChoices(rows, 2).back(), kMaxChannel);
    // Choosing the next row's first channel moves that row up, and the one after it.
    SetLastChannel(rows, 0, 4);
    EXPECT_EQ(rows, (std::vector<Range>{{1, 4}, {5, 5}, {6, 9}}));
    // A smaller choice moves nothing after it.
    SetLastChannel(rows, 0, 2);
    EXPECT_EQ(rows, (std::vector<Range>{{1, 2}, {5, 5}, {6, 9}}));
}

TEST(MptFlexHunt, AddStartsAboveTheLastRow)
{
    auto image = Image();
    CMptFlexHunt rules(*image);
    SetRanges(*image, {{1, 20}, {21, 40}});
    // The highest channel in use is 40, so the new row covers 41 and 42 and is numbered 3.
    const int slot = rules.Add();
    ASSERT_EQ(slot, 2);
    const MPT_FLEX_HUNT_ENTRY& e = image->m_mptWork.FlexHunt[slot];
    EXPECT_EQ(e.Number, 41);
    EXPECT_EQ(e.Value, 42);
    EXPECT_EQ(e.Bytes18[0], 3);
    // The new row starts from the default value; the row before it holds 671, so nothing is copied
    // from there.
    EXPECT_EQ(e.Word16, 670);
    EXPECT_EQ(e.Bytes12[0], 4);
    EXPECT_EQ(e.Bytes12[1], 1);
    // The frequency starts at the low end of the model's receive band, rounded to 10 Hz.
    EXPECT_EQ(e.Freq1, PdtScan::RoundTo10(PdtScan::HzOfMhz(image->Model().minRxFreq)));
    // With no row to follow, the first one starts at channel 1.
    SetRanges(*image, {});
    ASSERT_EQ(rules.Add(), 0);
    EXPECT_EQ(rules.Ranges(), (std::vector<Range>{{1, 2}}));
    for (int i = 1; i < MPT_FLEX_HUNT_CHANNELS; ++i)
        ASSERT_GE(rules.Add(), 0);
    // With every slot taken, Add reports -1.
    EXPECT_EQ(rules.Add(), -1);
}

TEST(MptFlexHunt, DeleteRenumbersAndJoinsTheRanges)
{
    auto image = Image();
    CMptFlexHunt rules(*image);
    SetRanges(*image, {{1, 10}, {11, 20}, {21, 30}, {31, 40}});
    // The row after the deleted one takes over its channels: 11 to 20 now starts at 1.
    ASSERT_TRUE(rules.Delete(0));
    EXPECT_EQ(rules.Ranges(), (std::vector<Range>{{1, 20}, {21, 30}, {31, 40}}));
    // The index counts the rows as they stand now, so this removes 21 to 30, and 31 to 40 is
    // stretched down to 21.
    ASSERT_TRUE(rules.Delete(1));
    EXPECT_EQ(rules.Ranges(), (std::vector<Range>{{1, 20}, {21, 40}}));
    // Rewritten in row order, numbered 1..n; the rest free; a row keeps its own fields.
    EXPECT_EQ(image->m_mptWork.FlexHunt[0].Bytes18[0], 1);
    EXPECT_EQ(image->m_mptWork.FlexHunt[1].Bytes18[0], 2);
    // This row was the fourth one set up, so 670 + 3 shows that its fields moved along with it.
    EXPECT_EQ(image->m_mptWork.FlexHunt[1].Word16, 673);
    MPT_FLEX_HUNT_ENTRY freeEntry;
    std::memset(&freeEntry, 0xFF, sizeof freeEntry);
    // Slots given up by the move must be wiped completely, not just left without a number.
    for (int i = 2; i < MPT_FLEX_HUNT_CHANNELS; ++i)
        EXPECT_EQ(image->m_mptWork.FlexHunt[i], freeEntry);
    ASSERT_TRUE(rules.Delete(1));
    EXPECT_FALSE(rules.Delete(0)); // the last entry stays
}

TEST(MptFlexHunt, FrequencyCellsKeepToTheBand)
{
    auto image = Image();
    CMptFlexHunt rules(*image);
    const ModelState& m = image->Model();
    const QString low = PdtScan::MhzText(PdtScan::HzOfMhz(m.minRxFreq));
    EXPECT_EQ(rules.ClampFreqText(CMptFlexHunt::Freq1, QStringLiteral("1")), low);
    // The first frequency is required, so empty text falls back to the low end of the band; the
    // second may stay empty and is then stored as 0.
    EXPECT_EQ(rules.ClampFreqText(CMptFlexHunt::Freq1, QString()), low);
    EXPECT_EQ(rules.ClampFreqText(CMptFlexHunt::Freq2, QString()), QString());
    rules.CommitText(0, CMptFlexHunt::Freq2, QString());
    EXPECT_EQ(image->m_mptWork.FlexHunt[0].Freq2, 0u);
    // 150000005 Hz lies halfway between two multiples of 10 and is rounded up.
    rules.CommitText(0, CMptFlexHunt::Freq1, QStringLiteral("150.000005"));
    EXPECT_EQ(image->m_mptWork.FlexHunt[0].Freq1, 150000010u);
    rules.CommitText(0, CMptFlexHunt::Tone, QStringLiteral("300"));
    EXPECT_EQ(image->m_mptWork.FlexHunt[0].Word16, 2541);
    // The word for no tone comes from the loaded language table, so the test has to type that text
    // and not a fixed one.
    rules.CommitText(0, CMptFlexHunt::Tone, theUf.LoadLangString(kNoneText));
    EXPECT_EQ(image->m_mptWork.FlexHunt[0].Word16, 0);
}

// ---- status messages ----

TEST(MptStatus, FindFreeCode)
{
    // Rows count from 1 here, with 0 for none. The code after that of the row before current is
    // tried first, then the smallest free one; the code of row exclude does not count as used.
    struct Case {
        std::vector<int> codes;
        int current, exclude, expected;
    } cases[] = {
        {{0, 1, 2}, 3, 0, 3},  // the row before has 1, 2 is used: smallest free
        {{0, 5, 9}, 3, 0, 6},  // successor of the row before
        {{0, 31, 9}, 3, 0, 1}, // after 31 the smallest free
        {{4, 5}, 1, 0, 0},     // the first row has no row before it
        {{0, 1, 2}, 0, 0, 3},  // no current row
        {{0, 1, 2}, 2, 2, 1},  // the edited row's own code is free
    };
    for (const Case& c : cases)
        EXPECT_EQ(MptStatus::FindFreeCode(c.codes, c.current, c.exclude), c.expected);
    std::vector<int> all;
    for (int i = 0; i <= 31; ++i)
        all.push_back(i);
    // Codes run from 0 to 31, so with all 32 in use there is none to give.
    EXPECT_EQ(MptStatus::FindFreeCode(all, 0, 0), -1);
}

TEST(MptStatus, AddUsesTheFirstFreeSlotAndAFreeCode)
{
    auto image = Image();
    CMptStatusMsgs rules(*image);
    // A fresh image already holds one message, in slot 0.
    ASSERT_EQ(rules.RowSlots(), (std::vector<int>{0}));
    EXPECT_EQ(rules.Add(1), 1);
    EXPECT_EQ(rules.Add(2), 2);
    EXPECT_EQ(rules.Add(3), 3);
    MPT_STATUS_MSG_BLOCK& b = rules.Block();
    EXPECT_EQ(b.Codes[3], 3);
    // The stored number is the slot plus one, and the default text ends in the same number.
    EXPECT_EQ(b.Numbers[3], 4);
    EXPECT_EQ(rules.CellText(3, CMptStatusMsgs::Text), theUf.LoadLangString(MptStatus::kNewText) + u" 4"_qs);
    EXPECT_EQ(image->m_mptStatusOrder[3], 4);
    for (int i = 4; i < MPT_STATUS_MSGS; ++i)
        ASSERT_GE(rules.Add(i), 0);
    EXPECT_EQ(rules.Add(0), -1);
}

TEST(MptStatus, CommitChecks)
{
    auto image = Image();
    CMptStatusMsgs rules(*image);
    rules.Add(1);
    rules.Add(2); // codes 0, 1, 2
    const MPT_STATUS_MSG_BLOCK& b = rules.Block();
    // Check only reports: it returns the id of the text to show, or 0 when the entry is fine.
    EXPECT_EQ(rules.Check(1, CMptStatusMsgs::Code, QString()), MptStatus::kEmptyText);
    EXPECT_EQ(rules.Check(1, CMptStatusMsgs::Text, QString()), MptStatus::kEmptyText);
    EXPECT_EQ(rules.Check(1, CMptStatusMsgs::Code, QStringLiteral("2")), MptStatus::kCodeUsedText);
    EXPECT_EQ(rules.Check(1, CMptStatusMsgs::Code, QStringLiteral("1")), 0);
    rules.Commit(1, CMptStatusMsgs::Code, QStringLiteral("2"));
    EXPECT_EQ(b.Codes[1], 1); // refused: kept
    // The row before has code 0, so the search tries 1 first, and that is this row's own code.
    rules.Commit(1, CMptStatusMsgs::Code, QStringLiteral("45"));
    EXPECT_EQ(b.Codes[1], 1); // above 31: a free code, its own one counting as free
    rules.Commit(2, CMptStatusMsgs::Code, QStringLiteral("45"));
    EXPECT_EQ(b.Codes[2], 2);
    rules.Commit(2, CMptStatusMsgs::Code, QStringLiteral("17"));
    EXPECT_EQ(b.Codes[2], 17);
    rules.Commit(2, CMptStatusMsgs::Code, QStringLiteral("45"));
    EXPECT_EQ(b.Codes[2], 2); // the successor of the row before
    // A text holds 36 units, the last of them a closing zero, so anything after 35 characters is
    // cut off.
    const QString full = QString(35, u'x');
    rules.Commit(0, CMptStatusMsgs::Text, full + u"yz"_qs);
    EXPECT_EQ(rules.CellText(0, CMptStatusMsgs::Text), full);
    EXPECT_EQ(b.Texts[0][35], 0);
}

TEST(MptStatus, DeleteKeepsTheOtherSlots)
{
    auto image = Image();
    CMptStatusMsgs rules(*image);
    rules.Add(1);
    rules.Add(2);
    rules.Add(3);
    ASSERT_TRUE(rules.Delete(1));
    EXPECT_EQ(rules.RowSlots(), (std::vector<int>{0, 2, 3}));
    const MPT_STATUS_MSG_BLOCK& b = rules.Block();
    EXPECT_EQ(b.Numbers[2], 3);
    EXPECT_EQ(b.Codes[3], 3);
    EXPECT_EQ(b.Numbers[1], 0xFF);
    EXPECT_EQ(b.Codes[1], 0xFF);
    // A free slot has 0xFF as number and code, but an empty text.
    EXPECT_EQ(b.Texts[1][0], 0);
    // The order table is indexed by slot and holds the row number: slots 2 and 3 move up to rows 2
    // and 3, and the deleted slot gets 0xFFFF.
    const uint16_t rows[] = {1, 0xFFFF, 2, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(image->m_mptStatusOrder[i], rows[i]);
    ASSERT_TRUE(rules.Delete(0));
    ASSERT_TRUE(rules.Delete(2));
    EXPECT_FALSE(rules.Delete(3)); // the last message stays
}
