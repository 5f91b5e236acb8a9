/*
 * Checks the rules behind a repeater's common settings at three levels. Switches and check boxes
 * are applied to a bare CFormModel, and the resulting visible and enabled states are read back
 * from it. The time zone list is built under a chosen g_nLangBase, then searched by stored name
 * and checked for order and display text. The record test reads the settings from a fresh fixture
 * document, writes them back against the values read, and compares single keys and the whole text.
 */
#include "core/config/globals.h"
#include "core/pagekit/formmodel.h"
#include "core/repeaterpages/repeatercommon.h"
#include "repeaterfixture.h"

namespace {

TEST(RepeaterCommonSwitches, EveryCombinationShowsItsRowsAndEnablesTheWorkMode)
{
    // Five switches give 32 combinations. The bits fill the members in declaration order, so bits
    // = 5 sets the first and the third, and the streamed value tells which combination failed.
    for (int bits = 0; bits < 32; ++bits) {
        const CommonSwitches s{bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8),
                               bool(bits & 16)};
        CFormModel form;
        ApplyCommonSwitches(form, s);
        EXPECT_EQ(form.IsVisible(3007), s.addpdt) << bits;
        EXPECT_EQ(form.IsVisible(3244), s.addpdt) << bits;
        EXPECT_EQ(form.IsEnabled(kCommonWorkModeList), s.t3 || s.addpdt) << bits;
        for (int id : {3601, 3602, 3603, 1006})
            EXPECT_EQ(form.IsVisible(id), s.idlimit) << bits << " " << id;
        for (int id : {3257, kCommonFskEdit, 3256})
            EXPECT_EQ(form.IsVisible(id), s.fskFmDev) << bits << " " << id;
        for (int id : {kCommonTimeSyncCheck, 3607, 3608, kCommonPeriodEdit, 3610, kCommonTimeZoneList})
            EXPECT_EQ(form.IsVisible(id), s.timeSync) << bits << " " << id;
        EXPECT_TRUE(form.IsVisible(kCommonDeviceIdEdit));
    }
}

TEST(RepeaterCommonBoxes, ClearingThePasswordBoxEmptiesThePassword)
{
    CFormModel form;
    form.SetChecked(kCommonPasswordCheck, true);
    form.SetText(kCommonPasswordEdit, "abc1");
    ApplyPasswordBox(form);
    EXPECT_TRUE(form.IsEnabled(kCommonPasswordEdit));
    EXPECT_EQ(form.Text(kCommonPasswordEdit), "abc1");
    // Unticking must also wipe the text, so that the disabled edit does not go on holding "abc1".
    form.SetChecked(kCommonPasswordCheck, false);
    ApplyPasswordBox(form);
    EXPECT_FALSE(form.IsEnabled(kCommonPasswordEdit));
    EXPECT_EQ(form.Text(kCommonPasswordEdit), "");

    form.SetChecked(kCommonTimeSyncCheck, false);
    ApplyTimeSyncBox(form);
    EXPECT_FALSE(form.IsEnabled(kCommonPeriodEdit));
    EXPECT_FALSE(form.IsEnabled(kCommonTimeZoneList));
}

TEST(RepeaterTimeZoneList, WindowsIdsWestToEastWithTheirStandardOffset)
{
    // The language base is a global the list is built from. It is put back before the first
    // ASSERT, since a failing ASSERT leaves the test at once and would skip a later restore.
    const int saved = g_nLangBase;
    g_nLangBase = 200000;
    const std::vector<RepeaterTimeZone> zones = RepeaterTimeZones();
    g_nLangBase = saved;
    ASSERT_GT(zones.size(), 50u);
    // Keys run downwards from west to east: a key is 1440 minus the offset in minutes, so UTC+8
    // gives 1440 - 480 = 960 and UTC-5 gives 1440 + 300 = 1740.
    for (size_t i = 1; i < zones.size(); ++i)
        EXPECT_GE(zones[i - 1].key, zones[i].key) << zones[i].name.toStdString();
    const int china = FindTimeZone(zones, QStringLiteral("China Standard Time"));
    ASSERT_GE(china, 0);
    EXPECT_EQ(zones[size_t(china)].key, 960);
    EXPECT_EQ(zones[size_t(china)].display, "(UTC+08:00) China Standard Time");
    const int eastern = FindTimeZone(zones, QStringLiteral("Eastern Standard Time"));
    ASSERT_GE(eastern, 0);
    EXPECT_EQ(zones[size_t(eastern)].key, 1740);
    EXPECT_EQ(zones[size_t(eastern)].display, "(UTC-05:00) Eastern Standard Time");
    // An empty name is UTC; a name this system does not list is none.
    const int utc = FindTimeZone(zones, QString());
    ASSERT_GE(utc, 0);
    EXPECT_EQ(zones[size_t(utc)].key, 1440);
    EXPECT_EQ(FindTimeZone(zones, QStringLiteral("Mars Standard Time")), -1);
    for (const RepeaterTimeZone& zone : zones)
        EXPECT_LE(zone.name.size(), 31) << zone.name.toStdString();
}

