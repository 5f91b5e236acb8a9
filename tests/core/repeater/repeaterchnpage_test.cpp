/*
 * Checks the rules of the repeater channel page, first as plain functions and then applied to a
 * form model. The functions decide which rows a channel kind shows, keep send and receive apart,
 * and filter or clamp typed text. The last test runs the rules that show, enable and reset
 * controls; they act only when called, so it calls them again after each change of a selection or
 * check box.
 */
#include "core/pagekit/formmodel.h"
#include "core/repeaterpages/repeaterchnpage.h"

#include <gtest/gtest.h>

TEST(RepeaterChannelPage, RowsByKind)
{
    // Kinds are 1 digital, 2 analog and 3 mixed. The two mixed cases differ only in the region,
    // which decides whether the bandwidth can be changed.
    struct Case {
        int kind;
        bool northAmerica;
        ChnPageRows rows;
    } cases[] = {
        {1, false, {true, false, false, true, false, false}},
        {2, false, {false, true, true, false, true, true}},
        {3, false, {true, true, true, false, false, true}},
        {3, true, {true, true, true, false, false, false}},
    };
    for (const Case& c : cases) {
        const ChnPageRows rows = ChnPageRowsOf(c.kind, c.northAmerica);
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(rows.colourCode, c.rows.colourCode);
        EXPECT_EQ(rows.squelch, c.rows.squelch);
        EXPECT_EQ(rows.toneRows, c.rows.toneRows);
        EXPECT_EQ(rows.keySlots, c.rows.keySlots);
        EXPECT_EQ(rows.cwId, c.rows.cwId);
        EXPECT_EQ(rows.bandwidthEnabled, c.rows.bandwidthEnabled);
    }
}

TEST(RepeaterChannelPage, SplitCheckMovesTheEditedFrequency)
{
    // Two frequencies less than 12.5 kHz apart are too close. The one just edited then moves to 25
    // kHz below the other, or below itself when both are equal, unless that would leave the band,
    // in which case it goes up: 349.98 is under 350, so receive becomes 350.03.
    struct Case {
        double send, recv;
        bool sendEdited;
        bool tooClose;
        double wantSend, wantRecv;
    } cases[] = {
        {400.0125, 400.0125, false, true, 400.0125, 399.9875}, // receive moves down
        {470, 470, true, true, 469.975, 470},                  // send at the top moves down
        {350, 350.005, false, true, 350, 350.03},              // receive at the bottom moves up
        {400, 400.0125, true, false, 400, 400.0125},           // exactly 12.5 kHz apart passes
        {410, 400, true, false, 410, 400},
    };
    for (const Case& c : cases) {
        const ChnSplit split = CheckChnSplit(c.send, c.recv, c.sendEdited, 350, 470);
        SCOPED_TRACE(c.send);
        EXPECT_EQ(split.tooClose, c.tooClose);
        // Compared as whole hertz, because sums such as 470 - 0.025 need not match the literal
        // exactly as doubles.
        EXPECT_EQ(ChnMhzToHz(split.send), ChnMhzToHz(c.wantSend));
        EXPECT_EQ(ChnMhzToHz(split.recv), ChnMhzToHz(c.wantRecv));
    }
}

TEST(RepeaterChannelPage, BandClampCopyAndColourCode)
{
    EXPECT_EQ(ChnClampToBand(4, 400, 470), 400);
    EXPECT_EQ(ChnClampToBand(500, 400, 470), 470);
    // The half hertz is rounded up: 435123456.5 becomes 435123457. A negative frequency becomes 0
    // and does not wrap round as unsigned.
    EXPECT_EQ(ChnMhzToHz(435.1234565), 435123457u);
    EXPECT_EQ(ChnMhzToHz(-1), 0u);
    EXPECT_EQ(CopiedChnFrequency(400, 10, 400, 470), 410);
    // A copy that would land outside the band gives nothing; it is not clamped, so the user never
    // gets an offset other than the one entered.
    EXPECT_EQ(CopiedChnFrequency(400, 10, 400, 405), std::nullopt);
    EXPECT_EQ(CopiedChnFrequency(410, -10, 400, 470), 400);
    // Colour codes wrap round within 0 to 15.
    EXPECT_EQ(StepColourCode(15, true), 0);
    EXPECT_EQ(StepColourCode(0, false), 15);
    EXPECT_EQ(StepColourCode(7, true), 8);
}

