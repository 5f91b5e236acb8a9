#include "core/base/codepage.h"
#include "core/config/langfile.h"
#include "core/link/basesock.h"
#include "core/link/repeaterlink.h"
#include "core/link/telnetclient.h"
#include "repeaterfixture.h"
#include "repeatersim.h"
#include "runningheartbeat.h"
#include "simrepeaterdocument.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <atomic>
#include <memory>
#include <thread>

namespace {

std::u16string U16(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

struct Feed {
    QByteArray bytes;
    std::vector<int> cuts; // piece boundaries
};

RepeaterReadParser::Status FeedAll(RepeaterReadParser& parser, const Feed& feed)
{
    RepeaterReadParser::Status status = RepeaterReadParser::Status::Pending;
    int from = 0;
    std::vector<int> cuts = feed.cuts;
    cuts.push_back(int(feed.bytes.size()));
    for (int cut : cuts) {
        status = parser.Feed(feed.bytes.constData() + from, cut - from);
        from = cut;
    }
    return status;
}

QByteArray Header(qint64 length, int sum)
{
    return QString::asprintf("CFG_CHCU_TO_OAM_BG,%llx,%x\r\n", (long long)length, sum).toLatin1();
}

// The simulator runs on its own thread: wait (boundedly) until it has taken what was sent.
template <typename Pred> bool Eventually(Pred pred)
{
    for (int i = 0; i < 300 && !pred(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return pred();
}

} // namespace

TEST(RepeaterReadParser, NeedsLengthEndKeywordAndChecksum)
{
    const QByteArray utf16 = RepeaterWireBody(QStringLiteral("[SECTION_MODEL]\ntype=2\n"));
    const int sum = RepeaterChecksum(utf16);
    const QByteArray ansi = "[SECTION_MODEL]\ntype=2\n";
    using S = RepeaterReadParser::Status;
    struct Case {
        const char* what;
        Feed feed;
        S status;
        int code;
    } cases[] = {
        {"utf-16 whole", {Header(utf16.size(), sum) + utf16 + "CFG_CHCU_TO_OAM_END", {}}, S::Complete, 0},
        {"utf-16, header and first body bytes in one piece",
         {Header(utf16.size(), sum) + utf16 + "CFG_CHCU_TO_OAM_END",
          {int(Header(utf16.size(), sum).size()) + 1, 50}},
         S::Complete,
         0},
        {"noise before the header",
         {"hello" + Header(utf16.size(), sum) + utf16 + "CFG_CHCU_TO_OAM_END", {3}},
         S::Complete,
         0},
        {"8-bit whole", {Header(ansi.size(), 0) + ansi + "CFG_CHCU_TO_OAM_END", {30}}, S::Complete, 0},
        {"length 0", {Header(0, 0) + "CFG_CHCU_TO_OAM_END", {}}, S::Failed, 2000},
        {"length too large", {Header(RepeaterReadParser::kMaxLength + 1, 0), {}}, S::Failed, 2000},
        {"8-bit end before the length",
         {Header(ansi.size() + 4, 0) + ansi + "CFG_CHCU_TO_OAM_END", {}},
         S::Failed,
         2000},
        {"8-bit body longer than declared",
         {Header(4, 0) + ansi + "CFG_CHCU_TO_OAM_END", {}},
         S::Failed,
         2000},
        {"utf-16 checksum",
         {Header(utf16.size(), sum ^ 1) + utf16 + "CFG_CHCU_TO_OAM_END", {}},
         S::Failed,
         2002},
        {"utf-16 end keyword missing",
         {Header(utf16.size(), sum) + utf16 + "CFG_CHCU_TO_OAM_XXX", {}},
         S::Failed,
         0},
        {"header without checksum", {"CFG_CHCU_TO_OAM_BG,20\r\n" + utf16, {}}, S::Failed, 0},
        {"part of the body only", {Header(utf16.size(), sum) + utf16.left(10), {}}, S::Pending, 0},
        {"password needed", {"ERR_CHCU_TO_OAM2010", {}}, S::PasswordNeeded, 0},
        {"password wrong", {"ERR_CHCU_TO_OAM2011", {}}, S::PasswordWrong, 0},
        {"another code is passed over", {"ERR_CHCU_TO_OAM7", {}}, S::Pending, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RepeaterReadParser parser;
        EXPECT_EQ(FeedAll(parser, c.feed), c.status);
        if (c.status == S::Failed)
            EXPECT_EQ(parser.FailCode(), c.code);
        if (c.status == S::Complete)
            EXPECT_EQ(parser.Text(), "[SECTION_MODEL]\ntype=2\n");
    }
}

TEST(RepeaterLinkPieces, PasswordsThatWouldChangeTheRequestAreRefused)
{
    for (const char* bad : {"a]b", "a,b", "a\rb", "a\nb", "123456789012345678901234567890123"})
        EXPECT_FALSE(RepeaterPasswordAllowed(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(RepeaterPasswordAllowed(QStringLiteral("abc[1")));
    // It travels as GBK, which has no Thai letter: it would go as '?'.
    EXPECT_FALSE(RepeaterPasswordAllowed(QStringLiteral("pw\u0e01")));
    EXPECT_TRUE(RepeaterPasswordAllowed(QStringLiteral("\u4e2d\u6587")));
}

TEST(RepeaterLinkPieces, InfoAnswerFieldsEndAtCommas)
{
    QString fields[7];
    ASSERT_TRUE(ParseRepeaterInfo("xTEST_CHCU_TO_OAM:INFOsn,hw,,arm,dsp,fpga,mac,tail", fields));
    EXPECT_EQ(fields[0], "sn");
    EXPECT_EQ(fields[2], "");
    EXPECT_EQ(fields[6], "mac");
    ASSERT_TRUE(ParseRepeaterInfo("TEST_CHCU_TO_OAM:INFOonly,rest", fields));
    EXPECT_EQ(fields[0], "only");
    EXPECT_EQ(fields[1], ""); // text after the last comma is no field
    EXPECT_FALSE(ParseRepeaterInfo("TEST_CHCU_TO_OAM:CLOCK", fields));
}

class RepeaterLinkTest : public RepeaterDocumentTest {
protected:
    void Connect(RepeaterSim& sim)
    {
        ASSERT_TRUE(m_sock.Create(false));
        ASSERT_TRUE(m_sock.Connect(QStringLiteral("127.0.0.1"), sim.port(), 3000));
    }
    // A new document with 64 channels, as a repeater would hold it.
    static QString FullDocument()
    {
        NewDocument();
        while (g_RepeaterData.AddChannel(1 + g_RepeaterData.GetChannelCount() % 3) >= 0) {
        }
        return RepeaterLink::DocumentText(g_pRepeaterIni);
    }
    RepeaterLink MakeLink(std::vector<std::optional<QString>> passwords = {})
    {
        auto answers = std::make_shared<std::vector<std::optional<QString>>>(std::move(passwords));
        RepeaterLink link(m_sock, {[this, answers](int caption) -> std::optional<QString> {
                                       m_captions.push_back(caption);
                                       if (answers->empty())
                                           return std::nullopt;
                                       auto answer = answers->front();
                                       answers->erase(answers->begin());
                                       return answer;
                                   },
                                   [this](int) { ++m_steps; },
                                   {}});
        link.SetPieceWaitMs(2);
        return link;
    }
    // Writes the document loaded: refused with detail and its args, sending nothing and leaving the
    // document as it was; detail 0 for a write that goes out once.
    void ExpectWrite(RepeaterSim& sim, bool northAmerica, int detail, const QStringList& args)
    {
        const QString before = RepeaterLink::DocumentText(g_pRepeaterIni);
        const int writes = sim.writes();
        const RepeaterResult result =
            MakeLink().Write(QDateTime::currentDateTime(), QStringLiteral("V"), false, northAmerica);
        EXPECT_EQ(result.ok, detail == 0);
        EXPECT_EQ(result.detail, detail);
        EXPECT_EQ(result.detailArgs, args);
        EXPECT_EQ(sim.writes(), writes + (detail == 0 ? 1 : 0));
        if (detail != 0)
            EXPECT_TRUE(RepeaterLink::DocumentText(g_pRepeaterIni) == before) << "the document changed";
    }

    BaseSock m_sock;
    std::vector<int> m_captions;
    int m_steps = 0;
};

TEST_F(RepeaterLinkTest, SixtyFourChannelsWrittenAndReadBackAsUtf16AndAs8Bit)
{
    for (bool utf16 : {true, false}) {
        SCOPED_TRACE(utf16 ? "utf-16" : "8-bit");
        RepeaterSim::Config config;
        config.utf16 = utf16;
        RepeaterSim sim(config);
        const QString present = FullDocument();
        sim.setDocument(U16(present));
        ASSERT_EQ(g_RepeaterData.GetChannelCount(), 64);
        g_RepeaterData.RenameChannel(5, QStringLiteral("Renamed"));
        Connect(sim);
        RepeaterLink link = MakeLink();
        const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
        const RepeaterResult result = link.Write(when, QStringLiteral("V3.37"), false, false);
        ASSERT_TRUE(result.ok) << result.message << ":" << result.code;
        EXPECT_EQ(result.message, 233);
        EXPECT_FALSE(result.rebootNeeded);
        EXPECT_EQ(sim.writes(), 1);
        EXPECT_TRUE(Eventually([&] { return !sim.timeLine().empty(); }));
        EXPECT_EQ(sim.timeLine(), "OAM_TO_CHCU_PROGRAM_TIME:2026 03 04 05 06 07");
        EXPECT_EQ(
            sim.snmpBlock().rfind("com2sec local     localhost       Corvidan\r\n"
                                  "com2sec mynetwork 192.168.0.135   Corvidan\r\n\r\ngroup MyRWGroup\tv1",
                                  0),
            0u);
        EXPECT_TRUE(sim.snmpBlock().find("createUser initial MD5") != std::string::npos);
        // The document took the stamps and the device information of the write.
        EXPECT_EQ(Value("SECTION_COMMON", "prog_time"), "2026 03 04 05 06 07");
        EXPECT_EQ(Value("SECTION_COMMON", "info_sn"), "SN20260001");

        QString back;
        ASSERT_TRUE(link.Read(1, &back).ok);
        EXPECT_EQ(back, RepeaterLink::DocumentText(g_pRepeaterIni));
        EXPECT_TRUE(back.contains(QStringLiteral("chn_name=Renamed")));
        m_sock.Close();
    }
}

TEST_F(RepeaterLinkTest, FaultsAreReportedAndTheDocumentStaysAsItWas)
{
    using F = RepeaterSim::Fault;
    struct Case {
        const char* what;
        F fault;
        int message, code;
    } cases[] = {
        {"silence mid-body", F::SilenceMidBody, 234, -1}, {"bad checksum", F::BadChecksum, 234, 2002},
        {"length 0", F::ZeroLength, 234, 2000},           {"end code 5", F::EndCode5, 232, 5},
        {"2010 forever", F::PasswordForever, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RepeaterSim sim({});
        sim.setDocument(U16(FullDocument()));
        sim.setFault(c.fault);
        const QString before = RepeaterLink::DocumentText(g_pRepeaterIni);
        Connect(sim);
        RepeaterLink link = MakeLink({QStringLiteral("pw")});
        const RepeaterResult result =
            link.Write(QDateTime::currentDateTime(), QStringLiteral("V3.37"), false, false);
        EXPECT_FALSE(result.ok);
        if (c.fault == F::PasswordForever) {
            EXPECT_TRUE(result.cancelled); // the prompt's second showing was cancelled
        } else {
            EXPECT_EQ(result.message, c.message);
            EXPECT_EQ(result.code, c.code);
        }
        EXPECT_EQ(RepeaterLink::DocumentText(g_pRepeaterIni), before);
        EXPECT_EQ(sim.timeLine(), "");
        EXPECT_EQ(sim.snmpBlock(), "");
        m_sock.Close();
    }
}

TEST_F(RepeaterLinkTest, APasswordIsAskedForAndAWrongOneThreeTimesEndsTheRead)
{
    RepeaterSim::Config config;
    config.password = "s3cret";
    RepeaterSim sim(config);
    sim.setDocument(U16(FullDocument()));
    Connect(sim);
    {
        RepeaterLink link =
            MakeLink({QStringLiteral("bad"), QStringLiteral("s3cret"), QStringLiteral("s3cret")});
        QString text;
        EXPECT_TRUE(link.Read(1, &text).ok);
        EXPECT_EQ(m_captions, (std::vector<int>{1109, 80067}));
        m_captions.clear();
        // The document holds no password: the one typed serves the write, its read-back and
        // the blocks that follow.
        const RepeaterResult written =
            link.Write(QDateTime::currentDateTime(), QStringLiteral("V"), false, false);
        EXPECT_TRUE(written.ok) << written.message << ":" << written.code;
        EXPECT_EQ(sim.writes(), 1);
        EXPECT_TRUE(Eventually([&] { return !sim.timeLine().empty() && !sim.snmpBlock().empty(); }));
    }
    m_captions.clear();
    RepeaterLink link = MakeLink({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QString text;
    const RepeaterResult wrong = link.Read(1, &text);
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.message, 80066);
    m_captions.clear();
    RepeaterLink cancelled = MakeLink({});
    const RepeaterResult none = cancelled.Read(1, &text);
    EXPECT_TRUE(none.cancelled);
    EXPECT_EQ(none.message, 0);
}

TEST_F(RepeaterLinkTest, AForeignModelIsNotWritten)
{
    RepeaterSim sim({});
    QString other = FullDocument();
    other.replace(QStringLiteral("freqno=1"), QStringLiteral("freqno=0"));
    sim.setDocument(U16(other));
    Connect(sim);
    RepeaterLink link = MakeLink();
    const RepeaterResult result = link.Write(QDateTime::currentDateTime(), QStringLiteral("V"), false, false);
    EXPECT_EQ(result.message, 80009);
    EXPECT_EQ(sim.writes(), 0);
    EXPECT_TRUE(link.Write(QDateTime::currentDateTime(), QStringLiteral("V"), true, false).ok); // super mode
}

// A document whose model section names another band than the program's model state (as a
// half-applied import left it) never reaches a repeater of the state's band.
TEST_F(RepeaterLinkTest, TheDocumentsBandMustBeTheRepeatersWhole)
{
    RepeaterSim sim({});
    sim.setDocument(U16(FullDocument()));
    const uint32_t low = 136000000, high = 174000000;
    IniSetValue(g_pRepeaterIni, u"SECTION_MODEL", u"freqmin", &low, INI_TYPE_UINT);
    IniSetValue(g_pRepeaterIni, u"SECTION_MODEL", u"freqmax", &high, INI_TYPE_UINT);
    Connect(sim);
    RepeaterLink link = MakeLink();
    const RepeaterResult result = link.Write(QDateTime::currentDateTime(), QStringLiteral("V"), false, false);
    EXPECT_EQ(result.message, 80009);
    EXPECT_EQ(sim.writes(), 0);
    QString text; // a read replaces the document: only the model state is compared
    EXPECT_TRUE(link.ReadChecked(false, &text).ok);
}

// A repeater that answers a read request with anything but the header, every few tenths of a
// second, ends the read at one deadline; a stop ends any wait at once.
TEST_F(RepeaterLinkTest, ChatterEndsAtTheDeadlineAndAStopEndsItAtOnce)
{
    RepeaterSim sim({});
    sim.setDocument(U16(FullDocument()));
    sim.setFault(RepeaterSim::Fault::Chatter);
    sim.setReportIntervalMs(150);
    const QString before = RepeaterLink::DocumentText(g_pRepeaterIni);
    Connect(sim);
    {
        RepeaterLink link = MakeLink();
        link.SetAnswerDeadlineMs(1200);
        const auto start = std::chrono::steady_clock::now();
        const RepeaterResult result =
            link.Write(QDateTime::currentDateTime(), QStringLiteral("V"), false, false);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, 234);
        EXPECT_EQ(result.detail, 98007);
        EXPECT_EQ(result.detailArgs, QStringList{QStringLiteral("2")});
        EXPECT_LT(took, std::chrono::milliseconds(4000));
        EXPECT_GT(m_steps, 2); // the chatter did arrive
    }
    std::atomic<bool> stop = false;
    RepeaterLink link(m_sock, {{}, {}, [&stop] { return stop.load(); }});
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = true;
    });
    const auto start = std::chrono::steady_clock::now();
    QString text;
    const RepeaterResult result = link.Read(1, &text);
    stopper.join();
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.message, 98008);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(RepeaterLink::DocumentText(g_pRepeaterIni), before);
    EXPECT_EQ(sim.writes(), 0);
}

// A large document on a slow link takes longer than a repeater that never sends the header is
// given: read, pre-read and read-back take it whole while every piece comes within its wait. A
// body that trickles on past what its declared length allows still ends.
TEST_F(RepeaterLinkTest, ALargeDocumentOnASlowLinkIsReadWhole)
{
    RepeaterSim sim({});
    const QString present = FullDocument();
    sim.setDocument(U16(present));
    const qsizetype wireBytes = RepeaterWireBody(present).size();
    // The answer takes about a second and a half: three times the deadline before the header.
    sim.setBytesPerSecond(int(wireBytes * 2 / 3));
    Connect(sim);
    RepeaterLink link = MakeLink();
    link.SetAnswerDeadlineMs(500);
    QString text;
    auto start = std::chrono::steady_clock::now();
    const RepeaterResult read = link.Read(1, &text);
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    ASSERT_TRUE(read.ok) << read.message << ":" << read.detail;
    EXPECT_EQ(text, present);

    g_RepeaterData.RenameChannel(5, QStringLiteral("Slow"));
    const RepeaterResult written =
        link.Write(QDateTime::currentDateTime(), QStringLiteral("V"), false, false);
    EXPECT_TRUE(written.ok) << written.message << ":" << written.code << " " << written.detail;
    EXPECT_EQ(sim.writes(), 1);

    // A second a declared kilobyte is far more than this link needs; a tenth of the time it
    // needs ends the read, at what the length allows and not at the deadline before the header.
    const qint64 kilobytes =
        (RepeaterWireBody(RepeaterLink::DocumentText(g_pRepeaterIni)).size() + 1023) / 1024;
    link.SetKilobyteMs(int(1500 / 10 / kilobytes) + 1);
    link.SetReadPieceWaitMs(300);
    link.SetAnswerDeadlineMs(100);
    start = std::chrono::steady_clock::now();
    const RepeaterResult trickled = link.Read(1, &text);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(trickled.ok);
    EXPECT_EQ(trickled.message, 234);
    EXPECT_EQ(trickled.detail, 98007);
    EXPECT_EQ(trickled.detailArgs, QStringList{QStringLiteral("1")});
    EXPECT_GT(took, std::chrono::milliseconds(400));
    EXPECT_LT(took, std::chrono::milliseconds(1200));
}

// A read cut short says how far the document had come, and whether the repeater fell silent or
// closed the link.
TEST_F(RepeaterLinkTest, AReadCutShortSaysHowFarItCame)
{
    const QString present = FullDocument();
    const qsizetype length = RepeaterWireBody(present).size();
    const QStringList halfOfAll = {QString::number(length / 2), QString::number(length)};
    using F = RepeaterSim::Fault;
    const struct {
        F fault;
        int detail;
    } cases[] = {{F::SilenceMidBody, 96052}, {F::CloseMidBody, 96053}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        RepeaterSim sim({});
        sim.setDocument(U16(present));
        sim.setFault(c.fault);
        Connect(sim);
        RepeaterLink link = MakeLink();
        link.SetReadPieceWaitMs(300);
        QString text;
        const RepeaterResult result = link.Read(1, &text);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, 234);
        EXPECT_EQ(result.detail, c.detail);
        EXPECT_EQ(result.detailArgs, halfOfAll);
        m_sock.Close();
    }
}

// The progress a read reports follows the length its header declared, never ahead of what the
// repeater has sent; a write's reaches its end only once the repeater holds the document.
TEST_F(RepeaterLinkTest, ProgressFollowsTheDocumentsLength)
{
    RepeaterSim sim({});
    const QString present = FullDocument();
    sim.setDocument(U16(present));
    const qint64 length = RepeaterWireBody(present).size();
    sim.setBytesPerSecond(int(length * 2)); // about half a second, in many pieces
    Connect(sim);
    struct Report {
        int permille;
        long long sent;
        int writes;
    };
    std::vector<Report> reports;
    RepeaterLink link(m_sock, {{},
                               [&](int permille) {
                                   reports.push_back({permille, sim.answerBytesSent(), sim.writes()});
                               },
                               {}});
    link.SetPieceWaitMs(2);
    QString text;
    ASSERT_TRUE(link.Read(1, &text).ok);
    ASSERT_GT(reports.size(), 20u);
    EXPECT_EQ(reports.back().permille, 1000);
    for (size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(reports[i].permille, 1000 * reports[i].sent / length);
        if (i > 0)
            EXPECT_GE(reports[i].permille, reports[i - 1].permille);
    }

    reports.clear();
    g_RepeaterData.RenameChannel(5, QStringLiteral("Progress"));
    ASSERT_TRUE(link.Write(QDateTime::currentDateTime(), QStringLiteral("V"), false, false).ok);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().permille, 1000);
    bool sentHalf = false;
    for (size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        if (i > 0)
            EXPECT_GE(reports[i].permille, reports[i - 1].permille);
        // Past the body's share only once the repeater took it.
        if (reports[i].permille > 667)
            EXPECT_EQ(reports[i].writes, 1);
        sentHalf = sentHalf || (reports[i].permille > 333 && reports[i].permille < 667);
    }
    EXPECT_TRUE(sentHalf) << "the body's pieces move the bar";
}

// A channel the channel page would hold to the band never leaves: the write refuses before it
// sends anything, naming the channel and the band.
TEST_F(RepeaterLinkTest, AChannelOutsideTheBandIsNotWritten)
{
    RepeaterSim sim({});
    sim.setDocument(U16(FullDocument()));
    Connect(sim);
    const QString name = g_RepeaterChannels[2].Name();
    for (const uint32_t hz : {399999999u, 470000001u}) {
        SCOPED_TRACE(hz);
        REPEATER_CHANNEL_INFO c = *g_RepeaterData.GetChannel(2);
        c.recv_freq = hz;
        g_RepeaterData.SetChannel(c, 2);
        const QString before = RepeaterLink::DocumentText(g_pRepeaterIni);
        RepeaterLink link = MakeLink();
        const RepeaterResult result =
            link.Write(QDateTime::currentDateTime(), QStringLiteral("V"), false, false);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, 232);
        EXPECT_EQ(result.detail, 96070);
        EXPECT_EQ(result.detailArgs, (QStringList{"3", name, "400", "470"}));
        EXPECT_EQ(sim.writes(), 0);
        EXPECT_TRUE(sim.lines().empty()) << "no write header went out";
        EXPECT_EQ(RepeaterLink::DocumentText(g_pRepeaterIni), before);
    }
    // The band's edges are in it.
    REPEATER_CHANNEL_INFO c = *g_RepeaterData.GetChannel(2);
    c.send_freq = 400000000;
    c.recv_freq = 470000000;
    g_RepeaterData.SetChannel(c, 2);
    EXPECT_TRUE(MakeLink().Write(QDateTime::currentDateTime(), QStringLiteral("V"), false, false).ok);
    EXPECT_EQ(sim.writes(), 1);
}

// A file edited by hand may hold channel sections the table reads otherwise or not at all; the
// write sends each of them, so each is checked, and named as the channel list shows it.
TEST_F(RepeaterLinkTest, EveryChannelSectionTheWriteSendsIsChecked)
{
    RepeaterSim sim({});
    sim.setDocument(U16(FullDocument()));
    Connect(sim);
    NewDocument();
    const QString document = RepeaterLink::DocumentText(g_pRepeaterIni);
    const QString outside =
        QStringLiteral("chn_name=Far\r\ntype=1\r\nsend_freq=100000000\r\nrecv_freq=999000000\r\n");
    struct Case {
        const char* what;
        QString added;
        int detail; // 0: written
        QStringList args;
    } cases[] = {
        {"in a gap, shown third",
         QStringLiteral("[SECTION_CHN5]\r\n") + outside,
         96070,
         {"3", "Far", "400", "470"}},
        {"past the last channel",
         QStringLiteral("[SECTION_CHN64]\r\n") + outside,
         96071,
         {"SECTION_CHN64", "400", "470"}},
        {"a shown channel's section again",
         QStringLiteral("[SECTION_CHN0]\r\n") + outside,
         96071,
         {"SECTION_CHN0", "400", "470"}},
        {"a kind the table reads as none",
         QStringLiteral("[SECTION_CHN7]\r\n") +
             QString(outside).replace(QStringLiteral("type=1"), QStringLiteral("type=256")),
         96071,
         {"SECTION_CHN7", "400", "470"}},
        {"an empty slot", QStringLiteral("[SECTION_CHN9]\r\ntype=0\r\nsend_freq=1\r\n"), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // As File > Open loads it: the document is kept as stored, gaps and all.
        Load(document + c.added);
        ExpectWrite(sim, false, c.detail, c.args);
    }
}

// A key or section given again after the first of its name: the pages show only the first, no
// single value is checked or narrowed, and the repeater could take another. So for a section whose
// name the program cannot hold, whose settings no page shows. A file is kept as stored, and its
// write names what is given again and sends nothing. A document read from the repeater keeps only
// the first of each, says which others it dropped, and writes what the pages show, whatever the
// key or section.
TEST_F(RepeaterLinkTest, AKeyOrSectionGivenTwiceIsNeverSent)
{
    NewDocument();
    const QString document = RepeaterLink::DocumentText(g_pRepeaterIni);
    // The document with lines added at the end of a section.
    const auto within = [&](const char* section, const char* lines) {
        const qsizetype at = document.indexOf(QStringLiteral("[%1]\n").arg(QLatin1String(section)));
        const qsizetype next = document.indexOf(QStringLiteral("\n["), at);
        return at < 0 || next < 0 ? QString() : QString(document).insert(next + 1, QLatin1String(lines));
    };
    const QString channel = QStringLiteral("send_freq=410000000\nrecv_freq=410000000\n");
    // The first channel's section, moved to be the first two sections of the document.
    const qsizetype from = document.indexOf(QStringLiteral("[SECTION_CHN0]\n"));
    const qsizetype to = document.indexOf(QStringLiteral("\n["), from) + 1;
    const QString first = document.mid(from, to - from);
    const QString firstTwo =
        first +
        QString(first).replace(QStringLiteral("chn_name=Channel 1\n"), QStringLiteral("chn_name=Second\n")) +
        QString(document).remove(from, to - from);
    ASSERT_TRUE(first.contains(QStringLiteral("chn_name=Channel 1\n")));
    struct Case {
        const char* what;
        QString text;
        int detail; // refusing the file
        QStringList args;
        QString dropped;   // the repeater's, as listed
        QStringList shown; // section, key, the value its page shows and a write sends
    } cases[] = {
        {"a power level",
         within("SECTION_CHN0", "pow_level=7\n"),
         96078,
         {"SECTION_CHN0", "pow_level"},
         "[SECTION_CHN0] pow_level=7",
         {"SECTION_CHN0", "pow_level", "1"}},
        {"a name",
         within("SECTION_CHN1", "chn_name=Hidden\n"),
         96078,
         {"SECTION_CHN1", "chn_name"},
         "[SECTION_CHN1] chn_name=Hidden",
         {"SECTION_CHN1", "chn_name", "Channel 2"}},
        {"a transmit frequency inside the band",
         within("SECTION_CHN0", "send_freq=420000000\n"),
         96078,
         {"SECTION_CHN0", "send_freq"},
         "[SECTION_CHN0] send_freq=420000000",
         {"SECTION_CHN0", "send_freq", "422375000"}},
        {"a band width",
         within("SECTION_CHN1", "band_width=1\n"),
         96078,
         {"SECTION_CHN1", "band_width"},
         "[SECTION_CHN1] band_width=1",
         {"SECTION_CHN1", "band_width", "0"}},
        {"a receive frequency outside the band",
         document + QStringLiteral("[SECTION_CHN2]\ntype=1\n") + channel + "recv_freq=999000000\n",
         96078,
         {"SECTION_CHN2", "recv_freq"},
         "[SECTION_CHN2] recv_freq=999000000",
         {"SECTION_CHN2", "recv_freq", "410000000"}},
        {"a kind that makes a channel",
         document + QStringLiteral("[SECTION_CHN2]\ntype=0\ntype=1\n") + channel,
         96078,
         {"SECTION_CHN2", "type"},
         "[SECTION_CHN2] type=1",
         {"SECTION_CHN2", "type", "0"}},
        {"the repeater's address",
         within("SECTION_NETSET", "local_ip=10.0.0.5\n"),
         96078,
         {"SECTION_NETSET", "local_ip"},
         "[SECTION_NETSET] local_ip=10.0.0.5",
         {"SECTION_NETSET", "local_ip", "192.168.1.100"}},
        {"the repeater's name",
         within("SECTION_COMMON", "alias=Other\n"),
         96078,
         {"SECTION_COMMON", "alias"},
         "[SECTION_COMMON] alias=Other",
         {"SECTION_COMMON", "alias", "Repeater"}},
        {"a fan temperature",
         within("SECTION_FAN", "fantemp=99\n"),
         96078,
         {"SECTION_FAN", "fantemp"},
         "[SECTION_FAN] fantemp=99",
         {"SECTION_FAN", "fantemp", "40"}},
        {"the network section with another address",
         document + QStringLiteral("[SECTION_NETSET]\nlocal_ip=10.0.0.6\n"),
         96079,
         {"SECTION_NETSET"},
         "[SECTION_NETSET]",
         {"SECTION_NETSET", "local_ip", "192.168.1.100"}},
        {"a channel section as the first two sections",
         firstTwo,
         96079,
         {"SECTION_CHN0"},
         "[SECTION_CHN0]",
         {"SECTION_CHN0", "chn_name", "Channel 1"}},
        {"an empty slot",
         document + QStringLiteral("[SECTION_CHN9]\ntype=0\n[SECTION_CHN9]\n"),
         96079,
         {"SECTION_CHN9"},
         "[SECTION_CHN9]",
         {"SECTION_CHN9", "type", "0"}},
        {"a section name longer than the program holds, after the network section",
         within("SECTION_NETSET", "[SECTION_NETSET_OF_THE_OTHER_REPEATER]\nlocal_ip=10.0.0.7\n"),
         96501,
         {"SECTION_NETSET_OF_THE_OTHER_REPEATER"},
         "[SECTION_NETSET_OF_THE_OTHER_REPEATER]",
         {"SECTION_NETSET", "local_ip", "192.168.1.100"}},
        {"a section name holding a semicolon, after a channel section",
         within("SECTION_CHN0", "[SECTION;CHN0]\npow_level=7\n"),
         96501,
         {"SECTION;CHN0"},
         "[SECTION;CHN0]",
         {"SECTION_CHN0", "pow_level", "1"}},
    };
    RepeaterSim sim({});
    Connect(sim);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.text.isEmpty());
        sim.setDocument(U16(c.text));
        // From a file: kept as stored, and not written.
        Load(c.text);
        ExpectWrite(sim, false, c.detail, c.args);

        // From the repeater: the first of each name only, and the others named.
        RepeaterLink link = MakeLink();
        QString read;
        ASSERT_TRUE(link.ReadChecked(false, &read).ok);
        EXPECT_EQ(RepeaterRepeatsText(RepeaterLink::ReplaceDocument(read).dropped).toStdString(),
                  c.dropped.toStdString());
        EXPECT_EQ(Value(c.shown[0], c.shown[1]), c.shown[2]);
        const RepeaterResult written =
            link.Write(QDateTime::currentDateTime(), QStringLiteral("V"), false, false);
        EXPECT_TRUE(written.ok) << written.message << " " << written.detail;
        const std::unique_ptr<INI_CFG, decltype(&IniDelete)> sent(
            IniLoadText(QString(), QString::fromStdU16String(sim.document())), &IniDelete);
        EXPECT_TRUE(IniFindRepeats(sent.get()).isEmpty());
        EXPECT_FALSE(QString::fromStdU16String(sim.document()).contains(QStringLiteral("\n[]")));
        QString value;
        IniGetValue(sent.get(), c.shown[0], c.shown[1], &value, INI_TYPE_STRING);
        EXPECT_EQ(value, c.shown[2]);
    }
}

