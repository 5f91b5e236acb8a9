// The zone, scan-list and roaming-list pages' rules on their form models, without widgets.

#include <gtest/gtest.h>

#include "channelgroups_fixture.h"
#include "core/app/ufapp.h"
#include "core/channels/roamlistform.h"
#include "core/channels/scanlistform.h"
#include "core/channels/zoneform.h"
#include "core/model/modeltestutil.h"

namespace {

std::vector<uint32_t> entryData(const CFormModel& form, int id)
{
    std::vector<uint32_t> out;
    if (const FormControl* c = form.Find(id))
        for (const FormEntry& e : c->entries)
            out.push_back(e.data);
    return out;
}

std::vector<QString> entryTexts(const CFormModel& form, int id)
{
    std::vector<QString> out;
    if (const FormControl* c = form.Find(id))
        for (const FormEntry& e : c->entries)
            out.push_back(e.text);
    return out;
}

void storeList(ZONE_INFO& z, int index, std::initializer_list<uint16_t> members)
{
    StoreZone(z, index, true, QStringLiteral("Zone %1").arg(index + 1), members);
}

void storeList(SCAN_LIST_INFO& s, int index, std::initializer_list<uint16_t> members)
{
    fillFree(s);
    StoreRecordName(s.Name, RECORD_NAME_UNITS, QStringLiteral("Scan %1").arg(index + 1));
    s.S1 = s.S2 = s.S5 = 0;
    s.S3 = s.S4 = 3;
    s.W1 = s.W2 = s.W3 = 0xFFFF;
    s.S6 = 8;
    s.S7 = 20;
    s.S8 = 6;
    s.S9 = 0;
    s.F1 = s.F2 = s.F3 = s.F4 = s.F5 = s.F6 = s.F7 = s.F8 = s.F9 = s.F10 = 0;
    s.ListNumber = uint16_t(index + 1);
    s.MemberCount = uint16_t(members.size());
    std::copy(members.begin(), members.end(), s.Members);
    s.InUse = 0;
}

class StripForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        t = EmptyTables();
        for (int n = 1; n <= 20; ++n)
            AddChannel(*t, n, n % 2 ? CHANNEL_KIND_ANALOG : CHANNEL_KIND_DIGITAL,
                       QStringLiteral("Ch%1").arg(n));
    }
    template <class Form, class... Args> Form& open(Args&&... args)
    {
        auto form = std::make_unique<Form>(model, *t, std::forward<Args>(args)...);
        form->SetMessageSink([this](const QString& text) { messages.push_back(text); });
        Form& f = *form;
        page = std::move(form);
        f.Open();
        return f;
    }
    void select(int id, uint32_t data) { model.SetCurSel(id, model.FindData(id, data)); }
    // The zone, scan list and roaming list forms, each on fresh tables whose channels may all roam.
    static constexpr size_t kChannelListForms = 3;
    CRecordStripForm& openChannelListForm(size_t which)
    {
        SetUp();
        for (int n = 1; n <= 20; ++n)
            t->m_channels[n - 1].FlagD6 = 1; // digital channels may roam
        messages.clear();
        switch (which) {
        case 0:
            return open<CZoneForm>(u"VR625"_qs);
        case 1:
            return open<CScanListForm>(u"VR625"_qs);
        default:
            return open<CRoamListForm>();
        }
    }
    // The form of openChannelListForm with its first record in use, holding these channels, saved.
    CRecordStripForm& openChannelListWith(size_t which, std::initializer_list<uint32_t> channels)
    {
        CRecordStripForm& f = openChannelListForm(which);
        const StripIds& ids = f.Ids();
        model.SetChecked(ids.inUse, true);
        f.OnInUseClicked();
        for (uint32_t n : channels) {
            select(ids.available, n);
            f.OnAdd();
        }
        f.SaveCurrent();
        return f;
    }

    std::unique_ptr<CMachineData> t;
    CFormModel model;
    std::unique_ptr<CRecordStripForm> page;
    std::vector<QString> messages;
};

} // namespace

