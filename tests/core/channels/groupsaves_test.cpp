// What the scan-list and roaming-list pages write for the user's edit sequences: the bytes the
// radio gets of every list, and the channels' references to the lists. Each case's digest was
// taken from the save that rebuilt the whole record from the form; the forms' bound rows must give
// the same bytes.

#include <gtest/gtest.h>

#include "channelgroups_fixture.h"
#include "core/channels/roamlistform.h"
#include "core/channels/scanlistform.h"
#include "core/model/imagetables.h"
#include "core/model/recordtable.h"

#include <functional>

namespace {

// FNV-1a over the packed records in use (a free record: its in-use byte) and the channels'
// list references.
uint64_t digest(const CMachineData& image, const RecordTable& table, uint8_t CHANNEL_INFO::*reference)
{
    uint64_t h = 1469598103934665603ull;
    // The byte is mixed in before the multiplication, as FNV-1a requires, and the product wraps at
    // 64 bits. Swapping the two steps would change every expected digest.
    const auto add = [&h](uint8_t b) {
        h ^= b;
        h *= 1099511628211ull;
    };
    std::vector<uint8_t> child(size_t(table.childSize));
    // The in-use byte is hashed for each slot, so a list that moves to another slot changes the
    // digest. What a free record still holds does not count.
    for (int i = 0; i < table.maxRecords; ++i) {
        const bool used = table.inUse(image, i);
        add(used ? 1 : 0);
        if (!used)
            continue;
        // Refilled for each record, so bytes that pack leaves alone cannot carry over from the
        // record before.
        std::fill(child.begin(), child.end(), 0xFF);
        table.pack(image, i, child.data());
        for (uint8_t b : child)
            add(b);
    }
    // The caller picks the field, ScanList or RoamList, so a list freed without clearing the
    // channels that name it gives another digest.
    for (const CHANNEL_INFO& ch : image.m_channels)
        add(ch.*reference);
    return h;
}

// The user's actions on a strip page, as the page hands them to its rules.
struct User {
    CRecordStripForm& rules;
    CFormModel& model;