// Read from the repeater: an indented section line is its section; a line or section the program
// cannot hold is dropped with a word, and the read is refused when defaults would take its place,
// so Write never sends them for it.
TEST_F(RepeaterLinkTest, WhatAReadCannotHoldIsDroppedButNeverReplacedByDefaults)
{
    const QString full = FullDocument();
    const auto with = [&](const char* from, const QString& to) {
        QString text = full;
        EXPECT_TRUE(text.contains(QLatin1String(from)));
        return text.replace(QLatin1String(from), to);
    };
    const QString netset = QStringLiteral("[SECTION_NETSET]\nlocal_ip=192.168.1.100\n");
    const struct Case {
        const char* what;
        QString text;
        RepeaterFileFault fault;
        int lineFaults;
        QString localIp; // sent by the Write after the read
    } cases[] = {
        {"the network section's line indented by 17 blanks",
         with("[SECTION_NETSET]\nlocal_ip=192.168.1.100\n",
              QString(17, u' ') + "[SECTION_NETSET]\nlocal_ip=10.20.30.40\n"),
         RepeaterFileFault::None, 0, "10.20.30.40"},
        {"a line with text after its ']' before the network section",
         with("[SECTION_NETSET]\n", "[SECTION_ZZ]x\nzz_key=1\n[SECTION_NETSET]\n"), RepeaterFileFault::None,
         1, "192.168.1.100"},
        {"the network section's line with text after its ']'",
         with("[SECTION_NETSET]\nlocal_ip=192.168.1.100\n", "[SECTION_NETSET]x\nlocal_ip=10.20.30.40\n"),
         RepeaterFileFault::DroppedForDefaults, 1, ""},
        {"the network section's name with a semicolon",
         with("[SECTION_NETSET]\nlocal_ip=192.168.1.100\n", "[SECTION_NETSET;x]\nlocal_ip=10.20.30.40\n"),
         RepeaterFileFault::DroppedForDefaults, 0, ""},
    };
    RepeaterSim sim({});
    Connect(sim);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewDocument();
        g_RepeaterData.SetAlias(QStringLiteral("Open before"));
        sim.setDocument(U16(c.text));
        RepeaterLink link = MakeLink();
        QString read;
        ASSERT_TRUE(link.ReadChecked(false, &read).ok);
        const RepeaterFileLoad load = RepeaterLink::ReplaceDocument(read);
        EXPECT_EQ(load.fault, c.fault);
        EXPECT_EQ(load.lineFaults.size(), c.lineFaults);
        if (c.fault != RepeaterFileFault::None) {
            EXPECT_EQ(Value("SECTION_COMMON", "alias"), "Open before");
            EXPECT_EQ(load.filled, QStringList{"SECTION_NETSET"});
            EXPECT_TRUE(RepeaterDroppedForDefaultsText(load).contains(QStringLiteral("SECTION_NETSET")));
            continue;
        }
        EXPECT_TRUE(load.filled.isEmpty());
        const RepeaterResult written =
            link.Write(QDateTime::currentDateTime(), QStringLiteral("V"), false, false);
        ASSERT_TRUE(written.ok) << written.message << " " << written.detail;
        const QString sent = QString::fromStdU16String(sim.document());
        EXPECT_FALSE(sent.contains(QStringLiteral("zz_key")));
        const std::unique_ptr<INI_CFG, decltype(&IniDelete)> doc(IniLoadText(QString(), sent), &IniDelete);
        QString value;
        IniGetValue(doc.get(), u"SECTION_NETSET", u"local_ip", &value, INI_TYPE_STRING);
        EXPECT_EQ(value, c.localIp);
    }
}

