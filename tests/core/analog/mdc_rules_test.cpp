// The MDC1200 and 2-tone system pages' rules on their form models, the contact grid's pure rules
// and the reference upkeep between the MDC1200 tables and the call keys, without widgets.

#include <gtest/gtest.h>

#include "core/analog/mdcforms.h"
#include "core/analog/twotonesystemform.h"
#include "core/app/ufapp.h"
#include "core/model/modeltestutil.h"
#include "core/pagekit/gridorder.h"
#include "stripformtest.h"

namespace {

using namespace MdcIds;

// A portable of the MDC signalling set with the default MDC tables.
class Mdc1200 : public ::testing::Test {
protected:
    // Builds a new image before each test, so tests can free and overwrite records without putting
    // them back.
    void SetUp() override { image = DefaultImage(QStringLiteral("VR615"), 0x04); }

    CMachineTables& t() { return *image; }
    // The helpers take the 1-based number that references store, while arrays, Defaults and page
    // indexes count from 0: useSystem(3) writes m_mdcSystems[2].
    void useSystem(int number) { t().m_mdcSystems[number - 1] = CMdcSystemForm::Defaults(number - 1); }
    void freeSystem(int number) { fillFree(t().m_mdcSystems[number - 1]); }
    // The system is written after InitContact, so it replaces whatever that call stored. The
    // system need not be in use, which lets a test set up a reference to a free record.
    void useContact(int number, uint8_t system)
    {
        Mdc::InitContact(t(), number - 1, 0x100, number);
        t().m_mdcContacts[number - 1].systemNumber = system;
    }
    // Copies message entry 1 and then changes the system and the number, so entry 1 must still be
    // in use when this is called.
    void useMessage(int number, uint8_t system)
    {
        MDC_SHORT_MSG_INFO& m = t().m_mdcShortMsgs[number - 1];
        m = t().m_mdcShortMsgs[0];
        m.systemNumber = system;
        m.messageNumber = uint8_t(number);
    }
    // Works like useMessage: a test that frees status entry 1 has to make its copies first.
    void useStatus(int number, uint8_t system = 1)
    {
        MDC_STATUS_INFO& s = t().m_mdcStatus[number - 1];
        s = t().m_mdcStatus[0];
        s.systemNumber = system;
        s.statusNumber = uint8_t(number);
    }
    // The key is a 0-based index, while list is a 1-based entry number. For MDC keys a status
    // entry is stored as its number and a message entry as 128 plus its number.
    void setKey(int key, uint8_t mode, uint16_t list) { setSlot(t().m_callKeys, key, mode, list); }
    void setShortcut(int slot, uint8_t mode, uint16_t list) { setSlot(t().m_shortcutKeys, slot, mode, list); }
    // A template because call keys and shortcut keys are separate types with the same array names.
    // CallType 1 and TextMsg 0 differ from the contents of a freed key, so a test can tell when
    // the key has been freed.
    template <class Keys> static void setSlot(Keys& keys, int i, uint8_t mode, uint16_t list)
    {
        keys.CallMode[i] = mode;
        keys.CallType[i] = 1;
        keys.TextMsg[i] = 0;
        keys.CallList[i] = list;
    }

