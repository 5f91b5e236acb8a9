// The rules of the key, call key, dispatch call and radio menu pages on their form models.

#include <gtest/gtest.h>

#include "../channels/channelgroups_fixture.h"
#include "core/keys/callkeyform.h"
#include "core/keys/dispatchcallform.h"
#include "core/keys/keypageform.h"
#include "core/keys/radiomenuform.h"
#include "core/pagekit/fieldbinding.h"

namespace {

// The tests drive the page rules through form models alone. A test fills machine tables or a
// record, loads a form from them, changes a selection or check box, calls the rule function that
// belongs to that change, and reads back entries, visibility, enabled state or the saved record.
// The tests call these rules by hand after a change, so the order of change, then rule, then check
// matters. The two Data helpers reduce a list to its entry values, in order, so that comparisons
// cover both content and sequence.
std::vector<uint32_t> Data(const CFormModel& form, int id)
{
    std::vector<uint32_t> data;
    // An id the form does not have gives an empty list, the same as a control with no entries.
    if (const FormControl* c = form.Find(id))
        for (const FormEntry& e : c->entries)
            data.push_back(e.data);
    return data;
}
std::vector<uint32_t> Data(const std::vector<FormEntry>& entries)
{
    std::vector<uint32_t> data;
    for (const FormEntry& e : entries)
        data.push_back(e.data);
    return data;
}

// Numbers count from 1, so contact 5 lands in slot 4, and 0 would index before the table. The call
// id repeats the number, so a test can tell contacts apart by one value.
void AddContact(CMachineTables& t, int number, uint8_t callType, const QString& name)
{
    DIGITAL_CONTACT_INFO& c = t.m_digitalContacts[number - 1];
    StoreRecordName(c.name, 18, name);
    c.callType = callType;
    c.contactNumber = uint16_t(number);
    c.callId = uint32_t(number);
}

// Builds tables in which the contacts and messages used here are all free. A test then adds just
// the records it needs and can state the full expected list. Each table has its own mark for a
// free record, so each needs its own loop.
std::unique_ptr<CMachineData> KeyTables()
{
    auto t = EmptyTables();
    for (DIGITAL_CONTACT_INFO& c : t->m_digitalContacts)
        fillFree(c);
    // A quick text counts as absent when its first character is zero.
    for (auto& q : t->m_quickTexts)
        q.text[0] = 0;
    // Status messages are found by their number, not their slot, and 0xFFFF means the slot has
    // none.
    std::fill(std::begin(t->m_dmrStatusNumbers), std::end(t->m_dmrStatusNumbers), uint16_t(0xFFFF));
    // The flag reads the other way round from its name: 0 marks a record in use, and 1 leaves it
    // out of the lists. The tests below set 0 to make a record appear.
    for (auto& x : t->m_fiveToneTelegrams)
        x.inUse = 1;
    for (auto& x : t->m_mdcStatus)
        x.inUse = 1;
    for (auto& x : t->m_mdcShortMsgs)
        x.inUse = 1;
    for (auto& x : t->m_twoToneContacts)
        x.contactNumber = 0xFFFF;
    for (auto& x : t->m_dtmfContacts)
        x.inUse = 1;
    return t;
}

} // namespace

// ---- radio menu ----

