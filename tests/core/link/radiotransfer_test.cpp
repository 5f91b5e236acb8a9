// Reads and writes against the simulated radio in the same process.
#include "core/link/radiotransfer.h"
#include "simlink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The i * 31 part repeats every 256 bytes, and adding i >> 8 moves each 256-byte page on by one,
// so a block stored at the wrong offset shows up in a comparison.
std::vector<uint8_t> makeImage(size_t size)
{
    std::vector<uint8_t> image(size);
    for (size_t i = 0; i < size; ++i)
        image[i] = uint8_t(i * 31 + (i >> 8));
    // Bytes 24 to 27 hold the image's length, lowest byte first: 3000 is 0x0BB8 and gives B8 0B 00
    // 00. Sizes below 28 have no room for the field and keep the plain pattern.
    for (int i = 0; i < 4 && size >= 28; ++i)
        image[24 + size_t(i)] = uint8_t(size >> (8 * i));
    return image;
}

// One simulated radio with the link to it and recording hooks. The link is built on sim, so sim
// must stay declared before it. The hooks capture this, so a SimRun must not be copied or moved
// once built.
struct SimRun {
    RadioSim sim;
    SimLinkTransport link{sim};
    RadioTransfer::Hooks hooks;
    std::vector<std::u16string> passwords; // answered in turn; cancelled after the last
    // Counts the passwords handed out over the whole life of the SimRun. It is not set back
    // between transfers, so a second transfer goes on in the list where the first one stopped.
    int asked = 0;
    std::vector<std::pair<int64_t, int64_t>> progress;
    std::vector<std::string> log;
    std::vector<uint8_t> toWrite;

    explicit SimRun(RadioSim::Config config = RadioSim::Config()) : sim(config)
    {
        link.retryDelayMs = 1;
        // The attempt number must start at 0 and equal the number of passwords given so far.
        // Cancelling returns nullopt and leaves asked as it is.
        hooks.askPassword = [this](int attempt) -> std::optional<std::u16string> {
            EXPECT_EQ(attempt, asked);
            if (asked >= int(passwords.size()))
                return std::nullopt;
            return passwords[size_t(asked++)];
        };
        hooks.progress = [this](int64_t done, int64_t total) { progress.emplace_back(done, total); };
        hooks.log = [this](const std::string& line) { log.push_back(line); };
        // Hands over toWrite whatever the first argument holds, so a test has to fill toWrite
        // before it calls write().
        hooks.prepareImage = [this](const std::vector<uint8_t>&, std::vector<uint8_t>& image) {
            image = toWrite;
            return 0;
        };
    }
    // Each call builds a new RadioTransfer, while sim and link live on, so a later transfer meets
    // the radio as the earlier one left it. The hooks are passed at each call, which lets a test
    // replace one between two transfers.
    TransferResult read(const std::atomic<bool>* cancel = nullptr)
    {
        RadioTransfer transfer(link, hooks);
        transfer.identifyPauseMs = 0;
        return transfer.read(cancel);
    }
    TransferResult write(const std::atomic<bool>* cancel = nullptr)
    {
        RadioTransfer transfer(link, hooks);
        return transfer.write(cancel);
    }
    size_t count(uint16_t command) const
    {
        // Kept in a local so that begin() and end() belong to the same container.
        const auto commands = sim.commands();
        return size_t(std::count(commands.begin(), commands.end(), command));
    }
};

} // namespace

TEST(RadioTransfer, WriteThenReadBackByteIdentical)
{
    SimRun run;
    run.toWrite = makeImage(70000);
    const TransferResult written = run.write();
    ASSERT_EQ(written.status, TransferStatus::Done);
    EXPECT_EQ(written.text, 233);
    EXPECT_EQ(run.sim.commits(), 1);
    // A write reports progress in pieces: 70000 / 1024 is 68 when rounded down, though the data
    // fills 69 pieces.
    EXPECT_EQ(run.progress.back(), std::make_pair(int64_t(68), int64_t(68)));

    const TransferResult read = run.read();
    ASSERT_EQ(read.status, TransferStatus::Done);
    EXPECT_EQ(read.image, run.toWrite);
    EXPECT_EQ(read.hardwareText, u"HW-REV-00001500");
    // A read reports progress in bytes, so the same image now ends at 70000 and not at 68.
    EXPECT_EQ(run.progress.back(), std::make_pair(int64_t(70000), int64_t(70000)));
    EXPECT_EQ(run.sim.commands().back(), LINK_CMD_END);
}

