// The emergency-system strips of the four signalling kinds on their form models, without widgets.

#include <gtest/gtest.h>

#include "core/digital/emergencysystems.h"
#include "core/model/modeltestutil.h"

#include <cstring>
#include <string>

using namespace EmergencyIds;

namespace {

// Tests act in two steps, as a user and the window would: first a control changes in form, then
// the matching page handler is called, since the model calls none by itself. Results are read from
// form, from the records in image and from the messages collected.
class EmergencyForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A new image each time, so calling SetUp again within a test drops every channel and
        // system an earlier round left behind.
        image = DefaultImage(QStringLiteral("VR615"), 4);
        // With all channels free, only those a test adds through channel() can turn up in a
        // channel list.
        for (CHANNEL_INFO& ch : image->m_channels)
            fillFree(ch);
        for (DIGITAL_CONTACT_INFO& c : image->m_digitalContacts)
            fillFree(c);
        // channel() refers to these two by number: its default contact 1 makes a group-call
        // channel, contact 2 a private one, and 0 leaves the channel without a contact.
        contact(1, CALL_TYPE_GROUP);
        contact(2, CALL_TYPE_PRIVATE);
    }
    // Numbers count from 1 and records from 0, so number must be at least 1; 0 would index before
    // the table.
    void contact(uint16_t number, uint8_t type)
    {
        DIGITAL_CONTACT_INFO& c = image->m_digitalContacts[number - 1];
        StoreRecordName(reinterpret_cast<char16_t*>(c.name), 18, QStringLiteral("C%1").arg(number));
        c.callId = number;
        c.callType = type;
        c.contactNumber = number;
    }
    // The reference points into the current image and is no longer valid once SetUp or a test
    // replaces that image.
    CHANNEL_INFO& channel(uint16_t number, uint8_t kind, uint16_t txContact = 1)
    {
        CHANNEL_INFO& ch = image->m_channels[number - 1];
        // Wiping first keeps values of an earlier use of this slot out of the fields not set
        // below.
        fillFree(ch);
        StoreRecordName(ch.Name, RECORD_NAME_UNITS, QStringLiteral("Ch%1").arg(number));
        ch.Kind = kind;
        ch.ChannelNumber = number;
        ch.FlagC4 = 0;
        ch.TxContact = txContact;
        ch.EmergencySystem = 0;
        return ch;
    }
    // Call this only when image is final, because the page is built on the object image points to
    // now. A second call replaces the page, so references returned earlier dangle, while form and
    // messages carry over.
    CEmergencySystemForm& open(EmergencyVariant v)
    {
        page = std::make_unique<CEmergencySystemForm>(form, *image, image->Model(), v);
        // The sink is set before Open() so that a message raised during opening is caught too.
        page->SetMessageSink([this](const QString& text) { messages.push_back(text); });
        page->Open();
        return *page;
    }
    // Selects by the entry's data, not by its position, and runs no handler; the test must call
    // the matching On...Selected itself.
    void pick(int id, uint32_t data) { form.SetCurSel(id, form.FindData(id, data)); }
    void check(bool on)
    {
        // The box changes before the handler runs, as with a real click, so a handler that refuses
        // has to set it back.
        form.SetChecked(kStrip.inUse, on);
        page->OnInUseClicked();
    }
    EMERGENCY_SYSTEM_INFO& system(EmergencyVariant v, int index)
    {
        // table is a pointer to member that picks the kind's own table. The outer parentheses are
        // needed because [] binds tighter than .*; index counts from 0, so system 12 is index 11.
        return ((*image).*VariantInfo(v).table)[index];
    }
    std::vector<uint32_t> data(int id) const
    {
        // Data values in list order. A control that does not exist gives an empty result, just
        // like a list without entries.
        std::vector<uint32_t> out;
        if (const FormControl* c = form.Find(id))
            for (const FormEntry& e : c->entries)
                out.push_back(e.data);
        return out;
    }

    // Members are destroyed in reverse order, so the page goes before the form and the image it
    // was given; keep it declared after them.
    std::unique_ptr<CMachineData> image;
    CFormModel form;
    std::unique_ptr<CEmergencySystemForm> page;
    std::vector<QString> messages;
};

} // namespace

