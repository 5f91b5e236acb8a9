// The rules of the PDT network, regional network, system parameters, menu, indications and
// accessories pages on bare form models.

#include <gtest/gtest.h>

#include "core/app/ufapp.h"
#include "core/general/generalforms_fixture.h"
#include "core/model/machinedata.h"
#include "core/model/modeltestutil.h"
#include "core/pdt/pdtaccessoryform.h"
#include "core/pdt/pdtindicationform.h"
#include "core/pdt/pdtmenuform.h"
#include "core/pdt/pdtnetform.h"
#include "core/pdt/pdtsysparamform.h"

#include <cstring>

using namespace PdtNetIds;

namespace {

using N = PDT_NETWORK_INFO;
using R = PDT_REGIONAL_NETWORK_INFO;
using S = PDT_SYSTEM_PARAM_INFO;
using B = PDT_PAGE_BLOCKS;

// Compares whole records, so a changed byte that no form row is bound to is noticed too.
template <class Rec> bool SameBytes(const Rec& a, const Rec& b)
{
    return std::memcmp(&a, &b, sizeof(Rec)) == 0;
}

// The network page's rows and rules, loaded as the page loads.
struct NetPage {
    // SetUp runs once, before any record is loaded.
    explicit NetPage(PdtNetCode::Variant v) : rules(t.form, v) { rules.SetUp(); }
    void load(const N& n)
    {
        // Lives to the end of the function, so filling the rows, running the rules and clearing
        // the edits all happen inside the loading scope.
        const CFormModel::LoadScope loading(t.form);
        t.load(n);
        rules.Load(n);
        // Without this the loaded values could count as typed, and a save would then no longer
        // keep stored values the form cannot show.
        t.form.ClearEdits();
    }
    void save(N& n)
    {
        // The bound rows are written first, then the rules add what they keep themselves. Clearing
        // the edits afterwards lets a test make and save further changes on the same page.
        SaveFields<N>(t.form, n, t.bindings);
        rules.Save(n);
        t.form.ClearEdits();
    }
    // Typing into a part and leaving it.
    void leave(int id, const QString& text)
    {
        t.type(id, text);
        // The split has its own handler because changing it also resets area fields, while the
        // other parts only rebuild the code.
        if (id == IDC_SPLIT)
            rules.OnSplitChanged();
        else
            rules.OnPartChanged(id);
    }
    void chooseType(int type)
    {
        // Setting the selection does not stand for the user's choice by itself, so the handler is
        // called right after it.
        t.form.SetCurSel(IDC_TYPE, type);
        rules.OnTypeChanged();
    }
    QString code() const { return t.form.Text(IDC_SYSTEM_CODE); }

    // Must stay declared before the rules, whose constructor is given this form.
    TableForm<N> t{CPdtNetForm::Table()};
    CPdtNetForm rules;
};

// Returns a copy, because the image it is read from is gone once the statement ends.
N defaultNet(uint8_t subType)
{
    return DefaultImage(QStringLiteral("VR615"), subType)->m_pdtNetwork;
}

} // namespace

TEST(PdtNetForm, TypeChoiceStartsThePartsAgain)
{
    // Choosing type 2 starts again with split 3 and area fields 8 and 1. For PDT, code 2 gives 10,
    // 0001, 111, 00000; the wide variant has code 1 and puts area field 2 into 8 digits, 10, 0001,
    // 00000001.
    const struct {
        uint8_t subType;
        bool wide;
        QString code;
        QString expected;
    } cases[] = {
        {0x14, false, "2", "10000111100000"},
        {0x32, true, "1", "10000100000001"},
    };
    for (const auto& c : cases) {
        NetPage page({c.wide});
        N n = defaultNet(c.subType);
        page.load(n);
        EXPECT_EQ(page.code(), c.wide ? "11010000001111" : "11010111101111");
        page.chooseType(2);
        EXPECT_EQ(page.t.form.Text(IDC_CODE), c.code);
        EXPECT_EQ(page.t.form.Text(IDC_SPLIT), "3");
        EXPECT_EQ(page.t.form.Text(IDC_AREA1), "8");
        EXPECT_EQ(page.t.form.Text(IDC_AREA2), "1");
        EXPECT_EQ(page.code(), c.expected);
        page.save(n);
        EXPECT_EQ(n.Byte2, 2);
        // The field called NetworkType receives the code; the type chosen on the page goes to
        // Byte2.
        EXPECT_EQ(n.NetworkType, c.code.toInt());
        EXPECT_EQ(n.Byte15, 3);
        EXPECT_EQ(n.Word4, 8);
        EXPECT_EQ(n.Word6, 1);
        EXPECT_EQ(PdtNetCode::UnpackCode(n.Pattern), c.expected);
    }
}