    const StripIds& ids() const { return rules.Ids(); }
    void tab(int tab) { rules.OnTabSelected(tab); }
    // Jump numbers count from 1 while tab indices count from 0: jump(1) and tab(0) both mean the
    // first list. As in the other actions, the model is changed before the handler runs, because
    // the handler works on the model's state.
    void jump(int number)
    {
        model.SetText(ids().jump, QString::number(number));
        rules.OnJump();
    }
    void inUse(bool on)
    {
        model.SetChecked(ids().inUse, on);
        rules.OnInUseClicked();
    }
    // Selects by channel number rather than by position, so a case does not depend on the order of
    // the available channels.
    void add(uint16_t channel)
    {
        model.SetCurSel(ids().available, model.FindData(ids().available, channel));
        rules.OnAdd();
    }
    // The entry is a position in the member control. In a scan list entry 0 is the selected
    // channel, so with members 3, 5 and 9 entry 2 is channel 5, which is also the priority channel
    // in W2.
    void remove(int entry)
    {
        model.SetCurSel(ids().members, entry);
        rules.OnRemove();
    }
    void rename(const QString& name)
    {
        rules.OnNameFocus();
        model.SetText(ids().name, name);
        rules.OnNameFocusLost();
    }
    // The page lets go (another page activated): the edits are written and forgotten.
    void writeBack()
    {
        // Saving has to come first: clearing the edits before it would drop what has not been
        // written yet.
        rules.SaveCurrent();
        model.ClearEdits();
    }
};

// Holds twenty channels, odd ones analog and even ones digital, with two scan lists and two
// roaming lists in use. All other lists are free, which the "taken into use" cases depend on.
// Changing any value here changes the digests.
class GroupSaves : public ::testing::Test {
protected:
    // The tests call this again for every case, which replaces the tables, so no reference into
    // the old ones may be kept.
    void SetUp() override
    {
        t = EmptyTables();
        for (int n = 1; n <= 20; ++n) {
            AddChannel(*t, n, n % 2 ? CHANNEL_KIND_ANALOG : CHANNEL_KIND_DIGITAL,
                       QStringLiteral("Ch%1").arg(n));
            // AddChannel switches roaming off, so it is switched on again here.
            t->m_channels[n - 1].FlagD6 = 1;
        }
        SCAN_LIST_INFO& s = t->m_scanLists[0];
        StoreRecordName(s.Name, RECORD_NAME_UNITS, u"North"_qs);
        s.S1 = PriorityMember;
        // The priority channel is one of the members stored below, which lets a case remove it and
        // see the priority follow.
        s.W2 = 5;
        s.S2 = PrioritySelected;
        s.W3 = 0xFFFF;
        s.S3 = 1;
        s.S4 = 2;
        s.S5 = 1;
        s.W1 = 4;
        s.S6 = 12;
        s.S7 = 40;
        s.S8 = 3;
        s.S9 = 8;
        s.F1 = s.F4 = s.F8 = 1;
        s.F2 = s.F3 = s.F5 = s.F6 = s.F7 = s.F9 = s.F10 = 0;
        s.ListNumber = 1;
        s.MemberCount = 3;
        s.Members[0] = 3;
        s.Members[1] = 5;
        s.Members[2] = 9;
        s.InUse = 0;
        // The assignment yields the record at index 1, so second refers to that slot and not to s.
        // It has to stay after the last write to s, since it copies the finished record.
        SCAN_LIST_INFO& second = t->m_scanLists[1] = s;
        StoreRecordName(second.Name, RECORD_NAME_UNITS, u"South"_qs);
        second.S1 = second.S2 = PriorityNone;
        second.W2 = 0xFFFF;
        second.S5 = 0;
        second.W1 = 0xFFFF;
        second.ListNumber = 2;
        second.MemberCount = 1;
        second.Members[0] = 2;
        // The copy brought three members along; the places behind the new count of 1 are set back
        // to the unused value.
        second.Members[1] = second.Members[2] = 0xFFFF;
        // List numbers in channels count from 1, with 0 for none. Each list is named by one
        // channel, so clearing or emptying a list also shows in the references.
        t->m_channels[0].ScanList = 1;
        t->m_channels[1].ScanList = 2;

        // The members are even numbers because those channels are digital.
        StoreRoamList(t->m_roamLists[0], 0, true, u"Hills"_qs, {-100, -70, 200}, {2, 4, 6});
        StoreRoamList(t->m_roamLists[1], 1, true, u"Coast"_qs, {-120, -80, 10}, {8});
        t->m_channels[3].RoamList = 1;
        t->m_channels[7].RoamList = 2;
    }

    std::unique_ptr<CMachineData> t;
    CFormModel model;
};

// The digest is the one expected after the edit and a final write-back. Equal digests are
// statements of their own: the cases that share the value of "nothing" must leave the lists and
// references unchanged, and "clear" must end like "in use off".
struct Case {
    const char* name;
    std::function<void(User&)> edit;
    uint64_t digest;
};

// With leave false the text is still being typed when the page is saved, so the save has to take
// it without the focus handler. The cast is unchecked, so this may be used with a scan list form
// only.
void typeTime(User& u, int which, const char* text, bool leave)
{
    u.model.SetText(ScanIds::Time[which], QString::fromLatin1(text));
    if (leave)
        static_cast<CScanListForm&>(u.rules).OnTimeFocusLost(which);
}

// Only the designated mode has a change handler here; the other choices just sit in the model
// until the save.
void pick(User& u, int id, int entry)
{
    u.model.SetCurSel(id, entry);
    if (id == ScanIds::DesignatedMode)
        static_cast<CScanListForm&>(u.rules).OnDesignatedModeChange();
}

// Here which is 0 for the first priority and 1 for the second. The member entry counts as in
// remove, so entry 3 of members 3, 5 and 9 is channel 9.
void priority(User& u, int which, int memberEntry)
{
    u.model.SetCurSel(u.ids().members, memberEntry);
    static_cast<CScanListForm&>(u.rules).OnSetPriority(which);
}

// No handler is called, so the save alone has to pick the switch up from the model.
void check(User& u, int id, bool on)
{
    u.model.SetChecked(id, on);
}

// The counterpart of typeTime for the roaming form, with the same meaning of leave and the same
// need for the matching form.
void typeValue(User& u, int id, const char* text, bool leave)
{
    u.model.SetText(id, QString::fromLatin1(text));
    if (leave)
        static_cast<CRoamListForm&>(u.rules).OnValueFocusLost(id);
}

} // namespace

