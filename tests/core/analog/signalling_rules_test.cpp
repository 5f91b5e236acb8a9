// The DTMF, phone-system, personality and signalling-settings rules on their form models, and
// the reference upkeep they run, without widgets.

#include <gtest/gtest.h>

#include "core/analog/dtmfforms.h"
#include "core/analog/fivetoneforms.h"
#include "core/analog/personalityform.h"
#include "core/analog/signalsettingsform.h"
#include "core/app/ufapp.h"
#include "core/digital/digichanfields.h"
#include "core/model/modeltestutil.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <tuple>

namespace {

// A strip form opened on its first record, its messages kept.
template <class Form> struct Opened {
    // Must stay above rules: members are built in this order and destroyed in reverse, and the
    // rules are made from a reference to this form.
    CFormModel form;
    std::unique_ptr<Form> rules;
    std::vector<QString> messages;
    explicit Opened(const std::function<std::unique_ptr<Form>(CFormModel&)>& make) : rules(make(form))
    {
        // Set before Open, so that messages raised while opening are kept too. The sink holds this
        // object's address, so an Opened must stay where it was built.
        rules->SetMessageSink([this](const QString& m) { messages.push_back(m); });
        {
            // Marks the filling of the controls as loading. The scope ends before the edits are
            // cleared, so the form starts with no field counted as changed by the user.
            const CFormModel::LoadScope loading(form);
            rules->Open();
        }
        form.ClearEdits();
    }
    // Fits forms that are built from the form model and the image alone. The lambda runs during
    // construction, so holding the image by reference is enough.
    Opened(CMachineData& image, int index = 0)
        : Opened([&image](CFormModel& f) { return std::make_unique<Form>(f, image); })
    {
        Show(index);
    }
    void Show(int index)
    {
        // The record is already on the page, so no jump is made and nothing is stored or loaded
        // again.
        if (index == rules->ShownRecord())
            return;
        // The jump box takes the 1-based number. A window without navigation is switched by its
        // 0-based tab instead.
        form.SetText(DtmfIds::kStrip.jump, QString::number(index + 1));
        if (!rules->Window().HasNavigation())
            rules->OnTabSelected(index);
        else
            rules->OnJump();
    }
    void SetInUse(bool on)
    {
        // The tick is changed before the handler runs, since the handler reads the new state from
        // the form.
        form.SetChecked(DtmfIds::kStrip.inUse, on);
        rules->OnInUseClicked();
    }
    // A value typed and the record stored.
    void Type(int id, const QString& text)
    {
        form.SetText(id, text);
        rules->SaveCurrent();
    }
};

template <size_t N> QString text(const char (&field)[N])
{
    // A field filled to its last byte has no terminating zero, so the length is limited to the
    // array size.
    return QString::fromLatin1(field, int(strnlen(field, N)));
}

class Signalling : public ::testing::Test {
protected:
    void SetUp() override
    {
        image = DefaultImage(QStringLiteral("VR615"), 0x04);
        // The model's defaults leave the phone systems alone; a model that names them has these.
        image->InitPhoneSystems();
    }
    CMachineTables& t() { return *image; }
    // Takes a 0-based index, unlike the helpers below, which take numbers: useDtmfSystem(1) puts
    // system 2 in use.
    void useDtmfSystem(int index) { t().m_dtmfSystems[index] = CDtmfSystemForm::Defaults(index); }
    // Copies call list entry 1, so call it before a test frees that entry.
    void useCallList(int number, uint8_t system = 1)
    {
        DTMF_CONTACT_INFO& c = t().m_dtmfContacts[number - 1];
        c = t().m_dtmfContacts[0];
        c.systemNumber = system;
        c.contactNumber = uint16_t(number);
    }
    // Copies channel 1 and then sets its own number and references. A phone value of 0 means that
    // the channel has no phone system.
    void useChannel(int number, uint8_t personality, uint8_t phone = 0)
    {
        CHANNEL_INFO& c = t().m_channels[number - 1];
        c = t().m_channels[0];
        c.ChannelNumber = uint16_t(number);
        c.Personality = personality;
        DigiField::PhoneSystem(c) = phone;
    }
    // Takes the arrays themselves so that it can serve both call keys and shortcut keys. The type
    // and text fields of the key are left alone.
    void setKey(uint16_t* callList, uint8_t* mode, int key, uint8_t m, uint16_t list)
    {
        mode[key] = m;
        callList[key] = list;
    }