TEST(RadioMenuForm, VariantsShowTheSwitchesOfTheModel)
{
    struct Case {
        const char* model;
        MenuVariant v;
        uint8_t sub;
        int item;
        bool shown;
    };
    // Many rows differ from another in one input, so that each pair pins one condition. Item 60 of
    // the VR405 shows with sub-type 50 and is hidden with 4; item 19 of the VR615 shows on the
    // grouped variant and is hidden on the plain one.
    const Case cases[] = {
        {"VR625", MenuVariant::Plain, 4, 55, true},   {"VR405", MenuVariant::Plain, 4, 55, false},
        {"VR405", MenuVariant::Plain, 18, 22, false}, {"VR405", MenuVariant::Plain, 50, 60, true},
        {"VR405", MenuVariant::Plain, 4, 60, false},  {"VB520", MenuVariant::Plain, 4, 27, false},
        {"VB550", MenuVariant::Plain, 4, 47, true},   {"VR305", MenuVariant::Grouped, 4, 33, false},
        {"VR615", MenuVariant::Grouped, 4, 33, true}, {"QJ205F", MenuVariant::Grouped, 4, 54, false},
        {"VR615", MenuVariant::Grouped, 4, 54, true}, {"VR615", MenuVariant::Grouped, 4, 19, true},
        {"VR615", MenuVariant::Plain, 4, 19, false},  {"VR615", MenuVariant::Grouped, 4, 46, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " item " + std::to_string(c.item));
        // A fresh form for each case keeps visibility set by one model from leaking into the next.
        CFormModel form;
        SetUpMenuForm(form, c.v, {QString::fromLatin1(c.model), c.sub, 4, false});
        EXPECT_EQ(form.IsVisible(MenuControlId(c.v, c.item)), c.shown);
    }
    CFormModel form;
    // The last table row hides item 46 for this model with 4 and false as the last two inputs.
    // With 2 and true, items 46 and 48 both appear.
    SetUpMenuForm(form, MenuVariant::Grouped, {u"VR615"_qs, 4, 2, true});
    EXPECT_TRUE(form.IsVisible(MenuControlId(MenuVariant::Grouped, 46)));
    EXPECT_TRUE(form.IsVisible(MenuControlId(MenuVariant::Grouped, 48)));
    EXPECT_FALSE(form.IsEnabled(MenuControlId(MenuVariant::Grouped, 17))) << "fixed";
    // Switch 54 exists only on the grouped variant, 56 and 58..62 only on the plain one.
    EXPECT_EQ(MenuControlId(MenuVariant::Plain, 54), 0);
    // An id of 0 means the variant has no such control, which the loop in the next test relies on.
    EXPECT_EQ(MenuControlId(MenuVariant::Grouped, 62), 0);
}

TEST(RadioMenuForm, MasterSwitchesClearAndLockTheirChildren)
{
    for (MenuVariant v : {MenuVariant::Plain, MenuVariant::Grouped}) {
        CFormModel form;
        {
            // Changes made while the scope lives are not counted as edits. The braces end it
            // before the user steps below, which must count.
            const CFormModel::LoadScope loading(form);
            // Everything is switched on first, so a child found off later was cleared by the rules
            // and did not merely start off.
            for (const MenuItemRow& row : MenuItemRows())
                if (const int id = MenuControlId(v, row.item))
                    form.SetChecked(id, true);
            form.SetChecked(MenuControlId(v, 7), false);
            form.SetChecked(MenuControlId(v, 3), false);
            form.SetChecked(MenuControlId(v, 45), false);
            // This has to run inside the loading scope; outside it, the children it clears would
            // show up as edits the user never made.
            MenuOpeningRules(form, v);
        }
        const auto id = [v](int item) { return MenuControlId(v, item); };
        EXPECT_FALSE(form.IsChecked(id(19)));
        EXPECT_FALSE(form.IsChecked(id(21)));
        EXPECT_FALSE(form.IsEnabled(id(43)));
        EXPECT_FALSE(form.IsChecked(id(17))) << "grouped: follows item 3; plain: its child";
        EXPECT_FALSE(form.IsChecked(id(49)));
        EXPECT_EQ(form.IsChecked(id(46)), v == MenuVariant::Grouped) << "only the plain item 45 clears 46";
        EXPECT_FALSE(form.AnyEdited()) << "opening is no edit";

        // The user switches item 7 back on: item 19 comes back, still off; then 19 brings back its
        // entries, stored as shown.
        form.SetChecked(id(7), true);
        // The masters are chained: 7 governs 19, and 19 governs 21. Turning 7 on unlocks 19 but
        // leaves it off, so 21 stays locked until 19 is switched on and its own rule has run.
        MenuMasterRule(form, v, 7);
        EXPECT_TRUE(form.IsEnabled(id(19)));
        EXPECT_FALSE(form.IsEnabled(id(21)));
        form.SetChecked(id(19), true);
        MenuMasterRule(form, v, 19);
        EXPECT_TRUE(form.IsEnabled(id(21)));
        EXPECT_FALSE(form.IsChecked(id(21)));
        // Opening cleared item 21 without marking it. Once unlocked it is marked as edited
        // although the user never touched it, so the off state now on screen counts as a change.
        EXPECT_TRUE(form.IsEdited(id(21)));
        form.SetChecked(id(3), true);
        MenuMasterRule(form, v, 3);
        // Grouped, item 17 copies item 3, so it turns on but stays locked. Plain, it is an
        // ordinary child, unlocked and still off.
        EXPECT_EQ(form.IsChecked(id(17)), v == MenuVariant::Grouped);
        EXPECT_EQ(form.IsEnabled(id(17)), v == MenuVariant::Plain);
    }
}

