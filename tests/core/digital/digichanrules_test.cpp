#include <gtest/gtest.h>

#include "core/channels/tablefixture.h"
#include "core/digital/digichanfields.h"
#include "core/digital/digichanrules.h"

using namespace DigiEditId;
namespace F = DigiField;

namespace {

QString Texts(int n)
{
    if (n == TEXT_OPTION_4912_LIST)
        return QStringLiteral("i0|i1|i2|i3");
    if (n == 4882)
        return QStringLiteral("Off");
    return FakeText(n);
}

// A digital channel (slot 0 of a VR625 image) in the dialog: the controls the rules read are
// loaded from the record the way the dialog loads them.
struct DialogFixture {
    TableFixture f{"VR625"};
    CFormModel form;
    CDigiChanRules rules{form, *f.image, f.model, Texts};

    DialogFixture()
    {
        f.image->m_encryptHeader.KeySwitch = 1;
        f.image->m_generalSettings.Vox.bVox = 1;
        form.SetEntryTexts(Option4894, {"a", "b", "c"});
        form.SetEntryTexts(TimeSlot, {"1", "2"});
        form.SetEntries(EncryptType, {{"t0", 0}, {"t1", 1}, {"t2", 2}});
        form.SetEntries(EmerSystem, {{"none", 0}, {"E1", 1}});
        form.SetCurSel(EmerSystem, 0);
    }
    CHANNEL_INFO& Ch() { return f.image->m_channels[0]; }

    void Load()
    {
        CHANNEL_INFO& c = Ch();
        form.SetText(RxFreq, QString::asprintf("%.6f", c.RxFreq));
        form.SetText(TxFreq, QString::asprintf("%.6f", c.TxFreq));
        form.SetCurSel(Option4894, F::Option4894(c));
        form.SetCurSel(TimeSlot, c.TimeSlot);
        const std::pair<int, uint8_t> checks[] = {{Option4897, F::Option4897(c)},
                                                  {TalkAround, F::TalkAround(c)},
                                                  {InhibitTalkAround, F::InhibitTalkAround(c)},
                                                  {OnlyRx, F::OnlyRx(c)},
                                                  {SingleFreqRepeater, F::SingleFreqRepeater(c)},
                                                  {ExtendedDirectMode, F::ExtendedDirectMode(c)},
                                                  {Option4909, F::Option4909(c)},
                                                  {Option4910, F::Option4910(c)},
                                                  {RoamEnable, F::RoamEnable(c)},
                                                  {TdmaMode, F::TdmaMode(c)},
                                                  {Encrypt, c.EncryptOn},
                                                  {SelfOrganizing, F::SelfOrganizingMode(c)}};
        for (const auto& [id, v] : checks)
            form.SetChecked(id, v != 0);
        rules.FillScanListCombo(F::RoamEnable(c) != 0);
        form.SelectByData(ScanList, c.RoamList ? ROAM_LIST_DATA_BASE + c.RoamList : c.ScanList);
        rules.FillOption4912(false);
        form.SelectByData(Option4912, F::Option4912(c));
        rules.UpdateControlStates(true);
    }

    void SetFreqs(double rx, double tx)
    {
        Ch().RxFreq = rx;
        Ch().TxFreq = tx;
    }
};

// The parts of an image the rules may change.
struct ListParts {
    std::vector<CHANNEL_INFO> channels;
    std::vector<ROAM_LIST_INFO> roam;
    std::vector<SCAN_LIST_INFO> scan;
    explicit ListParts(const CMachineTables& t)
        : channels(std::begin(t.m_channels), std::end(t.m_channels)),
          roam(std::begin(t.m_roamLists), std::end(t.m_roamLists)),
          scan(std::begin(t.m_scanLists), std::end(t.m_scanLists))
    {
    }
    bool operator==(const ListParts&) const = default;
};

bool offers(const CFormModel& form, int id, uint32_t data)
{
    return form.FindData(id, data) >= 0;
}

} // namespace