TEST_F(StripForms, ZoneJumpReachesZone248AndRefuses249)
{
    storeList(t->m_zones[0], 0, {1});
    storeList(t->m_zones[247], 247, {2, 3});
    CZoneForm& zone = open<CZoneForm>(u"VR625"_qs);
    const StripIds& ids = ZoneIds::kStrip;
    model.SetText(ids.jump, u"248"_qs);
    EXPECT_TRUE(zone.OnJump());
    EXPECT_EQ(zone.FirstRecord(), 240);
    EXPECT_EQ(zone.ShownRecord(), 247);
    EXPECT_EQ(model.CurSel(ids.tabs), 7);
    EXPECT_EQ(model.Find(ids.tabs)->entries[7].text, theUf.LoadLangString(90021) + u" 248"_qs);
    EXPECT_TRUE(zone.TabEnabled(7));
    EXPECT_FALSE(zone.TabEnabled(6));
    EXPECT_EQ(entryData(model, ids.members), (std::vector<uint32_t>{2, 3}));
    EXPECT_FALSE(model.IsEnabled(ids.next));
    EXPECT_FALSE(model.IsEnabled(ids.last));
    EXPECT_TRUE(model.IsEnabled(ids.previous));

    for (const char* refused : {"249", "0", "x"}) {
        model.SetText(ids.jump, QString::fromLatin1(refused));
        EXPECT_FALSE(zone.OnJump()) << refused;
        EXPECT_EQ(zone.ShownRecord(), 247);
    }
    zone.OnStripButton(StripMove::Next);
    EXPECT_EQ(zone.FirstRecord(), 240);
    zone.OnStripButton(StripMove::First);
    EXPECT_EQ(zone.ShownRecord(), 0);
}

// A 16-member model loading a zone of 40: all are listed, and Add adds nothing.
TEST_F(StripForms, ZoneLimitHoldsForALoadedZone)
{
    for (int n = 21; n <= 45; ++n)
        AddChannel(*t, n, CHANNEL_KIND_DIGITAL, QStringLiteral("Ch%1").arg(n));
    ZONE_INFO& z = t->m_zones[0];
    std::vector<uint16_t> forty;
    for (uint16_t n = 1; n <= 40; ++n)
        forty.push_back(n);
    StoreZone(z, 0, true, u"Big"_qs, forty);
    CZoneForm& zone = open<CZoneForm>(u"VR615"_qs);
    const StripIds& ids = ZoneIds::kStrip;
    EXPECT_EQ(model.EntryCount(ids.members), 40);
    EXPECT_FALSE(model.IsEnabled(ids.add));
    zone.OnAdd();
    EXPECT_EQ(model.EntryCount(ids.members), 40);
    EXPECT_EQ(model.EntryCount(ids.available), 5);
}

// Members are matched by number: a member named like another channel neither drops nor doubles.
TEST_F(StripForms, ZoneMembersAreMatchedByNumber)
{
    StoreRecordName(t->m_channels[6].Name, RECORD_NAME_UNITS, u"Ch5"_qs); // 7 is named like 5
    storeList(t->m_zones[0], 0, {7, 5, 7});
    open<CZoneForm>(u"VR625"_qs);
    const StripIds& ids = ZoneIds::kStrip;
    EXPECT_EQ(entryData(model, ids.members), (std::vector<uint32_t>{7, 5}));
    const std::vector<uint32_t> available = entryData(model, ids.available);
    EXPECT_EQ(available.size(), 18u);
    EXPECT_EQ(std::count(available.begin(), available.end(), 5u), 0);
    EXPECT_EQ(std::count(available.begin(), available.end(), 7u), 0);
    page->SaveCurrent();
    EXPECT_EQ(t->m_zones[0].ChannelCount, 2);
    EXPECT_EQ(t->m_zones[0].Channels[0], 7);
    EXPECT_EQ(t->m_zones[0].Channels[1], 5);
    EXPECT_EQ(t->m_zones[0].Channels[2], 0xFFFF);
}