TEST(PdtNetForm, LoadAndSaveKeepStoredValues)
{
    // A/B 0, a short stored code and parts out of range come back as stored; the acquisition
    // numbers pass through.
    N n = defaultNet(0x14);
    n.Byte16 = 0;
    PdtNetCode::PackCode(QStringLiteral("110111101111"), n.Pattern);
    // Code 0 lies below the PDT range of 1 to 4 and the 900 below lies above the 32 that split 5
    // allows, so any clamping at load or save would show up in the comparison.
    n.NetworkType = 0;
    n.Word6 = 900;
    for (int i = 0; i < 20; ++i)
        n.Values20[i] = uint8_t(i * 7);
    const N stored = n;
    NetPage page({false});
    page.load(n);
    EXPECT_EQ(page.t.form.CurSel(IDC_AB), 0) << "0 shows as A";
    EXPECT_EQ(page.code(), "110111101111");
    // Leaving parts unchanged rebuilds nothing.
    page.leave(IDC_SPLIT, QStringLiteral("5"));
    page.leave(IDC_CODE, QStringLiteral("0"));
    // The handlers ran but nothing differed from what was loaded, so the save has to return the
    // record byte for byte, short code included.
    page.save(n);
    EXPECT_TRUE(SameBytes(n, stored));

    // Any real change of a part stores a whole 14-digit code built from parts in range.
    page.leave(IDC_AREA1, QStringLiteral("3"));
    // Type 3 gives 11, code 1 gives 00, area field 3 gives 00010 and area field 32 gives 11111.
    // The clamped values serve only to build the code; they are not put back into the parts.
    EXPECT_EQ(page.code(), "11000001011111") << "code 0 taken as 1, area field 2 as 32";
    page.save(n);
    EXPECT_EQ(n.Word4, 3);
    EXPECT_EQ(n.NetworkType, 0) << "a part the user did not change stays";
    EXPECT_EQ(n.Byte16, 0);
    EXPECT_EQ(0, std::memcmp(n.Values20, stored.Values20, sizeof n.Values20));
}

TEST(PdtNetForm, SplitChangeResetsTheAreaFields)
{
    NetPage page({false});
    N n = defaultNet(0x14);
    page.load(n);
    // Type 3 has 10 area bits, so split 4 leaves 6 for area field 2 and its limit becomes 64. Both
    // fields return to 1 because their old values may not fit the new widths.
    page.leave(IDC_SPLIT, QStringLiteral("4"));
    EXPECT_EQ(page.t.form.Text(IDC_AREA1), "1");
    EXPECT_EQ(page.t.form.Text(IDC_AREA2), "1");
    EXPECT_EQ(page.code(), "11010000000000");
    const auto spins = page.rules.SpinRanges();
    const auto area2 =
        std::find_if(spins.begin(), spins.end(), [](const SpinRange& s) { return s.spin == IDC_AREA2_SPIN; });
    // Has to stop the test here, since the iterator is read in the next line.
    ASSERT_NE(area2, spins.end());
    EXPECT_EQ(area2->hi, 64);

    // The wide variant keeps area field 2 and hides the PDT-only fields.
    NetPage wide({true});
    wide.load(defaultNet(0x32));
    wide.leave(IDC_SPLIT, QStringLiteral("2"));
    // In the wide variant the split does not alter the width of area field 2, so its value stays
    // valid.
    EXPECT_EQ(wide.t.form.Text(IDC_AREA2), "15");
    EXPECT_FALSE(wide.t.form.IsVisible(IDC_AREA1));
    EXPECT_FALSE(wide.t.form.IsVisible(IDC_OPTION_SEL));
    EXPECT_TRUE(wide.t.form.IsVisible(IDC_ISOLATED));
    EXPECT_FALSE(page.t.form.IsVisible(IDC_ISOLATED));
}