TEST(RadioTransfer, WritePiecesAndProgressRange)
{
    struct Case {
        size_t size;
        size_t pieces;
        int64_t range;
    };
    // The piece count is the size over 1024 rounded up, while the progress range is rounded down.
    // So 2049 bytes take 3 pieces with a range of 2, and 1000 bytes take one piece with a range of
    // 0, which a progress display has to cope with.
    for (const Case& c : {Case{2048, 2, 2}, Case{2049, 3, 2}, Case{1000, 1, 0}}) {
        SimRun run;
        run.toWrite = makeImage(c.size);
        ASSERT_EQ(run.write().status, TransferStatus::Done) << c.size;
        EXPECT_EQ(run.count(LINK_CMD_WRITE_BLOCK), c.pieces) << c.size;
        // front() needs at least one progress report, also for the image that fits in a single
        // piece.
        EXPECT_EQ(run.progress.front().second, c.range) << c.size;
        EXPECT_EQ(run.sim.image(), run.toWrite) << c.size;
    }
}

// The length stored in the image ends the read: after two chunks of 1000 bytes the announced 2000
// are there, so no third block is asked for and END follows at once.
TEST(RadioTransfer, ReadChunksUntilTheAnnouncedLength)
{
    RadioSim::Config config;
    config.chunkSize = 1000;
    SimRun run(config);
    run.sim.setImage(makeImage(2000));
    const TransferResult result = run.read();
    ASSERT_EQ(result.status, TransferStatus::Done);
    const std::vector<uint16_t> expected = {LINK_CMD_HANDSHAKE, LINK_CMD_READ_BLOCK, LINK_CMD_READ_BLOCK,
                                            LINK_CMD_END};
    EXPECT_EQ(run.sim.commands(), expected);
}

TEST(RadioTransfer, PasswordPhases)
{
    struct Case {
        const char* name;
        bool write;
        // Goes to writeState or readState depending on the direction, and the same number differs
        // between them: 4 refuses a read with text 80057, but on a write it leads to a password
        // form of kind 7.
        int state;
        std::vector<std::u16string> typed;
        TransferStatus status;
        int text;
        int formKind; // kind byte of the last password form, 0 none
        // The refused read is the one case without an END. A cancelled prompt still closes the
        // conversation with it.
        bool endSent;
    };
    // The row with three wrong passwords also proves the limit. A fourth prompt would find the
    // list used up and count as cancelled, which gives text 0 and not 80066.
    const Case cases[] = {
        {"read, right password", false, 2, {u"1234"}, TransferStatus::Done, 0, 1, true},
        {"read, right at the third try", false, 2, {u"x", u"y", u"1234"}, TransferStatus::Done, 0, 1, true},
        {"read, three wrong", false, 2, {u"x", u"y", u"z"}, TransferStatus::Stopped, 80066, 1, true},
        {"read, prompt cancelled", false, 2, {}, TransferStatus::Stopped, 0, 0, true},
        {"read refused by the radio", false, 4, {}, TransferStatus::Stopped, 80057, 0, false},
        {"write, state 3", true, 3, {u"1234"}, TransferStatus::Done, 233, 3, true},
        {"write, state 4", true, 4, {u"1234"}, TransferStatus::Done, 233, 7, true},
        {"write, prompt cancelled", true, 3, {}, TransferStatus::Stopped, 0, 0, true},
    };
    for (const Case& c : cases) {
        RadioSim::Config config;
        config.password = u"1234";
        (c.write ? config.writeState : config.readState) = c.state;
        SimRun run(config);
        run.passwords = c.typed;
        run.toWrite = makeImage(3000);
        // The radio's own image differs in size from the 3000 bytes to write, so a stopped write
        // that touched it could not go unnoticed.
        run.sim.setImage(makeImage(5000));
        const TransferResult result = c.write ? run.write() : run.read();
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.text, c.text) << c.name;
        const std::vector<uint8_t> form = run.sim.lastPasswordForm();
        EXPECT_EQ(form.empty() ? 0 : form[0], c.formKind) << c.name;
        EXPECT_EQ(run.count(LINK_CMD_END), c.endSent ? 1u : 0u) << c.name;
        // A transfer that stopped must leave the radio's image as it was and hand no partial image
        // to the caller.
        if (c.status != TransferStatus::Done) {
            EXPECT_EQ(run.sim.image(), makeImage(5000)) << c.name;
            EXPECT_TRUE(result.image.empty()) << c.name;
        }
        // In UTF-16 with the low byte first, the password 1234 begins with the bytes 31 00 32 00.
        // A form dumped to the log as unspaced hex would contain this string.
        for (const std::string& line : run.log)
            EXPECT_EQ(line.find("31003200"), std::string::npos)
                << c.name << ": password in the log: " << line;
    }
}

