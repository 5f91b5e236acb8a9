// Reading and writing the network handheld against the simulated handheld on 127.0.0.1.
#include "../model/modeltestutil.h"
#include "core/base/codepage.h"
#include "core/config/globals.h"
#include "core/link/basesock.h"
#include "core/link/networktransfer.h"
#include "handheldsim.h"
#include "loopbackserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class NetworkTransferTest : public testing::Test {
protected:
    void SetUp() override
    {
        image = DefaultImage(QStringLiteral("QM48"), 0x12);
        FillKeywordBuffers();
        folder = dir.path();
    }

    // Gives the simulator the folder that the hooks also use, so both sides work on the same
    // files. The ASSERT macros return from the function they stand in, so this must stay void.
    void startSim(HandheldSim::Config config)
    {
        config.folder = folder.toStdString();
        sim = std::make_unique<HandheldSim>(config);
        ASSERT_TRUE(sim->Start());
        ASSERT_TRUE(sock.Create(false));
        ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), sim->Port(), 2000));
    }

    // The callbacks hold `this` and a reference to `target`, so both must outlive the transfer.
    // `folder` is read when run() builds the hooks and again when a callback runs, so a test can
    // change it after startSim() without moving the simulator.
    NetworkTransfer::Hooks hooks(CMachineData& target)
    {
        NetworkTransfer::Hooks h;
        h.model = QStringLiteral("QM48");
        h.folder = folder;
        h.askPassword = [this](int caption) -> std::optional<QString> {
            captions.push_back(caption);
            // An empty list plays the user pressing cancel: the caption is still recorded, but no
            // password comes back.
            if (passwords.empty())
                return std::nullopt;
            QString next = passwords.front();
            passwords.erase(passwords.begin());
            return next;
        };
        h.prepareWrite = [this, &target] { return NetworkTransfer::PrepareFiles(target, folder); };
        h.takeRead = [this, &target] { return NetworkTransfer::TakeFiles(target, folder); };
        h.progress = [this](int p) { positions.push_back(p); };
        return h;
    }

    // Does one whole pass on the socket as it stands, connected or not, and returns the text
    // number the transfer ended with. The link and transfer live only for this call, while the
    // connection stays open for a further run.
    int run(bool write, CMachineData& target, NetworkTransfer::Timing timing = fast())
    {
        // Making an image resets the program state, keywords included.
        FillKeywordBuffers();
        AndroidLink link(sock);
        NetworkTransfer transfer(link, hooks(target));
        transfer.SetTiming(timing);
        return write ? transfer.Write() : transfer.Read();
    }

    static NetworkTransfer::Timing fast()
    {
        NetworkTransfer::Timing t;
        t.answerMs = 2000;
        t.endAnswerMs = 300;
        t.busyPauseMs = 0;
        t.inquiryGapMs = 0;
        // Far above what a radio that finishes needs on two busy cores; the busy case sets its own.
        t.progressLimitMs = 120000;
        return t;
    }

    // Matches the keyword only at the start of a request, because rfind with position 0 cannot
    // look further along. It asks the current simulator, so it must be called before sim.reset().
    bool sent(const std::string& keyword) const
    {
        for (const std::string& request : sim->Requests())
            if (request.rfind(keyword, 0) == 0)
                return true;
        return false;
    }

    // Members are destroyed in reverse order, so the socket goes before the simulator and the
    // temporary folder is removed last, when nothing uses it any more.
    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<CMachineData> image;
    std::unique_ptr<HandheldSim> sim;
    BaseSock sock;
    std::vector<int> captions;
    std::vector<QString> passwords;
    std::vector<int> positions;
};

