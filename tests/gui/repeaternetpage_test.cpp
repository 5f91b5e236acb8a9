/*
 * These tests cover the network settings page: link, encryption, message delay, SNMP, AIS and the
 * peer grid. The module switches decide which groups a newly opened page shows, so they are set
 * before each opening. Edits are judged when left, boxes and lists act at once, and peers are
 * typed into one floating editor that commits when it loses the focus or the grid scrolls. Results
 * are read from g_pRepeaterIni, and the SNMP lines are rebuilt from the stored values.
 */
#include "core/app/ufapp.h"
#include "core/config/moduleswitches.h"
#include "core/link/repeaterlink.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"
#include "gui/pages/pagemessage.h"
#include "gui/pages/repeater/repeaternetpage.h"
#include "pageinput.h"
#include "pagelayout.h"
#include "repeaterpagefixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>

namespace {

constexpr int kNetCode = 3;
const QStringList kAllSwitches = {"addipsl", "addais", "snmp", "t3"};

// The keys are appended straight after the link addresses, so they fall into SECTION_NETSET.
// Further sections go into the second argument, and the first has to end in a line break for them
// to begin on a line of their own.
QString netDocument(const QString& keys, const QString& more = QString())
{
    return QStringLiteral("[SECTION_MODEL]\n[SECTION_NETSET]\nserver_ip=10.0.0.1\nserver_port=5000\n"
                          "local_ip=192.168.1.2\nlocal_port=5001\n") +
           keys + more;
}
// Every key with ordinary values, and a peer list with a gap after the second entry.
const QString kFull = netDocument(
    QStringLiteral(
        "use_dhcp=0\nmask_ip=255.255.255.0\ngateway_ip=192.168.1.1\ndns=8.8.8.8\nuse_as_server=0\n"
        "slot_in_wide0=1\nslot_in_wide1=0\nslot_id0=5\nslot_id1=6\nsrv_dn=\nbeacon_duration=600\n"
        "beacon_interval=60\nencrypt_type=2\nencrypt_key=0123456789ABCDEF0123456789ABCDEF\n"
        "msg_delay=120\nt3_controller_ip=10.0.0.9\nbsci_rtp_rx_port=30000\nt3_ctrl_rtp_rx_port=30002\n"
        "snmp_manager_address=10.1.2.3\nsnmp_trap_address=10.1.2.4\nt3_jitter_buf_num=4\n"
        "t3_controller_dn=\nsnmp_community=public\nipsl_type=0\nmonitor_port=6000\nrcv_port_bg=6100\n"
        "treq=2000\nnreq=3\ntheartbeat=5000\ntptt_req=120\nnptt_req=2\ntptt_end=30\nnptt_end=2\n"
        "ais_msreg_expires=600\nais_sms_format=1\nais_tot_time=60\nais_pre_csbk_num=4\n"
        "en_ais_register=1\nais_account=77\nais_server_address=10.2.2.2\nais_server_port=7000\n"
        "ais_reregister_period=30\nais_analog_dstid=9\nais_password=secret\nais_pt_spt=3\n"
        "ais_pcm_vol=300\ndomain=example\n"),
    QStringLiteral("[SECTION_PEER0]\nid=11\nip=10.0.0.11\nport=5000\n[SECTION_PEER1]\nid=22\nip=10.0.0.22\n"
                   "port=5000\n[SECTION_PEER3]\nid=44\nip=10.0.0.44\nport=5000\n"));
// Values no control offers and numbers out of every range: kept as stored.
const QString kUnoffered = netDocument(
    QStringLiteral("use_dhcp=1\nuse_as_server=1\nencrypt_type=7\nipsl_type=9\nmsg_delay=5\nlocal_port=80\n"
                   "ais_sms_format=8\nais_pt_spt=9\nslot_id0=99999999\nsnmp_community=two words\n"
                   "encrypt_key=ABC\ndomain=a-domain-name-longer-than-thirty-one\n"));

class RepeaterNetPage : public RepeaterSwitchTest {
protected:
    CNetSet* openPage()
    {
        m_frame->OpenRepeaterPage(kNetCode, 0);
        QCoreApplication::processEvents();
        auto* page = repeaterPage<CNetSet>(kNetCode);
        EXPECT_NE(page, nullptr);
        return page;
    }
    // The switches have to be set by the time the page is opened, not the frame: another test
    // keeps one frame and reopens the page for each set of switches.
    CNetSet* open(const QString& document, const QStringList& switches = kAllSwitches)
    {
        useSwitches(switches);
        openFrame(document);
        return openPage();
    }
    // Fails the test unless the page answers 0. The result lives on this stack frame, which is
    // enough because sendEvent does not return before the page has handled the message.
    static void store(CNetSet* page)
    {
        int result = -1;
        CPageMessageEvent event(WM_UPDATE_PAGE_DATA, 1, reinterpret_cast<intptr_t>(&result));
        QApplication::sendEvent(page, &event);
        EXPECT_EQ(result, 0);
    }
    static QString net(const char16_t* key) { return value(u"SECTION_NETSET", key); }
    // The agent's community lines as the stored community and manager address give them.
    static QByteArray storedCommunityLines()
    {
        // Read from the repeater data and not from the page's edits, so the lines show what was
        // really stored.
        REPEATER_NET_INFO stored;
        g_RepeaterData.GetNetSettings(&stored);
        return SnmpCommunityLines(stored.snmp_community, stored.snmp_manager_address);
    }
    // The editor must already be open on a cell. The old text is selected and deleted first, so an
    // empty argument leaves the cell emptied, which is how a peer is deleted. Nothing is committed
    // here; the caller does that by taking the focus away or by scrolling.
    static void typePeer(CNetSet* page, const QString& text)
    {
        CSubEdit* editor = page->PeerEditor();
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
    }
};

} // namespace

