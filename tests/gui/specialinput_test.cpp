/*
 * Feeds keys, focus changes and wheel events to the DTMF, tone code and number fields and compares
 * the text, value or index they end with. Two stages are told apart: keys are filtered one by one
 * as they arrive, while text set whole passes that filter and is put right when the focus leaves
 * or the value is stepped. Tests that depend on focus show and activate their page first, because
 * Qt gives focus only within the active window. The tables of cases mostly use a new control for
 * each row, so nothing carries over.
 */
#include "gui/controls/dtmfedit.h"
#include "gui/controls/qtcombox.h"
#include "gui/controls/spanedit.h"
#include "gui/controls/wheelguard.h"
#include "testprint.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWheelEvent>

namespace {

TEST(DtmfEdit, SequenceModeRefusesKeysThatBreakTheSyntax)
{
    struct {
        const char* before;
        int caret; // -1: at the end
        const char* typed;
        const char* expected;
    } cases[] = {
        {"", -1, "(a3)", "(A3)"},
        {"", -1, "(S4", "(S"},
        {"", -1, "12ab", "12AB"},
        {"", -1, "1H", "1"},
        {"", -1, "()", "("},
        {"0123456789ABCDEF", -1, "R", "0123456789ABCDEF"}, // a seventeenth digit
        {"0123456789ABCDE", -1, "(", "0123456789ABCDE("},
        {"12", 1, "(", "1(2"}, // an unfinished group may stand before the rest
        {"12", 1, "()", "1(2"},
    };
    // A refused key leaves the text alone and the next key is judged against what remains: in
    // "(S4" only the 4 is lost, and in "()" the bracket may not close an empty group. Letters
    // accepted in this mode turn to capitals.
    for (const auto& c : cases) {
        CDtmfEdit edit;
        edit.m_nMode = CDtmfEdit::SequenceMode;
        edit.setText(QString::fromLatin1(c.before));
        edit.setCursorPosition(c.caret < 0 ? int(edit.text().size()) : c.caret);
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), c.expected) << c.before << " + " << c.typed;
    }
    CDtmfEdit edit;
    edit.setText(QStringLiteral("1(A3)2"));
    // The bracketed group counts as one digit, so 1, (A3) and 2 make three.
    EXPECT_EQ(edit.GetDigitCount(), 3);
}

TEST(DtmfEdit, DtmfModeTakesTheSixteenKeysAsTyped)
{
    // No mode is set, so this is the default one. Unlike sequence mode it keeps the small a as
    // typed, and it refuses E in either case.
    CDtmfEdit edit;
    QTest::keyClicks(&edit, QStringLiteral("a1*#Ee9"));
    EXPECT_EQ(edit.text(), "a1*#9");
}

TEST(DtmfEdit, FocusLossCutsPastedTextToItsValidStart)
{
    struct {
        const char* pasted;
        const char* kept;
    } cases[] = {
        {"12X45", "12"},
        {"1(A", "1"},
        {"123)", "1"},
        {"1)23", "23"},
        {"(A3)(T2)5", "(A3)(T2)5"},
        {"1(Z9)", "1"},
        {"ab", "AB"},
        {"12S", "12"},
        {"0123456789ABCDEFG", "0123456789ABCDEF"},
    };
    // Text after an invalid character is dropped, as in "12X45", and so is an unfinished group or
    // a last S without its number. A closing bracket without an opening one takes up to two
    // characters before it along: "123)" keeps "1", and "1)23" keeps "23".
    for (const auto& c : cases)
        EXPECT_EQ(CDtmfEdit::NormaliseSequence(QString::fromLatin1(c.pasted)), c.kept) << c.pasted;

    QWidget page;
    auto* edit = new CDtmfEdit(&page);
    auto* other = new QLineEdit(&page);
    edit->m_nMode = CDtmfEdit::SequenceMode;
    page.show();
    QApplication::setActiveWindow(&page);
    edit->setFocus();
    // setText sends no key events, so the X gets into the field as it would from a paste, and only
    // the loss of focus removes it.
    edit->setText(QStringLiteral("12X45"));
    other->setFocus();
    EXPECT_EQ(edit->text(), "12");
}

