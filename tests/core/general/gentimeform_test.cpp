// The time page's table and rules on the form model.

#include <gtest/gtest.h>

#include "core/general/gentimeform.h"
#include "core/model/bytefield.h"
#include "generalforms_fixture.h"

using namespace GenTimeIds;

namespace {

class GenTimeFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.bShowTime = 1;
        t.TimeFormat = 1;
        for (GEN_TIME_ENTRY& e : t.Entries)
            e = {};
        alerts = {};
        for (uint8_t& free : alerts.TemplateFree)
            free = 0xFF;
        alerts.TemplateFree[0] = 0; // user alert 1 in use
        alerts.TemplateFree[5] = 0; // user alert 6 in use
    }
    void open()
    {
        FillTimerAlertLists(f.form, t, alerts);
        f.load(t);
        TimeShowRules(f.form);
        for (int n = 0; n < TIME_ENTRIES; ++n)
            EnableTimerControls(f.form, n, f.form.IsChecked(Enable[n]), false);
    }
    std::vector<uint32_t> alertData(int timer) const
    {
        std::vector<uint32_t> out;
        for (const FormEntry& e : f.form.Find(Alert[timer])->entries)
            out.push_back(e.data);
        return out;
    }

    GEN_TIME_INFO t{};
    ALERT_INFO alerts{};
    TableForm<GEN_TIME_INFO> f{TimeTable()};
};

} // namespace

// The alert lists offer the two fixed tones and the user-defined templates in use; a stored
// template reference is shown and kept, one the list cannot show is kept too.
TEST_F(GenTimeFormTest, AlertListsKeepUserDefinedTemplates)
{
    struct Case {
        uint8_t stored;
        int selected; // -1: nothing shown
    };
    const Case cases[] = {{0, 0}, {1, 1}, {8, 2}, {13, 3}, {9, -1}, {15, -1}, {200, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        t.Entries[2].Enable = 1;
        t.Entries[2].AlertTemplate = c.stored;
        open();
        EXPECT_EQ(alertData(2), (std::vector<uint32_t>{0, 1, 8, 13}));
        EXPECT_EQ(f.form.CurSel(Alert[2]), c.selected);
        f.type(Name[2], u"Wake"_qs); // the user edits another field of the timer
        f.form.Touch(Alert[2]);
        f.save(t);
        EXPECT_EQ(t.Entries[2].AlertTemplate, c.stored);
    }
    f.form.SetCurSel(Alert[2], 3);
    f.save(t);
    EXPECT_EQ(t.Entries[2].AlertTemplate, 13);
}

// The 12-hour format brings the hours into 0..11; the 24-hour format changes none.
TEST_F(GenTimeFormTest, HourRangeFollowsTheTimeFormat)
{
    t.Entries[0] = {1, 0, 0, 13, 5, 1, {}};
    t.Entries[1] = {0, 0, 0, 23, 0, 0, {}};
    t.Entries[3] = {1, 0, 0, 12, 0, 0, {}};
    open();
    EXPECT_EQ(ApplyHourRange(f.form), 23);
    EXPECT_EQ(f.form.Text(Hour[0]), u"13");
    f.form.SetCurSel(TimeFormat, 0);
    EXPECT_EQ(ApplyHourRange(f.form), 11);
    EXPECT_EQ(f.form.Text(Hour[0]), u"1");
    EXPECT_EQ(f.form.Text(Minute[0]), u"5");
    EXPECT_EQ(f.form.Text(Hour[1]), u"11") << "every timer, on or off";
    EXPECT_EQ(f.form.Text(Hour[3]), u"0");
    EXPECT_EQ(f.form.SelData(Alert[0]), 1u) << "the alert keeps its item";
    f.form.SetCurSel(TimeFormat, 1);
    EXPECT_EQ(ApplyHourRange(f.form), 23);
    EXPECT_EQ(f.form.Text(Hour[0]), u"1");
    f.save(t);
    EXPECT_EQ(t.TimeFormat, 1);
    EXPECT_EQ(t.Entries[0].ByteB, 1);
    EXPECT_EQ(t.Entries[1].ByteB, 11);
}

// A timer the user switches off shows and stores hour 0, minute 0, no name and the first items;
// its option keeps its state. A timer loaded off keeps its values, disabled.
TEST_F(GenTimeFormTest, TimerSwitch)
{
    t.Entries[1] = {1, 3, 1, 7, 45, 8, {}};
    setName(t.Entries[1].Text, u"Shift"_qs);
    t.Entries[2] = {0, 2, 0, 6, 30, 1, {}};
    open();
    EXPECT_TRUE(f.form.IsEnabled(Name[1]));
    EXPECT_FALSE(f.form.IsEnabled(Hour[2]));
    EXPECT_EQ(f.form.Text(Hour[2]), u"6");
    EXPECT_EQ(f.form.Text(Name[1]), u"Shift");

    f.click(Enable[1]);
    EnableTimerControls(f.form, 1, false, true);
    for (int id : {Option[1], Hour[1], HourSpin[1], Minute[1], MinuteSpin[1], Name[1], Mode[1], Alert[1]})
        EXPECT_FALSE(f.form.IsEnabled(id)) << id;
    f.save(t);
    const GEN_TIME_ENTRY& e = t.Entries[1];
    EXPECT_EQ(e.Enable, 0);
    EXPECT_EQ(e.Flag, 1) << "the option keeps its state";
    EXPECT_EQ(e.ByteA, 0);
    EXPECT_EQ(e.ByteB, 0);
    EXPECT_EQ(e.ByteC, 0);
    EXPECT_EQ(e.AlertTemplate, 0);
    EXPECT_EQ(e.Text[0], 0);
    EXPECT_EQ(t.Entries[2].ByteB, 6) << "a timer loaded off keeps its values";
}

// Edge values of the lists and edits: an unoffered mode or date format shows nothing and is kept;
// a name is at most 16 characters; typed times are brought into range.
TEST_F(GenTimeFormTest, EdgeValues)
{
    t.DateFormat = 3;
    t.Entries[0] = {1, 10, 0, 0, 0, 0, {}};
    open();
    EXPECT_EQ(f.form.CurSel(DateFormat), -1);
    EXPECT_EQ(f.form.CurSel(Mode[0]), -1);
    f.form.Touch(DateFormat);
    f.form.Touch(Mode[0]);
    f.type(Minute[0], u"75"_qs);
    f.type(Hour[0], u"30"_qs);
    f.type(Name[0], u"ABCDEFGHIJKLMNOPQRS"_qs);
    f.save(t);
    EXPECT_EQ(t.DateFormat, 3);
    EXPECT_EQ(t.Entries[0].ByteA, 10);
    EXPECT_EQ(t.Entries[0].ByteC, 59);
    EXPECT_EQ(t.Entries[0].ByteB, 23);
    EXPECT_EQ(QString::fromUtf16(t.Entries[0].Text), u"ABCDEFGHIJKLMNOP");

    // Show switches open their format lists.
    f.click(ShowTime);
    TimeShowRules(f.form);
    EXPECT_FALSE(f.form.IsEnabled(TimeFormat));
    EXPECT_FALSE(f.form.IsEnabled(TimeFormatLabel));
    EXPECT_FALSE(f.form.IsEnabled(DateFormat));
    EXPECT_EQ(f.form.CurSel(TimeFormat), 1) << "the format is kept";
}