// Six rounds, two switch sets times three documents. With the switches off, the keys of hidden
// groups have to survive the stores as well.
TEST_F(RepeaterNetPage, OpeningStoringAndClosingLeavesTheDocumentAsItWas)
{
    for (const QStringList& switches : {QStringList(), kAllSwitches}) {
        for (const QString& document : {QString(), kFull, kUnoffered}) {
            CNetSet* page = open(document, switches);
            ASSERT_NE(page, nullptr);
            const QString before = documentText();
            store(page);
            // kUnoffered holds the community "two words", which is refused when typed. As a stored
            // value that was not touched, it must not make the validating store fail.
            EXPECT_TRUE(page->ValidatingStore());
            m_frame->OpenRepeaterPage(1, 0);
            m_frame->RepeaterPageWindow(kNetCode)->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(documentText().toStdString(), before.toStdString());
            EXPECT_EQ(g_pRepeaterIni->bModified, 0);
            m_frame.reset();
        }
    }
}

TEST_F(RepeaterNetPage, EverySwitchCombinationShowsItsGroupsAndStoresTheirKeys)
{
    // One edit stands for the whole group of its switch: it must be visible exactly when the
    // switch is on, and what is typed into it must reach its key.
    struct Probe {
        const char* sw;
        int edit;
        const char* typed;
        const char16_t* key;
        const char* stored;
    };
    const Probe probes[] = {{"addipsl", kNetServerPort, "6000", u"server_port", "6000"},
                            {"addais", 3534, "6500", u"monitor_port", "6500"},
                            {"snmp", 3010, "10.9.9.9", u"snmp_trap_address", "10.9.9.9"},
                            {"t3", 3007, "31000", u"t3_ctrl_rtp_rx_port", "31000"}};
    openFrame(kFull);
    // Each bit of mask turns on one row of probes, so the sixteen values cover every combination.
    // Mask 5, binary 0101, turns on addipsl and snmp and leaves addais and t3 off.
    for (int mask = 0; mask < 16; ++mask) {
        QStringList on;
        for (int i = 0; i < 4; ++i)
            if (mask & (1 << i))
                on << QLatin1String(probes[i].sw);
        // No network page is open at this point, since each round closes its own, so the page
        // opened next is built for the new switches.
        useSwitches(on);
        CNetSet* page = openPage();
        ASSERT_NE(page, nullptr);
        SCOPED_TRACE(on.join(u',').toStdString());
        // The local address and the peer grid belong to no switch and must show even with mask 0.
        EXPECT_TRUE(page->ControlWidget(kNetLocalIp)->isVisible());
        EXPECT_TRUE(page->PeerGrid()->isVisible());
        for (int i = 0; i < 4; ++i) {
            const Probe& p = probes[i];
            const bool shown = (mask & (1 << i)) != 0;
            // isVisible is true only if all parents are shown too, so this check also needs the
            // frame to be on screen.
            EXPECT_EQ(page->ControlWidget(p.edit)->isVisible(), shown) << p.sw;
            if (shown) {
                type(page, p.edit, QLatin1String(p.typed));
                leave(page, p.edit);
                EXPECT_EQ(value(u"SECTION_NETSET", p.key), QLatin1String(p.stored)) << p.sw;
            }
        }
        m_frame->RepeaterPageWindow(kNetCode)->close();
        // The closed page has to be gone before the next round, or its window could be found again
        // with the old groups.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Rows marked "changed" differ from the original behaviour on purpose.
TEST_F(RepeaterNetPage, EdgeCasesOfTheLinkSettings)
{
    // One page serves the whole test and the blocks build on one another. Server mode, chosen for
    // the ports, is what the DHCP block then sees turned into client mode.
    CNetSet* page = open(kFull);
    ASSERT_NE(page, nullptr);
    // Ports out of range are brought to the nearer bound when left (changed: not while typing).
    struct PortCase {
        const char* typed;
        const char* shownWhileTyping;
        const char* stored;
    };
    click(page, kNetServerRadio);
    // One row below the range, one above and one inside: 80 becomes 1024, 70000 becomes 65535 and
    // 5060 stays.
    for (const PortCase& c : {PortCase{"80", "80", "1024"}, PortCase{"70000", "70000", "65535"},
                              PortCase{"5060", "5060", "5060"}}) {
        type(page, kNetLocalPort, QLatin1String(c.typed));
        EXPECT_EQ(editText(page, kNetLocalPort), QLatin1String(c.shownWhileTyping)) << c.typed;
        leave(page, kNetLocalPort);
        EXPECT_EQ(net(u"local_port"), QLatin1String(c.stored)) << c.typed;
    }
    EXPECT_EQ(net(u"use_as_server"), "1");

    // DHCP while server turns the link into client and locks the static address fields.
    click(page, kNetDhcpRadio);
    EXPECT_EQ(net(u"use_dhcp"), "1");
    EXPECT_EQ(net(u"use_as_server"), "0");
    EXPECT_FALSE(page->ControlWidget(kNetLocalIp)->isEnabled());
    // With DHCP on, server mode cannot be chosen again.
    EXPECT_FALSE(page->ControlWidget(kNetServerRadio)->isEnabled());

    // A server domain name disables the server address; emptying it enables it again.
    type(page, kNetServerName, QStringLiteral("link.example"));
    leave(page, kNetServerName);
    EXPECT_FALSE(page->ControlWidget(kNetServerIp)->isEnabled());
    type(page, kNetServerName, QString());
    leave(page, kNetServerName);
    EXPECT_TRUE(page->ControlWidget(kNetServerIp)->isEnabled());

    // Protocol item 1 fixes the slot ids; item 0 enables them again, still 0 and 1.
    qobject_cast<QComboBox*>(page->ControlWidget(kNetProtocolList))->setCurrentIndex(1);
    // The document held 5 and 6, so 0 and 1 are really written by the choice of the protocol.
    EXPECT_EQ(net(u"slot_id0"), "0");
    EXPECT_EQ(net(u"slot_id1"), "1");
    EXPECT_FALSE(page->ControlWidget(kNetSlotId0)->isEnabled());
    qobject_cast<QComboBox*>(page->ControlWidget(kNetProtocolList))->setCurrentIndex(0);
    EXPECT_TRUE(page->ControlWidget(kNetSlotId0)->isEnabled());
    // Going back to item 0 frees the edits but does not bring the former 5 back.
    EXPECT_EQ(editText(page, kNetSlotId0), "0");

    // A loaded encryption kind 2 stays through other stores (changed: it became 1).
    EXPECT_EQ(net(u"encrypt_type"), "2");
    // Ticking encryption again with an empty key draws 32 hexadecimal digits; ABC is filled up.
    click(page, kNetEncryptCheck);
    // Kind 2 counts as encryption being on, so this first click clears the box and stores 0.
    EXPECT_EQ(net(u"encrypt_type"), "0");
    // The key is emptied while encryption is off; the click that follows has to supply a new one.
    type(page, kNetKeyEdit, QString());
    leave(page, kNetKeyEdit);
    click(page, kNetEncryptCheck);
    // Ticking the box by hand gives kind 1; the earlier 2 is not remembered.
    EXPECT_EQ(net(u"encrypt_type"), "1");
    // The key is drawn at random, so only its form can be checked: 32 digits, with letters in
    // upper case.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-F]{32}$"));
    EXPECT_TRUE(hex.match(net(u"encrypt_key")).hasMatch()) << net(u"encrypt_key").toStdString();
    type(page, kNetKeyEdit, QStringLiteral("ABC"));
    leave(page, kNetKeyEdit);
    // The three typed digits are kept in front and 29 times F brings the key to 32.
    EXPECT_EQ(net(u"encrypt_key"), QStringLiteral("ABC") + QString(29, u'F'));

    // The message delay spin steps by 60 and wraps at both ends.
    struct SpinCase {
        const char* from;
        int delta;
        const char* stored;
    };
    // A step starts from the multiple of 60 at or below the value: 130 counts as 120, so one up
    // gives 180 and one down gives 60. Up from 960 wraps to 60, and down from 60 wraps to 960.
    for (const SpinCase& c : {SpinCase{"960", 1, "60"}, SpinCase{"60", -1, "960"}, SpinCase{"130", 1, "180"},
                              SpinCase{"130", -1, "60"}}) {
        type(page, kNetDelayEdit, QLatin1String(c.from));
        // Called directly in place of a click on the arrows; the sign of the argument gives the
        // direction. The value is read after the edit has been left.
        page->Spin(kNetDelaySpin)->OnDeltaPos(c.delta);
        leave(page, kNetDelayEdit);
        EXPECT_EQ(net(u"msg_delay"), QLatin1String(c.stored)) << c.from << " " << c.delta;
    }

    // No link disables the link controls and clears the wide-area boxes.
    click(page, kNetNoLinkRadio);
    // The key has three states: 0 for client, 1 for server and 2 for no link.
    EXPECT_EQ(net(u"use_as_server"), "2");
    // This was 1 in the document, so choosing no link changes a stored value and not just the
    // display.
    EXPECT_EQ(net(u"slot_in_wide0"), "0");
    EXPECT_FALSE(page->PeerGrid()->isEnabled());
    // Encryption is still ticked from the block above, yet the key edit is locked, so having no
    // link outweighs the box.
    EXPECT_FALSE(page->ControlWidget(kNetKeyEdit)->isEnabled());
}

TEST_F(RepeaterNetPage, StoresRebuildTheCommunityLinesAndRefuseABrokenCommunity)
{
    CNetSet* page = open(kFull);
    ASSERT_NE(page, nullptr);
    type(page, kNetCommunityEdit, QStringLiteral("private"));
    leave(page, kNetCommunityEdit);
    EXPECT_EQ(net(u"snmp_community"), "private");
    EXPECT_EQ(storedCommunityLines(), SnmpCommunityLines(QStringLiteral("private"), 0x0A010203));
    // The full agent text has to hold exactly the lines built from the stored values, so both ways
    // of making them agree.
    EXPECT_TRUE(SnmpAgentText(QStringLiteral("private"), 0x0A010203).contains(storedCommunityLines()));

    type(page, kNetManagerIp, QStringLiteral("172.16.0.5"));
    leave(page, kNetManagerIp);
    // Only the address was changed, yet both lines are compared: the local one keeps the new
    // community and the second takes the new address. The padding and the CR LF line ends are part
    // of what must match.
    EXPECT_EQ(storedCommunityLines(), "com2sec local     localhost       private\r\n"
                                      "com2sec mynetwork 172.16.0.5   private\r\n");

    // A blank would split the agent's line (changed: refused with a message, nothing written).
    type(page, kNetCommunityEdit, QStringLiteral("two words"));
    leave(page, kNetCommunityEdit);
    EXPECT_EQ(net(u"snmp_community"), "private");
    // Leaving the edit kept the stored community, but the validating store still reports failure
    // by returning false.
    EXPECT_FALSE(page->ValidatingStore());
}

TEST_F(RepeaterNetPage, AisRowsScaleTimesAndTheRegistrationBoxGovernsItsFields)
{
    CNetSet* page = open(kFull);
    ASSERT_NE(page, nullptr);
    // Stored in thousandths of what is shown: the 2000 in the document appears as 2.
    EXPECT_EQ(editText(page, 1007), "2");
    EXPECT_EQ(editText(page, kNetAisPassword), "secret");
    // The echo mode only masks what is drawn; text read from the edit is still the real password.
    EXPECT_EQ(qobject_cast<QLineEdit*>(page->ControlWidget(kNetAisPassword))->echoMode(),
              QLineEdit::Password);
    type(page, 1007, QStringLiteral("30"));
    leave(page, 1007);
    // 30 is first cut to the upper bound 20 and then multiplied by 1000.
    EXPECT_EQ(value(u"SECTION_NETSET", u"treq"), "20000");
    EXPECT_TRUE(page->ControlWidget(kNetAisServerIp)->isEnabled());
    // Registration was on in the document, so this click turns it off. The server address is
    // locked then, while the account stays open for editing.
    click(page, kNetRegisterCheck);
    EXPECT_FALSE(page->ControlWidget(kNetAisServerIp)->isEnabled());
    EXPECT_TRUE(page->ControlWidget(kNetAisAccount)->isEnabled());
    EXPECT_EQ(value(u"SECTION_NETSET", u"en_ais_register"), "0");
}

// Rows marked "changed" differ from the original behaviour on purpose.
TEST_F(RepeaterNetPage, PeerGridEdgeCases)
{
    CNetSet* page =
        open(netDocument(QString(), QStringLiteral("[SECTION_PEER0]\nid=11\nip=10.0.0.11\nport=5000\n"
                                                   "[SECTION_PEER1]\nid=22\nip=10.0.0.22\nport=5000\n")));
    ASSERT_NE(page, nullptr);
    CFlexGrid* grid = page->PeerGrid();
    ASSERT_NE(grid, nullptr);
    // Grid row 0 holds the headers, so row 2 is the second peer, stored as SECTION_PEER1. Column 1
    // is the id and column 2 the address.
    EXPECT_EQ(grid->GetTextMatrix(2, 1), "22");

    // The address cell of a row without an id, or any cell further down, edits that row's id.
    clickCell(page->PeerGrid(), 3, 2);
    EXPECT_TRUE(page->PeerEditor()->isVisible());
    // Row 3 is the first free row. Sending the editor to its id first means that no address can be
    // entered for a peer without an id.
    EXPECT_EQ(grid->GetRow(), 3);
    EXPECT_EQ(grid->GetCol(), 1);
    clickCell(page->PeerGrid(), 9, 3);
    // A click in row 9 also ends in row 3, so peers are added without gaps between them.
    EXPECT_EQ(grid->GetRow(), 3);
    // Only digits in the id.
    typePeer(page, QStringLiteral("3a3"));
    EXPECT_EQ(page->PeerEditor()->text(), "33");
    // Losing the focus commits the text and hides the editor.
    page->PeerEditor()->clearFocus();
    EXPECT_FALSE(page->PeerEditor()->isVisible());
    // The third row maps to SECTION_PEER2, and the id is stored without a separate store message.
    EXPECT_EQ(value(u"SECTION_PEER2", u"id"), "33");

    // An id an earlier row has puts the old text back.
    clickCell(page->PeerGrid(), 3, 1);
    typePeer(page, QStringLiteral("11"));
    page->PeerEditor()->clearFocus();
    // 11 belongs to the peer in row 1, so the cell goes back to 33 and no second peer with that id
    // arises.
    EXPECT_EQ(grid->GetTextMatrix(3, 1), "33");

    // Scrolling commits as leaving does (changed: it skipped trimming and the id checks).
    clickCell(page->PeerGrid(), 3, 2);
    typePeer(page, QStringLiteral("10.0.0.33"));
    // The editor floats above the cell, so the grid must not move beneath it while it is open. The
    // commit fills the cell at once, and the key is read after the store that follows.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->value() + 1);
    EXPECT_FALSE(page->PeerEditor()->isVisible());
    EXPECT_EQ(grid->GetTextMatrix(3, 2), "10.0.0.33");
    store(page);
    EXPECT_EQ(value(u"SECTION_PEER2", u"ip"), "10.0.0.33");

    // Emptying an id deletes the entry at once and the rest move up; no later peer is lost.
    grid->verticalScrollBar()->setValue(0);
    // The grid was scrolled back to the top first, so that row 1 can be clicked.
    clickCell(page->PeerGrid(), 1, 1);
    typePeer(page, QString());
    page->PeerEditor()->clearFocus();
    EXPECT_EQ(grid->GetTextMatrix(1, 1), "22");
    EXPECT_EQ(grid->GetTextMatrix(2, 1), "33");
    EXPECT_EQ(value(u"SECTION_PEER0", u"id"), "22");
    EXPECT_EQ(value(u"SECTION_PEER1", u"id"), "33");
    // The last section is removed after the move; otherwise peer 33 would be stored twice.
    EXPECT_EQ(value(u"SECTION_PEER2", u"id"), "<missing>");
}

// With every group shown the page fits a 1280 x 800 screen in both languages: no sideways
// scrolling, the Help button whole.
TEST_F(RepeaterNetPage, EveryGroupFitsTheScreenInBothLanguages)
{
    // 1 stands for English and 0 for Chinese. Both are laid out because the length of their texts
    // decides how wide the page gets.
    for (int language : {1, 0}) {
        SCOPED_TRACE(language == 1 ? "English" : "Chinese");
        ASSERT_TRUE(LoadLangFile(language));
        // The base has to match the loaded language file, and both are set before the frame is
        // built.
        g_nLangBase = language == 1 ? 200000 : 100000;
        openFrame(kFull);
        useSwitches(kAllSwitches);
        m_frame->resize(1280, 800);
        // Sizes are measured only once the window is really on screen, when the layout has its
        // final widths.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        m_frame->OpenRepeaterPage(kNetCode, 0);
        QCoreApplication::processEvents();
        QMdiSubWindow* window = m_frame->RepeaterPageWindow(kNetCode);
        ASSERT_NE(window, nullptr);
        QMdiArea* area = window->mdiArea();
        // A page that needs more than the viewport even at its smallest could only be shown with
        // sideways scrolling.
        EXPECT_LE(window->widget()->minimumSizeHint().width(), area->viewport()->width());
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        // Controls carry their id in decimal as object name, which is how the label and the peer
        // grid are found below too.
        auto* help = window->findChild<QPushButton*>(QStringLiteral("1043"));
        ASSERT_NE(help, nullptr);
        // Mapped into the viewport's coordinates, so that contains tells whether the whole button
        // is on view and not just its corner.
        const QRect shown(help->mapTo(area->viewport(), QPoint(0, 0)), help->size());
        EXPECT_TRUE(area->viewport()->rect().contains(shown)) << shown.right();
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("3549"))->text(), theUf.LoadLangString(98010));
        // The function returns the offenders, so comparing their joined list with an empty text
        // names them when the check fails.
        EXPECT_EQ(SpinsApartFromFields(window->widget()).join(u", ").toStdString(), "");
        // The peer grid is wide enough for its columns, whose headers may widen them.
        auto* peers = window->findChild<CFlexGrid*>(QString::number(kNetPeerGrid));
        ASSERT_NE(peers, nullptr);
        // Frame on both sides, room for the vertical scroll bar even while it is hidden, and the
        // four columns added in the loop.
        int columns = 2 * peers->frameWidth() + peers->verticalScrollBar()->sizeHint().width();
        for (int c = 0; c < 4; ++c)
            columns += peers->GetColWidth(c);
        EXPECT_GE(peers->width(), columns);
        // The minimum is checked too, so the layout cannot squeeze the grid below its columns when
        // space gets tight.
        EXPECT_GE(peers->minimumWidth(), columns);
        EXPECT_FALSE(peers->horizontalScrollBar()->isVisible());
        m_frame.reset();
    }
    // Language and base are global, so English is put back for the tests that run after this one
    // in the same process.
    ASSERT_TRUE(LoadLangFile(1));
    g_nLangBase = 200000;
}

TEST_F(RepeaterNetPage, Screenshots)
{
    // The switches come as a callback because ShootPages takes the document and opens the page
    // itself. When it returns false, the test counts as skipped, not as passed.
    if (!ShootPages(kFull, {kNetCode}, [this] { useSwitches(kAllSwitches); }))
        GTEST_SKIP() << "OLVY_PAGE_SHOTS not set";
}
