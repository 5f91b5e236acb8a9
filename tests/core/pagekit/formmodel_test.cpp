#include "core/config/globals.h"
#include "core/pagekit/fieldbinding.h"
#include "core/pagekit/formmodel.h"

#include <gtest/gtest.h>

namespace {

struct Rec {
    uint8_t flag = 0;
    uint8_t mode = 0;
    uint16_t code = 0;
    uint16_t power = 0; // tenths
    uint8_t odd = 0;    // 2 on, 5 off
    bool operator==(const Rec&) const = default;
};

constexpr int kFlag = 1001, kMode = 1002, kCode = 1003, kPower = 1004, kOdd = 1005;

std::vector<FieldBinding<Rec>> bindings()
{
    return {BindCheck(kFlag, &Rec::flag), BindField(kMode, FieldKind::ListIndex, &Rec::mode),
            BindField(kCode, FieldKind::ListData, &Rec::code),
            BindNumber(kPower, &Rec::power, 0.5, 25, 0.5, 10), BindCheck(kOdd, &Rec::odd, 2, 5)};
}

CFormModel form()
{
    CFormModel f;
    f.SetEntryTexts(kMode, {u"a"_qs, u"b"_qs, u"c"_qs});
    f.SetEntries(kCode, {{u"x"_qs, 10}, {u"y"_qs, 20}, {u"z"_qs, 0xFFFF}});
    return f;
}

} // namespace

TEST(FormModel, ListsSelectByDataAsTheListBoxWould)
{
    CFormModel f = form();
    f.SelectByData(kCode, 20);
    EXPECT_EQ(f.CurSel(kCode), 1);
    f.SelectByData(kCode, 99); // not offered: the first entry
    EXPECT_EQ(f.CurSel(kCode), 0);
    f.SelectByData(4711, 1); // empty list: nothing
    EXPECT_EQ(f.CurSel(4711), -1);
    EXPECT_EQ(f.SelData(4711), kNoSelection);

    f.SetCurSel(kCode, 2);
    f.DeleteByData(kCode, 10); // the selection stays on its entry
    EXPECT_EQ(f.SelData(kCode), 0xFFFFu);
    f.DeleteByData(kCode, 0xFFFF); // the selected one goes: nothing selected
    EXPECT_EQ(f.CurSel(kCode), -1);
    f.SetCurSel(kCode, 7);
    EXPECT_EQ(f.CurSel(kCode), -1);

    int reported = 0;
    f.SetListener(
        [&](int id, int changes) { reported += id == kFlag && (changes & CFormModel::ChangedState); });
    f.SetChecked(kFlag, true);
    f.SetChecked(kFlag, true); // no change, no report
    f.Enable(kFlag, false);
    EXPECT_EQ(reported, 2);
    EXPECT_FALSE(f.IsEnabled(kFlag));
    EXPECT_TRUE(f.IsVisible(kFlag));
}

// A refill keeps the entry picked by its data; one the refill no longer holds leaves nothing
// picked and the pick lost, through any refills and rules that follow, until an entry is picked.
TEST(FormModel, APickIsKeptByDataOrLost)
{
    CFormModel f = form();
    f.SetCurSel(kCode, 1);
    // A refill as a page's load does it: the list filled again and its first entry selected.
    const auto refill = [&f](std::vector<FormEntry> entries) {
        const FormPick pick = f.Pick(kCode);
        f.SetEntries(kCode, std::move(entries));
        f.SetCurSel(kCode, 0);
        f.RestorePick(kCode, pick);
    };
    refill({{u"w"_qs, 5}, {u"x"_qs, 10}, {u"y"_qs, 20}});
    EXPECT_EQ(f.SelData(kCode), 20u);
    EXPECT_FALSE(f.PickLost(kCode));

    refill({{u"w"_qs, 5}, {u"x"_qs, 10}});
    EXPECT_EQ(f.CurSel(kCode), -1);
    EXPECT_TRUE(f.PickLost(kCode));
    // Another refill, even one that offers the entry again, and a rule's refill and clearing of
    // the selection leave it lost.
    refill({{u"w"_qs, 5}});
    EXPECT_TRUE(f.PickLost(kCode)) << "the second refill forgot the pick went";
    refill({{u"w"_qs, 5}, {u"y"_qs, 20}});
    f.SetEntries(kCode, {{u"w"_qs, 5}, {u"x"_qs, 10}});
    f.SetCurSel(kCode, -1);
    EXPECT_EQ(f.CurSel(kCode), -1);
    EXPECT_TRUE(f.PickLost(kCode));
    f.SetCurSel(kCode, 0);
    EXPECT_FALSE(f.PickLost(kCode));

    f.SetCurSel(kCode, -1);
    refill({{u"x"_qs, 10}});
    EXPECT_EQ(f.CurSel(kCode), 0) << "nothing was picked: the load's selection stands";
    EXPECT_FALSE(f.PickLost(kCode));
}

