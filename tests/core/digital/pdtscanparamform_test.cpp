// The PDT scan parameters page's rules without widgets: levels stored as L + 150, the dB value kept
// in two bytes, the switches, what the sub-types show, and a save that keeps every byte the user
// did not change.

#include <gtest/gtest.h>

#include "core/model/modeltestutil.h"
#include "core/pdt/pdtscanparamform.h"

#include <cstring>

using namespace PdtScanParamIds;
using P = PDT_SCAN_PARAM_INFO;

namespace {

// Joins the form, the page's rules and the field bindings. Members are built in the order they are
// declared, and that order matters: rules is made from form, table asks rules.Wide(), and bindings
// come from table.
struct ScanParamForm {
    CFormModel form;
    CPdtScanParamForm rules;
    std::vector<PageControl<P>> table;
    std::vector<FieldBinding<P>> bindings;

    explicit ScanParamForm(uint8_t subType)
        : rules(form, subType), table(CPdtScanParamForm::Table(rules.Wide()))
    {
        bindings = PageBindings<P>(table);
        FillPageLists<P>(form, table);
        rules.SetUpControls();
    }
    void load(const P& p)
    {
        // The rules run after the fields are in, since they depend on the loaded switches, and the
        // edit marks are cleared last. Otherwise what the rules change on the form would count as
        // typed, and an untouched save would write it back.
        LoadFields<P>(form, p, bindings);
        rules.RulesAfterLoad();
        form.ClearEdits();
    }
    void save(P& p) { SaveFields<P>(form, p, bindings); }
    // The user types into an edit and leaves it.
    void type(int id, const QString& text)
    {
        // Setting the text alone corrects nothing. The range is applied when the edit is left, and
        // only for the ids in LevelEdits.
        form.SetText(id, text);
        for (int level : LevelEdits)
            if (level == id)
                rules.OnLevelLeft(id);
    }
};

P defaults(uint8_t subType)
{
    return DefaultImage(QStringLiteral("VR615"), subType)->m_pdtScanParams;
}

TEST(PdtScanParamForm, LevelsShowAndStoreAsLPlus150)
{
    P p = defaults(0x12);
    // 20 shows as 20 - 150 = -130, and the -95 typed below is stored as 55.
    p.Byte6 = 20;
    ScanParamForm f(0x12);
    f.load(p);
    EXPECT_EQ(f.form.Text(HuntLevel), u"-130"_qs);
    EXPECT_EQ(f.form.Text(SiteLevel), u"-100"_qs);
    f.type(HuntLevel, u"-95"_qs);
    f.save(p);
    EXPECT_EQ(p.Byte6, 55);

    // The kept range is -130 to -60: a value beyond it moves to the nearer end, and a text without
    // a number ends at -60 here. The cases run one after another on the same form.
    const struct {
        const char16_t* typed;
        const char16_t* kept;
    } cases[] = {{u"-40", u"-60"}, {u"-200", u"-130"}, {u"-59", u"-60"},
                 {u"", u"-60"},    {u"x", u"-60"},     {u"-77", u"-77"}};
    for (const auto& c : cases) {
        f.type(RoamLow, QString::fromUtf16(c.typed));
        EXPECT_EQ(f.form.Text(RoamLow), QString::fromUtf16(c.kept))
            << QString::fromUtf16(c.typed).toStdString();
    }
    f.form.SetText(RoamLow, u"-60"_qs);
    f.rules.OnLevelStep(RoamLow, 1);
    EXPECT_EQ(f.form.Text(RoamLow), u"-60"_qs) << "the arrows stop at the ends";
    f.form.SetText(RoamLow, u"-130"_qs);
    f.rules.OnLevelStep(RoamLow, -1);
    EXPECT_EQ(f.form.Text(RoamLow), u"-130"_qs);
    f.rules.OnLevelStep(RoamLow, 1);
    EXPECT_EQ(f.form.Text(RoamLow), u"-129"_qs);
}

TEST(PdtScanParamForm, SiteMarginIsOneEditOverTwoBytes)
{
    for (const uint8_t subType : {uint8_t(0x34), uint8_t(0x12)}) {
        SCOPED_TRACE(int(subType));
        P p = defaults(subType);
        // The two bytes start out different so that the shown text tells which one the sub-type
        // reads: Time for 0x34, Values20[1] for 0x12. The save writes the one edit to both.
        p.Time = 9;
        p.Values20[1] = 12;
        ScanParamForm f(subType);
        f.load(p);
        EXPECT_EQ(f.form.Text(SiteMargin), subType == 0x34 ? u"9"_qs : u"12"_qs);
        f.form.SetText(SiteMargin, u"20"_qs);
        f.save(p);
        EXPECT_EQ(p.Time, 20);
        EXPECT_EQ(p.Values20[1], 20);
    }
}

TEST(PdtScanParamForm, SubTypesShowTheirControls)
{
    ScanParamForm wide(0x32);
    EXPECT_TRUE(wide.form.IsVisible(ChannelList));
    EXPECT_EQ(wide.form.EntryCount(ChannelList), 3);
    EXPECT_FALSE(wide.form.IsVisible(SiteLevel));
    EXPECT_TRUE(wide.form.IsVisible(SiteMargin));
    EXPECT_TRUE(wide.form.IsVisible(HomeLevel));
    ScanParamForm trunk(0x12);
    EXPECT_FALSE(trunk.form.IsVisible(ChannelList));
    EXPECT_FALSE(trunk.form.IsVisible(HomeLevel));
    EXPECT_TRUE(trunk.form.IsVisible(SiteLevel));
}

TEST(PdtScanParamForm, RoamingSwitchClearsAndDisablesItsLowSignalSwitch)
{
    P p = defaults(0x12);
    p.Flags = 0xF0 | 0x04 | 0x08; // roaming and its low-signal level on, bits 4-7 set
    ScanParamForm f(0x12);
    f.load(p);
    EXPECT_TRUE(f.form.IsEnabled(RoamLow));
    EXPECT_FALSE(f.form.IsEnabled(HuntLevel));
    f.form.SetChecked(RoamSwitch, false);
    // OnSwitch also clears the dependent low-signal box. That counts as an edit, so the save drops
    // 0x08 along with 0x04 and 0xFC becomes 0xF0.
    f.rules.OnSwitch(RoamSwitch);
    EXPECT_FALSE(f.form.IsChecked(RoamLowSwitch));
    EXPECT_FALSE(f.form.IsEnabled(RoamLowSwitch));
    EXPECT_FALSE(f.form.IsEnabled(RoamLow));
    const P before = p;
    f.save(p);
    EXPECT_EQ(p.Flags, 0xF0);
    P expected = before;
    expected.Flags = 0xF0;
    EXPECT_EQ(std::memcmp(&p, &expected, sizeof p), 0) << "only the switched bits changed";
}

TEST(PdtScanParamForm, LoadingAndSavingUntouchedKeepsEveryByte)
{
    P p = defaults(0x12);
    p.Flags = 0x5B; // roaming off with its low-signal switch on: shown cleared, kept
    p.Mode = 2;     // the extended list on a sub-type that does not offer it
    p.Byte7 = 77;   // out of range
    const P before = p;
    ScanParamForm f(0x12);
    f.load(p);
    // 0x5B has 0x08 set but 0x04 clear, so the box is shown cleared. The load does not leave that
    // marked as an edit, and so the save keeps the bit.
    EXPECT_FALSE(f.form.IsChecked(RoamLowSwitch));
    f.save(p);
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
}

} // namespace