// ---- dispatch private call ----

class DispatchCallTest : public ::testing::Test {
protected:
    // Channel 2 is the one analog channel, which leaves 19 of the 20 to offer. The record starts
    // with every channel slot free (0xFFFF) and with the all call, contact 1, as its target, a
    // value the target list does not hold.
    void SetUp() override
    {
        t = KeyTables();
        for (int n = 1; n <= 20; ++n)
            AddChannel(*t, n, n == 2 ? CHANNEL_KIND_ANALOG : CHANNEL_KIND_DIGITAL,
                       QStringLiteral("Ch%1").arg(n));
        AddContact(*t, 1, CALL_TYPE_ALL, u"All"_qs);
        AddContact(*t, 2, CALL_TYPE_PRIVATE, u"Ann"_qs);
        AddContact(*t, 5, CALL_TYPE_GROUP, u"Team"_qs);
        std::fill(std::begin(rec.channels), std::end(rec.channels), uint16_t(0xFFFF));
        rec.targetContact = 1;
        rec.autoResetTime = 16;
        rec.channelCount = 0;
    }
    // Call this after the test has prepared the tables and the record. The available list must be
    // filled before the chosen channels load, because that last step also takes the chosen ones
    // out of it.
    void load()
    {
        const CFormModel::LoadScope loading(form);
        form.SetEntries(DispatchCallIds::IDC_TARGET, DispatchTargets(t->m_digitalContacts));
        form.SetEntries(DispatchCallIds::IDC_AVAILABLE, DispatchChannels(t->m_channels));
        LoadDispatchChannels(form, rec, t->m_channels);
    }
    std::unique_ptr<CMachineData> t;
    PRIORITY_CALL_INFO rec{};
    CFormModel form;
};

TEST_F(DispatchCallTest, TargetsAreNoneThenPrivateAndGroupContacts)
{
    // The leading 0 is the entry for no target; the other values are contact numbers.
    load();
    EXPECT_EQ(Data(form, DispatchCallIds::IDC_TARGET), (std::vector<uint32_t>{0, 2, 5}));
    EXPECT_EQ(form.FindData(DispatchCallIds::IDC_TARGET, rec.targetContact), -1)
        << "the all call is no target";
}

TEST_F(DispatchCallTest, FreedSlotsAreSkippedAndPackedOnSave)
{
    using namespace DispatchCallIds;
    // Slot 1 stays free, so the three channels reach up to slot 3. Loading must look at the slots
    // and not stop after channelCount of them, or channel 2 would be lost.
    rec.channels[0] = 3;
    rec.channels[2] = 7;
    rec.channels[3] = 2; // an analog channel stays listed
    rec.channelCount = 3;
    load();
    EXPECT_EQ(Data(form, IDC_CHOSEN), (std::vector<uint32_t>{3, 7, 2}));
    EXPECT_EQ(form.FindData(IDC_AVAILABLE, 3), -1);
    EXPECT_EQ(form.FindData(IDC_AVAILABLE, 2), -1) << "analog channels are never offered";
    // Saving closes the gap: slots 0, 2 and 3 become 0, 1 and 2, and the rest are filled with
    // 0xFFFF again.
    SaveDispatchChannels(form, rec, t->m_channels);
    EXPECT_EQ(rec.channelCount, 3);
    EXPECT_EQ(std::vector<uint16_t>(rec.channels, rec.channels + 5),
              (std::vector<uint16_t>{3, 7, 2, 0xFFFF, 0xFFFF}));
}

