/*
 * Checks the rules for PDT quick texts, status messages, call keys and one-touch calls on the
 * tables of a default image. Fixtures mark the tables they use as free with fillFree() and then
 * put in a few known records. Quick text tests run once for each of the two layouts, which have
 * separate tables. Call tests work on an Entry, a copy of the stored contact, mode, message and
 * number: the choosing functions change it, the cell functions show it, and Write() puts it back.
 */
#include <gtest/gtest.h>

#include "core/model/bytefield.h"
#include "core/model/modeltestutil.h"
#include "core/pdt/pdtbasecalls.h"
#include "core/pdt/pdtbasemessages.h"

#include <cstring>

using PdtQuickText::Layout;

namespace {

struct QuickTexts : ::testing::TestWithParam<Layout> {
    std::unique_ptr<CMachineData> image = DefaultImage(QStringLiteral("VR615"), 0x12);
    CMachineTables& t = *image;
    Layout layout = GetParam();
    // The table the test does not edit, kept at hand to prove that commits leave it alone.
    Layout other = GetParam() == Layout::Long ? Layout::Standard : Layout::Long;

    void SetUp() override
    {
        fillFree(t.m_pdtQuickTexts);
        fillFree(t.m_pdtQuickTextsEx);
        // One text must exist from the start, because the rule under test protects the last text
        // left.
        ASSERT_TRUE(PdtQuickText::Commit(t, layout, 0, u"First"_qs));
    }
    // The two layouts use different record types, so the number has to be read from the table that
    // matches the parameter.
    uint8_t number(int n0) const
    {
        return layout == Layout::Long ? t.m_pdtQuickTextsEx[n0].number : t.m_pdtQuickTexts[n0].number;
    }
};

} // namespace

TEST_P(QuickTexts, LastTextStaysAndEmptiedTextFreesItsRecord)
{
    // One text left: emptying it is refused, nothing changes.
    EXPECT_FALSE(PdtQuickText::Commit(t, layout, 0, QString()));
    EXPECT_EQ(PdtQuickText::Text(t, layout, 0), u"First"_qs);
    // Row 7 typed: record 6, message number 7.
    ASSERT_TRUE(PdtQuickText::Commit(t, layout, 6, u"Seven"_qs));
    EXPECT_EQ(number(6), 7);
    // Two texts: one may go, and its record is free throughout.
    ASSERT_TRUE(PdtQuickText::Commit(t, layout, 0, QString()));
    EXPECT_EQ(number(0), 0xFF);
    const uint8_t* raw = layout == Layout::Long ? reinterpret_cast<const uint8_t*>(&t.m_pdtQuickTextsEx[0])
                                                : reinterpret_cast<const uint8_t*>(&t.m_pdtQuickTexts[0]);
    const size_t size = layout == Layout::Long ? sizeof(PDT_QUICK_TEXT_EX_INFO) : sizeof(PDT_QUICK_TEXT_INFO);
    // The check covers the whole record, not just its number: a freed record must be 0xFF in each
    // byte, with nothing left of the old text.
    EXPECT_TRUE(std::all_of(raw, raw + size, [](uint8_t b) { return b == 0xFF; }));
    // The layout not chosen is never touched.
    for (int i = 0; i < PDT_QUICK_TEXTS; ++i)
        EXPECT_FALSE(PdtQuickText::InUse(t, other, i));
}

TEST_P(QuickTexts, TextsAreCutToTheLayoutsLimit)
{
    // With 120 characters the text is longer than either limit, so both layouts have to cut it: to
    // 92 in the long one and 23 in the standard one.
    const QString typed(120, u'x');
    ASSERT_TRUE(PdtQuickText::Commit(t, layout, 1, typed));
    EXPECT_EQ(PdtQuickText::Text(t, layout, 1), typed.left(layout == Layout::Long ? 92 : 23));
}

// Runs each QuickTexts test twice, once with either layout as its parameter.
INSTANTIATE_TEST_SUITE_P(BothLayouts, QuickTexts, ::testing::Values(Layout::Standard, Layout::Long));

