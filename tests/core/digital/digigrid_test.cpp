#include <gtest/gtest.h>

#include "core/channels/tablefixture.h"
#include "core/digital/digichanfields.h"
#include "core/digital/digichanrules.h"
#include "core/digital/digigrid.h"

namespace F = DigiField;
using namespace DigiCol;

namespace {

void putContact(CMachineData& image, int number, uint8_t callType, const QString& name)
{
    DIGITAL_CONTACT_INFO& c = image.m_digitalContacts[number - 1];
    std::memset(static_cast<void*>(&c), 0xFF, sizeof c);
    c.contactNumber = uint16_t(number);
    c.callType = callType;
    setName(c.name, name);
}

void useEmergency(CMachineData& image, int system, uint16_t channel)
{
    EMERGENCY_SYSTEM_INFO& s = image.m_emergencyDigital[system - 1];
    std::memset(static_cast<void*>(&s), 0xFF, sizeof s);
    s.FreeMark = 0;
    s.SystemNumber = uint8_t(system);
    s.EmergencyChannel = channel;
}

// Digital channels 1..3 of a VR610 image; only channel 1 has a group-call contact.
struct GridFixture {
    TableFixture f{"VR610"};
    DigiGridRules grid{*f.table, FakeText};

    GridFixture()
    {
        for (DIGITAL_CONTACT_INFO& c : f.image->m_digitalContacts)
            std::memset(static_cast<void*>(&c), 0xFF, sizeof c);
        putContact(*f.image, 1, CALL_TYPE_GROUP, QStringLiteral("Group"));
        putContact(*f.image, 2, CALL_TYPE_PRIVATE, QStringLiteral("Alice"));
        putContact(*f.image, 3, CALL_TYPE_PRIVATE, QStringLiteral("Alice"));
        f.Ch(1).TxContact = 1;
        f.Ch(2).TxContact = f.Ch(3).TxContact = 2;
    }
};

} // namespace

// Cells that do not apply are silver and refuse the editors.
TEST(DigiGrid, SilverCells)
{
    struct Case {
        const char* what;
        uint8_t onlyRx, sfr, tdma, opt4894;
        bool equal;
        std::vector<int> silver;
    };
    const Case cases[] = {
        {"duplex", 0, 0, 0, 0, false, {}},
        {"duplex, 4894 = 2", 0, 0, 0, 2, false, {TimeSlot}},
        {"simplex", 0, 0, 0, 0, true, {TimeSlot}},
        {"simplex TDMA", 0, 0, 1, 0, true, {}},
        {"simplex TDMA, 4894 = 2", 0, 0, 1, 2, true, {TimeSlot}},
        {"receive only", 1, 0, 0, 0, false, {TxFreq, Power, Contact, Option4815}},
        {"single-frequency repeater", 0, 1, 0, 0, false, {OnlyRx, Contact, ScanRoam, TimeSlot}},
    };
    for (const Case& c : cases) {
        GridFixture g;
        CHANNEL_INFO& ch = g.f.Ch(1);
        ch.RxFreq = 440;
        ch.TxFreq = c.equal ? 440 : 445;
        F::OnlyRx(ch) = c.onlyRx;
        F::SingleFreqRepeater(ch) = c.sfr;
        F::TdmaMode(ch) = c.tdma;
        F::Option4894(ch) = c.opt4894;
        std::vector<int> silver;
        for (int col = 1; col <= Name; ++col)
            if (g.grid.CellSilver(0, col))
                silver.push_back(col);
        EXPECT_EQ(silver, c.silver) << c.what;
    }
}

// An edit that makes both frequencies equal: talkaround on, no roaming, the channel leaves every
// roaming list, a list left empty is freed and cleared from the other channels; a different
// frequency again clears TDMA.
TEST(DigiGrid, EqualFrequencyEditLeavesRoaming)
{
    GridFixture g;
    useRoamList(*g.f.image, 1, {1});
    useRoamList(*g.f.image, 2, {2, 1, 3});
    CHANNEL_INFO& ch = g.f.Ch(1);
    ch.RxFreq = 440;
    ch.TxFreq = 445;
    F::RoamEnable(ch) = 1;
    ch.RoamList = 2;
    ch.ScanList = 0;
    g.f.Ch(2).RoamList = 1;
    g.grid.CommitFrequency(0, TxFreq, 440);
    EXPECT_DOUBLE_EQ(ch.TxFreq, 440);
    EXPECT_EQ(F::TalkAround(ch), 1);
    EXPECT_EQ(F::RoamEnable(ch), 0);
    EXPECT_EQ(ch.RoamList, 0);
    EXPECT_EQ(g.grid.CellText(0, ScanRoam), QStringLiteral("none"));
    EXPECT_FALSE(g.f.image->m_roamLists[0].isUsed());
    EXPECT_EQ(g.f.Ch(2).RoamList, 0);
    EXPECT_EQ(g.f.image->m_roamLists[1].MemberCount, 2);
    EXPECT_EQ(ch.TimeSlot, 0);
    EXPECT_TRUE(g.grid.CellSilver(0, TimeSlot));

    F::TdmaMode(ch) = 1;
    g.grid.CommitFrequency(0, RxFreq, 450.5);
    EXPECT_EQ(F::TdmaMode(ch), 0);
    EXPECT_EQ(F::TalkAround(ch), 0);
    EXPECT_FALSE(g.grid.CellSilver(0, TimeSlot));
}

