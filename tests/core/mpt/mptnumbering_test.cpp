// Numbering rules of an MPT1327 system: key texts and block lists, own-identity checks, special
// call numbers, and the resets of a numbering or ident-form change.

#include <gtest/gtest.h>

#include "../model/modeltestutil.h"
#include "core/model/machinedata.h"
#include "core/model/mptscheme.h"
#include "core/mpt/mptcontacts.h"
#include "core/mpt/mptnumbering.h"
#include "core/mpt/mptotherform.h"

using namespace MptNumbering;

namespace {

// Each pair is a run with both ends included: {20, 20}, {22, 24} gives 20, 22, 23, 24.
std::vector<uint16_t> Blocks(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<uint16_t> list;
    for (auto [a, b] : runs)
        for (int v = a; v <= b; ++v)
            list.push_back(uint16_t(v));
    return list;
}

} // namespace

TEST(MptNumbering, KeyTexts)
{
    // The bytes are written one after another up to and including the first 10: {0, 0, 10} gives
    // "0010" and {10, 10, 10} just "10". Without a 10 all three are written, so {0xFF, 0xFF, 0xFF}
    // gives "255255255".
    const struct {
        uint8_t lms[3];
        const char* key;
        bool preset;
    } cases[] = {
        {{10, 10, 10}, "10", true},
        {{3, 2, 1}, "321", false},
        {{0, 10, 10}, "010", true},
        {{1, 4, 7}, "147", true},
        {{0, 0, 10}, "0010", true},
        {{5, 3, 2}, "532", false},
        {{0xFF, 0xFF, 0xFF}, "255255255", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CpsKeyText(c.lms), QLatin1String(c.key)) << c.key;
        EXPECT_EQ(IsCpsKey(CpsKeyText(c.lms)), c.preset) << c.key;
    }
    // A key without a preset gives the lists of "10", never empty lists.
    const uint8_t broken[3] = {5, 3, 2};
    EXPECT_EQ(CpsListKey(broken), QStringLiteral("10"));
    EXPECT_FALSE(CpsBlockLists(CpsListKey(broken)).individual.empty());
}

TEST(MptNumbering, BlockListsAndSnapping)
{
    const BlockLists l147 = CpsBlockLists(QStringLiteral("147"));
    // The individual list skips 21 while the group list has it, so the two lists must not be
    // swapped.
    EXPECT_EQ(l147.individual, Blocks({{20, 20}, {22, 27}, {32, 40}, {62, 79}}));
    EXPECT_EQ(l147.group, Blocks({{20, 27}, {32, 40}, {62, 79}}));
    const BlockLists l111 = CpsBlockLists(QStringLiteral("111"));
    EXPECT_EQ(l111.individual, Blocks({{20, 20}, {26, 79}}));
    // The list is 20 and then 26 to 79. A number in the gap goes down to the entry below it, so 24
    // gives 20 although 26 is nearer; numbers outside go to the nearest end.
    const struct {
        int typed, snapped;
    } snaps[] = {{24, 20}, {19, 20}, {26, 26}, {30, 30}, {79, 79}, {80, 79}, {99, 79}};
    for (const auto& s : snaps)
        EXPECT_EQ(SnapToList(s.typed, l111.individual), s.snapped) << s.typed;
}