    std::unique_ptr<CMachineData> image;
};

// ---- DTMF systems ----

TEST_F(Signalling, DtmfSystemTakenIntoUseStoresItsDefaults)
{
    // Former contents of a freed record do not come back.
    t().m_dtmfSystems[3] = CDtmfSystemForm::Defaults(3);
    // Differs from the default of 30, so a value left over from before would be noticed.
    t().m_dtmfSystems[3].value1 = 990;
    // Frees the record by its mark alone and leaves the old contents behind it.
    t().m_dtmfSystems[3].inUse = 0xFF;
    Opened<CDtmfSystemForm> page(*image, 3);
    page.SetInUse(true);
    const DTMF_SYSTEM_INFO& s = t().m_dtmfSystems[3];
    EXPECT_EQ(s, CDtmfSystemForm::Defaults(3));
    EXPECT_EQ(s.value1, 30);
    EXPECT_EQ(s.value3, 100);
    EXPECT_EQ(s.select3, 4);
    EXPECT_EQ(s.value4, 1);
    EXPECT_EQ(s.values[0], 0xFF);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(s.values[k], 0xFF);
    EXPECT_EQ(s.values[5], 10);
    EXPECT_EQ(s.value5, 15);
    EXPECT_EQ(s.systemNumber, 4);
    EXPECT_EQ(s.inUse, 0);
}

TEST_F(Signalling, DtmfSystemStoreKeepsReservedBytesAndHiddenFields)
{
    // An existing system: the reserved bytes and fields the 5-tone layout hides stay as stored.
    t().m_dtmfSystems[0].values[2] = 0x12;
    t().m_dtmfSystems[0].value3 = 500;
    t().m_dtmfSystems[0].flag2 = 1;
    useDtmfSystem(1);
    Opened<CDtmfSystemForm> page(*image);
    page.Type(DtmfIds::System::IDC_TIME1, u"2545"_qs); // clamped to the range
    page.Show(1);
    // Going to system 2 and back reloads the record, so the save that follows works on values read
    // from the table and not on the typed text.
    page.Show(0);
    page.rules->SaveCurrent();
    EXPECT_EQ(t().m_dtmfSystems[0].value1, 2540);
    EXPECT_EQ(t().m_dtmfSystems[0].values[2], 0x12);
    // This is not the default of 100, so a save that rebuilt the record from defaults would show
    // here.
    EXPECT_EQ(t().m_dtmfSystems[0].value3, 500);
    EXPECT_EQ(t().m_dtmfSystems[0].flag2, 1);
    page.Type(DtmfIds::System::IDC_TIME4, u"2990"_qs);
    EXPECT_EQ(t().m_dtmfSystems[0].value5, 25);
}

TEST_F(Signalling, DtmfSystemRowsServeBothLayoutsAndEveryField)
{
    using namespace DtmfIds::System;
    CFormModel fullForm, shortForm;
    // The last argument selects the 5-tone layout. Rows and Fields can be asked for without
    // opening the form.
    const CDtmfSystemForm full(fullForm, *image), fiveTone(shortForm, *image, true);
    const auto ids = [](const std::vector<StripRow>& rows) {
        std::vector<int> out;
        for (const StripRow& row : rows)
            out.push_back(row.item.id);
        return out;
    };
    // The five-tone layout shows four fields; both load and store all of them.
    EXPECT_EQ(ids(fiveTone.Rows()), (std::vector<int>{IDC_TIME1, IDC_TIME2, IDC_LONG_TIME, IDC_STAR_HASH}));
    // A field without a row still needs its binding, since that is how its stored value passes
    // through a load and a save.
    EXPECT_EQ(fiveTone.Fields().size(), full.Fields().size());
    const std::vector<int> shown = ids(full.Rows());
    // These two have no row even in the full layout, yet both must be bound.
    for (int id : {IDC_FLAG2, IDC_FLAG3}) {
        EXPECT_EQ(std::count(shown.begin(), shown.end(), id), 0) << id;
        EXPECT_TRUE(std::any_of(full.Fields().begin(), full.Fields().end(),
                                [id](const FieldBinding<DTMF_SYSTEM_INFO>& b) { return b.id == id; }))
            << id;
    }
    // A number row's spin takes the range of its field, shown multiplied where the field is.
    for (const StripRow& row : full.Rows())
        if (row.item.id == IDC_LONG_TIME)
            EXPECT_EQ((std::tuple{row.item.lo, row.item.hi, row.item.step}),
                      (std::tuple{0.0, 16000.0, 500.0}));
}

TEST_F(Signalling, PttIdModeEnablesTheCodes)
{
    using namespace DtmfIds::System;
    Opened<CDtmfSystemForm> page(*image);
    // Written after the page has opened, so the controls still show what was loaded before.
    t().m_dtmfSystems[0].codeLength1 = 2;
    std::strcpy(t().m_dtmfSystems[0].code1, "12");
    // Mode 0 enables neither code, 1 the first, 2 the second and 3 both.
    const bool expect[4][2] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (int mode = 0; mode < 4; ++mode) {
        page.form.SetCurSel(IDC_PTT_ID, mode);
        CDtmfSystemForm::PttIdRule(page.form);
        EXPECT_EQ(page.form.IsEnabled(IDC_CODE1), expect[mode][0]) << mode;
        EXPECT_EQ(page.form.IsEnabled(IDC_CODE2), expect[mode][1]) << mode;
    }
    // A disabled code keeps its text and is stored as shown.
    page.form.SetCurSel(IDC_PTT_ID, 2);
    // Mode 2 disables the first code. Text set in it is still stored, and its length is counted
    // again from the text, here 3.
    page.form.SetText(IDC_CODE1, u"12#"_qs);
    CDtmfSystemForm::PttIdRule(page.form);
    page.rules->SaveCurrent();
    EXPECT_EQ(text(t().m_dtmfSystems[0].code1), u"12#"_qs);
    EXPECT_EQ(t().m_dtmfSystems[0].codeLength1, 3);
    EXPECT_EQ(t().m_dtmfSystems[0].select4, 2);
}

TEST_F(Signalling, DtmfSystemOutOfUseMovesItsCallListEntries)
{
    useDtmfSystem(1);
    // Indexes 1 and 2 are systems 2 and 3, and system 1 is in use from the default image. Entries
    // 3 and 77 therefore move from 2 to 1.
    useDtmfSystem(2);
    useCallList(3, 2);
    useCallList(77, 2);
    useCallList(78, 3);
    Opened<CDtmfSystemForm> page(*image, 1);
    page.SetInUse(false);
    // A freed record is compared as a whole with the free pattern, so a byte left over from its
    // time in use fails the test.
    DTMF_SYSTEM_INFO freed;
    fillFree(freed);
    EXPECT_EQ(t().m_dtmfSystems[1], freed);
    EXPECT_EQ(t().m_dtmfContacts[2].systemNumber, 1);
    EXPECT_EQ(t().m_dtmfContacts[76].systemNumber, 1);
    // This entry names system 3, which did not change.
    EXPECT_EQ(t().m_dtmfContacts[77].systemNumber, 3);
}

TEST_F(Signalling, TheLastRecordInUseStaysOnEveryPage)
{
    // Gives the channel a reference to phone system 1, so that upkeep run in spite of the refusal
    // would change a record.
    useChannel(10, 1, 1);
    const auto before = CopyOf(*image);
    Opened<CDtmfSystemForm> systems(*image);
    systems.SetInUse(false);
    Opened<CDtmfCallListForm> calls(*image);
    calls.SetInUse(false);
    Opened<CDtmfDecodeForm> decodes(*image);
    decodes.SetInUse(false);
    Opened<CPhoneSystemForm> phones(*image);
    phones.SetInUse(false);
    // One comparison of the whole image covers the four refused changes and the references that
    // depend on them.
    EXPECT_TRUE(SameRecords(*image, *before));
    // The pages have different types, so the loop goes over their message lists, which share one.
    for (auto* messages : {&systems.messages, &calls.messages, &decodes.messages, &phones.messages}) {
        ASSERT_EQ(messages->size(), 1u);
        EXPECT_EQ(messages->front(), theUf.LoadLangString(940));
    }
    EXPECT_TRUE(systems.form.IsChecked(DtmfIds::kStrip.inUse));
}

// ---- DTMF call list ----

// Call lists and auto-acknowledgements name analog channels only: digital ones, channels of a kind
// the format does not know and free ones are not offered.
TEST_F(Signalling, CallListsAndAutoAcksOfferTheAnalogChannelsInUse)
{
    // Clears the default channels, so that the expected list is complete and exact.
    for (CHANNEL_INFO& c : t().m_channels)
        fillFree(c);
    const auto use = [this](int number, uint8_t kind, const QString& name) {
        CHANNEL_INFO& c = t().m_channels[number - 1];
        c.ChannelNumber = uint16_t(number);
        c.Kind = kind;
        setName(c.Name, name);
    };
    use(2, CHANNEL_KIND_ANALOG, u"A2"_qs);
    use(3, CHANNEL_KIND_DIGITAL, u"D3"_qs);
    // Kind 7 is neither analog nor digital. The lists ask for the analog kind and do not merely
    // leave out digital channels.
    use(4, 7, u"X4"_qs);
    use(6, CHANNEL_KIND_ANALOG, u"A6"_qs);
    // The first entry stands for no channel and carries 0. The others carry the channel number, so
    // A6 has 6 although it is third in the list.
    const std::vector<FormEntry> expected{{theUf.LoadLangString(4879), 0}, {u"A2"_qs, 2}, {u"A6"_qs, 6}};

    Opened<CDtmfCallListForm> calls(*image);
    EXPECT_EQ(calls.form.Control(DtmfIds::CallList::IDC_CHANNEL).entries, expected);
    Opened<CFiveToneAutoAckForm> acks(*image);
    EXPECT_EQ(acks.form.Control(FiveToneIds::AutoAck::IDC_CHANNEL).entries, expected);
}

TEST_F(Signalling, CallListEntryTakenIntoUse)
{
    // Index 2 is system 3. With system 1 freed below, it is the lowest system in use.
    useDtmfSystem(2);
    fillFree(t().m_dtmfSystems[0]);
    Opened<CDtmfCallListForm> page(*image, 36);
    page.SetInUse(true);
    const DTMF_CONTACT_INFO& c = t().m_dtmfContacts[36];
    // The number follows the text without a space.
    EXPECT_EQ(RecordNameText(c.name, 17), u"Call List37"_qs);
    EXPECT_EQ(text(c.digits), u"12345"_qs);
    EXPECT_EQ(c.digitCount, 5);
    EXPECT_EQ(c.systemNumber, 3); // the lowest system in use
    EXPECT_EQ(c.value, 0);
    EXPECT_EQ(c.flag, 0);
    EXPECT_EQ(c.contactNumber, 37);
    EXPECT_EQ(c.inUse, 0);
}

TEST_F(Signalling, CallListEntryOutOfUseMovesKeysAndClearsDecodeEntries)
{
    useCallList(3);
    useCallList(12);
    useCallList(20);
    // Comes after the copies, which are made from this entry. Entry 3 is then the lowest one left
    // when 12 goes.
    fillFree(t().m_dtmfContacts[0]);
    CALL_KEY_INFO& keys = t().m_callKeys;
    SHORTCUT_KEY_INFO& shortcuts = t().m_shortcutKeys;
    setKey(keys.CallList, keys.CallMode, 1, CALL_MODE_DTMF, 12);
    setKey(keys.CallList, keys.CallMode, 3, CALL_MODE_2TONE, 12);
    setKey(shortcuts.CallList, shortcuts.CallMode, 6, CALL_MODE_DTMF, 12);
    t().m_dtmfDecodes[0].callListEntry = 12;
    Opened<CDtmfCallListForm> page(*image, 11);
    // Keys that name entry 12 move to another entry, but a decode entry that names it loses its
    // reference.
    page.SetInUse(false);
    EXPECT_EQ(keys.CallList[1], 3);
    EXPECT_EQ(shortcuts.CallList[6], 3);
    EXPECT_EQ(keys.CallList[3], 12); // another call mode
    // Set to 0, which stands for no call list entry, and not moved to 3.
    EXPECT_EQ(t().m_dtmfDecodes[0].callListEntry, 0);
}

TEST_F(Signalling, CallListEntryTakenIntoUseWithNoOtherFreesItsKeys)
{
    fillFree(t().m_dtmfContacts[0]);
    CALL_KEY_INFO& keys = t().m_callKeys;
    setKey(keys.CallList, keys.CallMode, 0, CALL_MODE_DTMF, 4);
    Opened<CDtmfCallListForm> page(*image, 3);
    // Entry 4 becomes the one entry in use. A key that named it before has no other entry to move
    // to, so it is freed.
    page.SetInUse(true);
    EXPECT_EQ(keys.CallMode[0], 0);
    EXPECT_EQ(keys.CallType[0], 0xFF);
    // The free pattern of a key differs from field to field: this one gets 0x00FF, while the list
    // gets 0xFFFF.
    EXPECT_EQ(keys.TextMsg[0], 0x00FF);
    EXPECT_EQ(keys.CallList[0], 0xFFFF);
}

TEST_F(Signalling, StoredReferencesTheListsDoNotOfferStayAsStored)
{
    t().m_dtmfContacts[0].systemNumber = 6; // a system not in use
    t().m_dtmfContacts[0].value = 900;      // no analog channel
    Opened<CDtmfCallListForm> page(*image);
    // The stored system is not in the list, so nothing is selected. The save below must then leave
    // the field alone instead of storing an empty choice.
    EXPECT_EQ(page.form.CurSel(DtmfIds::CallList::IDC_SYSTEM), -1);
    page.Type(DtmfIds::CallList::IDC_NAME, u"Depot"_qs);
    EXPECT_EQ(RecordNameText(t().m_dtmfContacts[0].name, 17), u"Depot"_qs);
    EXPECT_EQ(t().m_dtmfContacts[0].systemNumber, 6);
    EXPECT_EQ(t().m_dtmfContacts[0].value, 900);

    t().m_dtmfDecodes[0].callListEntry = 40; // not in use
    t().m_dtmfDecodes[0].value1 = 7;         // a kind the list does not offer
    Opened<CDtmfDecodeForm> decode(*image);
    // The edited digits are stored, while the two references without a list entry must pass
    // through the same save unchanged.
    decode.Type(DtmfIds::Decode::IDC_DIGITS, u"99"_qs);
    EXPECT_EQ(t().m_dtmfDecodes[0].callListEntry, 40);
    EXPECT_EQ(t().m_dtmfDecodes[0].value1, 7);
}

// ---- DTMF decode ----

TEST_F(Signalling, DecodeEntryTakenIntoUse)
{
    Opened<CDtmfDecodeForm> page(*image, 8);
    page.SetInUse(true);
    const DTMF_DECODE_INFO& d = t().m_dtmfDecodes[8];
    EXPECT_EQ(d.digitCount, 5);
    EXPECT_EQ(text(d.digits), u"12345"_qs);
    EXPECT_EQ(d.value1, 2);
    EXPECT_EQ(d.value2, 0);
    EXPECT_EQ(d.callListEntry, 0);
    EXPECT_EQ(d.value3, 0);
    EXPECT_EQ(d.flag1 + d.flag2 + d.flag3, 0);
    EXPECT_EQ(d.inUse, 0);
}

TEST_F(Signalling, DecodeCorrectionsWaitForTheUsersChange)
{
    // The test needs a record whose stored flag differs from what the page shows. Without this,
    // the checks below would pass for no reason.
    ASSERT_EQ(t().m_dtmfDecodes[0].flag2, 1);
    const auto before = CopyOf(*image);
    {
        Opened<CDtmfDecodeForm> page(*image);
        EXPECT_FALSE(page.form.IsChecked(DtmfIds::Decode::IDC_FLAG2));
        // Moving away and back, and then saving, must not write the corrected flag, as the user
        // has changed nothing.
        page.Show(1);
        page.Show(0);
        page.rules->SaveCurrent();
    }
    EXPECT_TRUE(SameRecords(*image, *before));
    Opened<CDtmfDecodeForm> page(*image);
    page.Type(DtmfIds::Decode::IDC_DIGITS, u"1#2"_qs);
    // The first real edit stores the record as shown, so the corrected flag goes in together with
    // the new digits.
    EXPECT_EQ(t().m_dtmfDecodes[0].flag2, 0);
    EXPECT_EQ(t().m_dtmfDecodes[0].digitCount, 3);
}

TEST_F(Signalling, DecodeEnablingRulesGoByListPosition)
{
    using namespace DtmfIds::Decode;
    // Puts call list entry 2 in use, so that the list has an entry besides the first one for the
    // last checks.
    useCallList(2);
    Opened<CDtmfDecodeForm> page(*image);
    CFormModel& f = page.form;
    // The kinds offered keep their index in the language list as their value.
    std::vector<uint32_t> data;
    for (const FormEntry& e : f.Find(IDC_KIND)->entries)
        data.push_back(e.data);
    // Position and value differ: position 0 has value 1 and position 3 has value 5. The rule below
    // works with positions.
    EXPECT_EQ(data, (std::vector<uint32_t>{1, 2, 3, 5}));

    // Position 3 disables the option and both flags, position 1 disables just the second flag, and
    // positions 0 and 2 leave all enabled. Position 3 comes first, so the later cases also show
    // that controls are enabled again.
    struct Case {
        int kind, option;
        bool optionOn, flag1On, flag2On;
    } cases[] = {
        {3, 1, false, false, false}, {1, 0, true, true, false}, {2, 1, true, true, true},
        {0, 1, true, true, true},    {1, 1, true, true, false},
    };
    for (const Case& c : cases) {
        // Both flags are ticked anew for each case, so a tick that is gone afterwards was removed
        // by the rule and not by an earlier case.
        f.SetChecked(IDC_FLAG1, true);
        f.SetChecked(IDC_FLAG2, true);
        f.SetCurSel(IDC_KIND, c.kind);
        f.SetCurSel(IDC_OPTION, c.option);
        CDtmfDecodeForm::KindRule(f);
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(f.IsEnabled(IDC_OPTION), c.optionOn);
        EXPECT_EQ(f.IsEnabled(IDC_FLAG1), c.flag1On);
        EXPECT_EQ(f.IsEnabled(IDC_FLAG2), c.flag2On);
        EXPECT_EQ(f.IsChecked(IDC_FLAG2), c.flag2On);
        // A disabled option also returns to its first entry. The first case starts with option 1,
        // so the reset can be seen.
        if (!c.optionOn)
            EXPECT_EQ(f.CurSel(IDC_OPTION), 0);
    }
    f.SetChecked(IDC_FLAG3, true);
    // The first entry stands for no call list entry. It disables the time and removes the tick
    // from the third flag.
    f.SetCurSel(IDC_CALL_LIST, 0);
    CDtmfDecodeForm::CallListRule(f);
    EXPECT_FALSE(f.IsEnabled(IDC_TIME));
    EXPECT_FALSE(f.IsChecked(IDC_FLAG3));
    // Selected by its number and not by its position, which makes the time available again.
    f.SelectByData(IDC_CALL_LIST, 2);
    CDtmfDecodeForm::CallListRule(f);
    EXPECT_TRUE(f.IsEnabled(IDC_TIME));
}

TEST_F(Signalling, DecodeTimeTexts)
{
    Opened<CDtmfDecodeForm> page(*image);
    // Times count in steps of 50, so 100 gives 2 and 12750 gives 255, the largest value a byte
    // holds. The text for none is stored as 0.
    const std::pair<QString, int> cases[] = {
        {CDtmfDecodeForm::NoneText(), 0}, {u"12750"_qs, 255}, {u"50"_qs, 1}, {u"100"_qs, 2}};
    for (const auto& [shown, stored] : cases) {
        // A value that no case expects, so a save that stores nothing fails the check.
        t().m_dtmfDecodes[0].value3 = 77;
        // Each case starts without earlier edits and then marks the time alone as changed.
        page.form.ClearEdits();
        page.form.SetText(DtmfIds::Decode::IDC_TIME, shown);
        page.form.Touch(DtmfIds::Decode::IDC_TIME);
        page.rules->SaveCurrent();
        EXPECT_EQ(t().m_dtmfDecodes[0].value3, stored) << shown.toStdString();
    }
}

// ---- phone systems ----

TEST_F(Signalling, PhoneSystemTakenIntoUseAndOutOfUse)
{
    Opened<CPhoneSystemForm> page(*image, 4);
    page.SetInUse(true);
    // Refers to the record in the image, so the same name serves after the edits and again once
    // the record is freed.
    const PHONE_SYSTEM_INFO& p = t().m_phoneSystems[4];
    EXPECT_EQ(p.code, 999);
    EXPECT_EQ(RecordNameText(p.accessText, 9), u"*"_qs);
    EXPECT_EQ(RecordNameText(p.deAccessText, 9), u"*9"_qs);
    EXPECT_EQ(p.P1, 500);
    EXPECT_EQ(p.P2, 300);
    EXPECT_EQ(p.P3, 100);
    EXPECT_EQ(p.P4, 2000);
    EXPECT_EQ(p.number, 5);
    EXPECT_EQ(p.inUse, 0);

    page.Type(DtmfIds::Phone::IDC_GATEWAY, u"1100"_qs);
    page.Type(DtmfIds::Phone::IDC_PAUSE, u"90"_qs);
    // Values above the limit are cut, here from 1100 to 1024.
    EXPECT_EQ(p.code, 1024);
    EXPECT_EQ(p.P4, 60);

    useChannel(10, 1, 5);
    useChannel(40, 1, 5);
    useChannel(41, 1, 1);
    // Channels on phone system 5 are set to 0, meaning none. They are not moved to phone system 1,
    // although that one is in use.
    page.SetInUse(false);
    EXPECT_EQ(DigiField::PhoneSystem(t().m_channels[9]), 0);
    EXPECT_EQ(DigiField::PhoneSystem(t().m_channels[39]), 0);
    EXPECT_EQ(DigiField::PhoneSystem(t().m_channels[40]), 1);
    PHONE_SYSTEM_INFO freed;
    fillFree(freed);
    EXPECT_EQ(p, freed);
}

// ---- personalities ----

class Personality : public Signalling {
protected:
    // Replaces the image from SetUp, so changes to the tables have to come after this call.
    void open(const char* model, uint8_t subType, int index = 0)
    {
        image = DefaultImage(QLatin1String(model), subType);
        const ModelState& m = image->Model();
        // A factory is given because this form takes two more arguments, which follow from the
        // model: whether it has the 5-tone set and whether it decodes DTMF only.
        page = std::make_unique<Opened<CPersonalityForm>>([&](CFormModel& f) {
            return std::make_unique<CPersonalityForm>(f, *image, m.FiveToneSet(), m.Traits().dtmfDecodeOnly);
        });
        page->Show(index);
    }
    // Copies personality 1, which must be in use, and gives the copy its own number.
    void usePersonality(int number)
    {
        t().m_personalities[number - 1] = t().m_personalities[0];
        t().m_personalities[number - 1].number = uint8_t(number);
    }
    // Belongs to the derived class, so it is destroyed before the image in the base class that its
    // form refers to.
    std::unique_ptr<Opened<CPersonalityForm>> page;
};

TEST_F(Personality, OutOfUseMovesChannelsToTheHighestInUse)
{
    image = DefaultImage(QStringLiteral("VR615"), 0x04);
    for (int n : {3, 7, 12})
        usePersonality(n);
    useChannel(5, 7);
    useChannel(6, 3);
    useChannel(7, 7);
    // Built here and not through open(), which would replace the image and lose the personalities
    // and channels set up above.
    page = std::make_unique<Opened<CPersonalityForm>>(
        [&](CFormModel& f) { return std::make_unique<CPersonalityForm>(f, *image, false, false); });
    page->Show(6);
    page->SetInUse(false);
    // The highest number in use takes over, here 12, and not the lowest as with systems and call
    // list entries.
    EXPECT_EQ(t().m_channels[4].Personality, 12);
    EXPECT_EQ(t().m_channels[6].Personality, 12);
    EXPECT_EQ(t().m_channels[5].Personality, 3);
    EXPECT_FALSE(t().m_personalities[6].isUsed());
}

TEST_F(Personality, FiveToneSelectionsNeedOneSystem)
{
    open("VR615", 0x02);
    t().m_fiveToneDecodeDefs[1] = t().m_fiveToneDecodeDefs[0];
    // Puts the second definition on another system than the first, which makes the two selections
    // clash.
    t().m_fiveToneDecodeDefs[1].systemIndex = 1;
    // The tables were changed without the form, so the record has to be shown again before the new
    // definition can be ticked.
    page->rules->RefreshCurrent();
    CFormModel& f = page->form;
    using PersonalityIds::Selection;
    f.SetChecked(Selection(0), true);
    page->rules->OnSelectionClicked(0);
    EXPECT_TRUE(f.IsChecked(Selection(0)));
    f.SetChecked(Selection(1), true);
    page->rules->OnSelectionClicked(1);
    // The first selection has fixed the system. The second belongs to another one, so its tick is
    // taken back with a message.
    EXPECT_FALSE(f.IsChecked(Selection(1)));
    ASSERT_EQ(page->messages.size(), 1u);
    EXPECT_EQ(page->messages[0], theUf.LoadLangString(3427));

    // No refresh follows, so the handler has to read the system from the table at the moment of
    // the click.
    t().m_fiveToneDecodeDefs[1].systemIndex = 0;
    f.SetChecked(Selection(1), true);
    page->rules->OnSelectionClicked(1);
    EXPECT_TRUE(f.IsChecked(Selection(1)));
}

TEST_F(Personality, FiveToneSelectionOfAFreeDefinitionKeepsItsByte)
{
    open("VR615", 0x02);
    // E5 belongs to selection index 4, whose definition is free. The box is then ticked but
    // disabled.
    t().m_personalities[0].E5 = 1;
    page->rules->RefreshCurrent();
    EXPECT_FALSE(page->form.IsEnabled(PersonalityIds::Selection(4)));
    EXPECT_TRUE(page->form.IsChecked(PersonalityIds::Selection(4)));
    // A change to another field stores the record, and the byte behind the disabled box must come
    // through unchanged.
    page->form.SetCurSel(PersonalityIds::IDC_PTT, 1);
    page->rules->SaveCurrent();
    EXPECT_EQ(t().m_personalities[0].E5, 1);
    EXPECT_EQ(t().m_personalities[0].A1, 1);
}

TEST_F(Personality, FiveToneRowsAndTelegramLists)
{
    using namespace PersonalityIds;
    open("VR615", 0x02);
    CFormModel& f = page->form;
    // Starts with the entry that enables the telegram, so the following ones have to disable it
    // again.
    for (int entry : {1, 0, 2}) {
        f.SetCurSel(RowChoice(3), entry);
        CPersonalityForm::RowRule(f, 3);
        EXPECT_EQ(f.IsEnabled(RowTelegram(3)), entry == 1) << entry;
    }
    // A telegram taken into use elsewhere is offered once the record shows again; a stored
    // telegram the lists do not offer stays as stored.
    t().m_fiveToneTelegrams[8] = t().m_fiveToneTelegrams[0];
    // Telegram 40 is not in use, so the lists do not contain it and the combo shows no selection.
    t().m_personalities[0].A6 = 40;
    page->rules->RefreshCurrent();
    EXPECT_GE(f.FindData(IDC_PTT_TEL1, 9), 0);
    EXPECT_EQ(f.CurSel(IDC_TEL4), -1);
    f.SelectByData(IDC_PTT_TEL1, 9);
    page->rules->SaveCurrent();
    // The chosen telegram is stored by its number 9, which is index 8 in the table.
    EXPECT_EQ(t().m_personalities[0].A3, 9);
    EXPECT_EQ(t().m_personalities[0].A6, 40);
}

TEST_F(Personality, MdcSetDecodeKindSwitchesTheSelections)
{
    using namespace PersonalityIds;
    open("VR615", 0x04);
    // Puts the third 2-tone decode in use and leaves the second free, so the buttons for kind 0
    // can be told apart.
    t().m_twoToneDecodes[2] = t().m_twoToneDecodes[0];
    page->rules->RefreshCurrent();
    CFormModel& f = page->form;
    f.SelectByData(IDC_KIND, 0);
    page->rules->UpdateDecodeButtons();
    EXPECT_EQ(f.Text(IDC_DECODE_GROUP), theUf.LoadLangString(1695));
    EXPECT_TRUE(f.IsEnabled(Selection(2)));
    EXPECT_FALSE(f.IsEnabled(Selection(1)));
    // The same buttons now follow another table: the third one becomes unavailable, and the group
    // gets another caption.
    f.SelectByData(IDC_KIND, 1);
    page->rules->UpdateDecodeButtons();
    EXPECT_EQ(f.Text(IDC_DECODE_GROUP), theUf.LoadLangString(5402));
    EXPECT_TRUE(f.IsEnabled(Selection(0)));
    EXPECT_FALSE(f.IsEnabled(Selection(2)));

    // A record taken into use: decode kind 1, its number, no selection, 5-tone bytes free.
    page->Show(9);
    // Index 9 is personality 10, so the number stored below is 10.
    page->SetInUse(true);
    const PERSONALITY_INFO& p = t().m_personalities[9];
    EXPECT_EQ(p.A10, 1);
    EXPECT_EQ(p.number, 10);
    EXPECT_EQ(p.E1 + p.E16, 0);
    EXPECT_EQ(p.A1, 0xFF);
    EXPECT_EQ(p.C6, 0xFF);
}

TEST_F(Personality, TheDtmfOnlyModelOffersOnlyDtmf)
{
    // Pairs each model with the number of decode kinds its list offers. Both start with kind 1
    // selected, which shows that the selection goes by value and not by position.
    const std::pair<const char*, size_t> cases[] = {{"QJ205F", 1}, {"VR615", 2}};
    for (const auto& [model, kinds] : cases) {
        open(model, 0x04);
        EXPECT_EQ(size_t(page->form.EntryCount(PersonalityIds::IDC_KIND)), kinds) << model;
        EXPECT_EQ(page->form.SelData(PersonalityIds::IDC_KIND), 1u) << model;
    }
}

// ---- signalling settings ----

class SignalSettingsPage : public Signalling {
protected:
    // The lists are filled before the fields are loaded, because a combo can select a stored value
    // only once its entries exist.
    template <class Fill> void load(const SignalSettings::Rows& rows, Fill fill)
    {
        // Kept in a member, so that type() saves through the same bindings as were used for
        // loading.
        bindings = PageBindings<CMachineTables>(rows);
        FillPageLists<CMachineTables>(form, rows);
        fill(form);
        LoadFields<CMachineTables>(form, t(), bindings);
    }
    void type(int id, const QString& text)
    {
        form.SetText(id, text);
        // Stores the whole page, not just the typed field, so the other controls must hold valid
        // values from load().
        SaveFields<CMachineTables>(form, t(), bindings);
    }
    CFormModel form;
    std::vector<FieldBinding<CMachineTables>> bindings;
};

TEST_F(SignalSettingsPage, TwoToneDefaults)
{
    load(SignalSettings::TwoToneTable(), SignalSettings::FillTwoToneLists);
    // Control numbers are used directly here. The eight boxes from 1017 to 1024 are ticked in a
    // new image, and the next one is not.
    for (int id = 1017; id <= 1024; ++id)
        EXPECT_TRUE(form.IsChecked(id)) << id;
    EXPECT_FALSE(form.IsChecked(1025));
    EXPECT_EQ(form.CurSel(1026), 0);
    EXPECT_EQ(form.Text(1028), u"10"_qs);
    for (int id : {1031, 1033, 1035})
        EXPECT_EQ(form.CurSel(id), 0);
}

TEST_F(SignalSettingsPage, FiveToneDefaultsAndTimesInStepsOfTwenty)
{
    load(SignalSettings::FiveToneTable(), SignalSettings::FillFiveToneLists);
    // Pairs a control number with the text it shows for a new image.
    const std::pair<int, const char*> shown[] = {{1043, "500"}, {1048, "5"},  {1051, "0"},
                                                 {1054, "1"},   {1057, "5"},  {1060, "5"},
                                                 {1063, "60"},  {1099, "10"}, {1028, "10"}};
    for (const auto& [id, value] : shown)
        EXPECT_EQ(form.Text(id), QLatin1String(value)) << id;
    // Compares the value attached to the selected entry, which need not be its position.
    EXPECT_EQ(form.SelData(1046), 10u);
    EXPECT_FALSE(form.IsChecked(1036));

    // Stored in steps of 20 with the rest dropped: 1234 / 20 gives 61.
    type(1043, u"1234"_qs);
    EXPECT_EQ(t().m_signal5Tone.S4, 61);
    // Less than one step would give 0, but the field goes no lower than 1.
    type(1043, u"10"_qs);
    EXPECT_EQ(t().m_signal5Tone.S4, 1);
    // This field has no step, so 42 is stored as typed.
    type(1028, u"42"_qs);
    EXPECT_EQ(t().m_generalSettings.Misc.FiveToneOpt2, 42);
}

} // namespace
