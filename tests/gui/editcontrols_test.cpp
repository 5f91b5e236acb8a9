/*
 * Drives the spin buttons, the checks on an edit's range and the filtered edit with simulated
 * clicks and keys, and compares the text they leave. A spin and its edit work as a pair: each step
 * starts from the text now in the edit and writes the result back there, so a text set in between
 * decides the next value. The filtered edit is tested on its own.
 */
#include "gui/app/ufui.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"
#include "testprint.h"

namespace {

// The page must stay the first member: both pointers are created as its children, and its
// destructor deletes them.
struct SpinPair {
    QWidget page;
    QLineEdit* edit = new QLineEdit(&page);
    CSubSpin* spin = new CSubSpin(&page);
    SpinPair() { spin->SetBuddy(edit); }
};

TEST(SubSpin, NumericStepsWrapAtBothEnds)
{
    // Passing an end wraps to the other one: 9 plus 2 is beyond 10 and gives 0. Steps do not snap
    // to a grid (4.9 less 0.25 is 4.65), and text that is no number counts as 0, so an empty edit
    // in 300..3000 steps to 1. The step sets the decimals shown: 0.01 gives two, 1e-9 gives nine.
    struct {
        double lo, hi, step;
        const char* shown;
        int delta;
        const char* expected;
    } cases[] = {
        {0, 10, 1, "10", 1, "0"},
        {0, 10, 1, "0", -1, "10"},
        {0.5, 5, 0.5, "5.0", 1, "0.5"},
        {0.5, 5, 0.5, "0.5", 1, "1.0"},
        {-42, 20, 1, "-42", -1, "20"},
        {-42, 20, 1, "-5", -1, "-6"},
        {300, 3000, 1, "", 1, "1"},
        {0, 10, 1, "abc", 1, "1"},
        {0, 1, 0.01, "0.29", 1, "0.30"},
        {0, 5, 0.25, "4.9", -1, "4.65"},
        {0, 10, 2, "9", 1, "0"},
        {0, 100, 1, "99999999999999999999", -1, "100"},
        {0, 100, 1, "99999999999999999999", 1, "0"},
        {0, 100, 1, "-1e20", 1, "0"},
        {0, 10, 0.5, "9e99", -1, "10.0"},
        {0, 10, 0.5, "9e99", 1, "0.0"},
        {0, 10, 0.5, "-9e99", 1, "0.0"},
        {0, 10, 0.5, "-inf", -1, "10.0"},
        {0, 10, 0.5, "nan", 1, "0.5"},
        {0, 1, 1e-9, "1e10", -1, "1.000000000"},
        {0, 1, 1e-9, "1e10", 1, "0.000000000"},
    };
    for (const auto& c : cases) {
        SpinPair p;
        EXPECT_EQ(p.spin->SetRange(c.lo, c.hi, c.step), 0);
        p.edit->setText(QString::fromLatin1(c.shown));
        QTest::mouseClick(c.delta > 0 ? p.spin->UpButton() : p.spin->DownButton(), Qt::LeftButton);
        EXPECT_EQ(p.edit->text(), c.expected) << c.shown << " in " << c.lo << ".." << c.hi;
    }
}

TEST(SubSpin, ArrowKeysInTheBuddyStepAndRefusedRangesKeepTheOldLimits)
{
    SpinPair p;
    p.spin->SetRange(0, 100, 5);
    p.edit->setText(QStringLiteral("40"));
    QTest::keyClick(p.edit, Qt::Key_Up);
    EXPECT_EQ(p.edit->text(), "45");
    QTest::keyClick(p.edit, Qt::Key_Down);
    QTest::keyClick(p.edit, Qt::Key_Down);
    EXPECT_EQ(p.edit->text(), "35");

    // A reversed range leaves the numeric mode and the maximum of 100 as they were; a step of 0
    // also returns -1, but the spin is no longer numeric afterwards.
    EXPECT_EQ(p.spin->SetRange(10, 5, 1), -1);
    EXPECT_TRUE(p.spin->IsNumeric());
    EXPECT_EQ(p.spin->GetMax(), 100);
    EXPECT_EQ(p.spin->SetRange(0, 10, 0), -1);
    EXPECT_FALSE(p.spin->IsNumeric());
}

TEST(SubSpin, ListModeCyclesThroughItsTexts)
{
    SpinPair p;
    for (const char* t : {"Off", "Low", "High"})
        p.spin->AddString(QString::fromLatin1(t));
    // A text that is not in the list steps as if the first entry were shown: up gives the second,
    // down wraps to the last.
    p.edit->setText(QStringLiteral("Medium"));
    QTest::mouseClick(p.spin->UpButton(), Qt::LeftButton);
    EXPECT_EQ(p.edit->text(), "Low");
    p.edit->setText(QStringLiteral("Medium"));
    QTest::mouseClick(p.spin->DownButton(), Qt::LeftButton);
    EXPECT_EQ(p.edit->text(), "High");
    QTest::mouseClick(p.spin->UpButton(), Qt::LeftButton);
    EXPECT_EQ(p.edit->text(), "Off");

    EXPECT_EQ(p.spin->SelectString(QStringLiteral("High")), 2);
    EXPECT_EQ(p.spin->SelectString(QStringLiteral("None")), -1);
    EXPECT_EQ(p.edit->text(), "High");
    EXPECT_EQ(p.spin->GetString(7), "");

    SpinPair empty; // a list spin nobody filled leaves its edit alone
    empty.edit->setText(QStringLiteral("5"));
    QTest::mouseClick(empty.spin->UpButton(), Qt::LeftButton);
    EXPECT_EQ(empty.edit->text(), "5");
}

TEST(SubSpin, FocusLossCheckCorrectsTheEditThroughItsSpin)
{
    SpinPair list;
    for (const char* t : {"Off", "5", "10", "15"})
        list.spin->AddString(QString::fromLatin1(t));
    list.edit->setText(QStringLiteral("007"));
    // With 1 as last argument, 007 counts as 7 and goes up to 10, although 5 is closer; with 0 it
    // falls back to the first entry.
    theUi.CheckEditRange(list.edit, list.spin, 1);
    EXPECT_EQ(list.edit->text(), "10");
    list.edit->setText(QStringLiteral("007"));
    theUi.CheckEditRange(list.edit, list.spin, 0);
    EXPECT_EQ(list.edit->text(), "Off");

    SpinPair num;
    num.spin->SetRange(0.5, 10, 0.5);
    // The value goes down to the step below: 3.3 becomes 3.0, although 3.5 is nearer.
    num.edit->setText(QStringLiteral("3.3"));
    theUi.CheckEditRange(num.edit, num.spin, 0);
    EXPECT_EQ(num.edit->text(), "3.0");

    QSpinBox updown;
    updown.setRange(1, 100);
    updown.setSingleStep(5);
    // The result is a multiple of the step, not counted from the minimum of 1, which would give 1
    // or 6.
    num.edit->setText(QStringLiteral("3"));
    theUi.ClampEditToSpin(num.edit, &updown);
    EXPECT_EQ(num.edit->text(), "5");
}

TEST(SubEdit, AllowedCharsUpperCaseAndHexRange)
{
    CSubEdit edit;
    edit.SetAllowedChars(QStringLiteral("0123456789ABCDEF"), false);
    edit.SetRangeCheck(true, QStringLiteral("EEE"), QStringLiteral("001"), true);
    QTest::keyClicks(&edit, QStringLiteral("0"));
    EXPECT_EQ(edit.text(), ""); // 0 is below 001
    QTest::keyClicks(&edit, QStringLiteral("a"));
    EXPECT_EQ(edit.text(), "A");
    edit.clear();
    // Each key is judged by the text it would produce: F and FF pass, the third F would make FFF
    // and is dropped.
    QTest::keyClicks(&edit, QStringLiteral("FFF"));
    EXPECT_EQ(edit.text(), "FF"); // FFF is above EEE
    QTest::keyClicks(&edit, QStringLiteral("g!"));
    EXPECT_EQ(edit.text(), "FF");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "F");
}

TEST(SubEdit, ClipboardKeysBypassTheFilter)
{
    CSubEdit edit;
    edit.SetAllowedChars(QStringLiteral("0123456789"), true);
    QGuiApplication::clipboard()->setText(QStringLiteral("12x"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "12x");
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit.selectedText(), "12x");
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12x");
}

} // namespace