TEST_F(NetworkTransferTest, ReadChangeWriteReadBackEqual)
{
    CountingRandomSource counting;
    startSim({});
    auto original = DefaultImage(QStringLiteral("QM48"), 0x12);
    ASSERT_EQ(NetworkTransfer::PrepareFiles(*original, folder), 0);
    QFile data(folder + QStringLiteral("/QM48RCCPDataFile.dat"));
    QFile json(folder + QStringLiteral("/QM48DataFile.json"));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly) && json.open(QIODevice::ReadOnly));
    sim->SetStoredFiles(data.readAll().toStdString(), json.readAll().toStdString());
    data.close();
    json.close();
    // The bytes are now with the simulator. With the local copies gone, the read below cannot
    // succeed on files that were merely lying in the folder.
    QFile::remove(data.fileName());
    QFile::remove(json.fileName());

    ASSERT_EQ(run(false, *image), 235);
    EXPECT_TRUE(captions.empty()); // no password asked, no prompt
    // One change for each file: the account travels in the JSON file, the zone name in the data
    // file. A write that lost either file would show up in the comparison below.
    image->m_pocDevice.Account = QStringLiteral("dispatcher-7");
    image->m_zones[0].Name[0] = u'Q';
    // Goes out on the same connection as the read before it, so a finished transfer must leave the
    // link usable. 235 is the result of a read that loaded, 233 that of a completed write.
    ASSERT_EQ(run(true, *image), 233);
    EXPECT_FALSE(sim->StoredJsonFile().empty());

    // A fresh image without the two edits, so they can only get into it from the radio.
    auto readBack = DefaultImage(QStringLiteral("QM48"), 0x12);
    ASSERT_EQ(run(false, *readBack), 235);
    EXPECT_EQ(readBack->m_pocDevice.Account, QStringLiteral("dispatcher-7"));
    EXPECT_EQ(readBack->m_zones[0].Name[0], u'Q');
    EXPECT_EQ(SavedBytes(*image), SavedBytes(*readBack));
    EXPECT_EQ(image->JsonDataText(), readBack->JsonDataText());
}