TEST(PdtQuickTextLong, FullTextKeepsItsMessageNumber)
{
    auto image = DefaultImage(QStringLiteral("VR615"), 0x12);
    CMachineTables& t = *image;
    fillFree(t.m_pdtQuickTextsEx);
    // Exactly fills the field, the one length at which a terminator would land outside it.
    const QString full(92, u'A');
    ASSERT_TRUE(PdtQuickText::Commit(t, Layout::Long, 3, full));
    // No terminator over the number that follows the field; read back bounded by the field.
    EXPECT_EQ(t.m_pdtQuickTextsEx[3].number, 4);
    EXPECT_EQ(PdtQuickText::Text(t, Layout::Long, 3), full);
    // A shorter text ends with its terminator again.
    ASSERT_TRUE(PdtQuickText::Commit(t, Layout::Long, 3, u"AB"_qs));
    EXPECT_EQ(t.m_pdtQuickTextsEx[3].text[2], 0);
    EXPECT_EQ(PdtQuickText::Text(t, Layout::Long, 3), u"AB"_qs);
}

namespace {

struct StatusMessages : ::testing::Test {
    std::unique_ptr<CMachineData> image = DefaultImage(QStringLiteral("VR615"), 0x12);
    CMachineTables& t = *image;
    void SetUp() override { fillFree(t.m_pdtStatusMsgs); }
    // Writes the record directly, without the code checks, so tests can set up whatever codes they
    // need. The number is always the slot plus 1.
    void put(int slot, int code)
    {
        t.m_pdtStatusMsgs[slot].number = uint8_t(slot + 1);
        t.m_pdtStatusMsgs[slot].code = uint8_t(code);
        PdtStatusMsg::SetText(t, slot, QStringLiteral("S%1").arg(slot));
    }
};

} // namespace

TEST_F(StatusMessages, CodeCommitTable)
{
    put(0, 32);
    put(1, 33);
    struct Case {
        bool t3;
        int slot;
        const char* typed;
        int fault;
        int proposal;
    } cases[] = {
        {false, 0, "", 80052, -1},
        {false, 0, "31", 80069, -1},
        {false, 0, "127", 80069, -1},
        {false, 0, "999", 80069, -1},
        // The edited row's own code does not count: 32 is offered.
        {false, 0, "33", 80053, 32},
        {false, 0, "126", 0, -1},
        {true, 0, "1", 80081, -1},
        {true, 0, "97", 80081, -1},
        {true, 0, "96", 0, -1},
    };
    // The table marks both ends of the ranges. Without t3, 31 and 127 are refused and 126 is
    // accepted; with t3, 1 and 97 are refused and 96 is accepted. Only the clash on 33 brings a
    // proposal, and -1 means there is none.
    for (const Case& c : cases) {
        const PdtStatusMsg::Check check =
            PdtStatusMsg::CheckCode(t, c.t3, c.slot, QString::fromLatin1(c.typed));
        EXPECT_EQ(check.fault, c.fault) << c.typed << " t3 " << c.t3;
        EXPECT_EQ(check.proposal, c.proposal) << c.typed;
    }
    EXPECT_EQ(PdtStatusMsg::CheckText(QString()).fault, 80052);
    EXPECT_EQ(PdtStatusMsg::CheckText(u"x"_qs).fault, 0);
}

TEST_F(StatusMessages, T3EditingTheMiddleCodeOffersItsOwn)
{
    put(0, 2);
    put(1, 3);
    put(2, 4);
    // Code 4 belongs to slot 2, so it is refused. With slot 1 left out of the search only 2 and 4
    // count as taken, which makes 3 the lowest free code.
    const PdtStatusMsg::Check check = PdtStatusMsg::CheckCode(t, true, 1, u"4"_qs);
    EXPECT_EQ(check.fault, 80053);
    EXPECT_EQ(check.proposal, 3);
}