TEST(MptNumbering, OwnIdentityChecks)
{
    auto image = DefaultImage(QStringLiteral("VR615"), 0x14);
    image->InitMpt1343Scheme();
    const auto& scheme = image->m_mptWork.Scheme1343;
    // The fleet checks below lean on the first run of the scheme, so its type is pinned before its
    // first number is used.
    ASSERT_EQ(scheme[0].Type, 0);
    const int first = scheme[0].FirstNumber;
    EXPECT_TRUE(IsOwnFleet(first, scheme));
    // Inside the run, but not its first fleet.
    EXPECT_FALSE(IsOwnFleet(first + 1, scheme));
    EXPECT_FALSE(IsOwnFleet(6051, scheme));
    // MPT 1343 takes idents up to 89 in the two-digit form and 200 to 899 in the three-digit form.
    // Under CPS, 89 is refused even with the three-digit flag off.
    const struct {
        int ident;
        bool mpt1343, three, ok;
    } idents[] = {{20, true, false, true},   {89, true, false, true},  {90, true, false, false},
                  {200, true, true, true},   {899, true, true, true},  {900, true, true, false},
                  {199, false, true, false}, {899, false, true, true}, {89, false, false, false}};
    for (const auto& c : idents)
        EXPECT_EQ(IsOwnIdent(c.ident, c.mpt1343, c.three), c.ok) << c.ident;
    // Reading stops at the first character that is no digit, so "12x" gives 12. The value with
    // eleven digits does not fit in 32 bits and must still end at 65535 instead of wrapping round.
    const struct {
        const char* typed;
        int stored;
    } values[] = {{"70000", 65535},       {"65535", 65535}, {"0", 0},     {"12x", 12},
                  {"99999999999", 65535}, {"-5", 0},        {"-70000", 0}};
    for (const auto& v : values)
        EXPECT_EQ(Clamp16(QLatin1String(v.typed)), v.stored) << v.typed;
}