// The first prompt has caption 1109 and each one after a refusal 80067. In "three refusals" four
// passwords are ready but only three captions are expected: the transfer must give up with 80066
// and leave "d" unused. An empty list cancels at the first prompt and returns 0. A comma in the
// password ends the write with 99190.
TEST_F(NetworkTransferTest, PasswordDialogue)
{
    struct Case {
        const char* name;
        HandheldSim::Mode mode;
        std::vector<QString> typed; // answers to the prompts; running out cancels
        int text;
        std::vector<int> captions;
    } cases[] = {
        {"right password", HandheldSim::Mode::Normal, {QStringLiteral("1234")}, 233, {1109}},
        {"wrong then right",
         HandheldSim::Mode::Normal,
         {QStringLiteral("x"), QStringLiteral("1234")},
         233,
         {1109, 80067}},
        {"three refusals",
         HandheldSim::Mode::RefusePassword,
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")},
         80066,
         {1109, 80067, 80067}},
        {"cancelled", HandheldSim::Mode::Normal, {}, 0, {1109}},
        {"comma in the password", HandheldSim::Mode::Normal, {QStringLiteral("12,34")}, 99190, {1109}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandheldSim::Config config;
        config.password = "1234";
        config.mode = c.mode;
        startSim(config);
        // The fixture is shared by all rows, so the prompts of the row before would otherwise be
        // counted again.
        captions.clear();
        passwords = c.typed;
        EXPECT_EQ(run(true, *image), c.text);
        EXPECT_EQ(captions, c.captions);
        // Neither a cancel nor a refused field tells the radio anything more.
        if (c.text == 0 || c.text == 99190) {
            EXPECT_FALSE(sent("CMD_PC_ANDROID_DISCONNECT"));
            // The one request is the opening one that the radio answered by asking for a password.
            EXPECT_EQ(sim->Requests().size(), 1u);
        }
        sock.Close();
        sim.reset();
    }
}

TEST_F(NetworkTransferTest, ModelMismatchDisconnectsUnlessSuperMode)
{
    HandheldSim::Config config;
    // The radio reports QM49 while the hooks expect QM48, which is the whole mismatch.
    config.identity = MakeHandheldIdentity("QM49");
    startSim(config);
    EXPECT_EQ(run(true, *image), 80009);
    // Looked at before the second run, so that the requests seen are those of the refused write
    // alone.
    EXPECT_TRUE(sent("CMD_PC_ANDROID_DISCONNECT"));
    EXPECT_FALSE(sent("CMD_PC_TO_ANDROID_END"));

    // The marker is created empty: its presence in the folder is enough to let the same mismatched
    // radio through.
    QFile marker(folder + QStringLiteral("/supermode.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_EQ(run(true, *image), 233);
}

TEST_F(NetworkTransferTest, ProgressCyclesWhileTheRadioIsBusy)
{
    HandheldSim::Config config;
    // More than two full cycles of 20, so the wrap is seen twice: at index 20 and at index 40 the
    // position is 0 again, and index 45 gives 5.
    config.busyInquiries = 45;
    startSim(config);
    EXPECT_EQ(run(true, *image), 233);
    // One position per inquiry: an answer late on a busy machine costs an inquiry more, so the
    // count is at least one per busy answer and the one that completes.
    ASSERT_GE(positions.size(), size_t(config.busyInquiries) + 1);
    for (size_t i = 0; i < positions.size(); ++i)
        EXPECT_EQ(positions[i], int(i % 20)) << i;
}

TEST_F(NetworkTransferTest, SilentAndBusyRadiosEndWithAMessageInBoundedTime)
{
    HandheldSim::Config silent;
    silent.mode = HandheldSim::Mode::Silent;
    startSim(silent);
    NetworkTransfer::Timing timing = fast();
    // Shortens the wait for an answer that never comes from 2000 ms to 300 ms, to keep the test
    // quick.
    timing.answerMs = 300;
    EXPECT_EQ(run(false, *image, timing), NetworkTransfer::kTextNoAnswer);
    sock.Close();

    HandheldSim::Config busy;
    busy.mode = HandheldSim::Mode::Busy;
    startSim(busy);
    timing = fast();
    // fast() has no pause between busy answers; 50 ms here keeps the inquiries few until the 500
    // ms limit ends the write.
    timing.busyPauseMs = 50;
    timing.progressLimitMs = 500;
    EXPECT_EQ(run(true, *image, timing), NetworkTransfer::kTextStillBusy);
}

// A radio that stops answering in the middle of a write is not flooded with inquiries.
TEST_F(NetworkTransferTest, InquiriesEndOnAClosedLinkAndArePaced)
{
    // Drops right after the end of the write: a failure at once.
    HandheldSim::Config config;
    config.mode = HandheldSim::Mode::DropAfterEnd;
    startSim(config);
    NetworkTransfer::Timing timing = fast();
    timing.inquiryGapMs = 200;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(run(true, *image, timing), NetworkTransfer::kTextWriteFailed);
    // The progress limit is still the 120000 ms of fast(), so ending within 2 seconds shows that
    // the lost connection stopped the transfer and not the limit.
    EXPECT_LT(timer.elapsed(), 2000);
    // One inquiry may already be on its way when the radio drops; a second would mean the transfer
    // kept asking on a dead link.
    EXPECT_LE(sim->RequestsAfterDrop(), 1);
    sock.Close();
    sim.reset();

    // Answers every inquiry at once with nothing the link knows: asked at most every 200 ms.
    std::atomic<int> inquiries{0};
    // The script accepts the write with a matching identity, so the transfer gets as far as its
    // inquiries. The counter is declared before the server because the server's destructor joins
    // the thread that uses it.
    LoopbackServer server([&](LoopbackServer& s, int fd) {
        LoopbackServer::sendText(fd, "HELLO\r\n");
        const std::vector<uint8_t> id = MakeHandheldIdentity("QM48");
        LoopbackServer::readFor(fd, 2000, "BG");
        LoopbackServer::sendText(fd, "CMD_PC_TO_ANDROID_BG_RESP" + std::string(id.begin(), id.end()));
        while (!s.stopping()) {
            // Returns once 50 ms pass without data, so the loop also gets to look at stopping()
            // when the transfer has gone quiet.
            const std::string got = LoopbackServer::readFor(fd, 50);
            if (got.find("INQUIRY") != std::string::npos)
                ++inquiries;
            if (!got.empty())
                LoopbackServer::sendText(fd, "WHAT?");
        }
    });
    ASSERT_TRUE(sock.Create(false));
    ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), server.port(), 2000));
    // With the 200 ms gap still set above, 1000 ms has room for about five or six inquiries. The
    // bounds of 2 and 7 below allow for a slow machine but not for a flood.
    timing.progressLimitMs = 1000;
    timer.restart();
    EXPECT_EQ(run(true, *image, timing), NetworkTransfer::kTextStillBusy);
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_GE(inquiries.load(), 2);
    EXPECT_LE(inquiries.load(), 7);
}