TEST_F(EmergencyForms, DigitalSystemTakenIntoUseGetsEveryDefault)
{
    channel(3, CHANNEL_KIND_DIGITAL).EmergencySystem = 12; // a stale mark of the free system
    // Without a leading "none" entry the first one listed is channel 3, which is why the new
    // system is expected to have EmergencyChannel 3.
    channel(4, CHANNEL_KIND_DIGITAL, 2);                   // private: no "none" entry first
    CEmergencySystemForm& f = open(EmergencyVariant::Digital);
    // A new image: every system free, the form empty and disabled.
    EXPECT_FALSE(form.IsChecked(kStrip.inUse));
    EXPECT_FALSE(form.IsEnabled(IDC_TYPE));
    EXPECT_FALSE(f.TabEnabled(0));

    // The jump field takes the system number, so "12" leads to index 11, and the click that
    // follows acts on that system.
    form.SetText(kStrip.jump, QStringLiteral("12"));
    ASSERT_TRUE(f.OnJump());
    check(true);
    // A reference, not a copy: the same s is compared again after the system is freed below.
    const EMERGENCY_SYSTEM_INFO& s = system(EmergencyVariant::Digital, 11);
    ASSERT_TRUE(s.isUsed());
    EXPECT_EQ(RecordNameText(s.Name, RECORD_NAME_UNITS), QStringLiteral("DigiSys12"));
    EXPECT_EQ(s.EmergencyChannel, 3);
    EXPECT_EQ(s.Mode, 2);
    EXPECT_EQ(s.OptO1, 0);
    EXPECT_EQ(s.V1, 15);
    EXPECT_EQ(s.V4, 10);
    EXPECT_EQ(s.FlagG2, 1);
    // The fields the page does not show get their defaults too.
    EXPECT_EQ(s.V2, 5);
    EXPECT_EQ(s.V3, 1);
    EXPECT_EQ(s.V5, 10);
    EXPECT_EQ(s.W, 1);
    EXPECT_EQ(s.FlagE1, 1);
    EXPECT_EQ(s.F3, 1);
    EXPECT_EQ(s.V6, 1);
    EXPECT_EQ(s.SystemNumber, 12);
    // The stale mark must go when the system is taken into use, or channel 3 would suddenly hold a
    // system nobody chose for it.
    EXPECT_EQ(image->m_channels[2].EmergencySystem, 0);

    // Freeing it: the record all 0xFF again, and channels holding its number let go of it.
    image->m_channels[2].EmergencySystem = 12;
    check(false);
    EMERGENCY_SYSTEM_INFO blank;
    std::memset(&blank, 0xFF, sizeof blank);
    EXPECT_EQ(std::memcmp(&s, &blank, sizeof blank), 0);
    EXPECT_EQ(image->m_channels[2].EmergencySystem, 0);
}

