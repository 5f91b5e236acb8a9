// The alert tone page's table and rules on the form model.

#include <gtest/gtest.h>

#include "../model/modeltestutil.h"
#include "core/general/alertsetupform.h"
#include "generalforms_fixture.h"

using namespace AlertIds;

namespace {

class AlertFormTest : public ::testing::Test {
protected:
    void open()
    {
        rules.SetUp(image->Model());
        f.load(*image);
        rules.RulesAfterLoad();
    }
    void save()
    {
        SaveFields<CMachineTables>(f.form, *image, f.bindings);
        rules.SaveRules(*image);
        f.form.ClearEdits();
    }

    std::unique_ptr<CMachineData> image = DefaultImage(u"VR615"_qs, 0x04);
    TableForm<CMachineTables> f{CAlertSetUpForm::Table()};
    CAlertSetUpForm rules{f.form};
};

} // namespace

// The low-battery interval in units of 5 and the signed volume offset.
TEST_F(AlertFormTest, IntervalAndOffset)
{
    ALERT_INFO& a = image->m_alert;
    a.RxLowBatteryInterval = 12;
    a.VolOffset = uint8_t(-25);
    open();
    EXPECT_EQ(f.form.Text(LowBattery), u"60");
    EXPECT_EQ(f.form.Text(VolOffset), u"-25");
    struct Case {
        const char* typed;
        int stored;
    };
    for (const Case& c : {Case{"62", 12}, Case{"635", 127}, Case{"700", 127}, Case{"0", 0}}) {
        SCOPED_TRACE(c.typed);
        f.type(LowBattery, QString::fromLatin1(c.typed));
        save();
        EXPECT_EQ(a.RxLowBatteryInterval, c.stored);
    }
    f.type(VolOffset, u"2"_qs);
    save();
    EXPECT_EQ(a.VolOffset, 2);
    f.type(VolOffset, u"-30"_qs);
    save();
    EXPECT_EQ(int8_t(a.VolOffset), -25);
}

// Close-all silences the tones on the page and stores them so (the talk-permit tone as none);
// unchecking it again brings back what the page loaded.
TEST_F(AlertFormTest, CloseAllSilencesAndRestores)
{
    ALERT_INFO& a = image->m_alert;
    a.bCloseAllTone = 0;
    a.bEscalertTone = 1;
    a.TalkPermitTone = 2;
    a.VolOffset = 4;
    image->m_alertSetup.PrivateCallTone = 255;
    open();
    EXPECT_TRUE(f.form.IsChecked(CallTones[1]));

    f.click(CloseAll);
    rules.OnCloseAll();
    EXPECT_FALSE(f.form.IsChecked(Escalert));
    EXPECT_EQ(f.form.CurSel(TalkPermit), -1);
    EXPECT_FALSE(f.form.IsEnabled(VolOffset));
    EXPECT_TRUE(f.form.IsEnabled(NoService)) << "the no-service interval is not touched";
    f.click(CloseAll);
    rules.OnCloseAll();
    EXPECT_TRUE(f.form.IsChecked(Escalert));
    EXPECT_EQ(f.form.CurSel(TalkPermit), 2);
    EXPECT_TRUE(f.form.IsChecked(CallTones[1]));
    save();
    EXPECT_EQ(a.TalkPermitTone, 2);
    EXPECT_EQ(image->m_alertSetup.PrivateCallTone, 255) << "a switch shown as it was keeps its byte";

    f.click(CloseAll);
    rules.OnCloseAll();
    save();
    EXPECT_EQ(a.bCloseAllTone, 1);
    EXPECT_EQ(a.bEscalertTone, 0);
    EXPECT_EQ(a.TalkPermitTone, 255);
    EXPECT_EQ(image->m_alertSetup.PrivateCallTone, 0);
    EXPECT_EQ(a.VolOffset, 4);
}

// A page opened with close-all on shows the tones silenced and disabled; the battery warning
// decides the interval even where it is hidden (mobiles).
TEST_F(AlertFormTest, BatteryWarningOnMobile)
{
    image = DefaultImage(u"VB520"_qs, 0x04);
    image->m_alert.bBatteryWarningTone = 0;
    open();
    EXPECT_FALSE(f.form.IsVisible(BatteryWarning));
    EXPECT_FALSE(f.form.IsEnabled(LowBattery));
    image->m_alert.bCloseAllTone = 1;
    image->m_alert.bBatteryWarningTone = 1;
    open();
    EXPECT_EQ(f.form.CurSel(TalkPermit), -1);
    EXPECT_FALSE(f.form.IsEnabled(CallTones[0]));
    f.click(CloseAll);
    rules.OnCloseAll();
    EXPECT_TRUE(f.form.IsEnabled(LowBattery));
}

// Which models offer the no-service interval, and the values it takes.
TEST_F(AlertFormTest, NoServiceInterval)
{
    struct Case {
        const char* model;
        uint8_t subType;
        bool shown;
    };
    const Case cases[] = {{"VR625", 0x04, true},   {"VB520", 0x04, true},   {"VR615", 0x04, false},
                          {"VR615Gx", 0x32, true}, {"VR620Gx", 0x34, true}, {"VR615Gx", 0x33, false},
                          {"QM48", 0x04, true},    {"VR605", 0x04, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ModelState m = ModelState::Chosen(QString::fromLatin1(c.model), c.subType, 1, 400, 470);
        EXPECT_EQ(CAlertSetUpForm::ShowsNoServiceTone(m), c.shown);
    }
    EXPECT_EQ(CAlertSetUpForm::NoServiceValue(0), 0);
    EXPECT_EQ(CAlertSetUpForm::NoServiceValue(3), 5);
    EXPECT_EQ(CAlertSetUpForm::NoServiceValue(4000), 3600);

    image->m_generalSettings.Misc.NoServiceToneInterval = 120;
    open();
    EXPECT_FALSE(f.form.IsVisible(NoService));
    save();
    EXPECT_EQ(image->m_generalSettings.Misc.NoServiceToneInterval, 120) << "hidden, kept";
    f.type(NoService, u"3"_qs);
    rules.OnNoServiceLeft();
    EXPECT_EQ(f.form.Text(NoService), u"5");
    save();
    EXPECT_EQ(image->m_generalSettings.Misc.NoServiceToneInterval, 5);
}

// The interval and the call-tone switches lie outside the alert record, yet a change of them is
// a change the page's close check sees.
TEST_F(AlertFormTest, CloseCheckSeesEveryFieldOfThePage)
{
    CPageSnapshot parts;
    CAlertSetUpForm::DeclareParts(parts, *image);
    parts.Take();
    EXPECT_FALSE(parts.Differs());
    image->m_alertSetup.CallEndTone ^= 1;
    EXPECT_TRUE(parts.Differs());
    parts.Take();
    image->m_generalSettings.Misc.NoServiceToneInterval = 60;
    EXPECT_TRUE(parts.Differs());
    parts.Take();
    image->m_alertSetup.Block[3] ^= 1;
    EXPECT_FALSE(parts.Differs()) << "the rest of the set-up block is another page's";
}
