/*
 * Drives the digital channel dialog through an in-memory form and compares the result with the
 * channel records of a table image. The usual path is to load a slot into the form, change a
 * control there, report the change to the dialog, then save and look at the record. Dialog, form
 * and test share one image, so references taken to its records see what the dialog writes. The
 * lists and visibility must be set up before a channel is loaded. The last test asks the
 * visibility function directly, with no form or image.
 */
#include <gtest/gtest.h>

#include "core/channels/tablefixture.h"
#include "core/digital/digichanfields.h"
#include "core/digital/digichanform.h"
#include "core/model/channelpack.h"
#include "core/model/recordrefs.h"

using namespace DigiEditId;
namespace F = DigiField;

namespace {

// Gives two text numbers fixed strings and leaves the others to FakeText. The 4912 list needs real
// content, four entries parted by bars, because a test selects choices from lists built with these
// texts.
QString Texts(int n)
{
    if (n == TEXT_OPTION_4912_LIST)
        return QStringLiteral("i0|i1|i2|i3");
    if (n == TEXT_TIME_OUT_OFF)
        return QStringLiteral("Off");
    return FakeText(n);
}

// Members are initialised in the order declared, and dlg takes form, the image and the model from
// f, so f and form must stay above it. The constructor runs SetUp, which leaves a test free to
// load a channel at once.
struct FormFixture {
    TableFixture f;
    CFormModel form;
    CDigiChanForm dlg{form, *f.image, f.model, Texts};

    explicit FormFixture(const char* model = "VR625") : f(model) { dlg.SetUp(); }
    CHANNEL_INFO& Ch(int number) { return f.Ch(number); }
    // Copies the whole record, so a comparison also catches a change in a field the test does not
    // name. The number counts from 1, while LoadChannel takes a slot from 0: Bytes(1) belongs to
    // LoadChannel(0).
    std::vector<uint8_t> Bytes(int number)
    {
        const auto* b = reinterpret_cast<const uint8_t*>(&f.Ch(number));
        return {b, b + sizeof(CHANNEL_INFO)};
    }
};

} // namespace

// Values the dialog's lists do not offer (spacing 1, power 1, 4920 = 1, a key that is gone) are
// shown as the first entry or none, and a load and save keeps every byte; a list the user
// changes stores its choice.
TEST(DigiChanForm, UnofferedValuesAreKept)
{
    FormFixture d;
    CHANNEL_INFO& c = d.Ch(1);
    c.Bandwidth = 1;
    F::PowerLevel(c) = 1;
    F::Option4920(c) = 1;
    c.EncryptKey = 77;
    c.TxContact = 0xFFFF;
    const std::vector<uint8_t> before = d.Bytes(1);
    d.dlg.LoadChannel(0);
    EXPECT_EQ(d.form.CurSel(ChannelSpacing), -1);
    EXPECT_EQ(d.form.SelData(PowerLevel), 0u);
    EXPECT_EQ(d.form.SelData(TxContact), 0u) << "a contact that names nothing shows none";
    d.dlg.SaveChannel();
    EXPECT_EQ(d.Bytes(1), before);

    // Selecting changes only the form; c refers to the record in the image and shows the new
    // values after the save. Bandwidth was not touched, so it must still be 1 after this second
    // save.
    d.form.SelectByData(PowerLevel, 2);
    d.form.SelectByData(Option4920, 3);
    d.dlg.SaveChannel();
    EXPECT_EQ(F::PowerLevel(c), 2);
    EXPECT_EQ(F::Option4920(c), 3);
    EXPECT_EQ(c.Bandwidth, 1);
}

// Every default and every full-range digital channel loads and saves unchanged, whatever the
// rules make of it on the screen.
TEST(DigiChanForm, LoadAndSaveKeepEveryChannel)
{
    for (const char* model : {"VR625", "VR605", "QJ205F"}) {
        // One dialog serves all channels of a model, so form state left by one channel would show
        // up as changed bytes in a later one.
        FormFixture d(model);
        for (int i = 0; i < MAX_CHANNELS; ++i) {
            if (ChannelListOf(d.f.image->m_channels[i]) != CHANNEL_LIST_DIGITAL)
                continue;
            // Inconsistent option mixes, as a file may hold them.
            CHANNEL_INFO& c = d.f.image->m_channels[i];
            F::TdmaMode(c) = F::ExtendedDirectMode(c) = F::SelfOrganizingMode(c) = 1;
            F::RoamEnable(c) = uint8_t(i % 2);
            // Taken after the options above are forced, so the expected bytes are the inconsistent
            // mix itself and not the default record.
            const std::vector<uint8_t> before = d.Bytes(i + 1);
            d.dlg.LoadChannel(i);
            d.dlg.SaveChannel();
            EXPECT_EQ(d.Bytes(i + 1), before) << model << " channel " << i + 1;
        }
    }
}