TEST_F(StatusMessages, FindFreeCodeOverTheWholeRange)
{
    EXPECT_EQ(PdtStatusMsg::FindFreeCode(t, false, -1), 32);
    EXPECT_EQ(PdtStatusMsg::FindFreeCode(t, true, -1), 2);
    // Slot s gets code 32 + s, which uses up the range and leaves the search with nothing to
    // return but -1.
    for (int s = 0; s < MAX_PDT_STATUS_MSGS; ++s)
        put(s, 32 + s);
    EXPECT_EQ(PdtStatusMsg::FindFreeCode(t, false, -1), -1);
    // The last argument names a slot whose code is treated as free: slot 40 holds 32 + 40 = 72, so
    // 72 is found. With -1 no slot is left out.
    EXPECT_EQ(PdtStatusMsg::FindFreeCode(t, false, 40), 72);
}

TEST_F(StatusMessages, NewMessageTakesTheGapAndItsDefaults)
{
    put(0, 32);
    put(2, 34);
    // Both rounds start from the same gap at slot 1, because the message made in the first round
    // is deleted at its end. The code differs: 33 is the lowest free one without t3, and 2 with
    // it.
    for (const bool t3 : {false, true}) {
        PdtStatusMsg::Source source(*image,
                                    [&](int slot) { PdtStatusMsg::InitNew(t, t3, slot, u"Status"_qs); });
        ASSERT_EQ(source.Create(), 1);
        EXPECT_EQ(source.RowSlots(), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(t.m_pdtStatusMsgs[1].number, 2);
        EXPECT_EQ(t.m_pdtStatusMsgs[1].code, t3 ? 2 : 33);
        // The number in the default text also depends on t3, although slot and message number are
        // the same in both rounds.
        EXPECT_EQ(PdtStatusMsg::Text(t, 1), t3 ? u"Status 3"_qs : u"Status 2"_qs);
        source.Delete(1);
        EXPECT_FALSE(source.InUse(1));
    }
}

TEST_F(StatusMessages, TextFieldsEndAsTyped)
{
    put(0, 32);
    // The field has 25 units, so 24 characters still leave room for the terminator at index 24.
    PdtStatusMsg::SetText(t, 0, QString(24, u'z'));
    EXPECT_EQ(t.m_pdtStatusMsgs[0].text[24], 0);
    PdtStatusMsg::SetText(t, 0, QString(10, u'y'));
    EXPECT_EQ(t.m_pdtStatusMsgs[0].text[10], 0);
    // Units behind the terminator go back to 0xFFFF, so nothing of the longer text written before
    // remains.
    for (int i = 11; i < 25; ++i)
        EXPECT_EQ(t.m_pdtStatusMsgs[0].text[i], 0xFFFF) << i;
}

// ---- call keys and one-touch calls ----

namespace {

using namespace PdtCalls;

// Sets up three contacts, two individual and one group, with no quick texts or status messages.
// Contact 1 and contact 3 share a name on purpose, so that a lookup by name would pick the wrong
// one.
struct Calls : ::testing::Test {
    std::unique_ptr<CMachineData> image = DefaultImage(QStringLiteral("VR615"), 0x12);
    CMachineTables& t = *image;
    void SetUp() override
    {
        for (int s = 0; s < MAX_PDT_CONTACTS; ++s)
            fillFree(t.m_pdtContacts[s]);
        // 1 individual "A", 2 group "G", 3 individual also named "A".
        contact(1, u"A"_qs, 0);
        contact(2, u"G"_qs, 1);
        contact(3, u"A"_qs, 0);
        fillFree(t.m_pdtQuickTexts);
        fillFree(t.m_pdtQuickTextsEx);
        fillFree(t.m_pdtStatusMsgs);
    }
    void contact(int n, const QString& name, int type)
    {
        // Contact numbers count from 1 and records from 0, so contact 3 is stored in record 2.
        // Zeroing the record first removes the free marks from fields not set below.
        PDT_CONTACT_INFO& c = t.m_pdtContacts[n - 1];
        std::memset(static_cast<void*>(&c), 0, sizeof c);
        setName(c.name, name);
        c.callType = uint8_t(type);
        c.number = uint16_t(n);
        c.callId = uint32_t(1000 + n);
    }
    static std::vector<int> data(const std::vector<Choice>& list)
    {
        std::vector<int> out;
        for (const Choice& c : list)
            out.push_back(c.data);
        return out;
    }
    static std::vector<int> texts(const std::vector<Choice>& list)
    {
        std::vector<int> out;
        for (const Choice& c : list)
            out.push_back(c.textNo);
        return out;
    }
};

} // namespace

TEST_F(Calls, ModeListsByTableCallTypeAndSubType)
{
    // The first text depends on the contact: 6117 for an individual, 6120 for a group, 6106 for
    // none. A group also gets 6121 at the end. One-touch calls replace 6118 with 6123 or 6124 on
    // sub-types 18 and 20 and offer neither on 50 and 52.
    struct Case {
        const Table* table;
        uint16_t contact;
        uint8_t subType;
        std::vector<int> texts;
    } cases[] = {
        {&kCallKeys, 1, 18, {6117, 6118, 6119}},
        {&kCallKeys, 2, 18, {6120, 6118, 6119, 6121}},
        {&kCallKeys, 0, 18, {6106}},
        {&kOneTouch, 1, 18, {6117, 6123, 6119}},
        {&kOneTouch, 1, 50, {6117, 6119}},
        {&kOneTouch, 2, 20, {6120, 6124, 6119, 6121}},
        {&kOneTouch, 2, 52, {6120, 6119, 6121}},
        {&kOneTouch, 0, 18, {6106}},
    };
    for (const Case& c : cases) {
        Entry e;
        e.contact = c.contact;
        EXPECT_EQ(texts(ModeChoices(*c.table, e, t, c.subType)), c.texts)
            << "contact " << c.contact << " sub-type " << int(c.subType);
    }
}

TEST_F(Calls, ContactsAreKeptByNumberNotByName)
{
    // Two contacts named alike: each keeps its own number.
    EXPECT_EQ(data(ContactChoices(t)), (std::vector<int>{0, 1, 2, 3}));
    Entry e;
    ChooseContact(kCallKeys, t, e, 3);
    EXPECT_EQ(e.contact, 3);
    EXPECT_EQ(e.mode, ModeCall);
    EXPECT_EQ(ContactCell(t, e).text, u"A"_qs);
    // Renamed elsewhere: still the same contact.
    setName(t.m_pdtContacts[2].name, u"Renamed"_qs);
    EXPECT_EQ(ContactCell(t, e).text, u"Renamed"_qs);
    // A reference that names nothing shows none and stays as stored.
    e.contact = 900;
    EXPECT_EQ(ContactCell(t, e).textNo, kTextNone);
    // Write() must not tidy up a contact number it cannot resolve: 900 is stored just as it was
    // read.
    Write(t, kCallKeys, 0, e);
    EXPECT_EQ(t.m_pdtCallKeys[0].Contact, 900);
}

TEST_F(Calls, ChoosingAContactOfAnotherTypeMakesItAPlainCall)
{
    // The fields are contact, mode, message and number, in that order.
    Entry e{1, ModeStatus, 5, 0};
    ChooseContact(kCallKeys, t, e, 3); // same call type: mode and message stay
    EXPECT_EQ(e.mode, ModeStatus);
    EXPECT_EQ(e.message, 5);
    ChooseContact(kCallKeys, t, e, 2); // group
    EXPECT_EQ(e.mode, ModeCall);
    EXPECT_EQ(ModeCell(kCallKeys, t, e).textNo, 6120);
    EXPECT_EQ(MessageCell(kCallKeys, t, e, Layout::Standard).textNo, kTextNone);
    // Contact 0 means none and clears the entry further than a change of type does: the mode
    // becomes 0 instead of ModeCall.
    ChooseContact(kCallKeys, t, e, 0);
    EXPECT_EQ(e.mode, 0);
    EXPECT_EQ(e.message, 0);
}

TEST_F(Calls, ChoosingAMessageModeTakesTheFirstMessageOfTheLayoutInUse)
{
    Entry e{1, ModeCall, 0, 0};
    // No quick text: none.
    ChooseMode(t, e, ModeQuickText, Layout::Long);
    EXPECT_EQ(e.message, 0);
    EXPECT_EQ(MessageCell(kCallKeys, t, e, Layout::Long).textNo, kTextNone);
    ASSERT_TRUE(PdtQuickText::Commit(t, Layout::Standard, 0, u"Short"_qs));
    ASSERT_TRUE(PdtQuickText::Commit(t, Layout::Long, 4, u"Long"_qs));
    // Only the long layout's table counts here. Its first text is in record 4, so the message
    // becomes 5, and the standard text in record 0 is passed over.
    ChooseMode(t, e, ModeQuickText, Layout::Long);
    EXPECT_EQ(e.message, 5);
    EXPECT_EQ(MessageCell(kCallKeys, t, e, Layout::Long).text, u"Long"_qs);
    EXPECT_EQ(data(MessageChoices(kCallKeys, e, t, Layout::Long)), (std::vector<int>{5}));
    // Status messages: those with a text, by their position.
    t.m_pdtStatusMsgs[3].number = 4;
    t.m_pdtStatusMsgs[3].code = 40;
    PdtStatusMsg::SetText(t, 3, u"Four"_qs);
    t.m_pdtStatusMsgs[6].number = 7;
    t.m_pdtStatusMsgs[6].code = 41;
    // Record 6 has a number and a code but an empty text, so it must not appear among the choices.
    PdtStatusMsg::SetText(t, 6, QString());
    ChooseMode(t, e, ModeStatus, Layout::Long);
    EXPECT_EQ(e.message, 4);
    EXPECT_EQ(data(MessageChoices(kCallKeys, e, t, Layout::Long)), (std::vector<int>{4}));
}

TEST_F(Calls, NumberCallsSendAStatusMessage)
{
    Entry e{2, ModeCall, 0, 0};
    // Typing a number drops the contact: an entry calls either a contact or a number. The mode
    // turns to ModeStatus, and the choices shrink to none and status message.
    TypeNumber(e, u"1234"_qs);
    EXPECT_EQ(e.number, 1234u);
    EXPECT_EQ(e.contact, 0);
    EXPECT_EQ(e.mode, ModeStatus);
    EXPECT_EQ(ModeCell(kOneTouch, t, e).textNo, 6119);
    EXPECT_EQ(NumberCell(e), u"1234"_qs);
    EXPECT_EQ(texts(ModeChoices(kOneTouch, e, t, 18)), (std::vector<int>{6106, 6119}));
    // Emptied with no contact: the entry is none.
    TypeNumber(e, QString());
    EXPECT_EQ(e.number, 0u);
    EXPECT_EQ(e.mode, 0);
    EXPECT_EQ(NumberCell(e), QString());
}

TEST_F(Calls, StoredValuesWithoutTextShowTheirCode)
{
    // Mode 4 to an individual contact, a message past the table: shown by number, kept.
    Entry e{1, ModeGroupExtra, 0, 0};
    EXPECT_EQ(ModeCell(kCallKeys, t, e).text, u"4"_qs);
    e = {1, ModeQuickText, 12, 0};
    EXPECT_EQ(MessageCell(kCallKeys, t, e, Layout::Standard).text, u"12"_qs);
    e = {1, ModeStatus, 200, 0};
    EXPECT_EQ(MessageCell(kCallKeys, t, e, Layout::Standard).text, u"200"_qs);
}

TEST_F(Calls, WriteTouchesOnlyTheEntrysFields)
{
    // Filling the entry with 0x5A gives each byte a known value. Reading and writing it unchanged
    // must give the same bytes, so Entry has to carry its fields without cutting or correcting
    // them.
    std::memset(static_cast<void*>(&t.m_pdtOneTouchCalls[11]), 0x5A, sizeof t.m_pdtOneTouchCalls[11]);
    const PDT_ONE_TOUCH_ENTRY before = t.m_pdtOneTouchCalls[11];
    Entry e = Read(t, kOneTouch, 11);
    Write(t, kOneTouch, 11, e);
    EXPECT_EQ(t.m_pdtOneTouchCalls[11], before);
    e.number = 99999999;
    Write(t, kOneTouch, 11, e);
    EXPECT_EQ(t.m_pdtOneTouchCalls[11].Dword8, 99999999u);
    // A byte that no Entry field stands for must keep its pattern even when the number next to it
    // is changed.
    EXPECT_EQ(t.m_pdtOneTouchCalls[11].Bytes6[0], 0x5A);
}