// A page with a focused, emptied tone box and a second field to move the focus to. The page owns
// both. It is shown and activated before setFocus, without which leaving the box would cause no
// focus loss.
struct ToneCombo {
    QWidget page;
    CQtCombox* combo = new CQtCombox(&page);
    QLineEdit* other = new QLineEdit(&page);
    ToneCombo()
    {
        combo->addItems({QStringLiteral("Off"), QStringLiteral("67.0"), QStringLiteral("D023N")});
        page.show();
        QApplication::setActiveWindow(&page);
        combo->setFocus();
        combo->setEditText(QString());
    }
};

TEST(QtCombox, TypingIsFilteredToTheCodeSyntax)
{
    struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"0", ""},        {"100", "100"},  {"1234567", "12345"}, {"d9", "D"},
        {"d23n", "D23N"}, {"d2n5", "D2N"}, {"12n", "12"},        {".5", "5"},
    };
    // A leading 0 or point is refused, and a number stops at five characters. After D the 9 is
    // refused, and after the closing N nothing more is taken, so "d2n5" ends as "D2N".
    for (const auto& c : cases) {
        ToneCombo t;
        QTest::keyClicks(t.combo->lineEdit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(t.combo->currentText(), c.shown) << c.typed;
    }
}

TEST(QtCombox, FocusLossCompletesTheCode)
{
    struct {
        const char* text;
        const char* normalised;
    } cases[] = {
        {"100", "100.0"},  {"300", "254.1"},   {"5", "67.0"},     {"D12", "D120N"},
        {"D", "D000N"},    {"D2I", "D200I"},   {"D234", "D234N"}, {"Off", "Off"},
        {"88.55", "88.5"}, {"1e999", "254.1"}, {"9e99", "254.1"},
    };
    // Numbers get one decimal and are held between 67.0 and 254.1, even 1e999, which is too large
    // for a double. D codes are filled with zeros on the right to three digits and get an N if no
    // letter closes them: "D12" becomes "D120N".
    for (const auto& c : cases) {
        ToneCombo t;
        t.combo->setEditText(QString::fromLatin1(c.text));
        t.other->setFocus();
        EXPECT_EQ(t.combo->currentText(), c.normalised) << c.text;
    }
    ToneCombo t;
    t.combo->setCurrentIndex(2);
    // Clearing the text leaves the index at 2, so the 0 checked below can only come from the
    // handling of the focus loss, which falls back to "Off".
    t.combo->setEditText(QString());
    t.other->setFocus();
    EXPECT_EQ(t.combo->currentIndex(), 0);
}

// The wheel passing over a combo box, plain or editable, changes nothing unless the box has the
// focus; the wheel itself never gives the focus.
TEST(WheelGuard, OnlyAFocusedComboBoxTakesTheWheel)
{
    CWheelGuard::Install();
    // Installing a second time must do no harm; the checks below run with both calls made.
    CWheelGuard::Install();
    QWidget page;
    auto* plain = new QComboBox(&page);
    plain->addItems({QStringLiteral("None"), QStringLiteral("DTMF 1")});
    auto* tone = new CQtCombox(&page);
    tone->addItems({QStringLiteral("Off"), QStringLiteral("67.0")});
    auto* other = new QLineEdit(&page);
    page.show();
    QApplication::setActiveWindow(&page);
    for (QComboBox* combo : {static_cast<QComboBox*>(plain), static_cast<QComboBox*>(tone)}) {
        // A combo box normally takes WheelFocus, which lets the wheel give it the focus.
        // StrongFocus leaves only Tab and clicks.
        EXPECT_EQ(combo->focusPolicy(), Qt::StrongFocus);
        for (const bool focused : {false, true}) {
            (focused ? static_cast<QWidget*>(combo) : other)->setFocus();
            combo->setCurrentIndex(0);
            // An angle of -120 is one notch towards the user, which moves a focused box from entry
            // 0 to entry 1.
            QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(combo, &wheel);
            EXPECT_EQ(combo->currentIndex(), focused ? 1 : 0) << focused;
        }
    }
}