// A channel deleted while the lists still offered it, then chosen: the next channel to take its
// number would be called without the user ever choosing it, so it never reaches the record.
TEST_F(DispatchCallTest, AChannelDeletedUnderTheListsIsNeverStored)
{
    using namespace DispatchCallIds;
    rec.channels[0] = 3;
    rec.channelCount = 1;
    load();
    // The channel is freed after loading, so the form's lists are now older than the table.
    fillFree(t->m_channels[3]); // channel 4, still offered
    form.SetCurSel(IDC_AVAILABLE, form.FindData(IDC_AVAILABLE, 4));
    DispatchAdd(form);
    // Without this check the test could pass merely because channel 4 was never added.
    ASSERT_EQ(Data(form, IDC_CHOSEN), (std::vector<uint32_t>{3, 4}));
    // Saving takes the channel table so that it can check each chosen number against it once more
    // and drop those now free.
    SaveDispatchChannels(form, rec, t->m_channels);
    EXPECT_EQ(rec.channelCount, 1);
    EXPECT_EQ(std::vector<uint16_t>(rec.channels, rec.channels + 3),
              (std::vector<uint16_t>{3, 0xFFFF, 0xFFFF}));
}

TEST_F(DispatchCallTest, AddRemoveAndMoveKeepTheListsIntact)
{
    using namespace DispatchCallIds;
    load();
    EXPECT_FALSE(form.IsEnabled(IDC_REMOVE));
    // The available list starts as 1 and 3 to 20. Sixteen adds move 1 and 3 to 17 across and leave
    // 18, 19 and 20, with no need to select an entry between calls.
    for (int i = 0; i < 16; ++i)
        DispatchAdd(form);
    EXPECT_EQ(form.EntryCount(IDC_CHOSEN), 16);
    EXPECT_FALSE(form.IsEnabled(IDC_ADD));
    // The limit of 16 holds in the function too, not just through the disabled button.
    DispatchAdd(form);
    EXPECT_EQ(form.EntryCount(IDC_CHOSEN), 16);
    // Channel 3 (the second chosen) goes back at its place, before 18 in the available list.
    form.SetCurSel(IDC_CHOSEN, 1);
    DispatchRemove(form);
    EXPECT_TRUE(form.IsEnabled(IDC_ADD));
    const auto available = Data(form, IDC_AVAILABLE);
    EXPECT_EQ(available.front(), 3u);
    EXPECT_TRUE(std::is_sorted(available.begin(), available.end()));

    const auto before = Data(form, IDC_CHOSEN);
    form.SetCurSel(IDC_CHOSEN, 0);
    // Setting the selection in code does not refresh the buttons, so their rule is called here.
    DispatchButtons(form);
    EXPECT_FALSE(form.IsEnabled(IDC_UP));
    // True moves the selected entry up, false moves it down.
    DispatchMove(form, true);
    form.SetCurSel(IDC_CHOSEN, form.EntryCount(IDC_CHOSEN) - 1);
    DispatchMove(form, false);
    EXPECT_EQ(Data(form, IDC_CHOSEN), before) << "Up on the first and Down on the last change nothing";
    form.SetCurSel(IDC_CHOSEN, 1);
    DispatchMove(form, true);
    EXPECT_EQ(Data(form, IDC_CHOSEN)[0], before[1]);
    // The selection travels with the moved entry, so pressing Up again would go on moving the same
    // channel.
    EXPECT_EQ(form.CurSel(IDC_CHOSEN), 0);
}