// 8-bit text from the repeater is read by the rule a file's is: GBK is taken and goes back as it
// came; text that is no GBK is refused naming its first such line, text that neither GBK nor
// UTF-8 reads as typed text naming its first line both ways, UTF-8 naming its form, the UTF-8
// mark as a mark, so that nothing turned into '?' is ever shown or sent. Before a write, what is
// read is neither kept nor sent: its model is read past a mark, so the document goes out.
TEST_F(RepeaterLinkTest, EightBitTextIsReadByTheFilesRule)
{
    const QString full = FullDocument();
    const auto with = [&](const QString& alias, const QString& community) {
        QString text = full;
        EXPECT_TRUE(text.contains(QLatin1String("alias=Repeater\n")));
        EXPECT_TRUE(text.contains(QLatin1String("snmp_community=Corvidan\n")));
        return text.replace(QLatin1String("alias=Repeater\n"), "alias=" + alias + u'\n')
            .replace(QLatin1String("snmp_community=Corvidan\n"), "snmp_community=" + community + u'\n');
    };
    const QString cafe = QStringLiteral("Caf\u00e9"), chinese = QStringLiteral("\u4e2d\u6587");
    const QString latin1 = with(cafe, QStringLiteral("Andr\u00e9"));
    const int aliasLine = int(latin1.left(latin1.indexOf(QLatin1String("alias="))).count(u'\n')) + 1;
    const QByteArray mark("\xEF\xBB\xBF");
    const QString withoutMark = olvy::langString(96513), withMark = olvy::langString(96507);
    const struct Case {
        const char* what;
        QByteArray body;
        int detail;          // 0: taken
        QStringList args;    // the detail's
        int writeDetail = 0; // a write after it: 0 goes out
    } cases[] = {
        {"GBK", olvy::unicodeToGbk(with(chinese, QStringLiteral("Corvidan"))), 0, {}},
        // No GBK: named as the code page the line reads in.
        {"Latin-1 on two lines",
         latin1.toLatin1(),
         96800,
         {QString::number(aliasLine), QStringLiteral("CP1252"), QStringLiteral("alias=Caf\u00e9")}},
        {"CP1251",
         with(QStringLiteral("@@"), QStringLiteral("Corvidan"))
             .toLatin1()
             .replace("@@", QByteArrayLiteral("\xeb\xe0\xec\xe1\xe0")),
         96800,
         {QString::number(aliasLine), QStringLiteral("CP1251"),
          QStringLiteral("alias=\u043b\u0430\u043c\u0431\u0430")}},
        {"CP1253",
         with(QStringLiteral("@@"), QStringLiteral("Corvidan"))
             .toLatin1()
             .replace("@@", QByteArrayLiteral("\xd3\xea\xf9\xf4\xe9\xea\xdc")),
         96800,
         {QString::number(aliasLine), QStringLiteral("CP1253"),
          QStringLiteral("alias=\u03a3\u03ba\u03c9\u03c4\u03b9\u03ba\u03ac")}},
        // GBK throughout, each accented letter and the letter after it a hanzi GBK added.
        {"Latin-1 that is GBK throughout",
         with(QStringLiteral("Z\u00fcrich"), QStringLiteral("M\u00fcller")).toLatin1(),
         96831,
         {QString::number(aliasLine), olvy::gbkToUnicode(QByteArrayLiteral("alias=Z\xfcrich")),
          QStringLiteral("alias=Z\u00fcrich"), QStringLiteral("CP1252")}},
        // Traditional Chinese in Big5, which GBK reads as hanzi neither has: named as Big5.
        {"Big5",
         with(QStringLiteral("@@"), QStringLiteral("Corvidan"))
             .toLatin1()
             .replace("@@", QByteArrayLiteral("\xb2\x51\xad\x73")),
         96831,
         {QString::number(aliasLine), olvy::gbkToUnicode(QByteArrayLiteral("alias=\xb2\x51\xad\x73")),
          QStringLiteral("alias=\u6dd1\u8c9e"), QStringLiteral("Big5")}},
        {"UTF-8", with(chinese, QStringLiteral("Corvidan")).toUtf8(), 96801, {withoutMark}},
        {"UTF-8 with its mark", mark + with(cafe, QStringLiteral("Corvidan")).toUtf8(), 96801, {withMark}},
        {"the mark before ASCII text", mark + full.toLatin1(), 96801, {withMark}},
    };
    RepeaterSim sim({});
    const QString writtenFile = m_dir.filePath(QStringLiteral("written.bin"));
    sim.setWrittenFile(writtenFile.toStdString());
    Connect(sim);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewDocument();
        g_RepeaterData.SetAlias(QStringLiteral("Open before"));
        sim.setDocumentBytes(c.body.toStdString());
        RepeaterLink link = MakeLink();
        QString read;
        const RepeaterResult result = link.ReadChecked(false, &read);
        EXPECT_EQ(result.ok, c.detail == 0);
        EXPECT_EQ(result.detail, c.detail);
        EXPECT_EQ(result.detailArgs, c.args);
        if (c.detail == 0) {
            ASSERT_EQ(RepeaterLink::ReplaceDocument(read).fault, RepeaterFileFault::None);
            EXPECT_EQ(Value("SECTION_COMMON", "alias"), chinese);
        } else {
            EXPECT_EQ(result.message, 234);
            EXPECT_EQ(Value("SECTION_COMMON", "alias"), "Open before");
        }
        const int writes = sim.writes();
        const RepeaterResult written =
            link.Write(QDateTime::currentDateTime(), QStringLiteral("V"), false, false);
        EXPECT_EQ(written.ok, c.writeDetail == 0) << written.message << " " << written.detail;
        EXPECT_EQ(written.detail, c.writeDetail);
        EXPECT_EQ(sim.writes(), writes + (c.writeDetail == 0 ? 1 : 0));
        if (c.writeDetail == 0) {
            const std::string body = sim.writtenBody();
            QFile kept(writtenFile);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll().toStdString(), body);
            const QString sent = QString::fromUtf16(reinterpret_cast<const char16_t*>(body.data() + 2),
                                                    qsizetype(body.size() - 2) / 2);
            EXPECT_TRUE(sent.contains(u"\nalias=" +
                                      (c.detail == 0 ? chinese : QStringLiteral("Open before")) + u'\n'));
        }
    }
}