TEST(PdtNetForm, RegionalCodeAndLimits)
{
    TableForm<R> t{CPdtRegionalNetForm::Table()};
    CPdtRegionalNetForm rules(t.form);
    rules.SetUp();
    R r;
    // Gives the bytes that are not set below a known value, which the comparison after the first
    // save then covers too.
    std::memset(&r, 0xFF, sizeof r);
    r.Byte0 = 3;
    r.Byte1 = 1;
    r.Byte2 = 1;
    r.Byte3 = 14;
    PdtNetCode::PackCode(QStringLiteral("11010111101111"), r.Pattern);
    r.Byte11 = 15;
    r.Byte12 = 0;
    r.Byte13 = 5;
    r.Byte14 = 0;
    const R stored = r;
    {
        // The surrounding braces end the loading scope before anything is typed.
        const CFormModel::LoadScope loading(t.form);
        t.load(r);
        rules.Load(r);
        t.form.ClearEdits();
    }
    EXPECT_EQ(t.form.Text(IDC_SYSTEM_CODE), "11010111101111");
    EXPECT_EQ(t.form.CurSel(IDC_AB), 0);
    SaveFields<R>(t.form, r, t.bindings);
    rules.Save(r);
    t.form.ClearEdits();
    // The 0 in Byte12 shows as the first choice, yet it has to be saved as 0 since nobody chose
    // it.
    EXPECT_TRUE(SameBytes(r, stored));

    t.type(IDC_FIELD3, QStringLiteral("16"));
    rules.OnPartChanged(IDC_FIELD3);
    // The third part holds 4 digits, so 16 counts as 15 and 1110 turns into 1111 in the code.
    EXPECT_EQ(t.form.Text(IDC_SYSTEM_CODE), "11010111111111");
    t.type(IDC_OPTION, QStringLiteral("300"));
    SaveFields<R>(t.form, r, t.bindings);
    rules.Save(r);
    t.form.ClearEdits();
    EXPECT_EQ(r.Byte3, 15);
    // The low byte of 300 would be 44, a value nobody typed; the limit 34 is stored instead.
    EXPECT_EQ(r.Byte13, 34) << "clamped, never the low byte";
    EXPECT_EQ(PdtNetCode::UnpackCode(r.Pattern), "11010111111111");
}

// ---- system parameters ----

namespace {

// Holds a whole image because the setup depends on the model and the sub-type. Tests set bytes
// through block() before load() and read them there after a save.
struct SysPage {
    SysPage(const QString& model, uint8_t subType) : image(DefaultImage(model, subType))
    {
        PdtSys::SetUp(t.form, image->Model());
    }
    void load()
    {
        const CFormModel::LoadScope loading(t.form);
        t.load(image->m_pdtSystemParams);
        // Runs after the rows are filled, since the rules decide from what the rows show.
        PdtSys::RulesAfterLoad(t.form);
    }
    S& block() { return image->m_pdtSystemParams; }

    std::unique_ptr<CMachineData> image;
    TableForm<S> t{PdtSys::Table()};
};

} // namespace

TEST(PdtSysForm, TimerListsAndValues)
{
    using namespace PdtSysIds;
    const QStringList timers = PdtSys::TimerList();
    // A value between two entries is brought to an entry of the list: 15 becomes 20.
    EXPECT_EQ(theUf.CheckListRangeText(QStringLiteral("15"), timers, 1, u'.'), "20");
    SysPage page(QStringLiteral("VR405"), 0x14);
    page.load();
    EXPECT_EQ(page.t.form.Text(IDC_TIMER1), "300");
    // The timer is stored in tens, so 40940 becomes 4094. The first entry of the timer and hang
    // time lists is a text and is stored as 0.
    page.t.type(IDC_TIMER1, QStringLiteral("40940"));
    page.t.type(IDC_TIMER2, timers.first());
    page.t.type(IDC_HANG_TIME, PdtSys::HangTimeList().first());
    page.t.type(IDC_VALUE14, QStringLiteral("700"));
    PdtSys::OnValue14(page.t.form);
    // 700 is brought down to 600, whereas 999 further down passes unchanged, so the handler is no
    // plain upper limit.
    EXPECT_EQ(page.t.form.Text(IDC_VALUE14), "600");
    page.t.save(page.block());
    EXPECT_EQ(page.block().Word2, 4094);
    EXPECT_EQ(page.block().Word4, 0);
    EXPECT_EQ(page.block().Word22, 0);
    EXPECT_EQ(page.block().Word14, 600);
    page.t.type(IDC_VALUE14, QStringLiteral("999"));
    PdtSys::OnValue14(page.t.form);
    page.t.save(page.block());
    EXPECT_EQ(page.block().Word14, 999);

    page.load();
    // The stored 0 has to lead back to the list's text, not to the digit.
    EXPECT_EQ(page.t.form.Text(IDC_TIMER2), timers.first());
    EXPECT_EQ(page.t.form.Text(IDC_HANG_TIME), PdtSys::HangTimeList().first());
}