// Simplex, not receive only, without TDMA or extended direct mode.
TEST(DigiChanRules, SimplexForcesTalkaroundAndNoRoaming)
{
    struct Case {
        bool o4897, o4909, roam;
        bool sfrEnabled;
    };
    const Case cases[] = {{false, false, false, true},
                          {true, false, false, false},
                          {false, true, false, false},
                          {false, false, true, false}};
    for (const Case& c : cases) {
        DialogFixture d;
        d.SetFreqs(446, 446);
        F::TalkAround(d.Ch()) = 0;
        F::Option4897(d.Ch()) = c.o4897;
        F::Option4909(d.Ch()) = c.o4909;
        F::RoamEnable(d.Ch()) = c.roam;
        F::TdmaMode(d.Ch()) = F::ExtendedDirectMode(d.Ch()) = F::SingleFreqRepeater(d.Ch()) = 0;
        d.Ch().TimeSlot = 1;
        F::Option4894(d.Ch()) = 1;
        d.Load();
        SCOPED_TRACE(testing::Message() << c.o4897 << c.o4909 << c.roam);
        EXPECT_TRUE(d.form.IsChecked(TalkAround));
        EXPECT_FALSE(d.form.IsEnabled(TalkAround));
        EXPECT_FALSE(d.form.IsEnabled(TimeSlot));
        EXPECT_EQ(d.form.CurSel(TimeSlot), 0);
        EXPECT_FALSE(d.form.IsChecked(RoamEnable));
        EXPECT_FALSE(d.form.IsEnabled(RoamEnable));
        // 1353 and 1475 keep what the general step gave them.
        EXPECT_TRUE(d.form.IsEnabled(Option4897));
        EXPECT_TRUE(d.form.IsEnabled(Option4894));
        EXPECT_EQ(d.form.CurSel(Option4894), 1);
        EXPECT_EQ(d.form.IsEnabled(SingleFreqRepeater), c.sfrEnabled)
            << "the values read at the start decide";
        EXPECT_TRUE(d.rules.simplex);
    }
}

// Leaving simplex by a frequency edit clears talkaround once, then frees it.
TEST(DigiChanRules, LeavingSimplexResetsTalkaroundOnce)
{
    DialogFixture d;
    d.SetFreqs(446, 446);
    F::TdmaMode(d.Ch()) = 1;
    d.Load();
    ASSERT_TRUE(d.form.IsChecked(TdmaMode));
    d.form.SetChecked(InhibitTalkAround, true);
    d.form.SetText(TxFreq, QStringLiteral("456.000000"));
    d.rules.pendingTalkaroundReset = d.rules.simplex; // what a frequency edit does
    d.rules.UpdateControlStates(false);
    EXPECT_FALSE(d.form.IsChecked(TalkAround));
    EXPECT_FALSE(d.form.IsChecked(InhibitTalkAround));
    EXPECT_TRUE(d.form.IsEnabled(TalkAround));
    EXPECT_TRUE(d.form.IsEnabled(InhibitTalkAround));
    EXPECT_FALSE(d.form.IsChecked(TdmaMode));
    EXPECT_FALSE(d.form.IsEnabled(TdmaMode));
    EXPECT_FALSE(d.form.IsEnabled(ExtendedDirectMode));
    EXPECT_FALSE(d.rules.pendingTalkaroundReset);
    // The reset happens once: a talkaround chosen now stays.
    d.form.SetChecked(TalkAround, true);
    d.rules.UpdateControlStates(false);
    EXPECT_TRUE(d.form.IsChecked(TalkAround));
}

// Roaming on a duplex channel excludes talkaround; switching it off leaves the roaming lists,
// freeing a list the channel was the last member of.
TEST(DigiChanRules, RoamingOnAndOffOnDuplex)
{
    DialogFixture d;
    useRoamList(*d.f.image, 1, {1});
    useRoamList(*d.f.image, 2, {5, 1, 7});
    d.f.Ch(2).RoamList = 1; // another digital channel on the list that will be freed
    d.SetFreqs(440, 445);
    F::RoamEnable(d.Ch()) = 1;
    F::TalkAround(d.Ch()) = 1;
    d.Ch().RoamList = 1;
    d.Ch().ScanList = 0;
    const ListParts before(*d.f.image);
    d.Load();
    EXPECT_TRUE(ListParts(*d.f.image) == before) << "loading changes nothing";
    EXPECT_FALSE(d.form.IsChecked(TalkAround));
    EXPECT_FALSE(d.form.IsEnabled(TalkAround));
    EXPECT_TRUE(d.form.IsEnabled(Option5908));
    EXPECT_TRUE(offers(d.form, ScanList, ROAM_LIST_DATA_BASE + 2));
    EXPECT_EQ(d.form.SelData(ScanList), ROAM_LIST_DATA_BASE + 1);

    d.form.SetChecked(RoamEnable, false);
    d.rules.UpdateControlStates(false);
    EXPECT_FALSE(offers(d.form, ScanList, ROAM_LIST_DATA_BASE + 2));
    EXPECT_EQ(d.form.SelData(ScanList), 0u);
    EXPECT_FALSE(d.f.image->m_roamLists[0].isUsed()) << "freed: its only member left";
    EXPECT_EQ(d.f.Ch(2).RoamList, 0);
    const ROAM_LIST_INFO& r2 = d.f.image->m_roamLists[1];
    EXPECT_EQ(r2.MemberCount, 2);
    EXPECT_EQ(r2.Members[0], 5);
    EXPECT_EQ(r2.Members[1], 7);
    EXPECT_TRUE(d.rules.otherChannelsChanged);
}