// GBK text from the repeater whose bytes are also well-formed UTF-8 is read as GBK without a word,
// and a write sends it back as it came, also to a repeater that keeps its document as 8-bit text
// and serves it so to the next read. Where both readings are plausible the user is asked, with the
// first line both ways: GBK on Yes, nothing read on No; a write, which keeps nothing it reads,
// asks nothing.
TEST_F(RepeaterLinkTest, GbkThatAlsoReadsAsUtf8IsReadAsGbk)
{
    const QString full = FullDocument();
    ASSERT_TRUE(full.contains(QLatin1String("alias=Repeater\n")));
    const auto aliased = [&](const QString& alias) {
        return QString(full).replace(QLatin1String("alias=Repeater\n"), "alias=" + alias + u'\n');
    };
    RepeaterSim sim({});
    Connect(sim);
    QStringList asked;
    bool answer = true;
    RepeaterLink::Hooks hooks;
    hooks.chooseGbk = [&](const QString& question) {
        asked << question;
        return answer;
    };
    RepeaterLink link(m_sock, hooks);
    link.SetPieceWaitMs(2);
    const auto sent = [&] {
        const std::string body = sim.writtenBody();
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(body.data() + 2),
                                  qsizetype(body.size() - 2) / 2);
    };
    for (const QString& alias : {QStringLiteral("\u53f0\u7ad9"), QStringLiteral("\u5362"),
                                 QStringLiteral("\u77f3\u72ee\u53f0\u7ad9"), QStringLiteral("颍川"),
                                 QStringLiteral("甬江"), QStringLiteral("翊华"), QStringLiteral("昊玥"),
                                 QStringLiteral("鲁A12345"), QStringLiteral("A楼")}) {
        SCOPED_TRACE(alias.toStdString());
        sim.setUtf16(true);
        const QByteArray gbk = olvy::unicodeToGbk(aliased(alias));
        ASSERT_TRUE(olvy::isUtf8Text(gbk.data(), gbk.size()));
        sim.setDocumentBytes(gbk.toStdString());
        for (const char* served : {"GBK as given", "GBK as the repeater keeps a write"}) {
            SCOPED_TRACE(served);
            NewDocument();
            QString read;
            const RepeaterResult result = link.ReadChecked(false, &read);
            ASSERT_TRUE(result.ok) << result.message << " " << result.detail;
            EXPECT_TRUE(read.contains("\nalias=" + alias + u'\n'));
            EXPECT_EQ(result.note, QString());
            ASSERT_EQ(RepeaterLink::ReplaceDocument(read).fault, RepeaterFileFault::None);
            EXPECT_EQ(Value("SECTION_COMMON", "alias"), alias);
            const int writes = sim.writes();
            const RepeaterResult written =
                link.Write(QDateTime::currentDateTime(), QStringLiteral("V"), false, false);
            ASSERT_TRUE(written.ok) << written.message << " " << written.detail << " " << written.code;
            EXPECT_EQ(sim.writes(), writes + 1);
            EXPECT_TRUE(sent().contains("\nalias=" + alias + u'\n'));
            sim.setUtf16(false);
        }
    }
    EXPECT_TRUE(asked.isEmpty());

    // Channel names too: read, written back to a repeater that keeps 8-bit text, and read again
    // as they came.
    QString named = aliased(QStringLiteral("颍川"));
    ASSERT_TRUE(named.contains(QStringLiteral("chn_name=Channel 1\n")) &&
                named.contains(QStringLiteral("chn_name=Channel 2\n")));
    named.replace(QStringLiteral("chn_name=Channel 1\n"), QStringLiteral("chn_name=颍东\n"))
        .replace(QStringLiteral("chn_name=Channel 2\n"), QStringLiteral("chn_name=甬江1\n"));
    sim.setUtf16(false);
    sim.setDocumentBytes(olvy::unicodeToGbk(named).toStdString());
    for (const char* round : {"as the repeater held it", "as the write left it"}) {
        SCOPED_TRACE(round);
        NewDocument();
        QString read;
        const RepeaterResult result = link.ReadChecked(false, &read);
        ASSERT_TRUE(result.ok) << result.message << " " << result.detail;
        ASSERT_EQ(RepeaterLink::ReplaceDocument(read).fault, RepeaterFileFault::None);
        EXPECT_EQ(Value("SECTION_COMMON", "alias"), QStringLiteral("颍川"));
        EXPECT_EQ(g_RepeaterChannels[0].Name(), QStringLiteral("颍东"));
        EXPECT_EQ(g_RepeaterChannels[1].Name(), QStringLiteral("甬江1"));
        ASSERT_TRUE(link.Write(QDateTime::currentDateTime(), QStringLiteral("V"), false, false).ok);
    }
    EXPECT_TRUE(asked.isEmpty());

    // A hanzi whose bytes are an accented letter alone in UTF-8 (茅 as é) is read as GBK by a
    // narrow margin, which the read says with the line both ways.
    sim.setDocumentBytes(olvy::unicodeToGbk(aliased(QStringLiteral("茅"))).toStdString());
    {
        NewDocument();
        QString read;
        const RepeaterResult result = link.ReadChecked(false, &read);
        ASSERT_TRUE(result.ok) << result.message << " " << result.detail;
        EXPECT_TRUE(read.contains(QStringLiteral("\nalias=茅\n")));
        EXPECT_TRUE(result.note.contains(QStringLiteral("alias=茅")) &&
                    result.note.contains(QStringLiteral("alias=é")))
            << result.note.toStdString();
    }
    EXPECT_TRUE(asked.isEmpty());

    // Том in UTF-8 is 孝芯屑 in GBK: either may be meant.
    sim.setDocumentBytes(aliased(QStringLiteral("\u0422\u043e\u043c")).toUtf8().toStdString());
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "GBK chosen" : "not chosen");
        answer = yes;
        asked.clear();
        QString read;
        const RepeaterResult result = link.ReadChecked(false, &read);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains(QStringLiteral("\"alias=孝芯屑\"")) &&
                    asked[0].contains(QStringLiteral("\"alias=\u0422\u043e\u043c\"")))
            << asked[0].toStdString();
        EXPECT_EQ(result.ok, yes);
        EXPECT_EQ(result.cancelled, !yes);
        EXPECT_EQ(result.message, 0);
        if (yes) {
            EXPECT_TRUE(read.contains(QStringLiteral("\nalias=孝芯屑\n")));
            EXPECT_EQ(result.note, QString()); // chosen knowing both readings
        }
    }
    answer = false;
    asked.clear();
    NewDocument();
    const RepeaterResult written =
        link.Write(QDateTime::currentDateTime(), QStringLiteral("V"), false, false);
    EXPECT_TRUE(written.ok) << written.message << " " << written.detail << " " << written.code;
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(RepeaterLinkTest, TheSnmpBlockCarriesAFortyDigitFingerprint)
{
    const QByteArray text = SnmpAgentText(QStringLiteral("public"), 0x7F000001);
    const QRegularExpression fingerprint(QStringLiteral("\r\ncertSecName 10 ([0-9A-F]{40}) --rfc822\r\n"
                                                        "[^\r]*\r\n\r\ntrustCert ([0-9A-F]{40})\r\n"));
    const QRegularExpressionMatch match = fingerprint.match(QString::fromLatin1(text));
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    EXPECT_EQ(match.captured(1), match.captured(2));
}