// A system the page takes into use starts from the defaults the kind's table starts with, but for
// the number, the digital name and monitor flag, and E1, which a new 5-tone system has set.
TEST_F(EmergencyForms, ANewSystemStartsFromItsKindsDefaults)
{
    struct Case {
        EmergencyVariant kind;
        const char* name;
        uint8_t flagE1, v3, f7, flagG2;
        int tableFlagE1; // of system 1 as the table starts, -1: the table starts empty
    };
    const Case cases[] = {
        {EmergencyVariant::Digital, "DigiSys3", 1, 1, 0, 1, -1},
        {EmergencyVariant::Mdc, "12345", 0, 1, 0, 0xFF, 0},
        {EmergencyVariant::FiveTone, "12345", 1, 1, 1, 0xFF, 0},
        {EmergencyVariant::Analog, "12345", 1, 0, 0, 0xFF, 1},
    };
    for (const Case& c : cases) {
        // The argument is an index, so 2 gives system number 3 and the name DigiSys3 for the
        // digital kind.
        const EMERGENCY_SYSTEM_INFO s = open(c.kind).NewSystem(2);
        // Three kinds share the name 12345, so the kind's number is added to tell the failing row.
        SCOPED_TRACE(c.name + std::to_string(int(c.kind)));
        EXPECT_EQ(RecordNameText(s.Name, RECORD_NAME_UNITS), QString::fromLatin1(c.name));
        EXPECT_EQ(s.FlagE1, c.flagE1);
        EXPECT_EQ(s.V3, c.v3);
        EXPECT_EQ(s.F7, c.f7);
        EXPECT_EQ(s.FlagG2, c.flagG2);
        EXPECT_EQ(s.SystemNumber, 3);
        EXPECT_EQ(s.FreeMark, 0);
        const EMERGENCY_SYSTEM_INFO& first = system(c.kind, 0);
        if (c.tableFlagE1 < 0) {
            EXPECT_FALSE(first.isUsed());
            continue;
        }
        // Turns the new record into what system 1 of the table should be: number 3 becomes 1, and
        // E1 takes the table's value, which for 5-tone changes 1 to 0. Comparing all bytes then
        // catches a difference in any other field.
        EMERGENCY_SYSTEM_INFO expected = s;
        expected.SystemNumber = 1;
        expected.FlagE1 = uint8_t(c.tableFlagE1);
        EXPECT_EQ(std::memcmp(&first, &expected, sizeof expected), 0);
    }
}