TEST(PdtSysForm, ExclusiveOptionsAndAliasPriority)
{
    using namespace PdtSysIds;
    SysPage page(QStringLiteral("VR405"), 0x14);
    // 0x80 belongs to the second option and 0x40 to the first, as the save after the click shows:
    // 0xC0 becomes 0x80.
    page.block().Byte8 = 0xC0;  // both set: shown as the first only
    page.block().Byte18 = 0xF4; // alias synchronisation set
    page.block().Byte20 = 0;
    const S stored = page.block();
    page.load();
    EXPECT_TRUE(page.t.form.IsChecked(IDC_EXCLUSIVE_A));
    EXPECT_FALSE(page.t.form.IsChecked(IDC_EXCLUSIVE_B));
    EXPECT_FALSE(page.t.form.IsChecked(IDC_ALIAS_SYNC));
    EXPECT_FALSE(page.t.form.IsEnabled(IDC_ALIAS_SYNC));
    // Only the display was adjusted: the second option and the alias synchronisation appear off
    // but keep their stored bits while the user changes nothing.
    page.t.save(page.block());
    EXPECT_TRUE(SameBytes(page.block(), stored)) << "rules at load change only what is shown";

    page.t.click(IDC_EXCLUSIVE_B);
    PdtSys::OnExclusive(page.t.form, IDC_EXCLUSIVE_B);
    EXPECT_FALSE(page.t.form.IsChecked(IDC_EXCLUSIVE_A));
    // Any priority but the stored 0 makes synchronisation available. It is still shown off, so the
    // save now clears its bit 0x04 and 0xF4 becomes 0xF0.
    page.t.form.SetCurSel(IDC_ALIAS_PRIORITY, 1);
    PdtSys::OnAliasPriority(page.t.form);
    EXPECT_TRUE(page.t.form.IsEnabled(IDC_ALIAS_SYNC));
    page.t.save(page.block());
    EXPECT_EQ(page.block().Byte8, 0x80);
    EXPECT_EQ(page.block().Byte18, 0xF0) << "synchronisation stored as shown; bits 4-7 kept";
    EXPECT_EQ(page.block().Byte20, 1);
}

TEST(PdtSysForm, WhatSubTypeAndModelShow)
{
    using namespace PdtSysIds;
    // 0x14 and 0x32 are sub-types 20 and 50. In these cases the protocol field and the shorter
    // mode list go with sub-type 50, while the model code follows the model.
    const struct {
        const char* model;
        uint8_t subType;
        bool protocol, optimise, modelCode, option1103, exclusiveA;
        int modeEntries;
    } cases[] = {
        {"VR405", 0x14, false, true, true, false, true, 4},
        {"VR405", 0x32, true, false, true, false, false, 3},
        {"VR615", 0x02, false, false, false, true, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model + std::to_string(c.subType));
        SysPage page(QString::fromLatin1(c.model), c.subType);
        EXPECT_EQ(page.t.form.IsVisible(IDC_PROTOCOL), c.protocol);
        EXPECT_EQ(page.t.form.IsVisible(IDC_OPTIMISE), c.optimise);
        EXPECT_EQ(page.t.form.IsVisible(IDC_TIMER16), c.optimise);
        EXPECT_EQ(page.t.form.IsVisible(IDC_MODEL_CODE), c.modelCode);
        EXPECT_EQ(page.t.form.IsEnabled(IDC_OPTION_1103), c.option1103);
        EXPECT_EQ(page.t.form.IsEnabled(IDC_EXCLUSIVE_A), c.exclusiveA);
        EXPECT_EQ(page.t.form.EntryCount(IDC_MODE), c.modeEntries);
        EXPECT_FALSE(page.t.form.IsVisible(IDC_HIDDEN_8));
    }
    // A stored 3 that sub-types 50 and 52 do not offer shows nothing and stays.
    SysPage wide(QStringLiteral("VR405"), 0x32);
    wide.block().Mode = 3;
    wide.load();
    // The list has entries 0 to 2, so nothing can be selected for 3; the save must not turn the
    // empty selection into a stored value.
    EXPECT_EQ(wide.t.form.CurSel(IDC_MODE), -1);
    wide.t.type(IDC_VALUE21, QStringLiteral("75"));
    wide.t.save(wide.block());
    EXPECT_EQ(wide.block().Mode, 3);
    // A typed value is limited when saved, so 75 ends up as 60, while the untouched mode beside it
    // keeps its out-of-list 3.
    EXPECT_EQ(wide.block().Byte21, 60);
}

