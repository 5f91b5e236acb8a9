/*
 * Checks the rules for status messages and quick texts by editing the tables of a default machine
 * image and reading the raw fields back. The fixture frees the status slots and fills both key
 * tables with 0xFF, so the tests start from a known state. New status messages go through add(),
 * which notes the last row before Create() so that the initialiser can carry on from that row's
 * code. Slots count from 0 but stored message numbers count from 1, so slot 2 holds message 3.
 */
#include <gtest/gtest.h>

#include "core/digital/messagerules.h"
#include "core/model/bytefield.h"
#include "core/model/modeltestutil.h"

#include <cstring>

namespace {

struct MessageFixture : ::testing::Test {
    std::unique_ptr<CMachineData> image = DefaultImage(QStringLiteral("VR610"), 0);
    CMachineTables& t = *image;
    // The lambda captures this and reads last when a message is created, not when the source is
    // built. That is why last may be declared, and so initialised, after source.
    StatusMsg::Source source{*image, [this](int slot) { StatusMsg::InitNew(t, u"Status"_qs, slot, last); }};
    int last = -1;

    void SetUp() override
    {
        std::memset(static_cast<void*>(&t.m_callKeys), 0xFF, sizeof t.m_callKeys);
        std::memset(static_cast<void*>(&t.m_shortcutKeys), 0xFF, sizeof t.m_shortcutKeys);
        for (int s = 0; s < MAX_DMR_STATUS_MSGS; ++s)
            source.Free(s);
    }
    int add()
    {
        const std::vector<int> rows = source.RowSlots();
        // An empty table has no row to follow, so last is -1 and the first message gets code 1.
        last = rows.empty() ? -1 : rows.back();
        return source.Create();
    }
};

} // namespace

TEST_F(MessageFixture, NewMessagesTakeTheNextCode)
{
    ASSERT_EQ(add(), 0);
    EXPECT_EQ(StatusMsg::Text(t, 0), u"Status 0"_qs);
    EXPECT_EQ(t.m_dmrStatusCodes[0], 1);
    EXPECT_EQ(t.m_dmrStatusNumbers[0], 1);
    ASSERT_EQ(add(), 1);
    EXPECT_EQ(t.m_dmrStatusCodes[1], 2);
    ASSERT_EQ(add(), 2);
    EXPECT_EQ(t.m_dmrStatusCodes[2], 3);
    ASSERT_EQ(add(), 3);
    EXPECT_EQ(t.m_dmrStatusCodes[3], 4);
    // After 1023 the search starts again at the lowest free code: one range for typed and proposed.
    t.m_dmrStatusCodes[3] = 1023;
    // Slot 3 now holds 1023 instead of 4, so the search wraps round, finds 1, 2 and 3 taken and
    // stops at 4.
    ASSERT_EQ(add(), 4);
    EXPECT_EQ(t.m_dmrStatusCodes[4], 4);
    for (int s = 5; s < MAX_DMR_STATUS_MSGS; ++s) {
        t.m_dmrStatusNumbers[s] = uint16_t(s + 1);
        t.m_dmrStatusCodes[s] = uint16_t(s);
    }
    // The loop gave slot 1023 the code 1023, which slot 3 already holds. Clearing it leaves each
    // code from 1 to 1023 held exactly once.
    t.m_dmrStatusCodes[1023] = 0;
    // Codes 1..1023 all taken: no code beyond 1023 is proposed.
    EXPECT_EQ(StatusMsg::FindFreeCode(t, 4, -1), 0);
}

TEST_F(MessageFixture, CodeChecks)
{
    add();
    add();
    struct Case {
        const char16_t* typed;
        int fault;
        int proposal;
    } cases[] = {
        {u"", StatusMsg::kTextEmpty, 0},
        {u"1", StatusMsg::kTextCodeUsed, 3},
        {u"1024", StatusMsg::kTextCodeRange, 3},
        {u"0", 0, 0}, // typed 0 is kept
        {u"2", 0, 0}, // its own code
        {u"1023", 0, 0},
    };
    // The edited row is slot 1 with code 2, and slot 0 holds 1. A clash or a code out of range
    // proposes 3, the first code neither row holds, so the row's own 2 is not offered.
    for (const Case& c : cases) {
        const StatusMsg::CodeCheck check = StatusMsg::CheckCode(t, 1, QString::fromUtf16(c.typed), 1);
        EXPECT_EQ(check.fault, c.fault) << QString::fromUtf16(c.typed).toStdString();
        EXPECT_EQ(check.proposal, c.proposal) << QString::fromUtf16(c.typed).toStdString();
    }
}

