/*
 * Checks the rules behind the repeater's network settings: link keys, SNMP community names, which
 * controls a form shows or enables, and the grid of peers. The form tests set radios, checks and
 * texts on a CFormModel, then call an Apply function and read back the result; after each later
 * change they apply the matching rule again before looking. The grid tests pass a peer table and a
 * row and column pair to the edit, commit and pack functions. Each test builds its own form or
 * table, but the replaced random source outlives a call and has to be reset.
 */
#include "core/base/clock.h"
#include "core/pagekit/formmodel.h"
#include "core/repeater/repeatersettings.h"
#include "core/repeaterpages/repeaternetwork.h"

#include <QRegularExpression>
#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(RepeaterLinkKey, ShortKeysAreFilledLongOnesCutAndAnEmptyOneDrawn)
{
    // A key is 32 characters long: 3 given characters plus 29 of the fill letter F.
    EXPECT_EQ(NormalizeLinkKey(u"ABC"), QStringLiteral("ABC") + QString(29, u'F'));
    const QString exact = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(NormalizeLinkKey(exact), exact);
    EXPECT_EQ(NormalizeLinkKey(QString(exact + QStringLiteral("99"))), exact);

    olvy::setRandomSourceForTests([](void* buffer, std::size_t size) {
        // Byte i becomes i * 17 + 10 cut to 8 bits, so the key is predictable: byte 0 is 0A, byte
        // 1 is 27 or 1B, and byte 15 is 265, which wraps to 09. Sixteen bytes give the 32 digits
        // expected below.
        auto* bytes = static_cast<uint8_t*>(buffer);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = uint8_t(i * 17 + 10);
    });
    EXPECT_EQ(NormalizeLinkKey(u""), "0A1B2C3D4E5F708192A3B4C5D6E7F809");
    // Must come before the draws below, which would otherwise both return the fixed pattern and
    // compare equal.
    olvy::setRandomSourceForTests({});

    // The system source: 32 hexadecimal digits, different each time.
    const QString first = NormalizeLinkKey(u"");
    const QString second = NormalizeLinkKey(u"");
    static const QRegularExpression hex(QStringLiteral("^[0-9A-F]{32}$"));
    EXPECT_TRUE(hex.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, second);
}

TEST(RepeaterSnmpCommunity, BlanksAndControlCharactersAreRefused)
{
    for (const char16_t* good : {u"Corvidan", u"pub-1_x", u"a"})
        EXPECT_TRUE(IsSnmpCommunity(good)) << QString::fromUtf16(good).toStdString();
    for (const char16_t* bad : {u"", u"two words", u"tab\there", u"line\nbreak", u"cr\r", u"bell\a"})
        EXPECT_FALSE(IsSnmpCommunity(bad)) << QString::fromUtf16(bad).toStdString();
    // The length limit is inclusive: 127 characters pass and 128 do not.
    EXPECT_TRUE(IsSnmpCommunity(QString(127, u'c')));
    EXPECT_FALSE(IsSnmpCommunity(QString(128, u'c')));
}

} // namespace