// What the radio leaves for a read, and what the open image holds afterwards: it changes only
// when both files arrived and loaded.
TEST_F(NetworkTransferTest, ReadChangesTheImageOnlyWhenAllOfItLoaded)
{
    // Source of the good files. Its account and zone name differ from those of the open image, so
    // it is plain which side a value came from.
    auto radio = DefaultImage(QStringLiteral("QM48"), 0x12);
    radio->m_pocDevice.Account = QStringLiteral("radio-account");
    radio->m_zones[0].Name[0] = u'R';
    const std::string radioData = SavedBytes(*radio).toStdString();
    const std::string radioJson = radio->JsonDataText();
    const QString gbkAccount = QStringLiteral("\u8C03\u5EA6");
    struct Case {
        const char* what;
        // Whether the simulator leaves the file at all. That differs from leaving an empty one,
        // which has its own row, though both must give the same text for the data file.
        bool leavesData, leavesJson;
        std::string data, json;
        int text;
        QString account = {}; // after a read that loaded
    } cases[] = {
        {"both files", true, true, radioData, radioJson, 235, QStringLiteral("radio-account")},
        {"only the JSON file", false, true, radioData, radioJson, NetworkTransfer::kTextNoDataFile},
        {"an empty data file", true, true, "", radioJson, NetworkTransfer::kTextNoDataFile},
        {"only the data file", true, false, radioData, radioJson, NetworkTransfer::kTextJsonRefused},
        {"an unusable data file", true, true, "not a data file", radioJson, 211},
        {"JSON nested 2000 deep", true, true, radioData,
         "{\"Poc\": " + std::string(2000, '[') + std::string(2000, ']') + "}",
         NetworkTransfer::kTextJsonRefused},
        {"JSON neither UTF-8 nor GBK", true, true, radioData, "{\"Poc\": {\"Account\": \"\xff\"}}",
         NetworkTransfer::kTextJsonRefused},
        {"JSON in GBK", true, true, radioData,
         "{\"Poc\": {\"Account\": \"" + olvy::unicodeToGbk(gbkAccount).toStdString() + "\"}}", 235,
         gbkAccount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The program's own files of an earlier write are still in the folder.
        auto open = DefaultImage(QStringLiteral("QM48"), 0x12);
        open->m_pocDevice.Account = QStringLiteral("open-account");
        // These leftovers are a trap: if the read took them for the radio's files, the row with
        // only the JSON file would load instead of reporting a missing data file.
        ASSERT_EQ(NetworkTransfer::PrepareFiles(*open, folder), 0);
        const QByteArray openBytes = SavedBytes(*open);
        const std::string openJson = open->JsonDataText();

        HandheldSim::Config config;
        config.leavesData = c.leavesData;
        config.leavesJson = c.leavesJson;
        startSim(config);
        sim->SetStoredFiles(c.data, c.json);
        EXPECT_EQ(run(false, *open), c.text);
        if (c.text == 235) {
            // The zone name comes from the data file and the account from the JSON file, so the
            // two checks together prove that both were loaded.
            EXPECT_EQ(open->m_zones[0].Name[0], u'R');
            EXPECT_EQ(open->m_pocDevice.Account, c.account);
        } else {
            // Compares the full contents, so a data file loaded before its JSON file was refused
            // would be noticed here.
            EXPECT_EQ(SavedBytes(*open), openBytes);
            EXPECT_EQ(open->JsonDataText(), openJson);
        }
        sock.Close();
        sim.reset();
    }
}

TEST_F(NetworkTransferTest, WriteStopsWhenTheFilesWereNotSaved)
{
    startSim({});
    // Changed only after startSim(), so the simulator keeps its valid folder and just the saving
    // of the files fails, giving 413.
    folder = dir.path() + QStringLiteral("/missing-folder");
    EXPECT_EQ(run(true, *image), 413);
    EXPECT_FALSE(sent("CMD_PC_TO_ANDROID_END"));
    EXPECT_TRUE(sent("CMD_PC_ANDROID_DISCONNECT"));
}

TEST_F(NetworkTransferTest, NotConnectedAndReceiveErrors)
{
    // Must come before the socket is created, as this is the case without any connection.
    EXPECT_EQ(run(true, *image), NetworkTransfer::kTextNotConnected);

    // The peer greets, then closes on the first request.
    LoopbackServer server([](LoopbackServer&, int fd) {
        LoopbackServer::sendText(fd, "HELLO\r\n");
        LoopbackServer::readFor(fd, 2000, "BG");
        ::shutdown(fd, SHUT_RDWR);
    });
    ASSERT_TRUE(sock.Create(false));
    ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), server.port(), 2000));
    const int text = run(true, *image);
    // The close can surface as a receive error or as a missing answer, so both texts are accepted.
    EXPECT_TRUE(text == 90050 || text == NetworkTransfer::kTextNoAnswer) << text;
}