TEST(MptNumbering, SpecialNumbers)
{
    // The length decides how a number is split. 20020200 reads as 200, 20, 200 and passes under
    // CPS, while 20080200 has 80 in the middle, above 79. Under MPT 1343, 200200120 reads as 200,
    // 2001, 20 and 2002001201 as 200, 2001, 201. In the refused 1992001201 the prefix 199 is too
    // low.
    const struct {
        uint64_t n;
        bool mpt1343, ok;
    } cases[] = {
        {2008170, true, true},    {2008179, false, true},    {2008180, true, false},
        {3288170, true, false},   {20020012, true, false},   {20020012, false, false},
        {20020200, false, true},  {20079999, false, true},   {20080200, false, false},
        {200200120, true, true},  {200200120, false, false}, {200200199, true, false},
        {2002001201, true, true}, {2006051201, true, false}, {2002001999, true, false},
        {3272001998, true, true}, {1992001201, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSpecialNumber(c.n, c.mpt1343), c.ok) << c.n << (c.mpt1343 ? " 1343" : " CPS");
}

TEST(MptNumbering, NumberingChangeResetsAndCleansReferences)
{
    auto image = DefaultImage(QStringLiteral("VR615"), 0x14);
    MPT_SYSTEM_INFO& w = image->m_mptWork;
    // A second group in a second list, chosen as the hunting contact and in the selection.
    const MptContacts::Numbering cps = MptContacts::NumberingOf(w.System);
    const int slot = MptContacts::AddContact(w, cps);
    ASSERT_EQ(slot, 1);
    w.GroupLists[1] = w.GroupLists[0];
    // List members hold the contact number, which is the slot plus one, so the contact in slot 1
    // is entered as 2.
    w.GroupLists[1].members[0] = 2;
    w.GroupLists[1].listNumber = 2;
    // The selection names the second list first, so dropping that list has to close the gap as
    // well as remove the entry.
    w.GroupListSel[0] = 2;
    w.GroupListSel[1] = 1;
    w.HuntA.Word22 = 1;
    // This moves the key away from "10", so the reset on the way back to CPS can be seen.
    w.System.CpsIdentLen[0] = 1;

    std::vector<Table> announced;
    // The callback collects the tables reported as changed, which is how the test sees what was
    // reset and what was left alone.
    ASSERT_TRUE(ChangeNumbering(*image, k1343, [&](Table t) { announced.push_back(t); }));
    EXPECT_EQ(w.System.DialScheme, k1343);
    EXPECT_EQ(MptContacts::UsedCount(w.Contacts), 1);
    EXPECT_EQ(w.Contacts[0].Tail.Fields.Address.Mpt1343.Dialled, 2001);
    EXPECT_FALSE(w.GroupLists[1].isUsed());
    // List 1 moves up to the front and the place it leaves is marked 0xFF.
    EXPECT_EQ(w.GroupListSel[0], 1);
    EXPECT_EQ(w.GroupListSel[1], 0xFF);
    EXPECT_EQ(w.HuntA.Word22, 0);
    EXPECT_NE(std::find(announced.begin(), announced.end(), Table::Contacts), announced.end());
    // Leaving CPS does not touch the CPS scheme; it starts again only when CPS is chosen anew.
    EXPECT_EQ(std::find(announced.begin(), announced.end(), Table::SchemeCps), announced.end());
    // Choosing the numbering already in force changes nothing and returns false; an empty callback
    // is accepted.
    EXPECT_FALSE(ChangeNumbering(*image, k1343, {}));

    // Back to CPS: the CPS scheme and key start again.
    announced.clear();
    ASSERT_TRUE(ChangeNumbering(*image, kCps, [&](Table t) { announced.push_back(t); }));
    MptCpsTable def;
    // A freshly filled default table is the reference for the reset scheme.
    FillMptCpsScheme(def, 0);
    EXPECT_TRUE(std::equal(std::begin(def), std::end(def), std::begin(w.SchemeCps)));
    EXPECT_EQ(CpsKeyText(w.System.CpsIdentLen), QStringLiteral("10"));
    EXPECT_NE(std::find(announced.begin(), announced.end(), Table::SchemeCps), announced.end());
}

TEST(MptNumbering, IdentFormChange)
{
    auto image = DefaultImage(QStringLiteral("VR615"), 0x14);
    MPT_SYSTEM_INFO& w = image->m_mptWork;
    // Under CPS only the 1343 scheme starts again.
    MptContacts::AddContact(w, MptContacts::NumberingOf(w.System));
    ASSERT_TRUE(ChangeIdentForm(*image, 0, {}));
    EXPECT_EQ(image->Model().mptIdentForm, 0);
    EXPECT_EQ(MptContacts::UsedCount(w.Contacts), 2);
    Mpt1343Table shortForm;
    // The last argument selects the form, and false matches the ident form 0 chosen above.
    FillMpt1343Scheme(shortForm, image->Model().radioSubType, false);
    EXPECT_TRUE(std::equal(std::begin(shortForm), std::end(shortForm), std::begin(w.Scheme1343)));
    // Under MPT 1343 the contacts start again too, in the new form.
    w.System.DialScheme = k1343;
    MptContacts::AddContact(w, MptContacts::NumberingOf(w.System));
    ASSERT_TRUE(ChangeIdentForm(*image, 1, {}));
    EXPECT_EQ(MptContacts::UsedCount(w.Contacts), 1);
    EXPECT_EQ(w.Contacts[0].Tail.Fields.Address.Mpt1343.Value, 900);
    EXPECT_FALSE(ChangeIdentForm(*image, 1, {}));
}

TEST(MptOtherForm, DefaultSystemAndEntryChecks)
{
    auto image = DefaultImage(QStringLiteral("VR615"), 0x14);
    MPT_SYSTEM_INFO& w = image->m_mptWork;
    // These bytes give the key "111", whose individual list is 20 and 26 to 79; the fleet cases
    // below depend on that gap.
    w.System.CpsIdentLen[0] = 1;
    w.System.CpsIdentLen[1] = 1;
    w.System.CpsIdentLen[2] = 1;
    CFormModel form;
    MptOther::State state;
    MptOther::SetUp(form, image->Model());
    // Load comes after SetUp and fills the form and the state together. It must not mark the
    // fields as edited, which is checked below.
    MptOther::Load(form, w, state);
    using namespace MptOtherIds;
    EXPECT_EQ(form.CurSel(IDC_NUMBERING), 0);
    EXPECT_FALSE(form.IsEnabled(IDC_IDENT_FORM));
    EXPECT_TRUE(form.IsVisible(IDC_GROUP_BLOCK));
    EXPECT_EQ(form.Text(IDC_SPECIAL), QStringLiteral("2008170"));
    EXPECT_EQ(form.Text(IDC_PREFIX), QStringLiteral("200"));
    EXPECT_FALSE(form.AnyEdited());

    // The rows run in order on one form, so each starts from what the rows before left: prefix 328
    // falls back to 200 because 327 has not been entered yet. Fleet and group block snap to their
    // lists, while the special number with nine digits is refused under CPS.
    const struct {
        int id;
        const char* typed;
        const char* shown;
    } cps[] = {
        {IDC_FLEET, "24", "20"},
        {IDC_FLEET, "30", "30"},
        {IDC_GROUP_BLOCK, "99", "79"},
        {IDC_PREFIX, "328", "200"},
        {IDC_PREFIX, "327", "327"},
        {IDC_IDENT, "199", "200"},
        {IDC_VALUE, "70000", "65535"},
        {IDC_SPECIAL, "200200120", "2008170"},
        {IDC_SPECIAL, "20030200", "20030200"},
    };
    for (const auto& c : cps) {
        // The text is set first, as typing would do, and the handler then accepts, corrects or
        // restores it.
        form.SetText(c.id, QLatin1String(c.typed));
        switch (c.id) {
        case IDC_FLEET:
            MptOther::OnFleet(form, w, state);
            break;
        case IDC_GROUP_BLOCK:
            MptOther::OnGroupBlock(form, state);
            break;
        case IDC_PREFIX:
            MptOther::OnPrefix(form, state);
            break;
        case IDC_IDENT:
            MptOther::OnIdent(form, state);
            break;
        case IDC_VALUE:
            MptOther::OnValue(form);
            break;
        default:
            MptOther::OnSpecial(form, state);
            break;
        }
        EXPECT_EQ(form.Text(c.id), QLatin1String(c.shown)) << c.typed;
    }
    // Save takes the values as the handlers left them, so the refused entries leave no trace: the
    // prefix is 327 and the special number 20030200.
    MptOther::Save(form, w);
    EXPECT_EQ(w.HuntA.Byte18, 30);
    EXPECT_EQ(w.HuntA.Word16, 327);
    EXPECT_EQ(w.HuntA.Word10, 65535);
    EXPECT_EQ(w.System.OwnAddress, 20030200u);
}

TEST(MptOtherForm, OwnNumberUnder1343)
{
    auto image = DefaultImage(QStringLiteral("VR615"), 0x14);
    MPT_SYSTEM_INFO& w = image->m_mptWork;
    // Only the numbering field changes here; the default scheme and contacts stay as they are, and
    // Load builds the form for MPT 1343 from it.
    w.System.DialScheme = k1343;
    CFormModel form;
    MptOther::State state;
    MptOther::SetUp(form, image->Model());
    MptOther::Load(form, w, state);
    using namespace MptOtherIds;
    EXPECT_EQ(form.Text(IDC_PREFIX), QStringLiteral("200"));
    EXPECT_EQ(form.Text(IDC_FLEET), QStringLiteral("2001"));
    EXPECT_EQ(form.Text(IDC_IDENT), QStringLiteral("201"));
    EXPECT_FALSE(form.IsVisible(IDC_GROUP_BLOCK));
    // A fleet inside a run but not its first is refused.
    form.SetText(IDC_FLEET, QStringLiteral("2002"));
    MptOther::OnFleet(form, w, state);
    EXPECT_EQ(form.Text(IDC_FLEET), QStringLiteral("2001"));
    // An 8-digit special number is refused under MPT 1343.
    form.SetText(IDC_SPECIAL, QStringLiteral("20030200"));
    MptOther::OnSpecial(form, state);
    EXPECT_EQ(form.Text(IDC_SPECIAL), QStringLiteral("2008170"));
    form.SetText(IDC_IDENT, QStringLiteral("305"));
    MptOther::OnIdent(form, state);
    form.SetText(IDC_PREFIX, QStringLiteral("327"));
    MptOther::OnPrefix(form, state);
    MptOther::Save(form, w);
    // The own number is prefix, fleet and ident written in a row: 327, 2001, 305. The fleet is
    // still the old one because 2002 was refused. The result is above the signed 32-bit range, so
    // the field has to stay unsigned.
    EXPECT_EQ(w.System.Dword8, 3272001305u);
}