// Which optional controls a model shows: one table of facts.
TEST(DigiChanForm, VisibilityByModelAndSubType)
{
    struct Case {
        const char* model;
        uint8_t subType;
        bool callType, options4909, tdma, phone, sfr, vox;
    };
    const Case cases[] = {
        {"VR605", 0, true, true, true, false, false, true},
        {"VR625", 0, false, true, true, true, true, true},
        {"VR625", 20, false, true, true, true, true, true},
        {"VR610", 20, false, false, false, false, false, true},
        {"QJ205F", 0, false, true, false, false, false, true},
        {"VB520", 0, false, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        TableFixture f(c.model);
        // The sub-type has to be in place before SetUp runs. FormFixture calls SetUp in its
        // constructor, which would be too early, so the parts are built by hand here.
        f.model.radioSubType = c.subType;
        CFormModel form;
        CDigiChanForm d(form, *f.image, f.model, Texts);
        d.SetUp();
        // The cast prints the sub-type as a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(testing::Message() << c.model << " " << int(c.subType));
        EXPECT_EQ(form.IsVisible(CallType), c.callType);
        EXPECT_EQ(form.IsVisible(PrivateCallType), c.callType);
        EXPECT_EQ(form.IsVisible(Option4909), c.options4909);
        EXPECT_EQ(form.IsVisible(TdmaMode), c.tdma);
        EXPECT_EQ(form.IsVisible(PhoneSystem), c.phone);
        EXPECT_EQ(form.IsVisible(SingleFreqRepeater), c.sfr);
        EXPECT_EQ(form.IsVisible(Vox), c.vox);
        EXPECT_FALSE(form.IsVisible(JobInterruption));
        EXPECT_FALSE(form.IsVisible(ChannelSpacing));
    }
}

// The name check compares with the other digital channels only; a changed transmit contact
// that is no group call moves the channel's emergency system.
TEST(DigiChanForm, NameCheckAndContactChange)
{
    FormFixture d;
    d.dlg.LoadChannel(0);
    // NameRefusal returns the number of the text that explains the refusal, or 0 when the name is
    // accepted.
    EXPECT_EQ(d.dlg.NameRefusal(QString()), TEXT_NAME_REFUSED_EMPTY);
    EXPECT_EQ(d.dlg.NameRefusal(NameOf(d.Ch(2))), TEXT_CHANNEL_NAME_TAKEN);
    // Channel numbers start at 1, so 0 can mean "none found yet" and also ends the search at the
    // first analog channel.
    int analog = 0;
    for (int i = 1; i <= MAX_CHANNELS && analog == 0; ++i)
        if (ChannelListOf(d.Ch(i)) == CHANNEL_LIST_ANALOG)
            analog = i;
    ASSERT_GT(analog, 0);
    EXPECT_EQ(d.dlg.NameRefusal(NameOf(d.Ch(analog))), 0);
    EXPECT_EQ(d.dlg.NameRefusal(NameOf(d.Ch(1))), 0) << "its own name";

    // Channel 1 names a group call; the emergency system on it moves to channel 2.
    const int group = DigitalContactIndex(*d.f.image, d.Ch(1).TxContact);
    // These asserts stop the test before a missing contact is used as an index, and confirm that
    // channel 1 starts out with a group call.
    ASSERT_NE(group, NO_RECORD);
    ASSERT_EQ(d.f.image->m_digitalContacts[group].callType, CALL_TYPE_GROUP);
    // Uses the last place in the table. Contact numbers are one above the index, so index
    // MAX_DIGITAL_CONTACTS - 1 gets number MAX_DIGITAL_CONTACTS.
    DIGITAL_CONTACT_INFO& single = d.f.image->m_digitalContacts[MAX_DIGITAL_CONTACTS - 1];
    std::memset(static_cast<void*>(&single), 0xFF, sizeof single);
    single.contactNumber = MAX_DIGITAL_CONTACTS;
    single.callType = CALL_TYPE_PRIVATE;
    setName(single.name, QStringLiteral("Single"));
    EMERGENCY_SYSTEM_INFO& s = d.f.image->m_emergencyDigital[0];
    std::memset(static_cast<void*>(&s), 0xFF, sizeof s);
    s.FreeMark = 0;
    s.SystemNumber = 1;
    s.EmergencyChannel = 1;
    // SetUp ran before the new contact existed, so the lists are filled again; otherwise the
    // selection below would have no entry to find.
    d.dlg.FillCombos();
    d.dlg.LoadChannel(0);
    d.form.SelectByData(TxContact, MAX_DIGITAL_CONTACTS);
    d.dlg.OnControlChanged(TxContact);
    // No SaveChannel comes before this check: the contact change itself writes the record.
    EXPECT_EQ(d.Ch(1).TxContact, MAX_DIGITAL_CONTACTS);
    EXPECT_EQ(s.EmergencyChannel, FindChannelWithCallType(*d.f.image, 1, CALL_TYPE_GROUP));
    // Needed beside the line above, which would also pass if the search returned channel 1 and
    // nothing had moved.
    EXPECT_NE(s.EmergencyChannel, 1);
}

// Frequencies: an emptied edit is the band's bottom, a typed one is clamped; TX_COPY adds the
// offset.
TEST(DigiChanForm, FrequencyEdits)
{
    FormFixture d;
    d.dlg.LoadChannel(0);
    d.form.SetText(RxFreq, QString());
    d.dlg.OnControlChanged(RxFreq);
    EXPECT_EQ(d.form.Text(RxFreq), QStringLiteral("400.000000"));
    d.form.SetText(TxFreq, QStringLiteral("999"));
    d.dlg.OnControlChanged(TxFreq);
    EXPECT_EQ(d.form.Text(TxFreq), QStringLiteral("470.000000"));
    // The offset is added to the receive frequency, not to the old transmit one: 400 + 10 gives
    // 410, although the transmit edit held 470.
    d.form.SetText(Offset, QStringLiteral("10"));
    d.dlg.OnTxCopy();
    EXPECT_EQ(d.form.Text(TxFreq), QStringLiteral("410.000000"));
    d.dlg.SaveChannel();
    EXPECT_DOUBLE_EQ(d.Ch(1).RxFreq, 400);
    EXPECT_DOUBLE_EQ(d.Ch(1).TxFreq, 410);
}

// Which optional controls each kind of model shows, by model and sub-type.
TEST(DigiDialogVisibility, FollowsTheModelCatalogue)
{
    struct Case {
        const char* model;
        uint8_t subType;
        bool selfOrganizing, callType, tdmaGroup, phone, repeater, vox, encrypt605;
    };
    // The two VR615 rows differ only in sub-type, and only selfOrganizing changes with it. The
    // last row fixes the result for a name that is not in the catalogue: just the TDMA group and
    // VOX are shown.
    const Case cases[] = {
        {"VR615", 2, true, false, true, false, true, true, true},
        {"VR615", 50, false, false, true, false, true, true, true},
        {"VR605", 0, false, true, true, false, false, true, false},
        {"QJ205F", 0, false, false, false, false, false, true, false},
        {"VR625", 18, false, false, true, true, true, true, true},
        {"VB520", 0, false, false, true, false, true, false, true},
        {"VR610", 20, false, false, false, false, false, true, true},
        {"NoSuchModel", 0, false, false, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        ModelState m;
        m.SetModelName(QLatin1String(c.model));
        m.radioSubType = c.subType;
        const DigiDialogVisibility v = DigiDialogVisibilityFor(m);
        const std::string at = std::string(c.model) + " " + std::to_string(c.subType);
        EXPECT_EQ(v.selfOrganizing, c.selfOrganizing) << at;
        EXPECT_EQ(v.callType, c.callType) << at;
        EXPECT_EQ(v.tdmaGroup, c.tdmaGroup) << at;
        EXPECT_EQ(v.phoneSystem, c.phone) << at;
        EXPECT_EQ(v.singleFreqRepeater, c.repeater) << at;
        EXPECT_EQ(v.vox, c.vox) << at;
        EXPECT_EQ(v.encryptType605, c.encrypt605) << at;
    }
}