namespace {

TEST(RepeaterNetworkSwitches, EveryCombinationShowsExactlyItsGroups)
{
    for (int mask = 0; mask < 16; ++mask) {
        // Each of the four bits drives one switch, so masks 0 to 15 cover all combinations. The
        // form is built anew for every mask, so no visibility carries over from the previous one.
        const NetSwitches on{(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0};
        CFormModel form;
        ApplyNetSwitches(form, on);
        SCOPED_TRACE(mask);
        EXPECT_EQ(form.IsVisible(kNetServerPort), on.addipsl);
        EXPECT_EQ(form.IsVisible(kNetKeyEdit), on.addipsl);
        EXPECT_EQ(form.IsVisible(kNetRegisterCheck), on.addais);
        EXPECT_EQ(form.IsVisible(3585), on.addais);
        EXPECT_EQ(form.IsVisible(kNetCommunityEdit), on.snmp);
        EXPECT_EQ(form.IsVisible(kNetControllerName), on.t3);
        // Never governed by a switch: the address rows, the peer grid and the domain.
        for (int id : {kNetDhcpRadio, kNetLocalIp, kNetPeerGrid, 3604})
            EXPECT_TRUE(form.IsVisible(id)) << id;
    }
}

CFormModel linkForm(int linkRadio, bool dhcp)
{
    CFormModel form;
    form.SetChecked(linkRadio, true);
    form.SetChecked(dhcp ? kNetDhcpRadio : kNetStaticRadio, true);
    return form;
}

TEST(RepeaterNetworkStates, LinkModesEnableTheirControls)
{
    // Client: server address and port, no listening port; the domain name disables the address.
    CFormModel client = linkForm(kNetClientRadio, false);
    ApplyNetStates(client);
    EXPECT_TRUE(client.IsEnabled(kNetServerIp));
    EXPECT_TRUE(client.IsEnabled(kNetServerPort));
    EXPECT_FALSE(client.IsEnabled(kNetLocalPort));
    client.SetText(kNetServerName, QStringLiteral("link.example"));
    // Typing a server name takes effect on the address field once the Client state is applied
    // again.
    ApplyNetState(client, NetState::Client);
    EXPECT_FALSE(client.IsEnabled(kNetServerIp));

    CFormModel server = linkForm(kNetServerRadio, false);
    ApplyNetStates(server);
    EXPECT_FALSE(server.IsEnabled(kNetServerIp));
    EXPECT_FALSE(server.IsEnabled(kNetServerName));
    EXPECT_TRUE(server.IsEnabled(kNetLocalPort));

    CFormModel none = linkForm(kNetNoLinkRadio, false);
    // Checked beforehand so that the last expectation proves the no-link state clears the box, not
    // just that it starts out clear.
    none.SetChecked(kNetSlotWide0, true);
    ApplyNetStates(none);
    for (int id : {kNetPeerGrid, kNetServerIp, kNetSlotId0, kNetEncryptCheck, kNetKeyEdit, kNetProtocolList})
        EXPECT_FALSE(none.IsEnabled(id)) << id;
    EXPECT_FALSE(none.IsChecked(kNetSlotWide0));
}

TEST(RepeaterNetworkStates, DhcpTurnsServerIntoClientAndLocksTheAddresses)
{
    CFormModel form = linkForm(kNetServerRadio, true);
    ApplyNetStates(form);
    EXPECT_TRUE(form.IsChecked(kNetClientRadio));
    EXPECT_FALSE(form.IsChecked(kNetServerRadio));
    for (int id : {kNetServerRadio, kNetLocalIp, kNetMask, kNetGateway, kNetDns})
        EXPECT_FALSE(form.IsEnabled(id)) << id;
    // The state passed in decides here: no radio is changed first, yet the local address becomes
    // editable again.
    ApplyNetState(form, NetState::StaticIp);
    EXPECT_TRUE(form.IsEnabled(kNetLocalIp));
}

TEST(RepeaterNetworkStates, EncryptionAndProtocolAndRegistration)
{
    CFormModel form = linkForm(kNetClientRadio, false);
    form.SetEntryTexts(kNetProtocolList, {QStringLiteral("a"), QStringLiteral("b")});
    ApplyNetStates(form);
    EXPECT_FALSE(form.IsEnabled(kNetKeyEdit));
    form.SetChecked(kNetEncryptCheck, true);
    ApplyNetState(form, NetState::Encryption);
    EXPECT_TRUE(form.IsEnabled(kNetKeyEdit));

    // A value other than the one protocol 1 writes, so the check for 0 below shows that the text
    // was replaced.
    form.SetText(kNetSlotId0, QStringLiteral("7"));
    form.SetCurSel(kNetProtocolList, 1);
    ApplyNetProtocol(form);
    EXPECT_EQ(form.Text(kNetSlotId0), "0");
    EXPECT_EQ(form.Text(kNetSlotId1), "1");
    EXPECT_FALSE(form.IsEnabled(kNetSlotId0));
    form.SetCurSel(kNetProtocolList, 0);
    ApplyNetProtocol(form);
    EXPECT_TRUE(form.IsEnabled(kNetSlotId0));
    // Going back to protocol 0 unlocks the slot id but does not bring back the 7 typed earlier.
    EXPECT_EQ(form.Text(kNetSlotId0), "0");

    ApplyNetRegistration(form);
    EXPECT_FALSE(form.IsEnabled(kNetAisServerIp));
    // The account stays editable while registration is off; the server address follows the check
    // box.
    EXPECT_TRUE(form.IsEnabled(kNetAisAccount));
    form.SetChecked(kNetRegisterCheck, true);
    ApplyNetRegistration(form);
    EXPECT_TRUE(form.IsEnabled(kNetAisServerIp));
}

// Builds a table whose row i has the given id, address 10.0.0.i and port 5000. An empty id still
// gets an address and port, which makes a gap row. The list must not be longer than the table,
// because the index is not checked.
REPEATER_PEER_TABLE peers(std::initializer_list<const char*> ids)
{
    REPEATER_PEER_TABLE table;
    int i = 0;
    for (const char* id : ids) {
        table.peers[size_t(i)] = {QString::fromLatin1(id), QStringLiteral("10.0.0.%1").arg(i),
                                  QStringLiteral("5000")};
        ++i;
    }
    return table;
}

TEST(RepeaterPeerGrid, EditsStartAtTheFirstRowWithoutAnId)
{
    const REPEATER_PEER_TABLE table = peers({"11", "22"});
    // Row 1 has an id, so the requested cell is kept. Rows 0 and 1 are taken, which makes row 2
    // the first free one, and the next two requests both land on its id column.
    EXPECT_EQ(PeerEditCell(table, {1, 2}), (PeerCell{1, 2}));
    EXPECT_EQ(PeerEditCell(table, {2, 1}), (PeerCell{2, 0})); // address of a row without an id
    EXPECT_EQ(PeerEditCell(table, {9, 2}), (PeerCell{2, 0})); // below the first free row
}

TEST(RepeaterPeerGrid, CommitTrimsDeletesAndKeepsIdsUnique)
{
    REPEATER_PEER_TABLE table = peers({"11", "22", "33"});
    EXPECT_FALSE(CommitPeerCell(table, {2, 0}, QStringLiteral(" 11 ")));
    EXPECT_EQ(table.peers[2].id, "33"); // an earlier row has 11
    // The result is false for this accepted edit as well as for the refused one above, so it does
    // not tell whether the text was stored. In this test it is true only when a blank id removes a
    // row.
    EXPECT_FALSE(CommitPeerCell(table, {0, 0}, QStringLiteral("33")));
    EXPECT_EQ(table.peers[0].id, "33"); // a later row is not looked at
    EXPECT_FALSE(CommitPeerCell(table, {1, 1}, QStringLiteral(" 10.1.1.1\t")));
    EXPECT_EQ(table.peers[1].ip, "10.1.1.1");
    // The ids are 33, 22, 33 at this point. Blanks trim to an empty id, which deletes row 0 and
    // moves the later rows up, leaving 22, 33 and an empty row.
    EXPECT_TRUE(CommitPeerCell(table, {0, 0}, QStringLiteral("  ")));
    EXPECT_EQ(table.peers[0].id, "22");
    EXPECT_EQ(table.peers[1].id, "33");
    EXPECT_TRUE(table.peers[2].id.isEmpty());

    REPEATER_PEER_TABLE full;
    for (int i = 0; i < kRepeaterPeers; ++i)
        full.peers[size_t(i)].id = QString::number(i + 1);
    // With every row in use, deleting the first moves id 64 from index 63 to 62, and the last row
    // must end up empty instead of keeping a second copy.
    CommitPeerCell(full, {0, 0}, QString());
    EXPECT_EQ(full.peers[62].id, "64");
    EXPECT_TRUE(full.peers[63].id.isEmpty());
}

TEST(RepeaterPeerGrid, AGapNeverHidesLaterPeers)
{
    REPEATER_PEER_TABLE table = peers({"11", "", "33"});
    const REPEATER_PEER_TABLE packed = PackedPeers(table);
    EXPECT_EQ(packed.peers[0].id, "11");
    EXPECT_EQ(packed.peers[1].id, "33");
    EXPECT_EQ(packed.peers[1].ip, "10.0.0.2");
    EXPECT_TRUE(packed.peers[2].id.isEmpty());
}

} // namespace