// Removing the second of three renumbers the third, frees the preset pair naming (zone, member)
// and puts the channel back where its number orders it.
TEST_F(StripForms, ZoneRemoveRenumbersAndFreesPresetPairs)
{
    storeList(t->m_zones[0], 0, {4, 9, 2});
    storeList(t->m_zones[1], 1, {1});
    GEN_CHAN_INFO& c = t->m_generalSettings.Chan;
    c.Selections[0] = {1, 9};
    c.Selections[1] = {1, 4};
    c.Selections[2] = {2, 9};
    CZoneForm& zone = open<CZoneForm>(u"VR625"_qs);
    const StripIds& ids = ZoneIds::kStrip;
    model.SetCurSel(ids.members, 1);
    zone.OnRemove();
    EXPECT_EQ(entryTexts(model, ids.members), (std::vector<QString>{u"CH 1 (D):Ch4"_qs, u"CH 2 (D):Ch2"_qs}));
    EXPECT_EQ(c.Selections[0], (GEN_CHAN_SELECTION{255, 0xFFFF}));
    EXPECT_EQ(c.Selections[1], (GEN_CHAN_SELECTION{1, 4}));
    EXPECT_EQ(c.Selections[2], (GEN_CHAN_SELECTION{2, 9}));
    const std::vector<uint32_t> available = entryData(model, ids.available);
    EXPECT_EQ(std::find(available.begin(), available.end(), 9u) - available.begin(), 6); // 1,3,5,6,7,8,9
    EXPECT_EQ(t->m_zones[0].ChannelCount, 2);

    // Moving keeps the places' numbers.
    model.SetCurSel(ids.members, 1);
    zone.OnMoveUp();
    EXPECT_EQ(entryTexts(model, ids.members), (std::vector<QString>{u"CH 1 (D):Ch2"_qs, u"CH 2 (D):Ch4"_qs}));
    EXPECT_FALSE(model.IsEnabled(ZoneIds::MoveUp));
    EXPECT_TRUE(model.IsEnabled(ZoneIds::MoveDown));
}

// The only zone in use keeps at least one member; freeing another zone frees its references.
TEST_F(StripForms, TheLastZoneInUseStays)
{
    storeList(t->m_zones[2], 2, {5});
    t->m_generalSettings.Misc.AudioValueV1 = 3;
    CZoneForm& zone = open<CZoneForm>(u"VR625"_qs);
    const StripIds& ids = ZoneIds::kStrip;
    zone.OnTabSelected(2);
    const ZONE_INFO before = t->m_zones[2];
    zone.OnRemove();
    zone.OnClear();
    model.SetChecked(ids.inUse, false);
    zone.OnInUseClicked();
    EXPECT_TRUE(model.IsChecked(ids.inUse));
    EXPECT_EQ(messages, std::vector<QString>{theUf.LoadLangString(940)});
    zone.SaveCurrent();
    EXPECT_EQ(t->m_zones[2], before);

    // Clear on the only zone with five members keeps the bottom one.
    for (uint16_t n : {6, 7, 8, 9}) {
        select(ids.available, n);
        zone.OnAdd();
    }
    zone.OnClear();
    EXPECT_EQ(entryData(model, ids.members), (std::vector<uint32_t>{9}));
    EXPECT_TRUE(t->m_zones[2].isUsed());
    EXPECT_EQ(t->m_generalSettings.Misc.AudioValueV1, 3);

    // With another zone in use, clearing the box frees the zone and what names it.
    storeList(t->m_zones[0], 0, {1});
    model.SetChecked(ids.inUse, false);
    zone.OnInUseClicked();
    EXPECT_FALSE(t->m_zones[2].isUsed());
    EXPECT_EQ(t->m_generalSettings.Misc.AudioValueV1, 255);
    EXPECT_FALSE(zone.TabEnabled(2));
}