TEST_F(GroupSaves, ScanListEditSequences)
{
    using namespace ScanIds;
    const Case cases[] = {
        {"nothing", [](User&) {}, 7678436484984580466ull},
        {"every tab",
         [](User& u) {
             // Ends on list 1, where the page opened. The digest equals that of "nothing", so
             // merely showing a list must not alter it.
             for (int n = 128; n >= 1; --n)
                 u.jump(n);
         },
         7678436484984580466ull},
        {"lists",
         [](User& u) {
             pick(u, QtMode, 3);
             pick(u, Option, 0);
             pick(u, DesignatedChannel, 3);
         },
         11975697876392319762ull},
        {"designated mode off", [](User& u) { pick(u, DesignatedMode, 2); }, 10459525497083743991ull},
        {"designated mode on",
         [](User& u) {
             u.tab(1);
             pick(u, DesignatedMode, 1);
             pick(u, DesignatedChannel, 5);
         },
         2438578046351721513ull},
        {"designated mode off and on",
         [](User& u) {
             // This does not return to the starting digest, unlike the switch turned back and
             // forth: the mode change has a lasting effect on the record.
             pick(u, DesignatedMode, 0);
             pick(u, DesignatedMode, 1);
         },
         6921803346646033313ull},
        {"times left",
         [](User& u) {
             typeTime(u, ScanTimeA, "7.3", true);
             typeTime(u, ScanTimeB, "60", true);
             typeTime(u, ScanTimeC, "12", true);
             typeTime(u, ScanTimeD, "1010", true);
         },
         2985808586057056746ull},
        {"times typed",
         [](User& u) {
             typeTime(u, ScanTimeA, "3.1", false);
             typeTime(u, ScanTimeD, "130", false);
         },
         4951117487180570895ull},
        {"switches",
         [](User& u) {
             check(u, Switch[0], false);
             check(u, Switch[1], true);
             check(u, Switch[9], true);
         },
         5463488064765863673ull},
        {"switch back and forth",
         [](User& u) {
             check(u, Switch[3], false);
             check(u, Switch[3], true);
         },
         7678436484984580466ull},
        {"priorities",
         [](User& u) {
             priority(u, 1, 3); // channel 9
             priority(u, 0, 0); // the selected channel, taken from priority 2
         },
         8565479244770824047ull},
        {"priority member removed", [](User& u) { u.remove(2); }, 276686738225396057ull},
        {"members",
         [](User& u) {
             u.add(4);
             u.add(20);
             u.remove(1);
         },
         15694723133004108346ull},
        {"last member of a list removed",
         [](User& u) {
             // Tab 1 is the list with channel 2 as its only member, and channel 2 also names that
             // list.
             u.tab(1);
             u.remove(1);
         },
         11511754776391717208ull},
        {"clear", [](User& u) { u.rules.OnClear(); }, 16877650498025054753ull},
        {"in use off", [](User& u) { u.inUse(false); }, 16877650498025054753ull},
        {"renamed", [](User& u) { u.rename(u"East"_qs); }, 13804071218575134584ull},
        {"duplicate name refused", [](User& u) { u.rename(u"South"_qs); }, 7678436484984580466ull},
        {"taken into use",
         [](User& u) {
             u.tab(4);
             u.inUse(true);
             u.add(7);
             u.add(2);
             u.tab(0);
         },
         1257108804651621731ull},
        {"taken into use and edited",
         [](User& u) {
             u.tab(4);
             u.inUse(true);
             typeTime(u, ScanTimeB, "1000", true);
             pick(u, QtMode, 0);
             check(u, Switch[1], false);
             u.add(7);
             // Entry 1 is channel 7, so it has to be added before it can be given the priority.
             priority(u, 0, 1);
             pick(u, DesignatedMode, 1);
             u.tab(0);
         },
         15827641486511126643ull},
        {"taken into use across a write-back",
         [](User& u) {
             u.tab(4);
             u.inUse(true);
             typeTime(u, ScanTimeC, "8", true);
             check(u, Switch[5], true);
             // This write-back falls between taking the list into use and adding its first member,
             // so the page has to carry the new list across it.
             u.writeBack();
             u.add(11);
             u.writeBack();
         },
         14949137311828152754ull},
        {"taken into use and left empty",
         [](User& u) {
             // No member is added before the tab is left. The digest is that of "nothing", so
             // neither the in-use mark nor the typed time may remain.
             u.tab(4);
             u.inUse(true);
             typeTime(u, ScanTimeC, "8", true);
             u.tab(0);
         },
         7678436484984580466ull},
        {"edits across tabs",
         [](User& u) {
             typeTime(u, ScanTimeA, "5", true);
             u.tab(1);
             check(u, Switch[2], true);
             u.writeBack();
             u.tab(0);
             pick(u, Option, 1);
         },
         9129010091436454982ull},
    };
    for (const Case& c : cases) {
        // The fixture has already run this once, but each case needs untouched tables. Tables and
        // model are renewed before the form is built, because the form works on both.
        SetUp();
        model = CFormModel();
        CScanListForm form(model, *t, u"VR625"_qs);
        // Messages are dropped, so a refused edit is judged by the saved bytes alone.
        form.SetMessageSink([](const QString&) {});
        form.SetControlTexts();
        form.Open();
        User user{form, model};
        c.edit(user);
        // Writes the tab still open; edits made there since the last tab change or write-back
        // would otherwise not be sure to reach the digest.
        user.writeBack();
        EXPECT_EQ(digest(*t, ImageTables::ScanLists(), &CHANNEL_INFO::ScanList), c.digest) << c.name;
    }
}

