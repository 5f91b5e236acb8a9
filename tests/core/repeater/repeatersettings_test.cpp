/*
 * Checks how the repeater document's settings sections are read into structs and stored again
 * through g_RepeaterData, which works on the document in g_pRepeaterIni. A test sets up that
 * document with NewDocument or Load, calls a getter or setter, then compares structs, single
 * values or the whole text. The getters tell by their result whether what they looked for was
 * there, while the struct is filled as far as possible. A setter given the previously loaded
 * struct writes only the fields that differ from it.
 */
#include "core/repeater/repeatersettings.h"
#include "repeaterfixture.h"

namespace {

using RepeaterSettings = RepeaterDocumentTest;

TEST_F(RepeaterSettings, ANewDocumentReadsItsDefaults)
{
    NewDocument();
    // Starts from zeros because a default-constructed struct already holds values such as
    // fantempstop 30, so the comparison would pass even if nothing were read.
    REPEATER_FAN_INFO fan{0, 0, 0, 0, 0};
    EXPECT_TRUE(g_RepeaterData.GetFanSettings(&fan));
    EXPECT_EQ(fan, REPEATER_FAN_INFO());

    REPEATER_DIALPLAN_INFO dial;
    EXPECT_TRUE(g_RepeaterData.GetDialPlan(&dial));
    EXPECT_EQ(dial.dial_prefix, 9u);
    EXPECT_EQ(dial.sip_num_max, 9999u);
    EXPECT_EQ(dial.ts1_gateway_addr, 0xC0A801C8u);
    EXPECT_EQ(dial.ts1_default_lineid, 2u);

    REPEATER_ACCY_INFO accy;
    EXPECT_TRUE(g_RepeaterData.GetAccySettings(&accy));
    EXPECT_EQ(accy.accy_src_dmrid, 16777215u);
    EXPECT_EQ(accy.accy_micgain, 62);

    REPEATER_NET_INFO net;
    EXPECT_TRUE(g_RepeaterData.GetNetSettings(&net));
    EXPECT_EQ(net.local_ip, 0xC0A80164u);
    EXPECT_EQ(net.mask_ip, 0xFFFFFF00u);
    EXPECT_EQ(net.use_as_server, 2u);
    EXPECT_EQ(net.snmp_community, "Corvidan");
    EXPECT_EQ(net.t3_jitter_buf_num, 2);

    REPEATER_AIS_INFO ais;
    EXPECT_TRUE(g_RepeaterData.GetAisSettings(&ais));
    EXPECT_EQ(ais.monitor_port, 5060);
    EXPECT_EQ(ais.ais_pt_spt, 3);
    EXPECT_EQ(ais.domain, "vorla");
}

TEST_F(RepeaterSettings, MissingKeysKeepTheFieldOrReadAsZero)
{
    Load(QStringLiteral("[SECTION_FAN]\nfantemp=55\n[SECTION_NETSET]\nmask_ip=255.0.0.0\nmsg_delay=7\n"));
    REPEATER_FAN_INFO fan;
    EXPECT_FALSE(g_RepeaterData.GetFanSettings(&fan));
    EXPECT_EQ(fan.fantemp, 55);
    // The key is missing, so the struct's own default of 30 stays.
    EXPECT_EQ(fan.fantempstop, 30);

    // The first nine network fields become 0; the others keep what the caller held.
    REPEATER_NET_INFO net;
    // Both presets are nonzero to tell the two outcomes apart: 5 must turn into 0, while 77 must
    // survive.
    net.local_ip = 5;
    net.beacon_interval = 77;
    EXPECT_FALSE(g_RepeaterData.GetNetSettings(&net));
    EXPECT_EQ(net.local_ip, 0u);
    // The first octet lands in the top byte: 255 << 24 is 0xFF000000.
    EXPECT_EQ(net.mask_ip, 0xFF000000u);
    EXPECT_EQ(net.beacon_interval, 77u);
    EXPECT_EQ(net.msg_delay, 7u);
}

TEST_F(RepeaterSettings, AStoreWritesOnlyWhatChanged)
{
    // Out-of-range and odd texts of other keys survive a store of one changed value.
    Load(QStringLiteral("[SECTION_ACCY]\naccy_mode=07\naccy_micgain=300\n[SECTION_NETSET]\n"
                        "monitor_port=70000\ndomain=abc\n"));
    const QString before = DocumentText();
    REPEATER_ACCY_INFO accy;
    g_RepeaterData.GetAccySettings(&accy);
    // This copy is the baseline of the store. With no field different, no key is rewritten and the
    // document stays unmodified.
    const REPEATER_ACCY_INFO loaded = accy;
    EXPECT_TRUE(g_RepeaterData.SetAccySettings(accy, &loaded));
    EXPECT_EQ(DocumentText(), before);
    EXPECT_EQ(g_pRepeaterIni->bModified, 0);

    accy.accy_speakergain = 10;
    g_RepeaterData.SetAccySettings(accy, &loaded);
    EXPECT_EQ(Value("SECTION_ACCY", "accy_mode"), "07");
    EXPECT_EQ(Value("SECTION_ACCY", "accy_micgain"), "300");
    EXPECT_EQ(Value("SECTION_ACCY", "accy_speakergain"), "10");
    EXPECT_NE(g_pRepeaterIni->bModified, 0);

    REPEATER_AIS_INFO ais;
    g_RepeaterData.GetAisSettings(&ais);
    const REPEATER_AIS_INFO aisBefore = ais;
    // The text is cut on its way into the document: 31 of the 40 characters arrive.
    ais.domain = QString(40, u'd');
    g_RepeaterData.SetAisSettings(ais, &aisBefore);
    EXPECT_EQ(Value("SECTION_NETSET", "domain"), QString(31, u'd'));
    EXPECT_EQ(Value("SECTION_NETSET", "monitor_port"), "70000");
}

TEST_F(RepeaterSettings, PeersAreWrittenUpToTheFirstEntryWithoutAnId)
{
    // Sections are numbered like the table, from 0, so these two lie just behind the entries 0 to
    // 2 written below.
    Load(QStringLiteral("[SECTION_PEER3]\nid=9\n[SECTION_PEER4]\nid=44\nip=10.0.0.4\nport=4\n"));
    REPEATER_PEER_TABLE table;
    for (int i = 0; i < 3; ++i)
        table.peers[size_t(i)] = {QString::number(i + 1), QStringLiteral("10.0.0.%1").arg(i),
                                  QStringLiteral("5000")};
    EXPECT_TRUE(g_RepeaterData.WritePeers(table));
    EXPECT_EQ(Value("SECTION_PEER2", "ip"), "10.0.0.2");
    // Entry 3 is the first without an id. Its old section loses the id and writing stops there,
    // which leaves section 4 alone.
    EXPECT_EQ(Value("SECTION_PEER3", "id"), "<missing>");
    EXPECT_EQ(Value("SECTION_PEER4", "id"), "44");

    REPEATER_PEER_TABLE read;
    // Reading does not stop at the gap: entry 4 is still filled, and an entry without a section is
    // emptied.
    read.peers[10].id = QStringLiteral("stale");
    g_RepeaterData.ReadPeers(&read);
    EXPECT_EQ(read.peers[0], table.peers[0]);
    EXPECT_EQ(read.peers[2], table.peers[2]);
    EXPECT_TRUE(read.peers[3].id.isEmpty());
    EXPECT_EQ(read.peers[4].port, "4");
    EXPECT_TRUE(read.peers[10].id.isEmpty());
}

TEST_F(RepeaterSettings, WithoutADocumentNothingIsReadOrWritten)
{
    IniDelete(g_pRepeaterIni);
    // Null is how the getters and setters learn that there is no document.
    g_pRepeaterIni = nullptr;
    REPEATER_FAN_INFO fan;
    EXPECT_FALSE(g_RepeaterData.GetFanSettings(&fan));
    EXPECT_EQ(fan, REPEATER_FAN_INFO());
    EXPECT_FALSE(g_RepeaterData.SetFanSettings(fan));
    EXPECT_FALSE(g_RepeaterData.WritePeers(REPEATER_PEER_TABLE()));
}

} // namespace