// A Chinese user reads the zones' Chinese names; the names stored stay the identifiers.
TEST(RepeaterTimeZoneList, ChineseNamesForAChineseUser)
{
    const int saved = g_nLangBase;
    g_nLangBase = 100000;
    const std::vector<RepeaterTimeZone> zones = RepeaterTimeZones();
    g_nLangBase = saved;
    const int china = FindTimeZone(zones, QStringLiteral("China Standard Time"));
    ASSERT_GE(china, 0);
    EXPECT_TRUE(zones[size_t(china)].display.startsWith(QStringLiteral("(UTC+08:00) ")));
    EXPECT_TRUE(zones[size_t(china)].display.contains(QStringLiteral("中国")))
        << zones[size_t(china)].display.toStdString();
    EXPECT_FALSE(zones[size_t(china)].display.contains(QStringLiteral("Standard")));
}

TEST(RepeaterTimeZoneList, EqualOffsetsSortByName)
{
    // The larger key comes first and names break a tie, so the two zones at 960 end as A, B
    // although they were given as B, A.
    std::vector<RepeaterTimeZone> zones = {{960, "B"}, {1740, "Z"}, {960, "A"}, {1440, "UTC"}};
    SortTimeZones(zones);
    EXPECT_EQ(zones[0].name, "Z");
    EXPECT_EQ(zones[1].name, "UTC");
    EXPECT_EQ(zones[2].name, "A");
    EXPECT_EQ(zones[3].name, "B");
}

using RepeaterCommonRecord = RepeaterDocumentTest;

TEST_F(RepeaterCommonRecord, ReadsTheGroupAndWritesOnlyChangedKeys)
{
    NewDocument();
    REPEATER_COMMON_INFO info;
    g_RepeaterData.GetCommonSettings(&info);
    EXPECT_EQ(info.bs_id, 123456u);
    EXPECT_EQ(info.alias, "Repeater");
    EXPECT_EQ(info.hangtimes[3], 4000);
    EXPECT_EQ(info.max_access_msid, 16777215u);
    EXPECT_EQ(info.digital_mod_coef, 1050u);
    EXPECT_EQ(info.time_zone, 1440u);
    g_pRepeaterIni->bModified = 0;
    const QString before = DocumentText();
    // The second argument is the state to compare with. Passing the record just read as both means
    // no difference, so neither the text nor the modified flag may change.
    g_RepeaterData.SetCommonSettings(info, info);
    EXPECT_EQ(DocumentText(), before);
    EXPECT_EQ(g_pRepeaterIni->bModified, 0);

    REPEATER_COMMON_INFO changed = info;
    // 16000 is not accepted as a hang time: prv_hangtime keeps 4000 while the other changes of the
    // same call are written.
    changed.hangtimes[1] = 16000;
    changed.password = QStringLiteral("abc");
    changed.enable_rw_password = 1;
    changed.digital_mod_coef = 900;
    g_RepeaterData.SetCommonSettings(changed, info);
    EXPECT_EQ(Value("SECTION_COMMON", "prv_hangtime"), "4000");
    EXPECT_EQ(Value("SECTION_COMMON", "password"), "abc");
    EXPECT_EQ(Value("SECTION_COMMON", "enable_rw_password"), "1");
    EXPECT_EQ(Value("SECTION_CHN", "digital_mod_coef"), "900");
    // The work mode did not differ between the two records, so its key is not created even though
    // neighbouring keys were written.
    EXPECT_EQ(Value("SECTION_COMMON", "workmode"), "<missing>");
}

} // namespace