// What the copy buttons compute from: a number read whole, or nothing.
TEST(RepeaterChannelPage, MhzReadWhole)
{
    // Either decimal mark is accepted whichever one is shown, but only one of them and once.
    // Blanks around the number are ignored, blanks inside it are not. "1O" ends in a letter O.
    const struct {
        const char* text;
        char16_t separator;
        std::optional<double> mhz;
    } cases[] = {
        {"10", u'.', 10},
        {"-10", u'.', -10},
        {"+2.5", u'.', 2.5},
        {" 5 ", u'.', 5},
        {"0,5", u',', 0.5},
        {".5", u'.', 0.5},
        {"1O", u'.', std::nullopt},
        {"1-", u'.', std::nullopt},
        {"-", u'.', std::nullopt},
        {"", u'.', std::nullopt},
        {"1.2.3", u'.', std::nullopt},
        {"0,5", u'.', 0.5}, // a decimal comma where the point is shown
        {"0.5", u',', 0.5},
        {"421,5MHz", u'.', std::nullopt},
        {"1,5,0", u'.', std::nullopt},
        {"--1", u'.', std::nullopt},
        {"1 0", u'.', std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChnMhzFromText(QString::fromUtf8(c.text), c.separator), c.mhz)
            << c.text << " with " << char(c.separator);
}

TEST(RepeaterChannelPage, TypingFilters)
{
    // The text is cut at the first character that does not fit, so the 5 after the a is lost too.
    // The CTCSS filter below instead drops just the bad character and keeps what follows.
    EXPECT_EQ(FilterChnDigitText(QStringLiteral("43a5"), u'.').kept, QStringLiteral("43"));
    EXPECT_FALSE(FilterChnDigitText(QStringLiteral("43a5"), u'.').ok);
    EXPECT_TRUE(FilterChnDigitText(QStringLiteral("435,5"), u',').ok);
    // A first digit is no tone yet: it stays as typed and is only held in range when the list is left.
    EXPECT_EQ(FilterCtcssTyping(QStringLiteral("8"), u'.'), QStringLiteral("8"));
    EXPECT_EQ(FilterCtcssTyping(QStringLiteral("8x8.55"), u'.'), QStringLiteral("88.55"));
    EXPECT_EQ(ClampCtcssText(QStringLiteral("8"), u'.'), QStringLiteral("67.0"));
    EXPECT_EQ(ClampCtcssText(QStringLiteral("300"), u'.'), QStringLiteral("254.1"));
    EXPECT_EQ(ClampCtcssText(QStringLiteral("88.5"), u'.'), QStringLiteral("88.5"));
    EXPECT_EQ(ClampCtcssText(QString(), u','), QStringLiteral("67,0"));
    bool invalid = false;
    // A digit that is not octal is dropped without a warning, leaving the field empty; a letter
    // sets invalid and puts in 023, the lowest code.
    EXPECT_EQ(FilterCdcssTyping(QStringLiteral("8"), u'.', &invalid), QString());
    EXPECT_FALSE(invalid);
    EXPECT_EQ(FilterCdcssTyping(QStringLiteral("x"), u'.', &invalid), QStringLiteral("023"));
    EXPECT_TRUE(invalid);
    EXPECT_EQ(FilterCdcssTyping(QStringLiteral("193"), u'.', &invalid), QStringLiteral("13"));
    EXPECT_EQ(FilterCwIdText(QStringLiteral("CQ de \"K1\" #%~")), QStringLiteral("CQ de \"K1\" "));
    // The CW ID holds at most 20 characters; longer text is cut.
    EXPECT_EQ(FilterCwIdText(QString(30, u'A')).size(), 20);
}

TEST(RepeaterChannelPage, CwIdListItems)
{
    EXPECT_EQ(CwIdFreqItem(800), 0);
    EXPECT_EQ(CwIdFreqItem(1200), 4);
    EXPECT_EQ(CwIdFreqItem(850), std::nullopt);
    // Items go up in steps of 100 Hz from 800, so item 2 is 1000 Hz; 850 lies between two items
    // and has none.
    EXPECT_EQ(CwIdFreqOfItem(2), 1000);
    EXPECT_EQ(CwIdIntervalData(10), 0);
    EXPECT_EQ(CwIdIntervalData(3600), 5);
    EXPECT_EQ(CwIdIntervalData(60), std::nullopt);
    EXPECT_EQ(CwIdIntervalSeconds(2), 900);
}

TEST(RepeaterChannelPage, FormRulesHideRowsWithTheirLabelsAndFollowChoices)
{
    CFormModel form;
    // Companions follow their control, so hiding the colour code also hides its label and arrows
    // without naming them.
    form.SetCompanions(kChnColourCode, {ChnLabel(kChnColourCode), kChnColourArrows});
    form.SetEntryTexts(kChnRxKind, {u"csq"_qs, u"tones"_qs});
    for (const int id : {kChnRxGroup, kChnTxMode, kChnCssType})
        form.SetEntryTexts(id, {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs});

    ShowChnPageKind(form, 2, false);
    EXPECT_FALSE(form.IsVisible(kChnColourCode));
    EXPECT_FALSE(form.IsVisible(ChnLabel(kChnColourCode)));
    EXPECT_FALSE(form.IsVisible(kChnColourArrows));
    EXPECT_FALSE(form.IsVisible(kChnKey1));
    EXPECT_TRUE(form.IsVisible(kChnCwIdBox));
    EXPECT_TRUE(form.IsEnabled(kChnBandwidth));
    ShowChnPageKind(form, 1, false);
    EXPECT_TRUE(form.IsVisible(ChnLabel(kChnColourCode)));
    EXPECT_FALSE(form.IsVisible(kChnCtcss));
    EXPECT_FALSE(form.IsVisible(kChnCwIdBox));
    EXPECT_FALSE(form.IsEnabled(kChnBandwidth));

    // Selection 3 is inverted DCS, so the DCS list is open and the CTCSS list closed.
    form.SetCurSel(kChnCssType, 3);
    EnableChnToneLists(form);
    EXPECT_FALSE(form.IsEnabled(kChnCtcss));
    EXPECT_TRUE(form.IsEnabled(kChnCdcss));

    // Without a receive tone check the group and the mode go back to none, as the user's edit.
    form.SetCurSel(kChnRxGroup, 2);
    form.SetCurSel(kChnTxMode, 1);
    form.SetCurSel(kChnRxKind, 0);
    // The selections made above count as edits. They are cleared so that IsEdited below can only
    // be true through the reset itself.
    form.ClearEdits();
    EnableChnRxGroupRows(form);
    EXPECT_FALSE(form.IsEnabled(kChnRxGroup));
    EXPECT_EQ(form.CurSel(kChnRxGroup), 0);
    EXPECT_EQ(form.CurSel(kChnTxMode), 0);
    EXPECT_TRUE(form.IsEdited(kChnRxGroup));
    // Choosing a tone check opens the rows again once the rule has run.
    form.SetCurSel(kChnRxKind, 1);
    EnableChnRxGroupRows(form);
    EXPECT_TRUE(form.IsEnabled(kChnTxMode));

    EnableChnCwId(form);
    EXPECT_FALSE(form.IsEnabled(kChnCwIdRate));
    EXPECT_FALSE(form.IsEnabled(ChnLabel(kChnCwId)));
    form.SetChecked(kChnCwIdEnable, true);
    EnableChnCwId(form);
    EXPECT_TRUE(form.IsEnabled(ChnLabel(kChnCwIdOption)));
}