// Direction 1 steps up, -1 steps down and 0 only brings the text into range. The step is added
// before the limits apply: 42 plus 5 is 47, taken down to 45, while 98 plus 5 passes 100 and wraps
// to 0. With the special value on, "Off" lies between the two ends, so 98 goes up to it and 2 goes
// down to it.
TEST(SpanEdit, StepsWithinTheRangeAndWrapsThroughTheSpecialValue)
{
    struct {
        bool wrap, special;
        const char* shown;
        int direction;
        int expected;
        const char* expectedText;
    } cases[] = {
        {false, false, "97", 1, 100, "100"},    {false, false, "42", 1, 45, "45"},
        {false, false, "42", 0, 40, "40"},      {false, false, "150", 0, 100, "100"},
        {false, false, "3", -1, 0, "0"},        {true, false, "98", 1, 0, "0"},
        {true, true, "Off", 1, 0, "0"},         {true, true, "Off", -1, 100, "100"},
        {true, true, "98", 1, -1, "Off"},       {true, true, "2", -1, -1, "Off"},
        {true, true, "", 0, -1, "Off"},         {false, false, "9e99", -1, 100, "100"},
        {false, false, "1e10", -1, 100, "100"}, {false, false, "9e99", 0, 100, "100"},
        {true, false, "9e99", 1, 0, "0"},       {true, true, "9e99", -1, 100, "100"},
        {false, false, "inf", -1, 100, "100"},  {false, false, "nan", 0, 0, "0"},
    };
    for (const auto& c : cases) {
        CSpanEdit edit;
        edit.SetRange(0, 100, 5, 5, c.wrap);
        edit.SetSpecialValue(-1, QStringLiteral("Off"));
        edit.SetValue(0, c.special);
        // Replaces the text but not through SetValue, so StepValue must start from what the field
        // shows and not from the 0 set just before.
        edit.setText(QString::fromLatin1(c.shown));
        EXPECT_EQ(edit.StepValue(c.direction), c.expected) << c.shown << " " << c.direction;
        EXPECT_EQ(edit.text(), c.expectedText) << c.shown << " " << c.direction;
    }
}

TEST(SpanEdit, TenthsModeAndTyping)
{
    CSpanEdit edit;
    edit.SetRange(5, 600, 5, 5, false); // 0.5 s to 60.0 s in half seconds
    edit.SetValueTenths(42, false);
    EXPECT_EQ(edit.text(), "4.2");
    // 42 tenths plus the step of 5 is 47, taken down to 45. The step back gives 40.
    EXPECT_EQ(edit.StepValueTenths(1), 45);
    EXPECT_EQ(edit.text(), "4.5");
    EXPECT_EQ(edit.StepValueTenths(-1), 40);
    edit.setText(QStringLiteral("99"));
    // "99" is read as 99.0, or 990 tenths, and is held at the maximum of 600.
    EXPECT_EQ(edit.StepValueTenths(0), 600);
    EXPECT_EQ(edit.text(), "60.0");
    for (int direction : {1, -1, 0}) {
        edit.setText(QStringLiteral("9e99")); // pasted: past the maximum, whatever the step
        EXPECT_EQ(edit.StepValueTenths(direction), 600) << direction;
        EXPECT_EQ(edit.text(), "60.0");
    }

    edit.clear();
    // The minus, the second point and the letter are refused, and the other keys still arrive in
    // order.
    QTest::keyClicks(&edit, QStringLiteral("-1.2.3a"));
    EXPECT_EQ(edit.text(), "1.23");
    CSpanEdit whole;
    whole.SetValue(3, false);
    // A field set through SetValue holds whole numbers, so the point is refused and the 5 lands
    // behind the 3.
    QTest::keyClicks(&whole, QStringLiteral(".5"));
    EXPECT_EQ(whole.text(), "35");
}

} // namespace