// ---- menu, indications, accessories ----

namespace {

// One fixture for the pages that share the block record. The type of the rules function is deduced
// from the constructor argument, so a test just passes the page's table and the function to run
// after loading.
template <class Rules> struct BlockPage {
    explicit BlockPage(std::vector<PageControl<B>> rows, Rules after)
        : t(std::move(rows)), rulesAfterLoad(after)
    {
    }
    void load()
    {
        const CFormModel::LoadScope loading(t.form);
        t.load(blocks);
        // Comes after the rows, because the rules enable and clear boxes according to the values
        // just shown.
        rulesAfterLoad(t.form);
    }
    TableForm<B> t;
    Rules rulesAfterLoad;
    B blocks{};
};

} // namespace

TEST(PdtMenuForm, FixedItemsAndTimerKept)
{
    BlockPage page(PdtMenuPage::Table(), PdtMenuPage::SetUp);
    // Switches everything on, so the one fixed item set to 0 below is the only menu box that
    // starts off.
    std::memset(page.blocks.Menu, 1, sizeof page.blocks.Menu);
    page.blocks.Menu[0] = 10;
    page.blocks.Menu[2] = 0; // a fixed item stored off
    const B stored = page.blocks;
    page.load();
    int fixed = 0;
    for (const PdtMenuPage::Item& item : PdtMenuPage::Items())
        fixed += page.t.form.IsEnabled(item.id) ? 0 : 1;
    EXPECT_EQ(fixed, 11);
    // A fixed item cannot be clicked but still shows what is stored; forcing it on would alter the
    // record at the next save.
    EXPECT_FALSE(page.t.form.IsChecked(1975));
    page.t.save(page.blocks);
    EXPECT_TRUE(SameBytes(page.blocks, stored));
    // The click turns the item off, and only its own byte may change; the timer in Menu[0] stays
    // 10.
    page.t.click(2015); // item 46
    page.t.save(page.blocks);
    EXPECT_EQ(page.blocks.Menu[46], 0);
    EXPECT_EQ(page.blocks.Menu[0], 10);
}