TEST_F(StripForms, ZoneNames)
{
    storeList(t->m_zones[3], 3, {1});
    storeList(t->m_zones[9], 9, {2});
    CZoneForm& zone = open<CZoneForm>(u"VR625"_qs);
    const StripIds& ids = ZoneIds::kStrip;
    model.SetText(ids.jump, u"10"_qs);
    zone.OnJump();
    zone.OnNameFocus();
    model.SetText(ids.name, u"  Zone 4 "_qs); // trimmed, then equal to zone 4's name
    EXPECT_FALSE(zone.OnNameFocusLost());
    EXPECT_EQ(model.Text(ids.name), u"Zone 10"_qs);
    EXPECT_EQ(RecordNameText(t->m_zones[9].Name, RECORD_NAME_UNITS), u"Zone 10"_qs);
    EXPECT_EQ(messages.back(), theUf.LoadLangString(90021) + u" 10 "_qs + theUf.LoadLangString(80020));

    model.SetText(ids.name, u"   "_qs);
    EXPECT_FALSE(zone.OnNameFocusLost());
    EXPECT_EQ(model.Text(ids.name), u"Zone 10"_qs);
    EXPECT_EQ(messages.back(), theUf.LoadLangString(80029));

    model.SetText(ids.name, u"South"_qs);
    EXPECT_TRUE(zone.OnNameFocusLost());
    EXPECT_EQ(RecordNameText(t->m_zones[9].Name, RECORD_NAME_UNITS), u"South"_qs);
}

// A list stored as 9, 3, 5 keeps that order; 4 goes before 9, the first greater number.
TEST_F(StripForms, ScanListAddKeepsNumberOrder)
{
    storeList(t->m_scanLists[0], 0, {9, 3, 5});
    open<CScanListForm>(u"VR625"_qs);
    const StripIds& ids = ScanIds::kStrip;
    EXPECT_EQ(entryData(model, ids.members), (std::vector<uint32_t>{0, 9, 3, 5}));
    select(ids.available, 4);
    page->OnAdd();
    EXPECT_EQ(entryData(model, ids.members), (std::vector<uint32_t>{0, 4, 9, 3, 5}));
    EXPECT_EQ(model.SelData(ids.members), 4u);
    page->SaveCurrent();
    EXPECT_EQ(t->m_scanLists[0].MemberCount, 4);
    EXPECT_EQ(t->m_scanLists[0].Members[0], 4);

    // At most fifteen channels.
    while (model.IsEnabled(ids.add))
        page->OnAdd();
    EXPECT_EQ(model.EntryCount(ids.members), kScanListEntries);
}

TEST_F(StripForms, ScanListSwitchedOnShowsDefaultsButStaysFree)
{
    storeList(t->m_scanLists[0], 0, {1});
    CScanListForm& scan = open<CScanListForm>(u"VR625"_qs);
    scan.SetControlTexts();
    const StripIds& ids = ScanIds::kStrip;
    scan.OnTabSelected(4);
    model.SetChecked(ids.inUse, true);
    scan.OnInUseClicked();
    EXPECT_EQ(model.Text(ids.name), theUf.LoadLangString(1462) + u" 5"_qs);
    EXPECT_EQ(model.Text(1239), u"2.00"_qs);
    EXPECT_EQ(model.Text(1241), u"500"_qs);
    EXPECT_EQ(model.Text(1240), u"3.0"_qs);
    EXPECT_EQ(model.Text(1242), u"0"_qs);
    for (int id : ScanIds::Switch)
        EXPECT_EQ(model.IsChecked(id), id == 1287 || id == 1290 || id == 1288) << id;
    EXPECT_EQ(entryData(model, ids.members), std::vector<uint32_t>{0});
    EXPECT_FALSE(t->m_scanLists[4].isUsed());

    select(ids.available, 6);
    scan.OnAdd();
    model.SetText(1239, u"7.3"_qs);
    scan.OnTimeFocusLost(ScanTimeA);
    EXPECT_EQ(model.Text(1239), u"7.25"_qs);
    model.SetCurSel(ids.members, 1);
    scan.OnSetPriority(1);
    scan.OnSetPriority(0); // moves from priority 2 to priority 1
    EXPECT_EQ(model.Text(ScanIds::Priority[1]), theUf.LoadLangString(4203));
    scan.SaveCurrent();
    const SCAN_LIST_INFO& s = t->m_scanLists[4];
    EXPECT_TRUE(s.isUsed());
    EXPECT_EQ(s.S6, 29);
    EXPECT_EQ(s.S1, PriorityMember);
    EXPECT_EQ(s.W2, 6);
    EXPECT_EQ(s.S2, PriorityNone);
    EXPECT_EQ(s.W3, 0xFFFF);
}