TEST_F(RepeaterLinkTest, ChangedAddressesAskForARebootButChannelsDoNot)
{
    RepeaterSim sim({});
    sim.setDocument(U16(FullDocument()));
    Connect(sim);
    RepeaterLink link = MakeLink();
    g_RepeaterData.RenameChannel(0, QStringLiteral("Other"));
    EXPECT_FALSE(link.Write(QDateTime::currentDateTime(), QStringLiteral("V"), false, false).rebootNeeded);
    const uint32_t id = 654321;
    IniSetValue(g_pRepeaterIni, u"SECTION_COMMON", u"bs_id", &id, INI_TYPE_UINT);
    EXPECT_TRUE(link.Write(QDateTime::currentDateTime(), QStringLiteral("V"), false, false).rebootNeeded);
}

TEST_F(RepeaterLinkTest, NorthAmericaNarrowsEveryChannelOnlyOnSuccess)
{
    RepeaterSim sim({});
    sim.setDocument(U16(FullDocument()));
    REPEATER_CHANNEL_INFO wide = *g_RepeaterData.GetChannel(0);
    wide.band_width = 1;
    g_RepeaterData.SetChannel(wide, 0);
    Connect(sim);
    RepeaterLink link = MakeLink();
    sim.setFault(RepeaterSim::Fault::EndCode5);
    EXPECT_FALSE(link.Write(QDateTime::currentDateTime(), QStringLiteral("V"), false, true).ok);
    EXPECT_EQ(Value("SECTION_CHN0", "band_width"), "1");
    sim.setFault(RepeaterSim::Fault::None);
    EXPECT_TRUE(link.Write(QDateTime::currentDateTime(), QStringLiteral("V"), false, true).ok);
    EXPECT_EQ(Value("SECTION_CHN0", "band_width"), "0");
    EXPECT_TRUE(QString::fromStdU16String(sim.document()).contains(QStringLiteral("band_width=0")));

    // A file's channel out of its place is narrowed where it stands, and no other section appears;
    // the document keeps what the repeater holds.
    NewDocument();
    Load(RepeaterLink::DocumentText(g_pRepeaterIni) +
         QStringLiteral("[SECTION_CHN5]\r\nchn_name=Gap\r\ntype=2\r\nsend_freq=410000000\r\n"
                        "recv_freq=420000000\r\nband_width=2\r\n"));
    EXPECT_TRUE(link.Write(QDateTime::currentDateTime(), QStringLiteral("V"), false, true).ok);
    EXPECT_EQ(Value("SECTION_CHN5", "band_width").toStdString(), "0");
    EXPECT_EQ(Value("SECTION_CHN2", "band_width").toStdString(), "<missing>");
    EXPECT_EQ(RepeaterLink::DocumentText(g_pRepeaterIni), QString::fromStdU16String(sim.document()));
    EXPECT_EQ(g_RepeaterChannels[5].band_width, 0);
}

