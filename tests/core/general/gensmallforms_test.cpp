// The small general-settings pages' tables and rules on the form model.

#include <gtest/gtest.h>

#include "../channels/channelgroups_fixture.h"
#include "../model/modeltestutil.h"
#include "core/general/gensmallforms.h"
#include "generalforms_fixture.h"

namespace {

struct TypedCase {
    const char* typed;
    int stored;
};

} // namespace

// The lock time is one of four numbers; the list is open only with the auto lock on, yet still
// written back; a stored time the list does not offer stays as stored.
TEST(GenSmallForms, KeyLockTimeList)
{
    using namespace KeyLockIds;
    GEN_MISC_INFO m{};
    m.bKeypadAutoLock = 0;
    m.KeypadAutoLockTime = 30;
    TableForm<GEN_MISC_INFO> f(KeyLockTable());
    KeyLockSetUp(f.form);
    f.load(m);
    KeyLockRule(f.form);
    EXPECT_EQ(f.form.SelData(Time), 30u);
    EXPECT_FALSE(f.form.IsEnabled(Time));
    f.form.SetCurSel(Time, 3);
    f.save(m);
    EXPECT_EQ(m.KeypadAutoLockTime, 60) << "disabled, still written back";
    f.click(AutoLock);
    KeyLockRule(f.form);
    EXPECT_TRUE(f.form.IsEnabled(Time));
    EXPECT_TRUE(f.form.IsEnabled(TimeLabel));

    m.KeypadAutoLockTime = 7;
    f.load(m);
    EXPECT_EQ(f.form.CurSel(Time), -1);
    f.form.Touch(Time);
    f.save(m);
    EXPECT_EQ(m.KeypadAutoLockTime, 7) << "a value the list cannot show is kept";
}

// The battery-save time is stored in units of 5 s; it counts only for a mode other than the
// first.
TEST(GenSmallForms, BatterySaveTime)
{
    using namespace BatterySaveIds;
    GEN_MISC_INFO m{};
    m.BatterySaveOpt1 = 0;
    m.BatterySaveOpt2 = 2;
    TableForm<GEN_MISC_INFO> f(BatterySaveTable());
    f.form.SetEntryTexts(Mode, {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs});
    f.load(m);
    BatterySaveRule(f.form);
    EXPECT_EQ(f.form.Text(Time), u"10");
    EXPECT_FALSE(f.form.IsEnabled(Time));
    EXPECT_FALSE(f.form.IsEnabled(TimeSpin));
    f.form.SetCurSel(Mode, 2);
    BatterySaveRule(f.form);
    EXPECT_TRUE(f.form.IsEnabled(Time));
    EXPECT_TRUE(f.form.IsEnabled(TimeLabel));

    for (const TypedCase& c :
         {TypedCase{"7", 1}, TypedCase{"80", 15}, TypedCase{"75", 15}, TypedCase{"40", 8}}) {
        SCOPED_TRACE(c.typed);
        f.type(Time, QString::fromLatin1(c.typed));
        f.save(m);
        EXPECT_EQ(m.BatterySaveOpt2, c.stored);
    }
    EXPECT_EQ(m.BatterySaveOpt1, 2);
}

// The reminder time counts only with the pre-alert; the inquiry time is kept, never offered.
TEST(GenSmallForms, LoneWorker)
{
    using namespace LoneWorkerIds;
    MAN_DOWN_INFO d{};
    d.bLoneWorkerPreAlert = 1;
    d.LoneWorkerResponseTime = 10;
    d.LoneWorkerReminderTime = 10;
    d.ScurityInquirePreAlertTime = 77;
    TableForm<MAN_DOWN_INFO> f(LoneWorkerTable());
    LoneWorkerSetUp(f.form);
    f.load(d);
    LoneWorkerRule(f.form);
    EXPECT_FALSE(f.form.IsVisible(InquireTime));
    EXPECT_TRUE(f.form.IsEnabled(ReminderTime));
    f.click(PreAlert);
    LoneWorkerRule(f.form);
    EXPECT_FALSE(f.form.IsEnabled(ReminderTime));
    EXPECT_FALSE(f.form.IsEnabled(ReminderLabel));
    f.type(ReminderTime, u"300"_qs);
    f.type(ResponseTime, u"0"_qs);
    f.save(d);
    EXPECT_EQ(d.bLoneWorkerPreAlert, 0);
    EXPECT_EQ(d.LoneWorkerReminderTime, 255) << "disabled, still written back, within range";
    EXPECT_EQ(d.LoneWorkerResponseTime, 1);
    EXPECT_EQ(d.ScurityInquirePreAlertTime, 77);
}