TEST_F(NetworkTransferTest, AnswersAreParsedFromTheBytesReceivedOnly)
{
    const QByteArray identity = [] {
        const std::vector<uint8_t> block = MakeHandheldIdentity("QM48");
        // Passes the length along, since the block may hold zero bytes and a plain C string would
        // end at the first.
        return QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size()));
    }();
    struct Case {
        const char* name;
        bool write;
        QByteArray answer;
        // -1 means the answer holds no password keyword, 0 that the keyword has no digits after
        // it. In "password needed" the text "10" replaces the first two identity bytes, so the
        // digits 2010 run into the block and the model must still be found.
        int passwordCode;
        // Independent of the model: an identity cut to 100 bytes still counts as accepted but
        // yields no model, and a write's keyword does not accept a read.
        bool accepted;
        bool hasModel;
    } cases[] = {
        {"write accepted", true, "CMD_PC_TO_ANDROID_BG_RESP" + identity, -1, true, true},
        {"read accepted", false, "CMD_ANDROID_TO_PC_BG_RESP" + identity, -1, true, true},
        {"a read answered as a write", false, "CMD_PC_TO_ANDROID_BG_RESP" + identity, -1, false, false},
        {"identity cut short", true, "CMD_PC_TO_ANDROID_BG_RESP" + identity.left(100), -1, true, false},
        {"keyword at the very end", true, "CMD_PC_TO_ANDROID_BG_RESP", -1, true, false},
        {"password needed", true, "CMD_WITH_RD_PASSWORD_RESP:20" + QByteArray("10") + identity.mid(2), 2010,
         false, true},
        {"other code and accepted", true,
         "CMD_WITH_RD_PASSWORD_RESP:2000 CMD_PC_TO_ANDROID_BG_RESP" + identity, 2000, true, true},
        {"password keyword alone", true, "CMD_WITH_RD_PASSWORD_RESP", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy the exact size of the answer, so a read past it is caught.
        const QByteArray exact(c.answer.constData(), c.answer.size());
        const NetworkTransfer::Begin begin = NetworkTransfer::ParseBegin(exact, c.write);
        EXPECT_EQ(begin.passwordCode, c.passwordCode);
        EXPECT_EQ(begin.accepted, c.accepted);
        EXPECT_EQ(begin.model.has_value(), c.hasModel);
        if (c.hasModel) {
            EXPECT_EQ(*begin.model, QStringLiteral("QM48"));
        }
    }
}

} // namespace