TEST_F(EmergencyForms, DigitalChannelListAndTheRefusalWithoutOne)
{
    struct Case {
        const char* what;
        std::vector<std::pair<uint8_t, uint16_t>> channels; // kind, contact
        // Entries are channel numbers, with 0 for the "none" entry.
        std::vector<uint32_t> listed;
    };
    const Case cases[] = {
        {"every digital channel calls a group: none first",
         {{CHANNEL_KIND_DIGITAL, 1}, {CHANNEL_KIND_ANALOG, 2}},
         {0, 1}},
        {"a private channel takes the none entry away",
         {{CHANNEL_KIND_DIGITAL, 1}, {CHANNEL_KIND_DIGITAL, 2}},
         {1}},
        {"a channel without a contact too", {{CHANNEL_KIND_DIGITAL, 1}, {CHANNEL_KIND_DIGITAL, 0}}, {1}},
        {"only private channels: nothing", {{CHANNEL_KIND_DIGITAL, 2}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework runs SetUp once per test, not per row; without this call the channels of
        // the previous row would still be listed.
        SetUp();
        uint16_t n = 0;
        // Numbering restarts at 1 in each row. In the first row the analog channel 2 has a private
        // contact, yet it is neither listed nor takes "none" away, because only digital channels
        // count.
        for (const auto& [kind, contactNumber] : c.channels)
            channel(++n, kind, contactNumber);
        const auto entries = CEmergencySystemForm::DigitalChannelEntries(*image, QStringLiteral("None"));
        std::vector<uint32_t> listed;
        for (const FormEntry& e : entries)
            listed.push_back(e.data);
        EXPECT_EQ(listed, c.listed);
    }
    // With no channel to use, the in-use box is refused with a message.
    open(EmergencyVariant::Digital);
    // Only messages from the click may count, not one from opening the page. The image is still
    // that of the last row, whose single private channel leaves the list empty.
    messages.clear();
    check(true);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(form.IsChecked(kStrip.inUse));
    EXPECT_FALSE(system(EmergencyVariant::Digital, 0).isUsed());
}

TEST_F(EmergencyForms, DigitalModeRulesAndTheTypeThatDisables)
{
    channel(1, CHANNEL_KIND_DIGITAL);
    CEmergencySystemForm& f = open(EmergencyVariant::Digital);
    check(true);
    EXPECT_FALSE(form.IsEnabled(1145)); // mode 0: no duration
    EXPECT_TRUE(form.IsEnabled(IDC_COUNT));
    // Mode 1 takes a count of 0; modes 0 and 2 turn it into 1.
    pick(IDC_MODE, 1);
    f.OnModeSelected();
    form.SetText(IDC_COUNT, QStringLiteral("0"));
    f.OnCountEdited();
    EXPECT_EQ(form.Text(IDC_COUNT), QStringLiteral("0"));
    pick(IDC_MODE, 2);
    f.OnModeSelected();
    EXPECT_EQ(form.Text(IDC_COUNT), QStringLiteral("1"));
    EXPECT_TRUE(form.IsEnabled(1145));
    EXPECT_FALSE(form.IsEnabled(IDC_COUNT));
    // Type 1 disables channel, mode and the duration.
    pick(IDC_TYPE, 1);
    f.OnTypeSelected();
    for (int id : {int(IDC_CHANNEL), int(IDC_MODE), 1145, int(IDC_MONITOR)})
        EXPECT_FALSE(form.IsEnabled(id)) << id;
    f.SaveCurrent();
    // Mode in the record holds the choice of IDC_TYPE, while the choice of IDC_MODE goes to OptO1.
    // The 2 picked earlier is saved although type 1 has disabled that control.
    EXPECT_EQ(system(EmergencyVariant::Digital, 0).Mode, 1);
    EXPECT_EQ(system(EmergencyVariant::Digital, 0).OptO1, 2);
    EXPECT_EQ(system(EmergencyVariant::Digital, 0).V1, 1);
}

TEST_F(EmergencyForms, OnlyTheEditedNameIsCheckedForDuplicates)
{
    channel(1, CHANNEL_KIND_DIGITAL);
    // Systems 1 and 2 are both called Same and system 3 is Third, so a check over all names would
    // find a clash whatever is typed for system 3.
    for (int i : {0, 1, 2})
        system(EmergencyVariant::Digital, i) = EmergencySystem(i + 1, i < 2 ? u"Same" : u"Third", 1, true);
    CEmergencySystemForm& f = open(EmergencyVariant::Digital);
    ASSERT_TRUE(form.IsChecked(kStrip.inUse));
    // Two equal names stored already do not block a name edit elsewhere.
    f.OnTabSelected(2);
    // Each edit runs between a focus and a focus-lost call; a refused name is replaced by the one
    // the system had before the edit.
    f.OnSystemNameFocus();
    form.SetText(IDC_NAME, QStringLiteral("Renamed"));
    EXPECT_TRUE(f.OnSystemNameFocusLost());
    EXPECT_EQ(RecordNameText(system(EmergencyVariant::Digital, 2).Name, RECORD_NAME_UNITS),
              QStringLiteral("Renamed"));
    // A name another system has is refused and the old one comes back, in the record too.
    f.OnSystemNameFocus();
    form.SetText(IDC_NAME, QStringLiteral("Same"));
    EXPECT_FALSE(f.OnSystemNameFocusLost());
    EXPECT_EQ(form.Text(IDC_NAME), QStringLiteral("Renamed"));
    EXPECT_EQ(RecordNameText(system(EmergencyVariant::Digital, 2).Name, RECORD_NAME_UNITS),
              QStringLiteral("Renamed"));
    ASSERT_EQ(messages.size(), 1u);
    // Systems 1 and 2 both have the name; the message gives the first of them.
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Sys 1 "))) << messages[0].toStdString();
    // An empty name: refused, the old one back.
    f.OnSystemNameFocus();
    form.SetText(IDC_NAME, QStringLiteral("  "));
    // A name of blanks alone counts as empty.
    EXPECT_FALSE(f.OnSystemNameFocusLost());
    EXPECT_EQ(form.Text(IDC_NAME), QStringLiteral("Renamed"));
}

TEST_F(EmergencyForms, Vr305KeepsTheMonitorFlagAsStored)
{
    SetModelState(QStringLiteral("VR305"), 4);
    // Replaces the image from SetUp before any page is opened on it; the model state is set first
    // so that both name the same model.
    image = DefaultImage(QStringLiteral("VR305"), 4);
    system(EmergencyVariant::Digital, 0) = EmergencySystem(1, u"Sys", 1, true);
    // Deliberately not the 1 a new digital system gets, so a save that wrote the default for the
    // absent control would show.
    system(EmergencyVariant::Digital, 0).FlagG2 = 0;
    CEmergencySystemForm& f = open(EmergencyVariant::Digital);
    EXPECT_FALSE(form.Has(IDC_MONITOR));
    form.SetText(1145, QStringLiteral("60"));
    f.SaveCurrent();
    // Proves that the save did write the record; otherwise the unchanged flag below would say
    // nothing.
    EXPECT_EQ(system(EmergencyVariant::Digital, 0).V4, 60);
    EXPECT_EQ(system(EmergencyVariant::Digital, 0).FlagG2, 0);
}

TEST_F(EmergencyForms, MdcKeepsOneSystemAndItsPttIdIsThreeHexDigits)
{
    CEmergencySystemForm& f = open(EmergencyVariant::Mdc);
    EXPECT_TRUE(form.IsChecked(kStrip.inUse));
    EXPECT_EQ(form.SelData(IDC_CHANNEL), 0u);
    EXPECT_EQ(form.Text(IDC_PTT_ID), QStringLiteral("001"));
    // Type 1 is not offered for this kind, which the test of a type outside the list relies on.
    EXPECT_EQ(data(IDC_TYPE), (std::vector<uint32_t>{2, 3, 4}));
    // The only system in use stays in use.
    check(false);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(form.IsChecked(kStrip.inUse));
    EXPECT_TRUE(system(EmergencyVariant::Mdc, 0).isUsed());

    // Zero and empty input become 1, FFF comes out as EEE, and of more than three digits the last
    // three count, so 1234 gives 0x234.
    const std::pair<const char*, uint16_t> typed[] = {{"a", 0x00A}, {"FFF", 0xEEE}, {"0", 0x001},
                                                      {"", 0x001},  {"EEE", 0xEEE}, {"1234", 0x234}};
    for (const auto& [text, value] : typed)
        EXPECT_EQ(CEmergencySystemForm::PttIdValue(QString::fromLatin1(text)), value) << text;
    EXPECT_EQ(CEmergencySystemForm::PttIdText(0x1234), QStringLiteral("234"));
    form.SetText(IDC_PTT_ID, QStringLiteral("a"));
    f.OnPttIdEdited();
    // The edit handler writes the value back in its full form: "a" is read as 0x00A and shown as
    // 00A.
    EXPECT_EQ(form.Text(IDC_PTT_ID), QStringLiteral("00A"));
    f.SaveCurrent();
    EXPECT_EQ(system(EmergencyVariant::Mdc, 0).W, 0x00A);
}

TEST_F(EmergencyForms, MdcTypeOutsideItsListStaysAsStored)
{
    // The list offers 2, 3 and 4, so a stored 1 matches no entry and the control has no selection.
    // Saving must then leave the stored type alone rather than write a value for "nothing
    // selected".
    system(EmergencyVariant::Mdc, 0).Mode = 1;
    CEmergencySystemForm& f = open(EmergencyVariant::Mdc);
    EXPECT_EQ(form.CurSel(IDC_TYPE), -1);
    form.SetText(IDC_VALUE4013, QStringLiteral("7"));
    f.SaveCurrent();
    EXPECT_EQ(system(EmergencyVariant::Mdc, 0).Mode, 1);
    EXPECT_EQ(system(EmergencyVariant::Mdc, 0).V3, 7);
}

TEST_F(EmergencyForms, FiveToneTelegramsAndTheDisablingType)
{
    for (FIVE_TONE_TELEGRAM_INFO& t : image->m_fiveToneTelegrams)
        fillFree(t);
    // inUse is 0 for a record in use. Indexes 4 and 6 are telegrams 5 and 7, the numbers the list
    // is expected to hold.
    image->m_fiveToneTelegrams[4].inUse = 0;
    image->m_fiveToneTelegrams[6].inUse = 0;
    CEmergencySystemForm& f = open(EmergencyVariant::FiveTone);
    EXPECT_EQ(data(IDC_TELEGRAM), (std::vector<uint32_t>{5, 7}));
    EXPECT_EQ(data(IDC_TYPE), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(data(IDC_MODE), (std::vector<uint32_t>{0, 1, 3}));
    EXPECT_EQ(form.SelData(IDC_TYPE), 2u);
    // A new system takes the first telegram listed.
    f.OnTabSelected(1);
    check(true);
    EXPECT_EQ(system(EmergencyVariant::FiveTone, 1).V6, 5);
    EXPECT_EQ(system(EmergencyVariant::FiveTone, 1).F7, 1);
    pick(IDC_TYPE, 1);
    f.OnTypeSelected();
    for (int id : {int(IDC_MODE), 1145, 1148, int(IDC_TELEGRAM), int(IDC_OPTION4018), int(IDC_OPTION4019)})
        EXPECT_FALSE(form.IsEnabled(id)) << id;
    // The type itself has to stay enabled, or there would be no way back from type 1.
    EXPECT_TRUE(form.IsEnabled(IDC_TYPE));
}

TEST_F(EmergencyForms, AnalogTypeDecidesTheModeListAndTheFirstTypeFrees)
{
    CEmergencySystemForm& f = open(EmergencyVariant::Analog);
    EXPECT_EQ(form.SelData(IDC_TYPE), 2u);
    EXPECT_EQ(form.EntryCount(IDC_MODE), 8);
    EXPECT_EQ(form.CurSel(IDC_MODE), 0);
    EXPECT_FALSE(form.IsEnabled(1997));
    EXPECT_FALSE(form.IsEnabled(IDC_VALUE4013));

    // Type 3 with mode position 5: three modes left, the first selected.
    pick(IDC_MODE, 5);
    f.OnModeSelected();
    pick(IDC_TYPE, 3);
    f.OnTypeSelected();
    // The old position 5 does not exist in a list of three, so the selection falls back to the
    // first entry instead of pointing past the end.
    EXPECT_EQ(form.EntryCount(IDC_MODE), 3);
    EXPECT_EQ(form.CurSel(IDC_MODE), 0);
    // Type 1 with mode position 2: channel, mode and durations off, the repeat count on.
    pick(IDC_MODE, 2);
    f.OnModeSelected();
    pick(IDC_TYPE, 1);
    f.OnTypeSelected();
    for (int id : {int(IDC_CHANNEL), int(IDC_MODE), 1997, 2000})
        EXPECT_FALSE(form.IsEnabled(id)) << id;
    EXPECT_TRUE(form.IsEnabled(IDC_VALUE4013));
    // The first type frees the system, but not the only one in use: the type before comes back.
    pick(IDC_TYPE, 0);
    f.OnTypeSelected();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(form.IsChecked(kStrip.inUse));
    // The type restored is 1, the one chosen just before, not the 2 the system started with.
    EXPECT_EQ(form.SelData(IDC_TYPE), 1u);
    // With another system in use it frees this one.
    f.OnTabSelected(1);
    check(true);
    // Back to the first system, because the type handler frees the system whose tab is selected;
    // system 2 is there only so that system 1 is no longer the last one in use.
    f.OnTabSelected(0);
    pick(IDC_TYPE, 0);
    f.OnTypeSelected();
    EXPECT_FALSE(system(EmergencyVariant::Analog, 0).isUsed());
    EXPECT_TRUE(system(EmergencyVariant::Analog, 1).isUsed());
}

TEST_F(EmergencyForms, AnalogRepeatCountWordStandsForZero)
{
    CEmergencySystemForm& f = open(EmergencyVariant::Analog);
    // Read from the form rather than spelled out, so the test does not depend on the wording; a
    // new analog system has a stored count of 0, for which the field shows the word.
    const QString word = form.Text(IDC_VALUE4013);
    // 300 does not fit the stored byte and must become 0, not the 44 that cutting it to eight bits
    // would leave.
    const std::pair<QString, uint8_t> typed[] = {
        {QStringLiteral("12"), 12}, {QStringLiteral("0"), 0}, {QStringLiteral("300"), 0}, {word, 0}};
    for (const auto& [text, stored] : typed) {
        form.SetText(IDC_VALUE4013, text);
        f.SaveCurrent();
        EXPECT_EQ(system(EmergencyVariant::Analog, 0).V3, stored) << text.toStdString();
    }
}