// Switching VOX on sets "no VOX while receiving" at once; a load only enables. The keep time is
// in tenths.
TEST(GenSmallForms, VoxSwitchAndKeepTime)
{
    using namespace VoxIds;
    GEN_VOX_INFO v{0, 0, 0, 0, 5, 5};
    TableForm<GEN_VOX_INFO> f(VoxTable());
    VoxSetUp(f.form);
    f.load(v);
    VoxRule(f.form, false);
    EXPECT_EQ(f.form.Text(KeepTime), u"0.5");
    EXPECT_EQ(f.form.CurSel(GainLevel), 4);
    EXPECT_FALSE(f.form.IsEnabled(GainLevel));
    EXPECT_FALSE(f.form.IsChecked(NoVoxWhenRx));

    f.click(Vox);
    VoxRule(f.form, true);
    EXPECT_TRUE(f.form.IsChecked(NoVoxWhenRx));
    EXPECT_TRUE(f.form.IsEnabled(KeepSpin));
    f.click(NoVoxWhenRx); // the user may clear it again
    for (const TypedCase& c : {TypedCase{"2.5", 25}, TypedCase{"30", 255}, TypedCase{"0", 1}}) {
        SCOPED_TRACE(c.typed);
        f.type(KeepTime, QString::fromLatin1(c.typed));
        f.save(v);
        EXPECT_EQ(v.VoxKeepTime, c.stored);
    }
    EXPECT_EQ(v.bVox, 1);
    EXPECT_EQ(v.bNoVoxWhenRx, 0);

    v.VoxGainLevel = 0; // no entry: kept
    f.load(v);
    EXPECT_EQ(f.form.CurSel(GainLevel), -1);
    f.form.Touch(GainLevel);
    f.save(v);
    EXPECT_EQ(v.VoxGainLevel, 0);
}

// VOX off clears the flag of the channels in use only: a free record keeps its bytes.
TEST(GenSmallForms, ClearChannelVoxTouchesChannelsInUseOnly)
{
    auto t = EmptyTables();
    AddChannel(*t, 1, CHANNEL_KIND_ANALOG, u"A"_qs).FlagE4 = 1;
    AddChannel(*t, 5, CHANNEL_KIND_DIGITAL, u"D"_qs).FlagE4 = 1;
    AddChannel(*t, 9, CHANNEL_KIND_DUAL, u"X"_qs).FlagE4 = 0;
    const CHANNEL_INFO freeBefore = t->m_channels[1];
    ASSERT_EQ(freeBefore.FlagE4, 0xFF);
    EXPECT_EQ(ClearChannelVox(*t), 2);
    EXPECT_EQ(t->m_channels[0].FlagE4, 0);
    EXPECT_EQ(t->m_channels[4].FlagE4, 0);
    EXPECT_TRUE(t->m_channels[1] == freeBefore);
    EXPECT_EQ(ClearChannelVox(*t), 0);
}

// Temperature protection: new portables off, new mobiles on.
TEST(GenSmallForms, TemperatureProtectionDefaultsByKind)
{
    EXPECT_EQ(DefaultImage(u"VR615"_qs, 0x04)->m_generalSettings.Misc.TempProtect, 0);
    EXPECT_EQ(DefaultImage(u"VB520"_qs, 0x04)->m_generalSettings.Misc.TempProtect, 1);
    TableForm<GEN_MISC_INFO> f(TemperatureTable());
    GEN_MISC_INFO m{};
    m.TempProtect = 1;
    f.load(m);
    EXPECT_TRUE(f.form.IsChecked(TemperatureIds::Protection));
}
