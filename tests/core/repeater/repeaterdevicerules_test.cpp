/*
 * Checks the rules applied to fan, SWR, gain and address input. The plain functions are called
 * with values and their results compared, while the form tests go through CFormModel and also
 * check which controls end up marked as edited. Fan temperatures are tested both ways: first as a
 * bare struct, then as texts on a form.
 */
#include "core/pagekit/formmodel.h"
#include "core/repeaterpages/repeaterdevices.h"
#include "repeaterfixture.h"

namespace {

// The braces of before hold start, stop and threshold in that order. The changed control matters
// because its value is kept where the range allows, and the other two give way.
struct OrderCase {
    REPEATER_FAN_INFO before;
    int changed;
    int start, stop, amp;
};

TEST(FanOrder, CorrectionsKeepStopBelowStartBelowThreshold)
{
    // Results stay within 0 <= stop < start < threshold <= 100. With 40, 98, 85 and the stop
    // edited, 98 stays, the start must exceed it and becomes 99, and that pushes the threshold to
    // 100.
    const OrderCase cases[] = {
        {{90, 30, 85}, kFanStartEdit, 90, 30, 91}, // threshold raised above the start
        {{40, 45, 85}, kFanStopEdit, 46, 45, 85},  // start raised above the stop
        {{0, 30, 85}, kFanStartEdit, 1, 0, 85},    // start brought into range, stop below it
        {{40, 30, 101}, kFanAmpEdit, 40, 30, 100},
        {{40, 98, 85}, kFanStopEdit, 99, 98, 100}, // start, then the threshold
        {{40, 30, 2}, kFanAmpEdit, 1, 0, 2},       // start, then the stop
        {{95, 30, 85}, kFanStartEdit, 95, 30, 96}, // a typed 95 stays 95 (was 8 and 7 while typing)
        {{150, 30, 85}, kFanStartEdit, 99, 30, 100},
    };
    for (const OrderCase& c : cases) {
        REPEATER_FAN_INFO fan = c.before;
        OrderFanTemperatures(fan, c.changed);
        EXPECT_EQ(fan.fantemp, c.start)
            << c.before.fantemp << " " << c.before.fantempstop << " " << c.before.powamp;
        EXPECT_EQ(fan.fantempstop, c.stop) << c.before.fantemp;
        EXPECT_EQ(fan.powamp, c.amp) << c.before.fantemp;
    }
}

TEST(FanOrder, OnTheFormTheCorrectedEditsCountAsEdited)
{
    CFormModel form;
    {
        // Texts set while this scope lives count as loaded, not edited. The inner braces end it
        // before the edit under test.
        const CFormModel::LoadScope loading(form);
        form.SetText(kFanStartEdit, "40");
        form.SetText(kFanStopEdit, "30");
        form.SetText(kFanAmpEdit, "85");
    }
    form.SetText(kFanStartEdit, "90");
    // The typed 90 passes the threshold of 85, so that becomes 91 and counts as edited although
    // nobody typed in it. The stop of 30 already fits and stays unmarked.
    ApplyFanOrder(form, kFanStartEdit);
    EXPECT_EQ(form.Text(kFanAmpEdit), "91");
    EXPECT_TRUE(form.IsEdited(kFanAmpEdit));
    EXPECT_FALSE(form.IsEdited(kFanStopEdit));
}

TEST(FanPageRules, SwrTextsGainsAndAddresses)
{
    for (const char* good : {"3.0", "0", "100", "2.55"})
        EXPECT_TRUE(IsSwrText(QString::fromLatin1(good))) << good;
    for (const char* bad : {"", "-1", "3,0", "1e2", " 3"})
        EXPECT_FALSE(IsSwrText(QString::fromLatin1(bad))) << bad;

    // The gain is limited to -42..20 and then shifted by 42, so 30 is cut to 20 and stored as 62.
    const std::pair<int, int> gains[] = {{-42, 0}, {20, 62}, {0, 42}, {-50, 0}, {30, 62}, {-1000, 0}};
    for (const auto& [shown, stored] : gains)
        EXPECT_EQ(StoredGain(shown), stored) << shown;

    // The first part lands in the highest byte: 192, 168, 1, 200 give C0, A8, 01, C8. A refused
    // text must leave the earlier result in place.
    uint32_t address = 7;
    EXPECT_TRUE(ParseDottedQuad(u"192.168.1.200", &address));
    EXPECT_EQ(address, 0xC0A801C8u);
    for (const char16_t* bad : {u"192.168.1", u"1.2.3.256", u"1..2.3", u"a.b.c.d", u"1.2.3.4.5", u""}) {
        EXPECT_FALSE(ParseDottedQuad(bad, &address)) << QString::fromUtf16(bad).toStdString();
        EXPECT_EQ(address, 0xC0A801C8u);
    }
}

using FanModeList = RepeaterDocumentTest;

TEST_F(FanModeList, EntriesCarryTheirCodesAndAnUnofferedModeShowsTemperatureControl)
{
    CFormModel form;
    FillFanModes(form);
    ASSERT_EQ(form.EntryCount(kFanModeList), 2);
    const FormControl& list = form.Control(kFanModeList);
    // Entries are ordered by their translated text, so positions vary with the language and the
    // checks below find entries by code.
    EXPECT_LT(list.entries[0].text, list.entries[1].text);
    EXPECT_EQ(list.entries[size_t(form.FindData(kFanModeList, kFanAlwaysOn))].text,
              GetLangTextBuffer("always_on"));
    EXPECT_EQ(list.entries[size_t(form.FindData(kFanModeList, kFanByTemperature))].text,
              GetLangTextBuffer("tmper_ctrl"));

    // Code 5 has no entry. The fallback selection must not look like a user's edit.
    ShowFanMode(form, 5);
    EXPECT_EQ(form.SelData(kFanModeList), kFanByTemperature);
    EXPECT_FALSE(form.IsEdited(kFanModeList));
}

} // namespace