TEST_F(GroupSaves, RoamListEditSequences)
{
    using namespace RoamIds;
    const Case cases[] = {
        {"nothing", [](User&) {}, 12831749740819167697ull},
        {"every tab",
         [](User& u) {
             for (int n = 32; n >= 1; --n)
                 u.jump(n);
         },
         12831749740819167697ull},
        {"values left",
         [](User& u) {
             typeValue(u, LevelA, "-130", true);
             typeValue(u, LevelB, "-65", true);
             typeValue(u, ValueC, "9", true);
         },
         7923567713924441300ull},
        {"values typed",
         [](User& u) {
             typeValue(u, LevelA, "-90", false);
             typeValue(u, ValueC, "450", false);
         },
         3107979063272710630ull},
        {"members",
         [](User& u) {
             u.add(10);
             u.remove(1);
         },
         8086458472201183401ull},
        {"last member removed",
         [](User& u) {
             // Removes channel 8, the only member of the second list, which channel 8 itself
             // names.
             u.tab(1);
             u.remove(1);
         },
         16640106827032073341ull},
        {"in use off", [](User& u) { u.inUse(false); }, 15876403128258251021ull},
        {"renamed", [](User& u) { u.rename(u"Valley"_qs); }, 18044638207344333750ull},
        {"taken into use",
         [](User& u) {
             u.tab(5);
             u.inUse(true);
             u.add(12);
             u.tab(0);
         },
         6113879194047063611ull},
        {"taken into use and edited across a write-back",
         [](User& u) {
             u.tab(5);
             u.inUse(true);
             typeValue(u, LevelB, "-75", true);
             u.writeBack();
             // Added in descending order, after a write-back that saw the list still without
             // members.
             u.add(14);
             u.add(12);
             typeValue(u, ValueC, "300", true);
             u.tab(0);
         },
         493774301729715938ull},
        {"edits across tabs",
         [](User& u) {
             typeValue(u, LevelA, "-95", true);
             u.tab(1);
             typeValue(u, ValueC, "90", true);
             u.writeBack();
             u.tab(0);
             typeValue(u, LevelB, "-61", true);
         },
         5759783044409378227ull},
    };
    for (const Case& c : cases) {
        // Same order as for the scan lists: new tables, new model, then the form over both.
        SetUp();
        model = CFormModel();
        CRoamListForm form(model, *t);
        form.SetMessageSink([](const QString&) {});
        form.Open();
        User user{form, model};
        c.edit(user);
        user.writeBack();
        EXPECT_EQ(digest(*t, ImageTables::RoamLists(), &CHANNEL_INFO::RoamList), c.digest) << c.name;
    }
}