TEST(PdtIndicationForm, LockGroupAndDependent)
{
    using namespace PdtIndication;
    BlockPage page(PdtIndication::Table(), PdtIndication::RulesAfterLoad);
    std::memset(page.blocks.UiIndication, 0, sizeof page.blocks.UiIndication);
    // A reference into the record, so the checks after each save read the new values.
    auto& sw = page.blocks.UiIndication;
    sw[0] = 1;
    sw[3] = 1;
    sw[12] = 1;
    sw[14] = 1; // a sub-selection of the group
    sw[19] = 1; // dependent on while 18 is off
    const B stored = page.blocks;
    page.load();
    auto& form = page.t.form;
    // With the lock on, a switch keeps its tick but cannot be changed.
    EXPECT_FALSE(form.IsEnabled(kFirstCheck + 3));
    EXPECT_TRUE(form.IsChecked(kFirstCheck + 3));
    // The group switch 12 is on, so its sub-selections 13 to 17 can be used; 13 is off simply
    // because it is stored off.
    EXPECT_TRUE(form.IsEnabled(kFirstCheck + 13));
    EXPECT_FALSE(form.IsChecked(kFirstCheck + 13));
    EXPECT_FALSE(form.IsChecked(IDC_DEPENDENT));
    EXPECT_FALSE(form.IsEnabled(IDC_DEPENDENT));
    page.t.save(page.blocks);
    EXPECT_TRUE(SameBytes(page.blocks, stored)) << "loading keeps the sub-selection and switch 19";

    page.t.click(IDC_LOCK);
    // A click only changes the box, so the page's handler has to be called after it for the
    // dependent boxes to follow.
    OnLock(form);
    EXPECT_TRUE(form.IsEnabled(kFirstCheck + 1));
    page.t.click(PdtIndication::IDC_GROUP);
    OnGroup(form);
    // Turning the group off clears and disables all five sub-selections; turning it on again ticks
    // all of them, not just the one that was stored.
    for (int n = 13; n <= 17; ++n)
        EXPECT_FALSE(form.IsChecked(kFirstCheck + n) || form.IsEnabled(kFirstCheck + n)) << n;
    page.t.click(PdtIndication::IDC_GROUP);
    OnGroup(form);
    for (int n = 13; n <= 17; ++n)
        EXPECT_TRUE(form.IsChecked(kFirstCheck + n) && form.IsEnabled(kFirstCheck + n)) << n;
    for (int n = 13; n <= 17; ++n) {
        // The boxes are cleared one at a time with the handler after each. The group may close
        // only when the last one goes, and then it turns itself off and disables them.
        page.t.click(kFirstCheck + n);
        OnGroupItem(form);
    }
    EXPECT_FALSE(form.IsChecked(PdtIndication::IDC_GROUP));
    EXPECT_FALSE(form.IsEnabled(kFirstCheck + 15));
    page.t.save(page.blocks);
    EXPECT_EQ(sw[0], 0);
    EXPECT_EQ(sw[12], 0);
    EXPECT_EQ(sw[14], 0);
    EXPECT_EQ(sw[19], 1) << "switch 19 changes only with its own or its master's click";
    // The master's click makes the dependent box usable but leaves it unticked, so the hidden 1 in
    // switch 19 now gives way to the 0 on show.
    page.t.click(IDC_DEPENDENT_MASTER);
    OnDependentMaster(form);
    EXPECT_TRUE(form.IsEnabled(IDC_DEPENDENT));
    page.t.save(page.blocks);
    EXPECT_EQ(sw[18], 1);
    EXPECT_EQ(sw[19], 0) << "stored as shown once its master changed";
}

TEST(PdtAccessoryForm, TimeStepsAndPinFunction)
{
    using namespace PdtAccessory;
    BlockPage page(PdtAccessory::Table(), UpdateEnables);
    auto& a = page.blocks.Accessories;
    a[0] = 3;
    // A value the function list does not offer: nothing is selected, and saving leaves it alone.
    a[1] = 0xFF;
    a[2] = 1;
    a[3] = 1;
    const B stored = page.blocks;
    page.load();
    // The time is stored in steps of 50, so 3 shows as 150.
    EXPECT_EQ(page.t.form.Text(PdtAccessory::IDC_TIME), "150");
    EXPECT_EQ(page.t.form.CurSel(PdtAccessory::IDC_FUNCTION), -1);
    EXPECT_TRUE(page.t.form.IsEnabled(PdtAccessory::IDC_LEVEL));
    page.t.save(page.blocks);
    EXPECT_TRUE(SameBytes(page.blocks, stored)) << "an unlisted function stays 0xFF";

    // Typed times are rounded down to a step and limited to 750: 149 / 50 gives 2, and 900 is
    // stored as 15 just like 750.
    const struct {
        QString typed;
        uint8_t stored;
    } times[] = {{"149", 2}, {"900", 15}, {"750", 15}, {"0", 0}};
    for (const auto& c : times) {
        page.t.type(PdtAccessory::IDC_TIME, c.typed);
        page.t.save(page.blocks);
        EXPECT_EQ(a[0], c.stored) << c.typed.toStdString();
    }
    // The list index is also the stored value, so this constant serves for both the selection and
    // the byte checked below.
    page.t.form.SetCurSel(PdtAccessory::IDC_FUNCTION, kFunctionOwnsPin);
    UpdateEnables(page.t.form);
    for (int id : {int(PdtAccessory::IDC_TIME), int(PdtAccessory::IDC_TIME_SPIN), int(PdtAccessory::IDC_LEVEL), int(PdtAccessory::IDC_SWITCH)})
        EXPECT_FALSE(page.t.form.IsEnabled(id)) << id;
    // The disabled level and switch keep their stored 1, so picking this function does not lose
    // the settings.
    page.t.save(page.blocks);
    EXPECT_EQ(a[1], kFunctionOwnsPin);
    EXPECT_EQ(a[2], 1);
    EXPECT_EQ(a[3], 1);
}