TEST(DispatchResetTime, IsKeptInHalfSecondsWithinTheOfferedRange)
{
    // Typed text -> stored half seconds, as the page's number edit stores it.
    // A text that is no number stores nothing.
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"2.7", 5}, {"45", 60}, {"200", 60}, {"0", 1}, {"8.0", 16}, {"x", std::nullopt}, {"2,7", 5}};
    // Each text is divided by the 0.5 second step, rounded and then held within 1 to 60. So 2.7
    // gives 5.4 and stores 5, 45 gives 90 and stores 60, and 0 is raised to 1. A comma is read as
    // a decimal point.
    for (const auto& [text, stored] : cases)
        EXPECT_EQ(FieldNumberValue(QString::fromLatin1(text), kResetTimeLo, kResetTimeHi, 0.5, 2), stored)
            << text;
    // The way back multiplies by the step: 16 half seconds show as 8.0.
    EXPECT_EQ(FieldNumberText(16, 0.5, 2), u"8.0"_qs);
}

// ---- call keys and shortcuts ----

class CallKeyTest : public ::testing::Test {
protected:
    void SetUp() override { t = KeyTables(); }
    // Builds the rules for one page on the shared form and loads them. Tests list just the first
    // rows; resize gives the remaining ones default values so that there is one per row. The
    // returned reference lasts until the next call replaces the rules object.
    CCallKeyForm& open(CallKeyKind kind, int signals, std::vector<CallKeyValues> stored)
    {
        const auto rows = kind.extraCallTypes ? ShortcutRows() : CallKeyRows();
        stored.resize(rows.size());
        rules = std::make_unique<CCallKeyForm>(form, *t, rows, kind, signals);
        rules->Load(stored);
        return *rules;
    }
    static constexpr CallKeyKind kCallKey{false, false};
    static constexpr CallKeyKind kShortcut{true, true};
    std::unique_ptr<CMachineData> t;
    CFormModel form;
    // Declared last so that it is destroyed first, before the form and tables it was built on.
    std::unique_ptr<CCallKeyForm> rules;
};