TEST_F(RepeaterLinkTest, RebootByAnswerOrOverTelnetWithTheSetPassword)
{
    RepeaterSim sim({});
    Connect(sim);
    RepeaterLink link = MakeLink();
    RepeaterResult result = link.Reboot(QStringLiteral("Mirtolak"), sim.telnetPort(), 1);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(sim.rebootRequests(), 1);
    EXPECT_EQ(sim.shellReboots(), 0);

    sim.setFault(RepeaterSim::Fault::NoRebootAck);
    result = link.Reboot(QStringLiteral("Mirtolak"), sim.telnetPort(), 1);
    EXPECT_TRUE(result.ok);
    EXPECT_STREQ(result.keyed, "reboot_suc");
    EXPECT_EQ(sim.shellReboots(), 1);
    EXPECT_EQ(sim.shellLogins(), std::vector<std::string>{"root"});

    result = link.Reboot(QStringLiteral("wrong"), sim.telnetPort(), 1);
    EXPECT_FALSE(result.ok);
    EXPECT_STREQ(result.keyed, "reboot_fail");
}

TEST_F(RepeaterLinkTest, ARunningHeartbeatNeverTakesAnswerBytes)
{
    RepeaterSim sim({});
    sim.setDocument(U16(FullDocument()));
    Connect(sim);
    // Every beat is due: the heartbeat goes out whenever it gets the link.
    auto ticks = std::make_shared<std::atomic<uint32_t>>(0);
    m_sock.SetTickSourceForTests([ticks] { return ticks->fetch_add(10000); });
    RunningHeartbeat beat(m_sock, std::chrono::milliseconds(1));
    RepeaterLink link = MakeLink();
    int good = 0;
    for (int i = 0; i < 5; ++i) {
        // Each read follows a beat, however busy the machine: five reads alone can end before the
        // heartbeat's thread first gets the link.
        const int beats = sim.heartbeats();
        const QDeadlineTimer bound(10000);
        while (sim.heartbeats() == beats && !bound.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GT(sim.heartbeats(), beats) << "no beat reached the repeater before read " << i + 1;
        QString text;
        good += link.Read(1, &text).ok;
    }
    beat.stop();
    EXPECT_EQ(good, 5);
}

TEST_F(RepeaterLinkTest, TelnetClientLogsIntoTheSimulatedShell)
{
    RepeaterSim sim({});
    TelnetClient telnet;
    ASSERT_TRUE(telnet.Connect(QStringLiteral("127.0.0.1"), sim.telnetPort(), 2000));
    EXPECT_EQ(telnet.WaitFor({"login:"}, 3000), 0);
    ASSERT_TRUE(telnet.Send("root\n"));
    EXPECT_EQ(telnet.WaitFor({"Password"}, 3000), 0);
    ASSERT_TRUE(telnet.Send("Mirtolak\n"));
    EXPECT_EQ(telnet.WaitFor({"#"}, 3000), 0);
    ASSERT_TRUE(telnet.Send("echo hi\r"));
    EXPECT_EQ(telnet.WaitFor({"echo hi"}, 3000), 0);
}

// The simulator program's start document: a new one of the offered repeater model passes the
// model check of a user who chose that model, and a read of it is complete.
TEST_F(RepeaterLinkTest, TheSimulatorsStartDocumentFitsTheChosenModel)
{
    const INI_CFG* before = g_pRepeaterIni;
    QString error;
    const std::u16string fresh = NewSimRepeaterDocument({}, &error);
    ASSERT_FALSE(fresh.empty()) << error.toStdString();
    const QString text = QString::fromStdU16String(fresh);
    EXPECT_TRUE(RepeaterModelFits(text)); // the fixture's choice: RQT6210, band 1
    EXPECT_TRUE(text.contains(QStringLiteral("chn_name=Channel 1")));
    EXPECT_EQ(g_pRepeaterIni, before) << "the program's own document is left alone";

    RepeaterSim sim({});
    sim.setDocument(fresh);
    Connect(sim);
    RepeaterLink link = MakeLink();
    QString back;
    ASSERT_TRUE(link.Read(1, &back).ok);
    RepeaterLink::ReplaceDocument(back);
    EXPECT_EQ(g_RepeaterData.GetChannelCount(), 2);
    const uint32_t sendFreq = Value("SECTION_CHN0", "send_freq").toUInt();
    EXPECT_TRUE(sendFreq >= 400000000u && sendFreq <= 470000000u) << sendFreq;

    const struct {
        SimRepeaterModel choice;
        bool made;
        const char* freqno;
    } cases[] = {
        {{QString(), 0}, true, "0"},
        {{QStringLiteral("RQT6210"), 3}, true, "3"},
        {{QString(), 9}, false, ""},
        {{QString(), 4}, false, ""}, // not offered for the repeater
    };
    for (const auto& c : cases) {
        const QString made = QString::fromStdU16String(NewSimRepeaterDocument(c.choice, &error));
        EXPECT_EQ(!made.isEmpty(), c.made) << c.choice.band;
        if (c.made)
            EXPECT_TRUE(made.contains(QStringLiteral("freqno=%1\n").arg(c.freqno))) << c.choice.band;
    }
}

TEST_F(RepeaterLinkTest, TheSimulatorStartsFromAFileOrSaysWhyNot)
{
    NewDocument();
    g_RepeaterData.RenameChannel(0, QStringLiteral("From file"));
    const QString path = m_dir.filePath(QStringLiteral("start.ini"));
    ASSERT_TRUE(g_RepeaterData.SaveToFile(path));
    QString error;
    // Served as the file holds it, byte for byte.
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(LoadSimRepeaterDocument(path, &error), saved.readAll().toStdString());

    QFile junk(m_dir.filePath(QStringLiteral("junk.ini")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no sections here\n");
    junk.close();
    for (const QString& bad :
         {m_dir.filePath(QStringLiteral("missing.ini")), junk.fileName(), m_dir.path()}) {
        error.clear();
        EXPECT_TRUE(LoadSimRepeaterDocument(bad, &error).empty()) << bad.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}