// A list that goes free, by its last channel or by Clear, leaves no channel naming it; the only
// list in use keeps its last channel.
TEST_F(StripForms, ScanListFreedClearsChannelReferences)
{
    storeList(t->m_scanLists[0], 0, {1});
    storeList(t->m_scanLists[1], 1, {2, 3});
    t->m_channels[0].ScanList = 1;
    t->m_channels[2].ScanList = 2;
    t->m_channels[3].ScanList = 2;
    CScanListForm& scan = open<CScanListForm>(u"VR625"_qs);
    const StripIds& ids = ScanIds::kStrip;
    scan.OnRemove();
    EXPECT_FALSE(t->m_scanLists[0].isUsed());
    EXPECT_EQ(t->m_channels[0].ScanList, 0);
    EXPECT_FALSE(model.IsChecked(ids.inUse));

    scan.OnTabSelected(1);
    model.SetCurSel(ids.members, 1);
    scan.OnRemove();
    scan.OnRemove(); // the last channel of the only list in use
    EXPECT_EQ(messages, std::vector<QString>{theUf.LoadLangString(940)});
    EXPECT_EQ(entryData(model, ids.members), (std::vector<uint32_t>{0, 3}));
    scan.OnClear(); // Clear frees even the last list
    EXPECT_FALSE(t->m_scanLists[1].isUsed());
    EXPECT_EQ(t->m_channels[2].ScanList, 0);
    EXPECT_EQ(t->m_channels[3].ScanList, 0);
}

