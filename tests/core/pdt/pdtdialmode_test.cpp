/*
 * Tests the PDT own number and the dial mode that sets its form, together with the resets that
 * follow a change of mode or fleet size. A change announces each table through a callback, gives a
 * new default own number and contact 1, and clears what named the other contacts. The radio ID
 * follows the own number under the PDT protocol but not in MPT 1343 mode or under DMR. The fixture
 * fills the tables that refer to contacts, so a reference left behind by a reset shows up.
 */
#include <gtest/gtest.h>

#include "core/digital/signaldigital.h"
#include "core/model/bytefield.h"
#include "core/model/modeltestutil.h"
#include "core/model/recordrefs.h"
#include "core/pdt/pdt1343scheme.h"
#include "core/pdt/pdtdialmode.h"

#include <cstring>

using namespace PdtDialMode;

namespace {

// A PDT image whose contacts 1..4 are each named by every table that can name a contact: zones,
// common contacts, one-touch calls, call keys, group and monitor lists and the selection.
struct DialModeFixture : ::testing::Test {
    // Declared before m, since members are initialised in order and m is bound to the object this
    // pointer owns.
    std::unique_ptr<CMachineData> image = DefaultImage(QStringLiteral("VR615"), 0x12);
    CMachineData& m = *image;
    std::vector<Table> announced;
    // Notes the tables in the order they are announced. It captures this, so it must not be used
    // after the fixture is gone.
    BeforeReset record = [this](Table t) { announced.push_back(t); };

    void SetUp() override
    {
        // Contacts 2 to 4 are copies of the default contact and differ from it in number alone.
        // The order list gets the same numbers, so they are listed as well as stored.
        for (int k = 2; k <= 4; ++k) {
            m.m_pdtContacts[k - 1] = m.m_pdtContacts[0];
            m.m_pdtContacts[k - 1].number = uint16_t(k);
            m.m_pdtContactOrder[k - 1] = uint16_t(k);
        }
        for (int g = 0; g < 4; ++g)
            for (TRUNK_GROUP_LIST_INFO* l : {&m.m_pdtGroupLists[g], &m.m_pdtMonitorGroupLists[g]}) {
                // Has to come first, as it would overwrite the fields set below it.
                fillFree(*l);
                // Zero means in use here, so the field must be set explicitly after the fill.
                l->inUse = 0;
                l->listNumber = uint16_t(g + 1);
                l->listKind = 1;
                l->members[0] = uint16_t(g + 1);
                l->memberCount = 1;
                // Selection g names list g + 1, which gives the reset four selections to cut down
                // to one.
                m.m_pdtGroupListSel[g] = uint8_t(g + 1);
            }
        ZONE_INFO& z = m.m_zones[0];
        fillFree(z);
        z.InUse = 0;
        z.ZoneNumber = 1;
        // A zone names a PDT contact as 8192 plus its number, so contact 1 is stored as 8193 and
        // contact 4 as 8196.
        for (int k = 1; k <= 4; ++k)
            z.Channels[k - 1] = uint16_t(8192 + k);
        z.ChannelCount = 4;
        for (int k = 1; k <= 4; ++k) {
            m.m_pdtCommonContacts[k - 1].contact = uint16_t(k);
            m.m_pdtOneTouchCalls[k - 1].Contact = uint16_t(k);
            m.m_pdtCallKeys[k - 1].Contact = uint16_t(k);
        }
    }
    void usePdtProtocol()
    {
        m.m_signalDigital.protocol = PROTOCOL_PDT;
        // Starts the radio ID equal to the own number, so a test can see whether it follows.
        m.m_signalDigital.radioId = m.m_pdtDialMode.BaseId;
    }
    // Only contact 1 (the new default) is left anywhere.
    void expectOnlyContactOneNamed()
    {
        EXPECT_TRUE(m.m_pdtContacts[0].isUsed());
        // ASSERT stops at the first contact left over instead of reporting each one. It leaves
        // this helper only; the calling test goes on.
        for (int k = 2; k <= MAX_PDT_CONTACTS; ++k)
            ASSERT_FALSE(m.m_pdtContacts[k - 1].isUsed()) << k;
        EXPECT_EQ(m.m_pdtGroupLists[0].memberCount, 1);
        EXPECT_EQ(m.m_pdtGroupLists[0].members[0], 1);
        for (int g = 1; g < MAX_TRUNK_GROUP_LISTS; ++g)
            EXPECT_FALSE(m.m_pdtGroupLists[g].isUsed() || m.m_pdtMonitorGroupLists[g].isUsed()) << g;
        // The monitor lists are all freed, while group list 0 stays with contact 1 as its single
        // member.
        EXPECT_FALSE(m.m_pdtMonitorGroupLists[0].isUsed());
        EXPECT_EQ(m.m_pdtGroupListSel[0], 1);
        // 0xFF is a selection that names no list.
        EXPECT_EQ(m.m_pdtGroupListSel[1], 0xFF);
        EXPECT_EQ(m.m_zones[0].ChannelCount, 1);
        EXPECT_EQ(m.m_zones[0].Channels[0], 8193);
        EXPECT_EQ(m.m_pdtCommonContacts[0].contact, 1);
        // Checks just that contact 2 is no longer named, without fixing the value a cleared entry
        // holds.
        EXPECT_NE(m.m_pdtCommonContacts[1].contact, 2);
        EXPECT_EQ(m.m_pdtOneTouchCalls[0].Contact, 1);
        EXPECT_EQ(m.m_pdtCallKeys[0].Contact, 1);
        for (int k = 1; k < 4; ++k) {
            // One-touch calls and call keys show a cleared contact as 0, unlike the 0xFF of a list
            // selection.
            EXPECT_EQ(m.m_pdtOneTouchCalls[k].Contact, 0) << k;
            EXPECT_EQ(m.m_pdtCallKeys[k].Contact, 0) << k;
        }
    }
};

} // namespace