// Receive only re-points the emergency systems on the channel or on none to the first other
// channel with a group-call contact, or frees them (and every channel's choice of them).
TEST(DigiGrid, ReceiveOnlyRepointsEmergencySystems)
{
    GridFixture g;
    useEmergency(*g.f.image, 1, 2);
    useEmergency(*g.f.image, 2, 0);
    useEmergency(*g.f.image, 3, 3);
    g.grid.CommitChoice(1, OnlyRx, 1);
    EXPECT_EQ(g.f.image->m_emergencyDigital[0].EmergencyChannel, 1);
    EXPECT_EQ(g.f.image->m_emergencyDigital[1].EmergencyChannel, 1);
    EXPECT_EQ(g.f.image->m_emergencyDigital[2].EmergencyChannel, 3) << "another channel's system stays";

    // Channel 1 is the only group-call channel: making it receive only frees its system.
    g.f.Ch(2).EmergencySystem = 1;
    g.grid.CommitChoice(0, OnlyRx, 1);
    EXPECT_FALSE(g.f.image->m_emergencyDigital[0].isUsed());
    EXPECT_EQ(g.f.Ch(2).EmergencySystem, 0);
}

// A channel changing from a group-call contact to an individual one moves its emergency system;
// choices are stored by record number, so of two contacts named alike the chosen one is kept.
TEST(DigiGrid, ContactChoiceByNumber)
{
    GridFixture g;
    putContact(*g.f.image, 4, CALL_TYPE_GROUP, QStringLiteral("Group2"));
    g.f.Ch(2).TxContact = 4;
    useEmergency(*g.f.image, 1, 1);
    g.grid.CommitChoice(0, Contact, 3);
    EXPECT_EQ(g.f.Ch(1).TxContact, 3) << "the second 'Alice', not the first";
    EXPECT_EQ(g.f.image->m_emergencyDigital[0].EmergencyChannel, 2);
    EXPECT_EQ(g.grid.ChoiceValue(0, Contact), 3);

    // A change from no contact repairs nothing.
    useEmergency(*g.f.image, 2, 3);
    g.f.Ch(3).TxContact = 0;
    g.grid.CommitChoice(2, Contact, 2);
    EXPECT_EQ(g.f.image->m_emergencyDigital[1].EmergencyChannel, 3);
}

// References that name nothing show none and are never followed.
TEST(DigiGrid, BadReferencesShowNone)
{
    GridFixture g;
    CHANNEL_INFO& ch = g.f.Ch(1);
    for (const uint16_t bad : {uint16_t(0), uint16_t(0xFFFF), uint16_t(513), uint16_t(5)}) {
        ch.TxContact = bad;
        ch.RxGroupList = bad;
        EXPECT_EQ(g.grid.CellText(0, Contact), QStringLiteral("none")) << bad;
        EXPECT_EQ(g.grid.CellText(0, GroupList), QStringLiteral("none")) << bad;
    }
    ch.ScanList = 200;
    EXPECT_EQ(g.grid.CellText(0, ScanRoam), QStringLiteral("none"));
}

// The grid's scan/roaming cell offers what the channel dialog offers: the scan lists in use by
// slot, then the roaming lists above their base only while the channel roams.
TEST(DigiGrid, ScanRoamChoicesFollowTheRoamSwitch)
{
    GridFixture g;
    for (SCAN_LIST_INFO& l : g.f.image->m_scanLists)
        fillFree(l);
    for (ROAM_LIST_INFO& l : g.f.image->m_roamLists)
        fillFree(l);
    g.f.image->m_scanLists[1].InUse = 0;
    setName(g.f.image->m_scanLists[1].Name, QStringLiteral("Scan"));
    g.f.image->m_roamLists[2].InUse = 0;
    setName(g.f.image->m_roamLists[2].Name, QStringLiteral("Roam"));

    using Choices = std::vector<DigiChoice>;
    const Choices scanOnly{{QStringLiteral("none"), 0}, {QStringLiteral("Scan"), 2}};
    F::RoamEnable(g.f.Ch(1)) = 0;
    EXPECT_EQ(g.grid.Choices(0, ScanRoam), scanOnly);
    F::RoamEnable(g.f.Ch(1)) = 1;
    Choices withRoam = scanOnly;
    withRoam.emplace_back(QStringLiteral("Roam"), int(ROAM_LIST_DATA_BASE) + 3);
    EXPECT_EQ(g.grid.Choices(0, ScanRoam), withRoam);
}

TEST(DigiGrid, FindGridRow)
{
    const std::vector<int> numbers{0, 5, 2, 9}; // row 0 is the header
    EXPECT_EQ(FindGridRow(numbers, 2), 2);
    EXPECT_EQ(FindGridRow(numbers, 5), 1);
    EXPECT_EQ(FindGridRow(numbers, 9), 3);
    EXPECT_EQ(FindGridRow(numbers, 7), 0);
}