TEST_F(CallKeyTest, ModeListsFollowTheSignallingSet)
{
    // Mode 2, the 5-tone call, is offered for shortcuts with set 2 only. With set 4 both pages
    // offer the same modes.
    EXPECT_EQ(Data(CallModeEntries(kCallKey, 2)), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(Data(CallModeEntries(kShortcut, 2)), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(Data(CallModeEntries(kCallKey, 4)), (std::vector<uint32_t>{0, 1, 3, 4, 5}));
    EXPECT_EQ(Data(CallModeEntries(kShortcut, 4)), (std::vector<uint32_t>{0, 1, 3, 4, 5}));
}

TEST_F(CallKeyTest, CallTypesFollowTheContactTable)
{
    // With no contacts, only the message type 3 is left.
    EXPECT_EQ(Data(CallTypeEntries(kCallKey, *t)), (std::vector<uint32_t>{3}));
    AddContact(*t, 3, CALL_TYPE_GROUP, u"G"_qs);
    AddContact(*t, 9, CALL_TYPE_PRIVATE, u"P"_qs);
    // Group contact 3 comes before private contact 9 in the table, and group type 2 leads the
    // list. After private contact 1 is added below, the private types lead.
    EXPECT_EQ(Data(CallTypeEntries(kCallKey, *t)), (std::vector<uint32_t>{2, 0, 1, 3}));
    AddContact(*t, 1, CALL_TYPE_PRIVATE, u"P1"_qs);
    EXPECT_EQ(Data(CallTypeEntries(kShortcut, *t)), (std::vector<uint32_t>{0, 1, 4, 5, 6, 7, 2, 3}));
    // Type 6 lists private contacts only, while type 3 also takes group contact 3.
    EXPECT_EQ(Data(CallContactEntries(*t, 6)), (std::vector<uint32_t>{1, 9}));
    EXPECT_EQ(Data(CallContactEntries(*t, 3)), (std::vector<uint32_t>{1, 3, 9}));
}

TEST_F(CallKeyTest, TargetAndMessageListsNumberTheirEntries)
{
    t->m_mdcStatus[0].inUse = 0;
    t->m_mdcStatus[2].inUse = 0;
    t->m_mdcShortMsgs[1].inUse = 0;
    // A status has its slot plus 1 as its value, so slots 0 and 2 give 1 and 3. Short messages add
    // 128 to that, so slot 1 gives 130.
    EXPECT_EQ(Data(CallListEntries(*t, CALL_MODE_MDC)), (std::vector<uint32_t>{1, 3, 130}));
    EXPECT_TRUE(CallListEntries(*t, CALL_MODE_MDC).back().text.endsWith(u" 2"_qs)) << "named by its place";
    // 0xFF must count as free just like the 1 set by KeyTables.
    for (FIVE_TONE_TELEGRAM_INFO& r : t->m_fiveToneTelegrams)
        r.inUse = 0xFF;
    for (DTMF_CONTACT_INFO& r : t->m_dtmfContacts)
        r.inUse = 0xFF;
    t->m_fiveToneTelegrams[3].inUse = 0;
    t->m_dtmfContacts[0].inUse = 0;
    t->m_dtmfContacts[MAX_DTMF_CONTACTS - 1].inUse = 0;
    EXPECT_EQ(Data(CallListEntries(*t, CALL_MODE_5TONE)), (std::vector<uint32_t>{4}));
    EXPECT_EQ(Data(CallListEntries(*t, CALL_MODE_DTMF)),
              (std::vector<uint32_t>{1, uint32_t(MAX_DTMF_CONTACTS)}));
    // For these messages the value is 128 plus the stored status number, not the slot: number 12
    // in slot 4 gives 140. Quick texts use the slot plus 1 and come first.
    t->m_dmrStatusNumbers[4] = 12;
    StoreRecordName(t->m_dmrStatusMsgs[4].text, 36, u"Busy"_qs);
    StoreRecordName(t->m_quickTexts[1].text, 71, u"On my way"_qs);
    const auto messages = CallMessageEntries(*t);
    EXPECT_EQ(Data(messages), (std::vector<uint32_t>{2, 140}));
    EXPECT_TRUE(messages[1].text.endsWith(u" 12"_qs));
    // The lookup reverses the numbering: 140 less 128 is 12, and the slot holding number 12
    // supplies the text.
    EXPECT_EQ(CallMessageText(*t, 140), u"Busy"_qs);
    EXPECT_EQ(CallMessageText(*t, 2), u"On my way"_qs);
    // Values that name no message never reach a table.
    for (uint32_t bad : {11u, 100u, 128u, 1153u, 0xFFFFu})
        EXPECT_EQ(CallMessageText(*t, bad), QString()) << bad;
}

TEST_F(CallKeyTest, FallbacksShowButOnlyChangedRowsAreStored)
{
    AddContact(*t, 4, CALL_TYPE_GROUP, u"G"_qs);
    t->m_dmrStatusNumbers[0] = 1;
    // The values of a row are mode, call type, message and target, in that order.
    std::vector<CallKeyValues> stored = {
        {CALL_MODE_MDC, 0xFF, 0, 5},    // not offered with the 5-tone set: shows none
        {CALL_MODE_DIGITAL, 3, 100, 4}, // a message value that names nothing
        {CALL_MODE_DIGITAL, 2, 0, 4},
    };
    CCallKeyForm& r = open(kCallKey, 2, stored);
    const auto& ids = CallKeyRows();
    EXPECT_EQ(form.SelData(ids[0].mode), 0u);
    EXPECT_FALSE(form.IsEnabled(ids[0].target));
    // An unknown message selects nothing rather than the first entry, so the screen does not
    // suggest a message the record lacks.
    EXPECT_EQ(form.CurSel(ids[1].message), -1);
    EXPECT_TRUE(form.Text(ids[1].preview).isEmpty());

    std::vector<CallKeyValues> values = stored;
    // Save writes into the rows it is given and leaves unchanged ones alone, so they must already
    // hold the stored values, one for each row.
    values.resize(ids.size());
    r.Save(values);
    EXPECT_EQ(values[0], stored[0]) << "an untouched row keeps what the radio has";

    // The user turns row 3 to none, and row 1 to digital: the group call is preselected.
    form.SetCurSel(ids[2].mode, 0);
    r.OnModeChanged(2);
    form.SetCurSel(ids[0].mode, 1);
    r.OnModeChanged(0);
    // The only contact is a group, so group type 2 is chosen, and contact 4 becomes the target.
    EXPECT_EQ(form.SelData(ids[0].type), 2u);
    r.Save(values);
    // Turning a row to none also resets its type, message and target, so nothing of the old call
    // remains.
    EXPECT_EQ(values[2], (CallKeyValues{CALL_MODE_NONE, 0xFF, 0, 0xFFFF}));
    EXPECT_EQ(values[0], (CallKeyValues{CALL_MODE_DIGITAL, 2, 0, 4}));
    EXPECT_EQ(values[1], stored[1]);

    // Call type 3 offers the messages and previews the first.
    form.SetCurSel(ids[0].type, form.FindData(ids[0].type, kCallTypeMessage));
    r.OnTypeChanged(0);
    EXPECT_TRUE(form.IsEnabled(ids[0].message));
    // No quick text is filled, so the first message is status number 1, with the value 128 + 1.
    EXPECT_EQ(form.SelData(ids[0].message), 129u);
}

TEST_F(CallKeyTest, ShortcutsOfferTheFiveToneTelegrams)
{
    // Slot 4 is telegram 5, the target stored in the row below.
    t->m_fiveToneTelegrams[4].inUse = 0;
    open(kShortcut, 2, {{CALL_MODE_5TONE, 0xFF, 0, 5}});
    const auto& ids = ShortcutRows();
    EXPECT_EQ(form.SelData(ids[0].mode), uint32_t(CALL_MODE_5TONE));
    EXPECT_EQ(form.SelData(ids[0].target), 5u);
    EXPECT_TRUE(form.IsEnabled(ids[0].target));
    EXPECT_FALSE(form.IsEnabled(ids[0].type));
}

// ---- portable key page ----

TEST(KeyPageForm, RowsOfKeysTheModelLacksAreHidden)
{
    auto t = KeyTables();
    AddChannel(*t, 3, CHANNEL_KIND_DIGITAL, u"Three"_qs);
    // Each of the three models has a different set of keys, and the row of a missing key must be
    // hidden.
    for (const char* model : {"VR615", "VR625Max", "VR605"}) {
        CFormModel form;
        KeyListInput in;
        in.model = QString::fromLatin1(model);
        in.subType = 4;
        SetUpPortableKeyForm(form, in);
        const auto rows = PortableKeyRows();
        EXPECT_EQ(form.IsVisible(rows[6].list), in.model == u"VR605"_qs) << model;     // SK3
        EXPECT_EQ(form.IsVisible(rows[8].list), in.model == u"VR625Max"_qs) << model;  // P1
        EXPECT_EQ(form.IsVisible(rows[14].list), in.model == u"VR625Max"_qs) << model; // P4
    }
    EXPECT_EQ(DesignatedChannels(t->m_channels), (std::vector<FormEntry>{{u"Three"_qs, 3}}));
    CFormModel form;
    KeyListInput in;
    in.model = u"VR615Gx"_qs;
    SetUpPortableKeyForm(form, in);
    form.SelectByData(KeyPageIds::IDC_SK1_LONG, kDesignatedChannelCode);
    // The channel picker depends on the function selected, so the rule runs after the selection.
    // Only SK1 long holds the code, so only its picker appears.
    DesignatedChannelRule(form);
    EXPECT_TRUE(form.IsVisible(KeyPageIds::IDC_DESIGN_SK1));
    EXPECT_FALSE(form.IsVisible(KeyPageIds::IDC_DESIGN_SK2));
}