TEST_F(StripForms, RoamListSwitchedOnAndLeftEmptyStaysFree)
{
    for (int n = 1; n <= 20; ++n)
        t->m_channels[n - 1].FlagD6 = 1;
    CRoamListForm& roam = open<CRoamListForm>();
    const StripIds& ids = RoamIds::kStrip;
    model.SetText(ids.jump, u"10"_qs);
    roam.OnJump();
    model.SetChecked(ids.inUse, true);
    roam.OnInUseClicked();
    EXPECT_EQ(model.Text(ids.name), theUf.LoadLangString(5904) + u" 10"_qs);
    EXPECT_EQ(model.Text(RoamIds::LevelB), u"-80"_qs);
    EXPECT_EQ(model.Text(RoamIds::LevelA), u"-108"_qs);
    EXPECT_EQ(model.Text(RoamIds::ValueC), u"60"_qs);
    EXPECT_EQ(entryData(model, ids.members), std::vector<uint32_t>{0});
    EXPECT_EQ(entryData(model, ids.available), (std::vector<uint32_t>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
    roam.OnTabSelected(2);
    EXPECT_FALSE(t->m_roamLists[9].isUsed());
    EXPECT_FALSE(roam.TabEnabled(1));

    model.SetText(ids.jump, u"33"_qs);
    EXPECT_FALSE(roam.OnJump());
    model.SetText(ids.jump, u"32"_qs);
    EXPECT_TRUE(roam.OnJump());
    EXPECT_EQ(roam.FirstRecord(), 24);
    EXPECT_EQ(model.CurSel(ids.tabs), 7);
}

TEST_F(StripForms, RoamListMembersAndValues)
{
    for (int n : {3, 7, 12})
        t->m_channels[n - 1].Kind = CHANNEL_KIND_DIGITAL;
    for (int n = 1; n <= 20; ++n)
        t->m_channels[n - 1].FlagD6 = 1;
    t->m_channels[1].RoamList = 1;
    CRoamListForm& roam = open<CRoamListForm>();
    const StripIds& ids = RoamIds::kStrip;
    model.SetChecked(ids.inUse, true);
    roam.OnInUseClicked();
    for (uint16_t n : {7, 3, 12}) {
        select(ids.available, n);
        roam.OnAdd();
    }
    EXPECT_EQ(entryData(model, ids.members), (std::vector<uint32_t>{0, 3, 7, 12}));
    struct Case {
        int id;
        const char* typed;
        const char* shown;
    };
    for (const Case& c : {Case{RoamIds::LevelA, "-50", "-80"}, Case{RoamIds::LevelA, "-130", "-120"},
                          Case{RoamIds::LevelB, "abc", "-60"}, Case{RoamIds::ValueC, "9", "10"}}) {
        model.SetText(c.id, QString::fromLatin1(c.typed));
        roam.OnValueFocusLost(c.id);
        EXPECT_EQ(model.Text(c.id), QString::fromLatin1(c.shown)) << c.typed;
    }
    roam.SaveCurrent();
    const ROAM_LIST_INFO& r = t->m_roamLists[0];
    EXPECT_EQ(r.MemberCount, 3);
    EXPECT_EQ(r.Members[0], 3);
    EXPECT_EQ(r.Members[2], 12);
    EXPECT_EQ(RoamValuesOf(r), (RoamValues{-120, -60, 10}));

    // Removing every channel frees the list and every reference to it.
    for (int i = 0; i < 3; ++i)
        roam.OnRemove();
    EXPECT_FALSE(r.isUsed());
    EXPECT_EQ(t->m_channels[1].RoamList, 0);
    EXPECT_FALSE(model.IsChecked(ids.inUse));

    // A stored list whose channels are no longer members shows in use with the fixed entry only,
    // and the next save frees it.
    StoreRoamList(t->m_roamLists[1], 1, true, u"Old"_qs, {}, {1, 5}); // analog channels
    t->m_channels[4].RoamList = 2;
    roam.OnTabSelected(1);
    EXPECT_TRUE(model.IsChecked(ids.inUse));
    EXPECT_EQ(entryData(model, ids.members), std::vector<uint32_t>{0});
    EXPECT_FALSE(model.IsEnabled(ids.remove));
    roam.SaveCurrent();
    EXPECT_FALSE(t->m_roamLists[1].isUsed());
    EXPECT_EQ(t->m_channels[4].RoamList, 0);
}

// A channel another page freed while the list still offers it: Add refuses it with a word, the
// available list then shows only what is offered now, and the record keeps the members it had.
TEST_F(StripForms, AddRefusesAChannelNoLongerOffered)
{
    for (size_t p = 0; p < kChannelListForms; ++p) {
        SCOPED_TRACE(p);
        CRecordStripForm& f = openChannelListWith(p, {2});
        const StripIds& ids = f.Ids();
        const std::vector<uint32_t> members = entryData(model, ids.members);
        ASSERT_NE(std::find(members.begin(), members.end(), 2u), members.end());
        ASSERT_GE(model.FindData(ids.available, 4), 0);

        fillFree(t->m_channels[3]); // as the channel page deletes it, with the list still open
        select(ids.available, 4);
        f.OnAdd();
        EXPECT_EQ(messages.size(), 1u) << "Add took a freed channel without a word";
        EXPECT_EQ(entryData(model, ids.members), members);
        EXPECT_EQ(model.FindData(ids.available, 4), -1) << "the list still offers the freed channel";
        EXPECT_GE(model.FindData(ids.available, 6), 0);
        f.SaveCurrent();
        f.Open();
        EXPECT_EQ(entryData(model, ids.members), members);
    }
}

// Another page frees a channel while a member is picked: the record shown again keeps the pick by
// its number, so Remove takes the member picked; a member picked that went is not removed, and
// none other in its place.
TEST_F(StripForms, RemoveTakesTheMemberPickedBeforeARefresh)
{
    for (size_t p = 0; p < kChannelListForms; ++p) {
        SCOPED_TRACE(p);
        CRecordStripForm& f = openChannelListWith(p, {2, 4, 6, 8});
        const StripIds& ids = f.Ids();

        select(ids.members, 6);
        fillFree(t->m_channels[1]); // channel 2, as the channel page deletes it
        f.RefreshCurrent();
        ASSERT_EQ(model.FindData(ids.members, 2), -1);
        f.OnRemove();
        std::vector<uint32_t> members = entryData(model, ids.members);
        EXPECT_EQ(std::count(members.begin(), members.end(), 6u), 0) << "the member picked stays";
        EXPECT_EQ(std::count(members.begin(), members.end(), 4u), 1) << "another member went in its place";

        select(ids.members, 8);
        fillFree(t->m_channels[7]);
        f.RefreshCurrent();
        members = entryData(model, ids.members);
        f.OnRemove();
        EXPECT_EQ(entryData(model, ids.members), members) << "a member went in place of the one picked";
        EXPECT_EQ(messages, std::vector<QString>{theUf.LoadLangString(4630)});
    }
}

// The picks in both lists go with their channels, and another channel goes at the next refresh: the
// picks stay lost, so neither Add nor Remove takes another entry, nor does Add after Remove gave
// the available list an entry back; an entry picked again is taken.
TEST_F(StripForms, ALostPickStaysLostUntilAnEntryIsPicked)
{
    for (size_t p = 0; p < kChannelListForms; ++p) {
        SCOPED_TRACE(p);
        CRecordStripForm& f = openChannelListWith(p, {2, 4, 14});
        const StripIds& ids = f.Ids();

        select(ids.available, 8);
        select(ids.members, 4);
        for (int n : {8, 4}) // as the channel page deletes them
            fillFree(t->m_channels[n - 1]);
        f.RefreshCurrent();
        ASSERT_TRUE(model.PickLost(ids.available));
        ASSERT_TRUE(model.PickLost(ids.members));
        fillFree(t->m_channels[9]);
        f.RefreshCurrent();
        const std::vector<uint32_t> members = entryData(model, ids.members);
        f.OnRemove();
        EXPECT_EQ(entryData(model, ids.members), members) << "Remove took another entry";
        f.OnAdd();
        EXPECT_EQ(entryData(model, ids.members), members) << "Add took another entry";

        select(ids.members, 2);
        f.OnRemove();
        ASSERT_GE(model.FindData(ids.available, 2), 0);
        f.OnAdd();
        EXPECT_EQ(model.FindData(ids.members, 2), -1) << "Add took an entry after Remove";
        EXPECT_EQ(messages, (std::vector<QString>{theUf.LoadLangString(4630), theUf.LoadLangString(4610),
                                                  theUf.LoadLangString(4610)}));
        select(ids.available, 6);
        f.OnAdd();
        EXPECT_GE(model.FindData(ids.members, 6), 0);
    }
}

// A pick lost on the first record is that record's: on the second, Add with nothing picked takes
// the first entry and Remove the first member, without a word; back on the first record both
// still refuse until an entry is picked.
TEST_F(StripForms, ALostPickStaysWithTheRecordItWasLostOn)
{
    const auto said = [this] {
        return QStringList(messages.begin(), messages.end()).join(u'\n').toStdString();
    };
    for (size_t p = 0; p < kChannelListForms; ++p) {
        SCOPED_TRACE(p);
        CRecordStripForm& f = openChannelListWith(p, {2, 4});
        const StripIds& ids = f.Ids();
        f.OnTabSelected(1);
        model.SetChecked(ids.inUse, true);
        f.OnInUseClicked();
        select(ids.available, 6);
        f.OnAdd();
        f.OnTabSelected(0);

        select(ids.available, 8);
        select(ids.members, 4);
        for (int n : {8, 4})
            fillFree(t->m_channels[n - 1]);
        f.RefreshCurrent();
        f.OnAdd();
        f.OnRemove();
        const std::string refused =
            QString(theUf.LoadLangString(4610) + u'\n' + theUf.LoadLangString(4630)).toStdString();
        ASSERT_EQ(said(), refused);

        messages.clear();
        f.OnTabSelected(1);
        model.SetCurSel(ids.available, -1);
        const uint32_t first = entryData(model, ids.available).at(0);
        f.OnAdd();
        EXPECT_GE(model.FindData(ids.members, first), 0) << "Add on another record refused";
        model.SetCurSel(ids.members, -1);
        const uint16_t firstMember = f.Members().at(0);
        f.OnRemove();
        EXPECT_EQ(model.FindData(ids.members, firstMember), -1) << "Remove on another record refused";
        EXPECT_EQ(said(), "");

        f.OnTabSelected(0);
        const std::vector<uint32_t> members = entryData(model, ids.members);
        f.OnAdd();
        f.OnRemove();
        EXPECT_EQ(entryData(model, ids.members), members) << "the record lost its lost picks";
        EXPECT_EQ(said(), refused);
        select(ids.available, 10);
        f.OnAdd();
        EXPECT_GE(model.FindData(ids.members, 10), 0);

        // The pick ended the loss: showing the record again does not bring it back.
        messages.clear();
        f.OnTabSelected(1);
        f.OnTabSelected(0);
        const size_t before = f.Members().size();
        f.OnAdd();
        EXPECT_EQ(f.Members().size(), before + 1) << "Add refused after an entry was picked";
        f.OnRemove();
        EXPECT_EQ(f.Members().size(), before) << "Remove refused after an entry was picked";
        EXPECT_EQ(said(), "");
    }
}

// Showing and saving every record the pages show gives back the same image, default or full.
TEST(StripFormsImage, ShowingAndSavingEveryRecordChangesNothing)
{
    for (bool full : {false, true}) {
        auto image = DefaultImage(u"VR625"_qs, 0x04);
        if (full) {
            FillAllChannels(*image);
            FillFullGroups(*image);
            ASSERT_GE(ScanEligibleChannels(*image, false).size(), 200u);
            ASSERT_GE(RoamEligibleChannels(*image).size(), 20u);
        }
        auto before = CopyOf(*image);
        CFormModel zoneModel, scanModel, roamModel;
        CZoneForm zone(zoneModel, *image, u"VR625"_qs);
        CScanListForm scanList(scanModel, *image, u"VR625"_qs);
        scanList.SetControlTexts();
        CRoamListForm roamList(roamModel, *image);
        struct Page {
            CRecordStripForm& form;
            CFormModel& model;
        };
        for (Page p : {Page{zone, zoneModel}, Page{scanList, scanModel}, Page{roamList, roamModel}}) {
            p.form.Open();
            for (int n = 1; n <= p.form.Params().shown; ++n) {
                p.model.SetText(p.form.Ids().jump, QString::number(n));
                ASSERT_TRUE(p.form.OnJump());
            }
            p.form.SaveCurrent();
        }
        EXPECT_TRUE(SameTable(image->m_zones, before->m_zones)) << full;
        EXPECT_TRUE(SameTable(image->m_scanLists, before->m_scanLists)) << full;
        EXPECT_TRUE(SameTable(image->m_roamLists, before->m_roamLists)) << full;
        EXPECT_TRUE(SameTable(image->m_channels, before->m_channels)) << full;
        EXPECT_TRUE(image->m_generalSettings == before->m_generalSettings) << full;
    }
}