TEST(PdtDialModeRules, OwnNumberChecks)
{
    // The cases sit on both sides of each limit: in mode 0, 80042549 passes and 80042550 fails. In
    // mode 2 threeDigit sets the length, so 2002001200 passes with it and fails without it, where
    // nine digits are wanted.
    struct Case {
        const char* text;
        uint8_t mode;
        bool threeDigit;
        bool valid;
    } cases[] = {
        {"80020200", 0, true, true},     {"80019200", 0, true, false},   {"80020100", 0, true, false},
        {"80042550", 0, true, false},    {"80042549", 0, true, true},    {"32720200", 0, true, false},
        {"8002020", 0, true, false},     {"8002020a", 0, true, false},   {"57030019", 11, true, true},
        {"57030020", 11, true, false},   {"57095999", 11, true, true},   {"57091000", 11, true, false},
        {"58200001", 11, true, false},   {"5702x001", 11, true, false},  {"2002001200", 2, true, true},
        {"2202001200", 2, true, true},   {"3282001200", 2, true, false}, {"2006051200", 2, true, false},
        {"2002001900", 2, true, false},  {"200200120", 2, false, true},  {"200200190", 2, false, false},
        {"2002001200", 2, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidDialNumber(QString::fromLatin1(c.text), c.mode, c.threeDigit), c.valid) << c.text;
}

TEST(PdtDialModeRules, ModesAndTheirNumbers)
{
    // The argument is the radio sub-type, and the modes offered depend on it: 0x32 has kModeAir as
    // its last entry.
    EXPECT_EQ(ModeEntries(0x12).size(), 3u);
    EXPECT_EQ(ModeEntries(0x32).back().data, kModeAir);
    EXPECT_EQ(NumberLength(kMode1343, true), 10);
    EXPECT_EQ(NumberLength(kMode1343, false), 9);
    EXPECT_EQ(NumberLength(kModeFlat, true), 7);
    // The text is padded with zeros to the length of the mode, seven digits for kModeFlat and
    // eight for kModeAir.
    EXPECT_EQ(NumberText(kModeFlat, 1), QStringLiteral("0000001"));
    EXPECT_EQ(NumberText(kModeAir, 1), QStringLiteral("00000001"));
    // Ten digits beyond the signed range are shown as they are.
    EXPECT_EQ(NumberText(kMode1343, 3276050899u), QStringLiteral("3276050899"));
    EXPECT_EQ(LeadingNumber(QStringLiteral("0000012")), 12u);
    // Empty text reads as 0 rather than as an error, so clearing the field in such a mode stores
    // 0.
    EXPECT_EQ(LeadingNumber(QString()), 0u);
    EXPECT_EQ(LeadingNumber(QStringLiteral("12ab")), 12u);
}

TEST_F(DialModeFixture, CommittedNumberIsStoredOrRefused)
{
    usePdtProtocol();
    // A refused number brings the stored one back.
    EXPECT_EQ(CommitOwnNumber(m, QStringLiteral("80019200")), QStringLiteral("80020200"));
    // The return value is the text to show afterwards: the new number if it was taken, the stored
    // one if it was refused.
    EXPECT_EQ(CommitOwnNumber(m, QStringLiteral("80042549")), QStringLiteral("80042549"));
    EXPECT_EQ(m.m_pdtDialMode.BaseId, 80042549u);
    EXPECT_EQ(m.m_signalDigital.radioId, 80042549u);
    // Modes 3 and 4 take any text by its leading digits.
    for (uint8_t mode : {kModeFlat, kModeAir}) {
        m.m_pdtDialMode.DialMode = mode;
        CommitOwnNumber(m, QStringLiteral("0000012"));
        EXPECT_EQ(m.m_pdtDialMode.BaseId, 12u);
        EXPECT_EQ(m.m_signalDigital.radioId, 12u);
        CommitOwnNumber(m, QString());
        EXPECT_EQ(m.m_pdtDialMode.BaseId, 0u);
    }
    // In MPT 1343 the radio ID stays; a ten-digit number past the signed range is kept whole.
    m.m_pdtDialMode.DialMode = kMode1343;
    // 7 differs from every number committed here, so an unwanted copy into the radio ID would be
    // seen.
    m.m_signalDigital.radioId = 7;
    EXPECT_EQ(CommitOwnNumber(m, QStringLiteral("3272001200")), QStringLiteral("3272001200"));
    EXPECT_EQ(m.m_pdtDialMode.BaseId, 3272001200u);
    EXPECT_EQ(m.m_signalDigital.radioId, 7u);
    // Under DMR the radio ID never follows.
    m.m_signalDigital.protocol = PROTOCOL_DMR;
    m.m_pdtDialMode.DialMode = kModeCpsP;
    CommitOwnNumber(m, QStringLiteral("80020201"));
    EXPECT_EQ(m.m_signalDigital.radioId, 7u);
}

TEST_F(DialModeFixture, SameModeChangesNothing)
{
    // The copy must be taken before the call, because the whole image is compared with it
    // afterwards.
    const auto before = CopyOf(m);
    EXPECT_FALSE(ChangeDialMode(m, kModeCpsP, record, SignalDigital::SwitchProtocol));
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(SameRecords(m, *before));
}

TEST_F(DialModeFixture, ModeChangeResetsTheContactTablesInOrder)
{
    usePdtProtocol();
    ASSERT_TRUE(ChangeDialMode(m, kModeZheJiang, record, SignalDigital::SwitchProtocol));
    // The order is part of the contract: contacts are announced first, then the lists that name
    // them, then the selection that names the lists.
    EXPECT_EQ(announced, (std::vector<Table>{Table::PdtContacts, Table::PdtGroupLists, Table::MonitorLists,
                                             Table::GroupListSel}));
    EXPECT_EQ(m.m_pdtDialMode.DialMode, kModeZheJiang);
    // The new mode brings its own default number, and the radio ID takes it because the protocol
    // is PDT.
    EXPECT_EQ(m.m_pdtDialMode.BaseId, 57000001u);
    EXPECT_EQ(m.m_signalDigital.radioId, 57000001u);
    expectOnlyContactOneNamed();
}

TEST_F(DialModeFixture, Mpt1343UnderPdtSwitchesToDmr)
{
    usePdtProtocol();
    ModelState state = m.Model();
    // 0 is the two-digit form. It makes the default own number below nine digits long, 200200120,
    // where the three-digit form gives 2002001200.
    state.pdtNumbering = 0;
    m.UseModelState(state);
    ASSERT_TRUE(ChangeDialMode(m, kMode1343, record, SignalDigital::SwitchProtocol));
    // The protocol switch resets DMR tables too, and these are announced after the PDT ones.
    EXPECT_EQ(announced.back(), Table::RxGroupLists);
    EXPECT_EQ(m.m_pdtDialMode.BaseId, 200200120u);
    EXPECT_EQ(m.m_pdtContacts[0].callId, 200235190u);
    EXPECT_EQ(m.m_signalDigital.protocol, PROTOCOL_DMR);
    // The radio ID comes from the switch to DMR and not from the new own number.
    EXPECT_EQ(m.m_signalDigital.radioId, 1u);
    int dmrContacts = 0;
    for (const DIGITAL_CONTACT_INFO& c : m.m_digitalContacts)
        dmrContacts += c.isUsed();
    // Counted over the whole table, so contacts left from before the switch would be found in any
    // slot.
    EXPECT_EQ(dmrContacts, 2);
    EXPECT_TRUE(m.m_rxGroupLists[0].isUsed());
    EXPECT_FALSE(m.m_rxGroupLists[1].isUsed());
    expectOnlyContactOneNamed();
}

TEST_F(DialModeFixture, Mpt1343UnderDmrKeepsTheDmrTables)
{
    m.m_signalDigital.protocol = PROTOCOL_DMR;
    m.m_signalDigital.radioId = 55;
    ASSERT_TRUE(ChangeDialMode(m, kMode1343, record, SignalDigital::SwitchProtocol));
    // Four tables are the PDT ones alone. DMR is already the protocol, so no switch takes place
    // and the radio ID keeps its 55.
    EXPECT_EQ(announced.size(), 4u);
    EXPECT_EQ(m.m_pdtDialMode.BaseId, 2002001200u);
    EXPECT_EQ(m.m_signalDigital.radioId, 55u);
}

TEST_F(DialModeFixture, FleetSizeChangeResetsSchemeAndContacts)
{
    m.m_pdtDialMode.DialMode = kMode1343;
    m.m_pdtDialMode.BaseId = 2002001200;
    // The image already uses the three-digit form, so nothing is done. The exact list checked
    // below also shows that this call announced no table.
    EXPECT_FALSE(Scheme1343::ChangeFleetSize(m, true, record));
    ASSERT_TRUE(Scheme1343::ChangeFleetSize(m, false, record));
    EXPECT_EQ(announced, (std::vector<Table>{Table::PdtContacts, Table::DialMode, Table::PdtGroupLists,
                                             Table::MonitorLists, Table::GroupListSel}));
    // The second block starts at the first block's start plus five times its count: 2001 + 5 * 70
    // = 2351. The three-digit form gives 2001 + 5 * 700 = 5501 in the same way.
    const std::vector<Scheme1343::Block> two = {{2001, 70, 0}, {2351, 10, 1}};
    EXPECT_EQ(Scheme1343::ReadBlocks(m.m_pdt1343Scheme), two);
    EXPECT_EQ(m.m_pdt1343Scheme[0].SizeB, 20);
    // Word14 holds the start of the second block and has to move with it.
    EXPECT_EQ(m.m_pdtDialMode.Word14, 2351);
    EXPECT_EQ(m.m_pdtDialMode.NumberingForm, 0);
    EXPECT_EQ(m.Model().pdtNumbering, 0);
    EXPECT_EQ(m.m_pdtDialMode.BaseId, 200200120u);
    // The digits are 200, 2351 and 90, so the default contact lies in the second block, while the
    // own number 200 2001 20 lies in the first.
    EXPECT_EQ(m.m_pdtContacts[0].callId, 200235190u);
    expectOnlyContactOneNamed();

    // The callback may be null; the reset is then done without announcing anything.
    ASSERT_TRUE(Scheme1343::ChangeFleetSize(m, true, nullptr));
    const std::vector<Scheme1343::Block> three = {{2001, 700, 0}, {5501, 100, 1}};
    EXPECT_EQ(Scheme1343::ReadBlocks(m.m_pdt1343Scheme), three);
    EXPECT_EQ(m.m_pdtDialMode.Word14, 5501);
    EXPECT_EQ(m.m_pdtDialMode.BaseId, 2002001200u);
}

// A file saved in the two-digit form opens in it: the numbering rules read the running copy.
TEST_F(DialModeFixture, LoadedFormIsTheRunningOne)
{
    ASSERT_TRUE(Scheme1343::ChangeFleetSize(m, false, nullptr));
    const QByteArray saved = SavedBytes(m);
    auto loaded = DefaultImage(QStringLiteral("VR615"), 0x12);
    // The fresh image starts in the other form, so the 0 found after loading can only have come
    // from the saved bytes.
    ASSERT_EQ(loaded->Model().pdtNumbering, 1);
    ASSERT_TRUE(loaded->LoadDataBytes(saved));
    EXPECT_EQ(loaded->Model().pdtNumbering, 0);
    EXPECT_EQ(loaded->m_pdtDialMode.NumberingForm, 0);
}