TEST(FormModel, ACheckBoxDisabledByARuleIsCleared)
{
    CFormModel f = form();
    f.SetChecked(kFlag, true);
    f.EnableCheck(kFlag, true);
    EXPECT_TRUE(f.IsEnabled(kFlag));
    EXPECT_TRUE(f.IsChecked(kFlag)); // enabling keeps the user's choice
    f.EnableCheck(kFlag, false);
    EXPECT_FALSE(f.IsEnabled(kFlag));
    EXPECT_FALSE(f.IsChecked(kFlag));
    f.EnableCheck(kFlag, true); // enabled again, it stays cleared
    EXPECT_TRUE(f.IsEnabled(kFlag));
    EXPECT_FALSE(f.IsChecked(kFlag));
}

// Loading a record and saving it untouched gives the same record, also for values the controls
// cannot show; edits reach only their own fields.
TEST(FieldBindings, RoundTripKeepsWhatTheControlsCannotShow)
{
    const auto table = bindings();
    struct Case {
        Rec stored;
        bool flag;
        int mode;
        int code;
        const char* power;
        bool odd;
    };
    const Case cases[] = {
        {{1, 2, 20, 125, 2}, true, 2, 1, "12.5", true},
        {{0, 0, 0xFFFF, 5, 5}, false, 0, 2, "0.5", false},
        {{7, 9, 33, 300, 9}, true, -1, -1, "30.0", false}, // out of range: shown as none
    };
    for (const Case& c : cases) {
        CFormModel f = form();
        LoadFields<Rec>(f, c.stored, table);
        EXPECT_EQ(f.IsChecked(kFlag), c.flag);
        EXPECT_EQ(f.CurSel(kMode), c.mode);
        EXPECT_EQ(f.CurSel(kCode), c.code);
        EXPECT_EQ(f.Text(kPower), QLatin1String(c.power));
        EXPECT_EQ(f.IsChecked(kOdd), c.odd);
        Rec saved = c.stored;
        SaveFields<Rec>(f, saved, table);
        EXPECT_EQ(saved, c.stored) << c.power; // 30.0 stays out of range until it is edited
    }
    EXPECT_EQ(FieldNumberValue(u"30.0"_qs, 0.5, 25, 0.5, 10), 250); // an edit is clamped
    EXPECT_EQ(FieldNumberValue(u"4.35"_qs, 0, 25, 0.05, 100), 435);

    // Edits: each field changes alone.
    Rec r{0, 0, 10, 10, 5};
    CFormModel f = form();
    LoadFields<Rec>(f, r, table);
    f.SetChecked(kFlag, true);
    f.SetCurSel(kMode, 1);
    f.SelectByData(kCode, 0xFFFF);
    f.SetText(kPower, u"3.7"_qs);
    f.SetChecked(kOdd, true);
    SaveFields<Rec>(f, r, table);
    EXPECT_EQ(r, (Rec{1, 1, 0xFFFF, 35, 2}));
    f.SetChecked(kOdd, false);
    SaveFields<Rec>(f, r, table);
    EXPECT_EQ(r.odd, 5);
}

// Numbers are shown and read with the user's decimal separator, as the edits' range check writes
// them: a comma never cuts off the decimals.
TEST(FieldBindings, NumbersUseTheUsersDecimalSeparator)
{
    const QString saved = g_strDecimalSep;
    g_strDecimalSep = u","_qs;
    EXPECT_EQ(FieldNumberText(125, 0.5, 10), u"12,5"_qs);
    EXPECT_EQ(FieldNumberValue(u"3,7"_qs, 0.5, 25, 0.5, 10), 35);
    EXPECT_EQ(FieldNumberValue(u"30,0"_qs, 0.5, 25, 0.5, 10), 250);
    g_strDecimalSep = saved;
}