TEST(RadioTransfer, ChecksStopBeforeAnyImageMoves)
{
    for (const bool write : {true, false}) {
        SCOPED_TRACE(write ? "write" : "read");
        SimRun run;
        run.sim.setImage(makeImage(4000));
        run.toWrite = makeImage(3000);
        // SimRun sets no check hook by itself, so the other tests run without one. The number
        // returned here ends the transfer and comes back as the result's text.
        run.hooks.check = [](const std::vector<uint8_t>& identity) {
            EXPECT_GE(identity.size(), 167u);
            return 80009;
        };
        const TransferResult result = write ? run.write() : run.read();
        EXPECT_EQ(result.status, TransferStatus::Stopped);
        EXPECT_EQ(result.text, 80009);
        EXPECT_TRUE(result.image.empty());
        // Nothing stands between the handshake and END, so neither direction has asked for or sent
        // a block when the check says no.
        const std::vector<uint16_t> expected = {LINK_CMD_HANDSHAKE, LINK_CMD_END};
        EXPECT_EQ(run.sim.commands(), expected);
        EXPECT_EQ(run.sim.image(), makeImage(4000));
    }
}

TEST(RadioTransfer, CancelEndsWithAbort)
{
    SimRun run;
    run.sim.setImage(makeImage(4000));
    run.toWrite = makeImage(10000);
    std::atomic<bool> cancel = false;
    // The flag is raised from inside the progress report of the third piece. The 10000 bytes would
    // need ten pieces, so a count of exactly 3 shows that the flag is looked at before the next
    // piece goes out.
    run.hooks.progress = [&cancel](int64_t done, int64_t) {
        if (done >= 3)
            cancel = true;
    };
    const TransferResult written = run.write(&cancel);
    EXPECT_EQ(written.status, TransferStatus::Aborted);
    EXPECT_EQ(written.text, 99102) << "the user is told the radio was not changed";
    EXPECT_EQ(run.count(LINK_CMD_WRITE_BLOCK), 3u);
    EXPECT_EQ(run.sim.commands().back(), LINK_CMD_END);
    // The pieces already sent must not reach the stored image, which stays the old one as long as
    // nothing is committed.
    EXPECT_EQ(run.sim.image(), makeImage(4000));
    EXPECT_EQ(run.sim.commits(), 0);

    // The flag has to be cleared, or the read would find itself cancelled already. The read uses
    // the same simulated radio, so it also shows that the radio still talks after an aborted
    // write.
    cancel = false;
    // The limit differs from the write's because a read counts bytes: it is cancelled after the
    // first 1000 of 4000.
    run.hooks.progress = [&cancel](int64_t done, int64_t) {
        if (done >= 1000)
            cancel = true;
    };
    const TransferResult read = run.read(&cancel);
    EXPECT_EQ(read.status, TransferStatus::Aborted);
    EXPECT_EQ(read.text, 0);
    EXPECT_TRUE(read.image.empty());
    EXPECT_EQ(run.sim.commands().back(), LINK_CMD_END);
}