    std::unique_ptr<CMachineData> image;
};

// ---- systems ----

TEST(MdcIdRules, OwnAndGroupIdsAreNormalisedOnLeaving)
{
    // Own IDs run from 0001 to DEEE and group IDs from 001 to EEE. Extra digits are dropped on the
    // left, then the value is limited: DEEF gives own DEEE, and its last three digits EEF give
    // group EEE. Likewise e000 is too high as an own ID, but its last three digits 000 are raised
    // to 001. Text without a usable number gives the lowest ID.
    struct Case {
        const char* typed;
        const char* own;
        const char* group;
    } cases[] = {
        {"1", "0001", "001"},   {"", "0001", "001"},     {"E00", "0E00", "E00"}, {"e000", "DEEE", "001"},
        {"F00", "0F00", "EEE"}, {"DEEF", "DEEE", "EEE"}, {"zz", "0001", "001"},  {"12345", "2345", "345"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mdc::NormaliseOwnId(QLatin1String(c.typed)), QLatin1String(c.own)) << c.typed;
        EXPECT_EQ(Mdc::NormaliseGroupId(QLatin1String(c.typed)), QLatin1String(c.group)) << c.typed;
    }
}

TEST_F(Mdc1200, SystemPutInUseIsWrittenWithThePageDefaults)
{
    Opened<CMdcSystemForm> page(*image, 3);
    page.SetInUse(true);
    // Comparing the whole record also covers fields that the page does not show.
    EXPECT_EQ(t().m_mdcSystems[3], CMdcSystemForm::Defaults(3));
    EXPECT_EQ(page.form.Text(System::IDC_OWN_ID), u"0001"_qs);
    EXPECT_EQ(page.form.Text(System::kValues1[0]), u"500"_qs);
    EXPECT_EQ(page.form.Text(System::kValues2[4]), theUf.LoadLangString(Mdc::kOffText));
    // Two fields differ from system 1 of a new image.
    EXPECT_EQ(t().m_mdcSystems[3].flags1[4], 0);
    EXPECT_EQ(t().m_mdcSystems[0].flags1[4], 1);
}

TEST_F(Mdc1200, SystemFieldsConvertBetweenShownAndStored)
{
    // The reference points into the image, so later checks through s see what the page has stored.
    MDC_SYSTEM_INFO& s = t().m_mdcSystems[0];
    // Stored in tenths, so 12 is shown as 1.2. The next field counts in steps of 25, so 20 is
    // shown as 500, and a stored 0 in the last two value fields is shown as the off text.
    s.values1[5] = 12;
    s.values2[4] = 20;
    s.values2[5] = 0;
    s.flags3[5] = 5; // shown as the second entry, kept while it stays there
    Opened<CMdcSystemForm> page(*image);
    EXPECT_EQ(page.form.Text(System::kValues1[5]), u"1.2"_qs);
    EXPECT_EQ(page.form.Text(System::kValues2[4]), u"500"_qs);
    EXPECT_EQ(page.form.Text(System::kValues2[5]), theUf.LoadLangString(Mdc::kOffText));
    EXPECT_EQ(page.form.CurSel(System::IDC_CHOICE20), 1);
    // A save without a change must write back the stored bytes. Storing the combo position instead
    // would turn the 5 into 1.
    page.rules.SaveCurrent();
    EXPECT_EQ(s.flags3[5], 5);
    EXPECT_EQ(s.values2[4], 20);

    // What lies between two steps is dropped: 1.25 becomes 12 tenths, and 510 in steps of 25
    // becomes 20. The fifth value of the second group starts at 500, so 499 is stored as 0, which
    // means off, and not as 19. Fields without a step, such as 96, are stored as typed.
    struct Case {
        int id;
        const char* typed;
        int stored;
        // Points at the record byte that the typed text has to reach.
        const uint8_t* field;
    } cases[] = {
        {System::kValues1[5], "1.25", 12, &s.values1[5]},  {System::kValues1[0], "510", 20, &s.values1[0]},
        {System::kValues2[0], "120", 12, &s.values2[0]},   {System::kValues2[3], "500", 20, &s.values2[3]},
        {System::kValues2[4], "4500", 180, &s.values2[4]}, {System::kValues2[4], "499", 0, &s.values2[4]},
        {System::kValues2[5], "10", 10, &s.values2[5]},    {System::kValues1[1], "96", 96, &s.values1[1]},
    };
    for (const Case& c : cases) {
        page.Type(c.id, QLatin1String(c.typed));
        EXPECT_EQ(*c.field, c.stored) << c.id << " " << c.typed;
    }
    // The ID is read as hexadecimal digits and filled with zeros on the left.
    page.Type(System::IDC_OWN_ID, u"abc"_qs);
    EXPECT_EQ(s.ownId, 0x0ABC);
    page.form.SetText(System::IDC_GROUP_ID, u"F00"_qs);
    // Unlike a plain save, this handler also rewrites the text in the box, here from F00 to the
    // group limit EEE.
    page.rules.OnIdEdited(System::IDC_GROUP_ID);
    EXPECT_EQ(page.form.Text(System::IDC_GROUP_ID), u"EEE"_qs);
}

TEST_F(Mdc1200, TheOnlySystemInUseStaysInUse)
{
    // A new image has system 1 in use, so it is freed to leave system 3 as the last one.
    freeSystem(1);
    useSystem(3);
    Opened<CMdcSystemForm> page(*image, 2);
    // A copy and not a reference, since a reference would compare the record with itself.
    const MDC_SYSTEM_INFO before = t().m_mdcSystems[2];
    page.SetInUse(false);
    // The refused change has to put the tick back as well as leave the record alone.
    EXPECT_TRUE(page.form.IsChecked(kSystemStrip.inUse));
    EXPECT_EQ(page.messages, std::vector<QString>{theUf.LoadLangString(940)});
    EXPECT_EQ(t().m_mdcSystems[2], before);
}

TEST_F(Mdc1200, SystemUseMovesContactsMessagesAndStatusBothWays)
{
    useSystem(2);
    useContact(5, 2);
    useMessage(9, 2);
    useStatus(12, 2);
    {
        Opened<CMdcSystemForm> page(*image, 1);
        page.SetInUse(false);
        // Reports which of the three tables had a reference moved. Each was given one entry on
        // system 2, so all three flags are expected.
        const Mdc::SystemMoves moves = page.rules.TakeMoves();
        EXPECT_TRUE(moves.contacts && moves.messages && moves.status);
    }
    // System 1 is the lowest one still in use and takes over the references.
    EXPECT_EQ(t().m_mdcContacts[4].systemNumber, 1);
    EXPECT_EQ(t().m_mdcShortMsgs[8].systemNumber, 1);
    EXPECT_EQ(t().m_mdcStatus[11].systemNumber, 1);

    // Systems 2 and 5 in use; a contact left on system 1 stays there when 1 comes back, and one
    // on system 7 moves to 2 when 7 is put in use.
    freeSystem(1);
    // The block above took system 2 out of use, so it has to be set up again here.
    useSystem(2);
    useSystem(5);
    useContact(6, 1);
    useContact(7, 7);
    Opened<CMdcSystemForm> page(*image, 0);
    // References to the changed system go to the lowest system in use after the change. With 1, 2
    // and 5 in use that is system 1 itself, so contact 6 stays. Contact 7 names another system and
    // is not touched.
    page.SetInUse(true);
    EXPECT_EQ(t().m_mdcContacts[5].systemNumber, 1);
    EXPECT_EQ(t().m_mdcContacts[6].systemNumber, 7);
    // Freed directly in the table, so no contact is moved. It leaves system 2 as the lowest when
    // system 7 comes into use.
    freeSystem(1);
    Opened<CMdcSystemForm> seventh(*image, 6);
    seventh.SetInUse(true);
    EXPECT_EQ(t().m_mdcContacts[6].systemNumber, 2);
    // Nothing moves while no system is in use.
    for (int n = 1; n <= MAX_MDC_SYSTEMS; ++n)
        freeSystem(n);
    // Contact 7 still names system 2 here, so the result is false for want of a target and not for
    // want of a reference.
    EXPECT_FALSE(Mdc::ReassignSystem(t(), 2).contacts);
}

// ---- messages and status entries ----

TEST_F(Mdc1200, EntryPutInUseTakesTheLowestSystemAndItsDefaults)
{
    freeSystem(1);
    useSystem(3);
    useSystem(6);
    Opened<CMdcMessageForm> messages(*image, 19);
    messages.SetInUse(true);
    const MDC_SHORT_MSG_INFO& m = t().m_mdcShortMsgs[19];
    EXPECT_EQ(RecordNameText(m.name, 17), u"Message 20"_qs);
    // System 3 is the lowest in use, and the message number is the index 19 plus one. An inUse
    // byte of 0 marks a record in use.
    EXPECT_EQ((std::array{m.systemNumber, m.value, m.flag1, m.flag2, m.messageNumber, m.inUse}),
              (std::array<uint8_t, 6>{3, 1, 0, 0, 20, 0}));
    // The combo lists the systems in use, here 3 and 6.
    EXPECT_EQ(messages.form.EntryCount(Message::IDC_SYSTEM), 2);

    Opened<CMdcStatusForm> status(*image, 19);
    status.SetInUse(true);
    EXPECT_EQ(RecordNameText(t().m_mdcStatus[19].name, 17), u"Status 20"_qs);
    EXPECT_EQ(t().m_mdcStatus[19].systemNumber, 3);
}

TEST_F(Mdc1200, AnUnlistedSystemStaysUntilTheUserPicksAnother)
{
    useMessage(2, 7);                 // system 7 is not in use
    t().m_mdcShortMsgs[1].value = 12; // nor is a choice of 12 offered
    Opened<CMdcMessageForm> page(*image, 1);
    EXPECT_EQ(page.form.CurSel(Message::IDC_SYSTEM), -1);
    // Editing another field stores the whole record, and the combo has no selection at that
    // moment. The stored system must survive this instead of being replaced by an empty choice.
    page.Type(Message::IDC_TEXT, u"Edited"_qs);
    EXPECT_EQ(t().m_mdcShortMsgs[1].systemNumber, 7);
    EXPECT_EQ(t().m_mdcShortMsgs[1].value, 12);
    // System 1 is the one entry in the list, so position 0 is a real choice and replaces the 7.
    page.form.SetCurSel(Message::IDC_SYSTEM, 0);
    page.rules.SaveCurrent();
    EXPECT_EQ(t().m_mdcShortMsgs[1].systemNumber, 1);

    // Without a system in use the combo is empty; a new entry is never written with 0xFF.
    freeSystem(1);
    Opened<CMdcStatusForm> status(*image, 4);
    status.SetInUse(true);
    // With nothing to select, the new entry falls back to system 1 although that system is free.
    EXPECT_EQ(status.form.EntryCount(Status::IDC_SYSTEM), 0);
    EXPECT_EQ(t().m_mdcStatus[4].systemNumber, 1);
}

TEST_F(Mdc1200, StatusEntryUseMovesTheKeysThatNameIt)
{
    useStatus(3);
    useStatus(9);
    // Freed after the copies above were made from it. Entry 3 is then the lowest status entry left
    // once 9 goes.
    fillFree(t().m_mdcStatus[0]);
    setKey(1, CALL_MODE_MDC, 9);
    // The same list number under another call mode refers to another table, so this key must not
    // move.
    setKey(2, CALL_MODE_2TONE, 9);
    setKey(3, CALL_MODE_MDC, 129); // a message entry
    setShortcut(4, CALL_MODE_MDC, 9);
    setShortcut(5, CALL_MODE_MDC, 9);
    {
        Opened<CMdcStatusForm> page(*image, 8);
        page.SetInUse(false);
        // Call keys and shortcut keys are reported separately, so a caller can tell which of the
        // two tables changed.
        const CallKeyRefs::KeyChanges keys = page.rules.TakeKeyChanges();
        EXPECT_TRUE(keys.callKeys && keys.shortcuts);
    }
    EXPECT_EQ(t().m_callKeys.CallList[1], 3);
    EXPECT_EQ(t().m_callKeys.CallList[2], 9);
    EXPECT_EQ(t().m_callKeys.CallList[3], 129);
    EXPECT_EQ(t().m_shortcutKeys.CallList[4], 3);
    EXPECT_EQ(t().m_shortcutKeys.CallList[5], 3);

    // A key naming an entry just put in use moves to the lowest other entry in use.
    setKey(0, CALL_MODE_MDC, 12);
    Opened<CMdcStatusForm> page(*image, 11);
    // Key 0 already names entry 12 while that entry is still free. Entries 3 and 12 are then in
    // use, and the key goes to 3.
    page.SetInUse(true);
    EXPECT_EQ(t().m_callKeys.CallList[0], 3);

    // Without another entry in use the key is freed.
    setKey(0, CALL_MODE_MDC, 3);
    fillFree(t().m_mdcStatus[11]);
    // Called directly, without a page. Entry 3 is itself in use but does not count as a target for
    // its own keys, and entry 12 was just freed, so none is left.
    Mdc::StatusUseChanged(t(), 3);
    // A freed key is not filled with one value throughout: the mode becomes 0, while type and list
    // get 0xFF and 0xFFFF.
    EXPECT_EQ(t().m_callKeys.CallMode[0], 0);
    EXPECT_EQ(t().m_callKeys.CallType[0], 0xFF);
    EXPECT_EQ(t().m_callKeys.CallList[0], 0xFFFF);
}

TEST_F(Mdc1200, MessageEntryLeavingUseMovesTheKeysThatNameIt)
{
    useMessage(5, 1);
    // Stored as 133. When entry 5 goes, the key moves to message entry 1, which is stored as 128 +
    // 1 = 129.
    setKey(0, CALL_MODE_MDC, 128 + 5);
    setKey(1, CALL_MODE_MDC, 5); // status entry 5
    setShortcut(0, CALL_MODE_MDC, 128 + 5);
    Opened<CMdcMessageForm> page(*image, 4);
    page.SetInUse(false);
    EXPECT_EQ(t().m_callKeys.CallList[0], 129);
    EXPECT_EQ(t().m_callKeys.CallList[1], 5);
    EXPECT_EQ(t().m_shortcutKeys.CallList[0], 129);
    // The last message entry cannot go; the key stays.
    page.Show(0);
    // Entry 1 is the last message entry in use by now, so the page refuses and no key is updated.
    page.SetInUse(false);
    EXPECT_EQ(page.messages, std::vector<QString>{theUf.LoadLangString(940)});
    EXPECT_EQ(t().m_callKeys.CallList[0], 129);
}

// ---- contacts ----

TEST(MdcContactRules, NextDefaultId)
{
    using Ids = std::vector<std::optional<uint16_t>>;
    // The rows hold the IDs in display order and row is the 1-based place of the new one, so the
    // row above is rows[row - 2]. Its ID plus one is taken if it is free and not above DFFF;
    // otherwise the smallest free ID is used. For 0001, 0005, 0002 and row 2, the ID 0002 is held,
    // which leaves 0003.
    struct Case {
        Ids rows;
        int row;
        uint16_t id;
    } cases[] = {
        {{}, 1, 0x0001},
        {{0x00FF}, 2, 0x0100},
        {{0x00FF, 0x0100}, 2, 0x0001}, // 0100 held: the smallest free
        {{0xDFFF}, 2, 0x0001},         // no ID above DFFF
        {{std::nullopt}, 2, 0x0001},   // the row above shows no ID
        {{0x0001, 0x0002}, 3, 0x0003}, // every ID from 1 to c held: c + 1
        {{0x0001, 0x0005, 0x0002}, 2, 0x0003},
        {{0x0010, 0x0001}, 1, 0x0002}, // inserted at the top: no row above
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mdc::NextDefaultId(c.rows, c.row), c.id) << c.row << " after " << c.rows.size();
}

TEST(MdcContactRules, FreeCallNumberAndIdClamp)
{
    // The first list holds the candidates and the second the names present. The result is the
    // first candidate that no name uses.
    EXPECT_EQ(Mdc::FindFreeCallNumber({1, 2, 3}, {u"Call 1"_qs, u"Call 2"_qs}), 3);
    // Call 03 counts as number 3 despite its leading zero, so 2 is the one left.
    EXPECT_EQ(Mdc::FindFreeCallNumber({1, 2, 3}, {u"Call 1"_qs, u"Call 03"_qs}), 2);
    // Text after the number or a small first letter keeps a name from counting, so 2 is still
    // free.
    EXPECT_EQ(Mdc::FindFreeCallNumber({1, 2, 3}, {u"Call 1"_qs, u"Call 2x"_qs, u"call 2"_qs}), 2);
    EXPECT_EQ(Mdc::FindFreeCallNumber({7}, {}), 7);
    EXPECT_EQ(Mdc::FindFreeCallNumber({1, 4}, {u"Call 1"_qs, u"Call "_qs}), 4);

    // The text is read as hexadecimal and limited to 0001 to DFFF. Empty text gives the lower
    // limit.
    struct Case {
        const char* typed;
        uint16_t id;
    } cases[] = {{"12", 0x0012},   {"0", 0x0001},    {"", 0x0001},
                 {"E123", 0xDFFF}, {"dfff", 0xDFFF}, {"DFFE", 0xDFFE}};
    for (const Case& c : cases)
        EXPECT_EQ(Mdc::ClampContactId(QLatin1String(c.typed)), c.id) << c.typed;
}

TEST(MdcContactRules, CallTypeChangeResetsTheValuesAndKeepsTheSecondId)
{
    MDC_CONTACT_INFO c{};
    c.callType = Mdc::kCallAll;
    c.id = 0x1111;
    c.id2 = 0x2345; // as the file keeps a call-type-3 contact's ID
    c.value1 = 7;
    c.value2 = 11;
    Mdc::SetCallType(c, Mdc::kCallAll);
    EXPECT_EQ(c.value2, 11); // the same type changes nothing
    // A real change of type clears both values, since their meaning depends on the type, but
    // leaves both IDs in place.
    Mdc::SetCallType(c, Mdc::kCallCodes);
    EXPECT_EQ((std::array<int, 4>{c.callType, c.id, c.value1, c.value2}),
              (std::array<int, 4>{1, 0x1111, 0, 0}));
    EXPECT_EQ(c.id2, 0x2345);
    // Lists which inputs each call type uses: type 0 the ID, type 1 both codes, type 2 the second
    // code and type 3 none.
    struct Uses {
        int type;
        bool id, a, b;
    } uses[] = {
        {0, true, false, false}, {1, false, true, true}, {2, false, false, true}, {3, false, false, false}};
    for (const Uses& u : uses) {
        EXPECT_EQ(Mdc::UsesId(u.type), u.id) << u.type;
        EXPECT_EQ(Mdc::UsesCodeA(u.type), u.a) << u.type;
        EXPECT_EQ(Mdc::UsesCodeB(u.type), u.b) << u.type;
    }
}

TEST(GridOrderInsert, TheNewRowTakesItsPlaceAndTheRowsBelowMoveDown)
{
    // Slots 0, 2, 4, 5, 6 shown in the order 4, 0, 2, 6, 5; slot 1 inserted at position 3.
    std::vector<uint16_t> order = {2, 0xFFFF, 3, 0xFFFF, 1, 5, 4};
    // Each slot holds its 1-based display position, or 0xFFFF if it is not shown. Slot 1 takes
    // position 3, so slots 2, 6 and 5 go from 3, 4 and 5 to 4, 5 and 6.
    GridOrder::InsertAt(order, {4, 0, 2, 6, 5}, 1, 3);
    EXPECT_EQ(order, (std::vector<uint16_t>{2, 3, 4, 0xFFFF, 1, 6, 5}));
    std::vector<bool> used = {true, true, true, false, true, true, true};
    EXPECT_EQ(GridOrder::DisplaySlots(order, used), (std::vector<int>{4, 0, 1, 2, 6, 5}));
    // Past the end: last.
    GridOrder::InsertAt(order, {4, 0, 1, 2, 6, 5}, 3, 99);
    // Six rows are shown, so position 99 is cut to 7.
    EXPECT_EQ(order[3], 7);
}

// ---- 2-tone systems ----

class TwoToneSystems : public ::testing::Test {
protected:
    void SetUp() override { image = DefaultImage(QStringLiteral("VR615"), 0x04); }
    CMachineTables& t() { return *image; }
    void useSystem(int number, const QString& name)
    {
        t().m_twoToneSystems[number - 1] = CTwoToneSystemForm::Defaults(number - 1);
        // Written after the defaults, which bring a name of their own.
        StoreRecordName(t().m_twoToneSystems[number - 1].name, 17, name);
    }
    std::unique_ptr<CMachineData> image;
};

TEST_F(TwoToneSystems, PutInUseWithDefaultsAndValuesConverted)
{
    Opened<CTwoToneSystemForm> page(*image, 4);
    page.SetInUse(true);
    const TWO_TONE_SYSTEM_INFO& s = t().m_twoToneSystems[4];
    EXPECT_EQ(RecordNameText(s.name, 17), u"System 5"_qs);
    EXPECT_EQ(
        (std::array{s.time1, s.time2, s.time3, s.time4, s.time5, s.count, s.mode, s.flag1, s.flag2, s.flag3}),
        (std::array<uint8_t, 10>{5, 10, 30, 50, 10, 10, 1, 0, 1, 0}));
    EXPECT_EQ(page.form.Text(TwoToneSystemIds::kValues[3]), u"5.0"_qs);
    // Stored in tenths with the rest dropped, so 5.07 gives 50 and 7.39 gives 73.
    page.Type(TwoToneSystemIds::kValues[3], u"5.07"_qs);
    EXPECT_EQ(s.time4, 50);
    page.Type(TwoToneSystemIds::kValues[3], u"7.39"_qs);
    EXPECT_EQ(s.time4, 73);
    // This field counts in hundreds, so 2550 gives 25.
    page.Type(TwoToneSystemIds::kValues[0], u"2550"_qs);
    EXPECT_EQ(s.time1, 25);
}

TEST_F(TwoToneSystems, OnlyTheEditedNameIsCheckedForDuplicates)
{
    useSystem(2, u"North"_qs);
    useSystem(3, u"Twin"_qs);
    useSystem(4, u"Twin"_qs); // loaded that way
    useSystem(5, u"South"_qs);
    Opened<CTwoToneSystemForm> page(*image, 1);
    using namespace TwoToneSystemIds;
    page.rules.OnNameFocus();
    page.form.SetText(IDC_NAME, u"East"_qs);
    // Accepted although systems 3 and 4 share a name, because the check looks just at the name
    // being edited.
    EXPECT_TRUE(page.rules.OnNameEdited());
    EXPECT_EQ(RecordNameText(t().m_twoToneSystems[1].name, 17), u"East"_qs);

    page.rules.OnNameFocus();
    page.form.SetText(IDC_NAME, u"South"_qs);
    // System 5 already has this name. The edit is refused, the box returns to East and the record
    // keeps it.
    EXPECT_FALSE(page.rules.OnNameEdited());
    EXPECT_EQ(page.form.Text(IDC_NAME), u"East"_qs);
    EXPECT_EQ(RecordNameText(t().m_twoToneSystems[1].name, 17), u"East"_qs);
    ASSERT_EQ(page.messages.size(), 1u);
    // The message contains the number of the system that holds the name.
    EXPECT_EQ(page.messages[0], theUf.LoadLangString(2611) + u" 5 "_qs + theUf.LoadLangString(80020));
    // A later save must not bring the refused name back into the record.
    page.rules.SaveCurrent();
    EXPECT_EQ(RecordNameText(t().m_twoToneSystems[1].name, 17), u"East"_qs);
    // Names are compared case by case.
    page.form.SetText(IDC_NAME, u"south"_qs);
    EXPECT_TRUE(page.rules.OnNameEdited());
}

TEST_F(TwoToneSystems, SystemLeavingUseMovesItsContacts)
{
    useSystem(3, u"Three"_qs);
    for (int n : {1, 7, 20}) {
        t().m_twoToneContacts[n - 1] = t().m_twoToneContacts[0];
        t().m_twoToneContacts[n - 1].contactNumber = uint16_t(n);
        t().m_twoToneContacts[n - 1].systemNumber = 3;
    }
    // With system 1 free, system 2 is the lowest one left when 3 goes. Contacts that went to a
    // fixed system 1 would fail the test.
    fillFree(t().m_twoToneSystems[0]);
    useSystem(2, u"Two"_qs);
    Opened<CTwoToneSystemForm> page(*image, 2);
    page.SetInUse(false);
    EXPECT_TRUE(page.rules.TakeContactsMoved());
    for (int n : {1, 7, 20})
        EXPECT_EQ(t().m_twoToneContacts[n - 1].systemNumber, 2) << n;
}

} // namespace