TEST_F(MessageFixture, DeleteFreesKeysAndMovesMiscReferences)
{
    for (int i = 0; i < 9; ++i)
        add();
    // Message 3 of the first five goes: orders close up, keys sending it are freed.
    t.m_callKeys.CallMode[0] = 1;
    t.m_callKeys.TextMsg[0] = StatusMsg::KeyReference(3);
    t.m_callKeys.CallMode[1] = 1;
    t.m_callKeys.TextMsg[1] = StatusMsg::KeyReference(4);
    t.m_shortcutKeys.TextMsg[2] = StatusMsg::KeyReference(3);
    t.m_generalSettings.Misc.StatusRef1 = 3;
    t.m_generalSettings.Misc.StatusRef2 = 131;
    StatusMsg::RemoveReferences(t, 2);
    source.Delete(2);
    EXPECT_EQ(t.m_callKeys.CallMode[0], 0);
    EXPECT_EQ(t.m_callKeys.TextMsg[0], 0x00FF);
    EXPECT_EQ(t.m_callKeys.CallList[0], 0xFFFF);
    EXPECT_EQ(t.m_callKeys.TextMsg[1], StatusMsg::KeyReference(4));
    EXPECT_EQ(t.m_shortcutKeys.TextMsg[2], 0x00FF);
    EXPECT_EQ(t.m_generalSettings.Misc.StatusRef1, 1);
    EXPECT_EQ(t.m_generalSettings.Misc.StatusRef2, 131);
    EXPECT_EQ(t.m_dmrStatusOrder[0], 1);
    EXPECT_EQ(t.m_dmrStatusOrder[1], 2);
    EXPECT_EQ(t.m_dmrStatusOrder[2], 0xFFFF);
    // Slot 3 moves up from fourth to third place but keeps its number 4, which is why the key
    // sending message 4 needs no change.
    EXPECT_EQ(t.m_dmrStatusOrder[3], 3);
    EXPECT_EQ(t.m_dmrStatusNumbers[2], 0xFFFF);
    EXPECT_EQ(t.m_dmrStatusMsgs[2].text[0], 0);
    // The lowest other message in use takes the setting.
    t.m_generalSettings.Misc.StatusRef1 = 1;
    // Slot 0 is still in use here, so the search must pass over the message being removed; message
    // 3 is gone, which leaves 2 as the lowest.
    StatusMsg::RemoveReferences(t, 0);
    EXPECT_EQ(t.m_generalSettings.Misc.StatusRef1, 2);
}

TEST_F(MessageFixture, QuickTexts)
{
    for (int i = 0; i < MAX_QUICK_TEXTS; ++i)
        ASSERT_TRUE(QuickText::Commit(t, i, i == 0 || i == 3 ? u"  Text  "_qs : u""_qs) || i == 9);
    EXPECT_EQ(QuickText::Text(t, 0), u"Text"_qs);
    const uint8_t expected[MAX_QUICK_TEXTS] = {1, 0xFF, 0xFF, 4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), t.m_quickTextNumbers));
    // Emptying text 4 frees the key that sends it; the key sending text 1 stays.
    t.m_callKeys.CallMode[0] = 1;
    t.m_callKeys.TextMsg[0] = 4;
    t.m_callKeys.CallMode[1] = 1;
    t.m_callKeys.TextMsg[1] = 1;
    ContactCleanup::Changes changes;
    // Blanks are trimmed before the text is judged, so three spaces count as emptying it.
    EXPECT_TRUE(QuickText::Commit(t, 3, u"   "_qs, &changes));
    EXPECT_TRUE(changes.callKeys);
    EXPECT_EQ(t.m_callKeys.TextMsg[0], 0x00FF);
    EXPECT_EQ(t.m_callKeys.TextMsg[1], 1);
    EXPECT_EQ(t.m_quickTextNumbers[3], 0xFF);
    // The last text left stays.
    EXPECT_FALSE(QuickText::Commit(t, 0, u""_qs));
    EXPECT_EQ(QuickText::Text(t, 0), u"Text"_qs);
}