TEST(RadioTransfer, HostilePeersEndWithAMessage)
{
    using F = RadioSim::Fault;
    struct Case {
        const char* name;
        F fault;
        int after; // answers given before the fault
    };
    const Case cases[] = {
        {"silent", F::Silent, 0},
        {"silent mid-transfer", F::Silent, 3},
        {"garbage", F::Garbage, 0},
        {"garbage mid-transfer", F::Garbage, 2},
        {"short answers", F::Short, 0},
        {"short mid-transfer", F::Short, 2},
        {"drop", F::Drop, 0},
        {"drop mid-transfer", F::Drop, 3},
        {"wrong checksums", F::BadChecksum, 1},
        {"oversize packet count", F::OversizeCount, 1},
    };
    for (const Case& c : cases) {
        for (bool write : {false, true}) {
            RadioSim::Config config;
            config.fault = c.fault;
            config.faultAfter = c.after;
            SimRun run(config);
            run.sim.setImage(makeImage(6000));
            // 9000 bytes make nine pieces, so a fault after two or three answers strikes while
            // pieces are still to be sent.
            run.toWrite = makeImage(9000);
            const TransferResult result = write ? run.write() : run.read();
            const std::string what = std::string(c.name) + (write ? " (write)" : " (read)");
            EXPECT_EQ(result.status, TransferStatus::Failed) << what;
            // A fault on the very first answer means that no radio was recognised, text 427 in
            // both directions. Once the handshake has been answered, the text tells a failed write
            // (232) from a failed read (234).
            const int expected = c.after == 0 ? 427 : write ? 232 : 234;
            EXPECT_EQ(result.text, expected) << what;
            EXPECT_TRUE(result.image.empty()) << what;
            EXPECT_EQ(run.sim.image(), makeImage(6000)) << what;
            EXPECT_EQ(run.sim.commits(), 0) << what;
        }
    }
}

TEST(RadioTransfer, ReadRefusesAnnouncementsItCannotMeet)
{
    struct Case {
        const char* name;
        size_t imageSize;
        uint32_t announced;
        size_t chunk;
        int text;
    };
    // In the first row the chunks add up to 1000, 2000 and then 3000, which passes 2500. In the
    // second, 20 bytes end before the length field at offset 24. In the last, the data stops at
    // 3000 of 5000. Only the length over the limit has a text of its own.
    const Case cases[] = {
        {"chunks pass the announced total", 3000, 2500, 1000, 234},
        {"first chunk too short to announce", 3000, 3000, 20, 234},
        {"announced length beyond the limit", 3000, 16000000, 1000, 99101},
        {"radio runs out of data", 3000, 5000, 1000, 234},
    };
    for (const Case& c : cases) {
        RadioSim::Config config;
        config.chunkSize = c.chunk;
        SimRun run(config);
        std::vector<uint8_t> image = makeImage(c.imageSize);
        // Replaces the true length that makeImage stored. 2500 is 0x09C4 and becomes C4 09 00 00.
        for (int i = 0; i < 4; ++i)
            image[24 + size_t(i)] = uint8_t(c.announced >> (8 * i));
        run.sim.setImageRaw(image);
        const TransferResult result = run.read();
        EXPECT_EQ(result.status, TransferStatus::Failed) << c.name;
        EXPECT_EQ(result.text, c.text) << c.name;
        EXPECT_TRUE(result.image.empty()) << c.name;
    }
}

// A radio too slow for the host: the read is given up on while the radio still holds its answers.
// The next conversation must not take those stale answers for its own, for reads and writes alike.
TEST(RadioTransfer, ConversationAfterAnAbandonedReadIgnoresLateAnswers)
{
    for (bool write : {false, true}) {
        RadioSim::Config late;
        late.fault = RadioSim::Fault::Late;
        late.faultAfter = 1; // the handshake is answered in time, the first chunk late
        late.lateMs = 100;
        SimRun run(late);
        // With the retry delay of 1 ms from SimRun, the host gives up well before the 100 ms of
        // lateMs. If the retries lasted longer, the late answer could still arrive in time and the
        // read would not fail as the test needs.
        run.link.retries = 5;
        run.sim.setImage(makeImage(6000));
        const TransferResult abandoned = run.read();
        ASSERT_EQ(abandoned.status, TransferStatus::Failed);
        EXPECT_EQ(abandoned.text, 234);

        // Only the fault is taken away. Radio and link stay the same objects, so what is left over
        // from the first read can still meet the second conversation.
        run.sim.setConfig(RadioSim::Config());
        std::this_thread::sleep_for(std::chrono::milliseconds(late.lateMs + 50)); // the late answer lands
        const std::string what = write ? "write" : "read";
        if (write) {
            run.toWrite = makeImage(3000);
            EXPECT_EQ(run.write().status, TransferStatus::Done) << what;
            EXPECT_EQ(run.sim.image(), makeImage(3000)) << what;
        } else {
            const TransferResult again = run.read();
            EXPECT_EQ(again.status, TransferStatus::Done) << what;
            EXPECT_EQ(again.image, makeImage(6000)) << what;
        }
    }
}