// Loading any record never changes the image, even where the rules would take the channel out of
// its roaming lists on a user change.
TEST(DigiChanRules, LoadingLeavesImageAlone)
{
    struct Case {
        double rx, tx;
        uint8_t onlyRx, roam;
    };
    const Case cases[] = {{446, 446, 0, 0}, {446, 446, 1, 0}, {440, 445, 1, 0}, {440, 445, 0, 0}};
    for (const Case& c : cases) {
        DialogFixture d;
        useRoamList(*d.f.image, 1, {1});
        d.SetFreqs(c.rx, c.tx);
        F::OnlyRx(d.Ch()) = c.onlyRx;
        F::RoamEnable(d.Ch()) = c.roam;
        d.Ch().RoamList = 1;
        const ListParts before(*d.f.image);
        d.Load();
        EXPECT_TRUE(ListParts(*d.f.image) == before) << c.rx << " " << c.tx << " " << int(c.onlyRx);
        EXPECT_FALSE(d.rules.otherChannelsChanged);
    }
}

// Extended direct mode on a simplex channel: no TDMA, colour code down available, the 4909/4910
// options cleared and item 2 of the 4912 list gone (a chosen 2 becomes 1).
TEST(DigiChanRules, ExtendedDirectModeOnSimplex)
{
    DialogFixture d;
    d.SetFreqs(446, 446);
    F::TdmaMode(d.Ch()) = 1;
    F::Option4909(d.Ch()) = F::Option4910(d.Ch()) = 1;
    F::Option4912(d.Ch()) = 2;
    d.Load();
    ASSERT_EQ(d.form.SelData(Option4912), 2u);
    d.form.SetChecked(ExtendedDirectMode, true);
    d.form.SetChecked(TdmaMode, false);
    d.rules.UpdateControlStates(false);
    EXPECT_FALSE(d.form.IsChecked(TdmaMode));
    EXPECT_FALSE(d.form.IsEnabled(TdmaMode));
    EXPECT_TRUE(d.form.IsEnabled(ColorCodeDown));
    EXPECT_FALSE(d.form.IsChecked(Option4909));
    EXPECT_FALSE(d.form.IsChecked(Option4910));
    EXPECT_FALSE(offers(d.form, Option4912, 2));
    EXPECT_EQ(d.form.SelData(Option4912), 1u);
    EXPECT_TRUE(d.form.IsEnabled(TimeSlot));
    EXPECT_FALSE(d.form.IsEnabled(SingleFreqRepeater));
}

// Steps run in order: on a simplex TDMA channel with 4894 = 2 the TDMA step disables the time
// slot and the step after it enables it again.
TEST(DigiChanRules, LaterStepUndoesEarlierOne)
{
    DialogFixture d;
    d.SetFreqs(446, 446);
    F::TdmaMode(d.Ch()) = 1;
    F::Option4897(d.Ch()) = 1;
    F::Option4894(d.Ch()) = 2;
    d.Load();
    EXPECT_TRUE(d.form.IsEnabled(Option4894));
    EXPECT_TRUE(d.form.IsEnabled(TimeSlot));
    // The same option on a duplex channel keeps the time slot disabled.
    d.form.SetText(TxFreq, QStringLiteral("450.000000"));
    d.rules.UpdateControlStates(false);
    EXPECT_FALSE(d.form.IsChecked(TdmaMode));
    EXPECT_TRUE(d.form.IsEnabled(Option4894));
    EXPECT_FALSE(d.form.IsEnabled(TimeSlot));
}

// A single-frequency repeater freezes the options; with different frequencies the talkaround
// inhibit is set. Storing it takes the channel out of every scan list.
TEST(DigiChanRules, SingleFrequencyRepeater)
{
    DialogFixture d;
    d.SetFreqs(440, 445);
    F::SingleFreqRepeater(d.Ch()) = 1;
    F::TalkAround(d.Ch()) = 1;
    d.Load();
    EXPECT_FALSE(d.form.IsChecked(TalkAround));
    EXPECT_TRUE(d.form.IsChecked(InhibitTalkAround));
    for (const int id : {TimeSlot, ScanList, OnlyRx, TxContact, Encrypt, GpsRevert, TotReset})
        EXPECT_FALSE(d.form.IsEnabled(id)) << id;
    EXPECT_TRUE(d.form.IsEnabled(TotResetSpin));
    EXPECT_TRUE(d.form.IsEnabled(SingleFreqRepeater));

    SCAN_LIST_INFO& s = d.f.image->m_scanLists[0];
    std::memset(static_cast<void*>(&s), 0xFF, sizeof s);
    s.InUse = 0;
    s.MemberCount = 1;
    s.Members[0] = 1;
    d.f.Ch(2).ScanList = 1;
    d.rules.RemoveFromScanLists();
    EXPECT_FALSE(d.f.image->m_scanLists[0].isUsed());
    EXPECT_EQ(d.f.Ch(2).ScanList, 0);
    EXPECT_TRUE(d.rules.otherChannelsChanged);
}

// The single rules: encryption needs the key page's switch, the key needs a type that has one,
// the lone worker needs an emergency system, auto-start scan needs a scan list, VOX the general
// switch and a transmitting channel.
TEST(DigiChanRules, SingleRules)
{
    DialogFixture d;
    d.Ch().EncryptOn = 1;
    d.f.image->m_encryptHeader.KeySwitch = 0;
    d.Load();
    EXPECT_FALSE(d.form.IsChecked(Encrypt));
    EXPECT_FALSE(d.form.IsEnabled(Encrypt));
    EXPECT_FALSE(d.form.IsEnabled(EncryptType));
    EXPECT_FALSE(d.form.IsEnabled(EncryptKey));

    d.f.image->m_encryptHeader.KeySwitch = 1;
    d.form.SetChecked(Encrypt, true);
    d.form.SelectByData(EncryptType, 2);
    d.rules.UpdateControlStates(false);
    EXPECT_TRUE(d.form.IsEnabled(EncryptType));
    EXPECT_FALSE(d.form.IsEnabled(EncryptKey));

    d.form.SetCurSel(EmerSystem, 1);
    d.rules.LoneWorkerRule();
    EXPECT_TRUE(d.form.IsEnabled(LoneWork));
    d.form.SetChecked(LoneWork, true);
    d.form.SetCurSel(EmerSystem, 0);
    d.rules.LoneWorkerRule();
    EXPECT_FALSE(d.form.IsEnabled(LoneWork));
    EXPECT_FALSE(d.form.IsChecked(LoneWork));

    useRoamList(*d.f.image, 3, {9});
    d.rules.FillScanListCombo(true);
    d.form.SelectByData(ScanList, ROAM_LIST_DATA_BASE + 3);
    d.form.SetChecked(AutoStartScan, true);
    d.rules.AutoStartScanRule();
    EXPECT_FALSE(d.form.IsChecked(AutoStartScan)) << "a roaming list is no scan list";

    F::OnlyRx(d.Ch()) = 1; // the stored value decides
    d.form.SetChecked(Vox, true);
    d.rules.VoxRule();
    EXPECT_FALSE(d.form.IsChecked(Vox));
}

// Receive only: no transmit options; simplex without TDMA puts the time slot on slot 1.
TEST(DigiChanRules, ReceiveOnly)
{
    DialogFixture d;
    d.SetFreqs(446, 446);
    F::OnlyRx(d.Ch()) = 1;
    F::TalkAround(d.Ch()) = 1;
    F::ExtendedDirectMode(d.Ch()) = 1;
    d.Ch().TimeSlot = 1;
    d.Load();
    for (const int id :
         {TxFreq, TxContact, PowerLevel, TotResetSpin, TalkAround, InhibitTalkAround, TimeSlot})
        EXPECT_FALSE(d.form.IsEnabled(id)) << id;
    EXPECT_FALSE(d.form.IsChecked(TalkAround));
    EXPECT_FALSE(d.form.IsChecked(ExtendedDirectMode));
    EXPECT_EQ(d.form.CurSel(TimeSlot), 0);
    EXPECT_TRUE(d.form.IsEnabled(TdmaMode));
    EXPECT_FALSE(offers(d.form, Option4912, 2));
    EXPECT_FALSE(d.form.IsEnabled(SingleFreqRepeater));
}

// Leaving a full roaming list: the members behind move up and the last place is cleared, so the
// last member is not left twice.
TEST(DigiChanRules, LeavingFullRoamListLeavesNoDuplicate)
{
    DialogFixture d;
    ROAM_LIST_INFO& r = d.f.image->m_roamLists[0];
    std::memset(static_cast<void*>(&r), 0xFF, sizeof r);
    r.InUse = 0;
    r.MemberCount = MAX_ROAM_MEMBERS;
    for (int i = 0; i < MAX_ROAM_MEMBERS; ++i)
        r.Members[i] = uint16_t(i + 1);
    d.rules.SetSlot(9); // channel 10
    d.rules.RemoveFromRoamLists();
    EXPECT_EQ(r.MemberCount, MAX_ROAM_MEMBERS - 1);
    EXPECT_EQ(r.Members[9], 11);
    EXPECT_EQ(r.Members[MAX_ROAM_MEMBERS - 2], MAX_ROAM_MEMBERS);
    EXPECT_EQ(r.Members[MAX_ROAM_MEMBERS - 1], 0xFFFF);
}
