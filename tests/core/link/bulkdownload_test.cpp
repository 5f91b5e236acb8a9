// Bulk downloads: the files they take apart, the block stream, and whole downloads of every kind
// against the simulated radio in the same process.
#include "core/link/bulkdownload.h"
#include "core/link/filedownload.h"
#include "linktestutil.h"
#include "simlink.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Test data in which no two neighbouring 512-byte blocks are alike. i * 13 repeats after 256
// bytes, so without the term i >> 9 the blocks would be identical and a lost or swapped one would
// go unnoticed. With seed 1, byte 0 is 1 and byte 512 is 2.
std::vector<uint8_t> pattern(size_t size, uint8_t seed = 1)
{
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = uint8_t(i * 13 + seed + (i >> 9));
    return data;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is flushed and closed when it leaves scope, so the content is on disk before the
    // caller opens the path.
    file.write(bytes);
    return path;
}

QByteArray bytesOf(const std::vector<uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// Builds the 44-byte head of a PCM wave file, with filler behind it as samples. Only the two tags,
// channels, rate and bits are set, the rate low byte first: 8000 is 0x1F40 and is stored as 40 1F.
// The other fields stay 0. The total must be at least 35, because the bytes up to offset 34 are
// written without a check.
QByteArray waveHeader(uint16_t rate, uint16_t bits, uint16_t channels, size_t total)
{
    QByteArray h(int(total), '\0');
    std::memcpy(h.data(), "RIFF", 4);
    std::memcpy(h.data() + 8, "WAVE", 4);
    h[22] = char(channels);
    h[24] = char(rate & 0xFF);
    h[25] = char(rate >> 8);
    h[34] = char(bits);
    for (int i = 44; i < h.size(); ++i)
        h[i] = char(i * 7);
    return h;
}

QByteArray utf16File(const QString& text)
{
    // The byte order mark FF FE announces little-endian UTF-16, so each unit follows with its low
    // byte first.
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace

TEST(BulkDownload, FirmwareFileTrailer)
{
    QTemporaryDir dir;
    // The trailer is the last ten bytes of a firmware file, with the image flag at index 4. A file
    // of three bytes is too short for it and gives the same code as one with nothing in front of
    // it.
    std::vector<uint8_t> trailer = {9, 9, 9, 9, 0x21, 'K', '1', '0', '1', '1'};
    FirmwareFile file;
    // Exactly a trailer: nothing to send.
    EXPECT_EQ(ReadFirmwareFile(writeFile(dir, "t.bin", bytesOf(trailer)), &file), 90051);
    // Image flag 0 wins over the empty data.
    trailer[4] = 0;
    EXPECT_EQ(ReadFirmwareFile(writeFile(dir, "z.bin", bytesOf(trailer)), &file), 90049);
    EXPECT_EQ(ReadFirmwareFile(dir.filePath("missing.bin"), &file), 90048);
    EXPECT_EQ(ReadFirmwareFile(writeFile(dir, "s.bin", "abc"), &file), 90051);
    trailer[4] = 0x21;
    std::vector<uint8_t> whole = pattern(1000);
    whole.insert(whole.end(), trailer.begin(), trailer.end());
    // Of the 1010 bytes the first 1000 come back as data: the trailer is cut off and not sent, and
    // its flag is available from imageFlag().
    ASSERT_EQ(ReadFirmwareFile(writeFile(dir, "f.bin", bytesOf(whole)), &file), 0);
    EXPECT_EQ(file.data, pattern(1000));
    EXPECT_EQ(file.imageFlag(), 0x21);
}

// Every download file is read as a regular file with a limit of its kind: a named pipe is a file
// that does not open (and never holds the caller), a huge sparse file is refused unread.
TEST(BulkDownload, DownloadFilesAreRegularAndBounded)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.bin");
    // Opening a named pipe for reading normally blocks until a writer comes, and here none does.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dir.filePath("huge.bin");
    {
        QFile file(huge);
        // Resizing sets the length without writing content, so 40 GiB cost next to nothing where
        // holes are supported. Otherwise one byte above the limit must do.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sparse where the file system allows it; the limit is what matters.
        ASSERT_TRUE(file.resize(qint64(40) << 30) || file.resize(FIRMWARE_FILE_MAX_BYTES + 1));
    }
    // Larger than the alert tone limit, so the result shows that the reader stops at
    // ALERT_TONE_MAX_BYTES instead of refusing the file.
    const QString wave = writeFile(dir, "tone.wav", waveHeader(8000, 16, 1, 300000));
    struct Case {
        const char* what;
        std::function<int(const QString&)> read;
        QString path;
        int expected;
    } cases[] = {
        {"firmware from a pipe",
         [](const QString& p) {
             FirmwareFile f;
             return ReadFirmwareFile(p, &f);
         },
         fifo, 90048},
        {"huge firmware",
         [](const QString& p) {
             FirmwareFile f;
             return ReadFirmwareFile(p, &f);
         },
         huge, TEXT_DOWNLOAD_FILE_TOO_LARGE},
        {"language pack from a pipe",
         [](const QString& p) {
             std::vector<uint8_t> d;
             return ReadDownloadData(p, BulkKind::Language, &d);
         },
         fifo, 97000},
        {"huge language pack",
         [](const QString& p) {
             std::vector<uint8_t> d;
             return ReadDownloadData(p, BulkKind::Language, &d);
         },
         huge, TEXT_DOWNLOAD_FILE_TOO_LARGE},
        {"alert tone: its head only, whatever the size",
         [](const QString& p) {
             std::vector<uint8_t> d;
             const int r = ReadDownloadData(p, BulkKind::AlertTone, &d);
             // Success gives the size and an error its negated code, so the two cannot be mistaken
             // for each other.
             return r == 0 ? int(d.size()) : -r;
         },
         wave, ALERT_TONE_MAX_BYTES},
        {"alert tone from a pipe",
         [](const QString& p) {
             std::vector<uint8_t> d;
             return ReadDownloadData(p, BulkKind::AlertTone, &d);
         },
         fifo, 99302},
        {"wave check of a pipe", [](const QString& p) { return int(CheckWaveFile(p)); }, fifo,
         int(WaveCheck::Unreadable)},
        {"string list from a pipe",
         [](const QString& p) {
             QStringList items;
             return int(ReadStringListFile(p, &items));
         },
         fifo, 0},
        {"huge string list",
         [](const QString& p) {
             QStringList items;
             return int(ReadStringListFile(p, &items));
         },
         huge, 0},
    };
    for (const Case& c : cases) {
        // The read runs on a thread of its own so that one that hangs can be noticed after five
        // seconds. The result still has to be fetched, and the future of std::async also waits
        // when it is destroyed, so a hanging reader must be released first.
        auto result = std::async(std::launch::async, c.read, c.path);
        if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // It waits for a writer: give it one so the test ends, and fail.
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            // The non-blocking open for writing succeeds only while a reader has the pipe open.
            // Closing it again gives that reader the end of the file, and get() below can return.
            if (fd >= 0)
                ::close(fd);
            ADD_FAILURE() << c.what << ": held the caller";
        }
        EXPECT_EQ(result.get(), c.expected) << c.what;
    }
}

TEST(BulkDownload, PrepareCommandsAndHeader)
{
    // Two fixed bytes are followed by the length as 32 bits, low byte first: 1000 is 0x3E8, hence
    // E8 03 00 00.
    EXPECT_EQ(MakeBulkHeader(1000), (std::array<uint8_t, 6>{0xC2, 0x00, 0xE8, 0x03, 0x00, 0x00}));
    struct Case {
        BulkKind kind;
        uint32_t length;
        uint16_t command;
        std::vector<uint8_t> data;
        bool header;
    } cases[] = {
        {BulkKind::Firmware, 5, 0x00C1, {0x00, 0x21}, true},
        {BulkKind::Mpt, 5, 0x004F, {0x00, 0x21}, true},
        {BulkKind::Language, 70000, 0x004D, {0x70, 0x11, 0x01, 0x00}, false},
        {BulkKind::Picture, 40960, 0x004E, {0x00, 0xA0}, false},
        {BulkKind::Picture, 153600, 0x004E, {0x00, 0x58, 0x02, 0x00}, false},
        {BulkKind::Strings, 400, 0x0052, {0x90, 0x01, 0, 0}, false},
        {BulkKind::AlertTone, 250000, 0x005C, {0x90, 0xD0, 0x03, 0x00}, false},
        {BulkKind::Voice, 512000, 0x0050, {0x21}, false},
    };
    // Firmware and MPT send a zero byte and the image flag, and the length travels in the header
    // instead. Voice sends the flag alone. The others put the length into the command, low byte
    // first: 70000 is 0x11170, so 70 11 01 00. A picture of 40960 bytes has a two-byte length,
    // while 153600 does not fit in 16 bits and takes four.
    for (const Case& c : cases) {
        const BulkPrepare p = MakeBulkPrepare(c.kind, c.length, 0x21);
        EXPECT_EQ(p.command, c.command);
        EXPECT_EQ(p.data, c.data) << std::hex << c.command;
        EXPECT_EQ(p.header, c.header);
    }
}

TEST(BulkDownload, StringListImage)
{
    std::vector<uint8_t> image;
    ASSERT_TRUE(BuildStringListImage({"One", "Two", "Three"}, &image));
    // A head of 100 bytes and 100 bytes for each item: three items make 400.
    ASSERT_EQ(image.size(), 400u);
    // The byte order mark is followed by the item count as UTF-16 digits. At offset 10 stand the
    // digits 50, the same number as the longest item accepted below.
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + 4),
              (std::vector<uint8_t>{0xFF, 0xFE, '3', 0}));
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 10, image.begin() + 14),
              (std::vector<uint8_t>{'5', 0, '0', 0}));
    // The second item begins at 100 + 100 = 200, so the third letter of "Two" is at 204 and a zero
    // follows at 206.
    EXPECT_EQ(image[200], 'T');
    EXPECT_EQ(image[204], 'o');
    EXPECT_EQ(image[206], 0);
    // Fifty characters of two bytes fill an item's 100 bytes to the end, with no room for a
    // terminator. A longer item is refused, not cut.
    EXPECT_TRUE(BuildStringListImage({QString(50, 'x')}, &image));
    EXPECT_FALSE(BuildStringListImage({QString(51, 'x')}, &image));
    // The count field holds four digits: ten thousand items do not fit it.
    QStringList many;
    for (int i = 0; i < 9999; ++i)
        many << QStringLiteral("n");
    EXPECT_TRUE(BuildStringListImage(many, &image));
    // The count's digits sit at offsets 2, 4, 6 and 8, so a 9 here shows that the fourth digit was
    // written.
    EXPECT_EQ(image[8], '9');
    many << QStringLiteral("n");
    EXPECT_FALSE(BuildStringListImage(many, &image));
}

TEST(BulkDownload, StringListFile)
{
    QTemporaryDir dir;
    QStringList items;
    // The text is taken from the second column, with the blanks around it trimmed and a stray CR
    // inside it dropped. A row with an empty first column ends the list, which is why the fifth
    // row is not read although it is complete.
    const QString path = writeFile(
        dir, "s.csv", utf16File("1\t  Alpha \r\n2\tBe\rta\r\n3\tGamma\r\n\tskipped\r\n5\tafter the gap\r\n"));
    ASSERT_TRUE(ReadStringListFile(path, &items));
    EXPECT_EQ(items, (QStringList{"Alpha", "Beta", "Gamma"}));
    // A character-string file: no title line, lines ended by LF alone, the last one too.
    const QString strings =
        writeFile(dir, "strings.csv", utf16File("Menu\tMine\t30\nBack\tBack\t8\nEnd\tLast\t30"));
    // The same list is passed again: the reader replaces what it held and does not append.
    ASSERT_TRUE(ReadStringListFile(strings, &items));
    EXPECT_EQ(items, (QStringList{"Mine", "Back", "Last"}));
    EXPECT_FALSE(ReadStringListFile(dir.filePath("none.csv"), &items));
}

TEST(BulkDownload, WaveChecks)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        WaveCheck expected;
    } cases[] = {
        {"mono.wav", waveHeader(8000, 16, 1, 100), WaveCheck::Accepted},
        {"stereo.wav", waveHeader(8000, 16, 2, 100), WaveCheck::Accepted},
        {"cd.wav", waveHeader(44100, 16, 1, 100), WaveCheck::Refused},
        {"eight.wav", waveHeader(8000, 8, 1, 100), WaveCheck::Refused},
        {"short.wav", waveHeader(8000, 16, 1, 100).left(43), WaveCheck::Unreadable},
    };
    // 8000 Hz with 16 bits is accepted in mono and stereo; another rate or width is refused. 43
    // bytes are one short of the 44-byte head, so that file is unreadable, which is kept apart
    // from a wave of the wrong format.
    for (const Case& c : cases)
        EXPECT_EQ(CheckWaveFile(writeFile(dir, c.name, c.bytes)), c.expected) << c.name;
    EXPECT_EQ(CheckWaveFile(dir.filePath("gone.wav")), WaveCheck::Unreadable);
}

TEST(BulkDownload, StreamBlocksAndProgress)
{
    struct Case {
        size_t length;
        std::vector<size_t> blocks;
        int count;
    } cases[] = {{1000, {512, 488}, 1}, {1024, {512, 512}, 2}, {300, {300}, 0}};
    for (const Case& c : cases) {
        ScriptedLink link;
        // Two status blocks have to be read for a confirmed download. They are queued in the order
        // in which the stream asks for them.
        link.reads.push_back({{0xC2, 0x80, 0x00}, 0});
        link.reads.push_back({{0xC5, 0x00, 0x00}, 0});
        std::vector<std::tuple<int, int, bool>> steps;
        BulkStreamOptions options;
        // Takes out the pause before the second status read, which a scripted link does not need.
        options.secondStatusWaitMs = 0;
        options.progress = [&](int sent, int count, bool finishing) {
            steps.emplace_back(sent, count, finishing);
        };
        const auto data = pattern(c.length);
        const BulkStreamResult result = StreamBulkData(link, data.data(), data.size(), options);
        EXPECT_EQ(result.outcome, BulkOutcome::Confirmed);
        ASSERT_EQ(link.written.size(), c.blocks.size());
        // The last block goes out at its own length: 1000 bytes are sent as 512 and 488, without
        // padding.
        for (size_t i = 0; i < c.blocks.size(); ++i)
            EXPECT_EQ(link.written[i].size(), c.blocks[i]);
        ASSERT_FALSE(steps.empty());
        // The reported count is the length divided by 512 and rounded down, so it can be lower
        // than the number of writes: 1000 bytes give 1 for two writes and 300 bytes give 0 for
        // one. A progress display must be ready for a count of 0.
        EXPECT_EQ(std::get<1>(steps.front()), c.count);
        EXPECT_EQ(std::get<0>(steps.back()), c.count);
        // Before the last block the sent count stays below the block count (1024: only 1 of 2).
        if (c.blocks.size() > 1) {
            EXPECT_EQ(std::get<0>(steps[1]), 1);
        }
    }
}

TEST(BulkDownload, StatusBlocks)
{
    struct Case {
        std::vector<uint8_t> first, second;
        BulkOutcome outcome;
        bool statusRead;
        uint8_t statusByte;
        size_t reads;
    } cases[] = {
        {{0xC2, 0x80, 0x00}, {0xC5, 0x00, 0x00}, BulkOutcome::Confirmed, true, 0, 2},
        {{0xC2, 0x80, 0x05}, {0xC5, 0x00, 0x00}, BulkOutcome::StatusFailed, true, 5, 1},
        {{0xC2, 0x81, 0x00}, {0xC5, 0x00, 0x00}, BulkOutcome::StatusFailed, true, 0, 1},
        {{0xC2, 0x80, 0x00}, {0xC5, 0x00, 0x07}, BulkOutcome::StatusFailed, true, 7, 2},
        {{}, {}, BulkOutcome::StatusFailed, false, 0, 1},
    };
    // The first status passes with 0x80 in its second byte and 0 in its third; otherwise the
    // second is not read, hence the single read. 0x81 fails even though the status byte is 0, so
    // that byte alone does not tell success. The second status fails on a third byte that is not
    // 0.
    for (const Case& c : cases) {
        ScriptedLink link;
        // Three retries are allowed, yet a failed status read is expected once: it is not
        // repeated. statusRead stays false then, which tells a missing status from a bad one.
        link.retries = 3;
        if (c.first.empty())
            link.reads.push_back({{}, LINK_IO_FAILED});
        else {
            link.reads.push_back({c.first, 0});
            link.reads.push_back({c.second, 0});
        }
        const auto data = pattern(600);
        BulkStreamOptions options;
        options.secondStatusWaitMs = 0;
        const BulkStreamResult r = StreamBulkData(link, data.data(), data.size(), options);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.statusRead, c.statusRead);
        EXPECT_EQ(r.statusByte, c.statusByte);
        EXPECT_EQ(size_t(link.readCalls), c.reads);
    }
    // A failed block ends it without status reads.
    ScriptedLink link;
    // The first block goes through and the second fails. 2000 bytes would need four, so the stream
    // breaks off with data left.
    link.writeResults = {0, LINK_IO_FAILED};
    const auto data = pattern(2000);
    EXPECT_EQ(StreamBulkData(link, data.data(), data.size(), {}).outcome, BulkOutcome::WriteFailed);
    EXPECT_EQ(link.readCalls, 0);
}

// Downloads of every kind arrive at the simulated radio byte for byte, with the header only where
// the kind has one.
TEST(BulkDownload, EveryKindArrivesWhole)
{
    struct Case {
        int mode;
        size_t length;
        uint16_t command;
        bool header;
    } cases[] = {
        {FILE_LOAD_LANGUAGE, 1000, 0x004D, false},  {FILE_LOAD_PICTURE, 40960, 0x004E, false},
        {FILE_LOAD_PICTURE, 153600, 0x004E, false}, {FILE_LOAD_MPT, 1025, 0x004F, true},
        {FILE_LOAD_STRINGS, 400, 0x0052, false},    {FILE_LOAD_ALERT_TONE, 3000, 0x005C, false},
    };
    // The MPT length of 1025 is two full blocks and a single byte, so the shortest possible last
    // block is covered too.
    for (const Case& c : cases) {
        RadioSim sim;
        SimLinkTransport link(sim);
        link.retryDelayMs = 0;
        FileDownloadRequest request;
        request.mode = c.mode;
        // The mode serves as the seed, so that different kinds carry different data.
        request.data = pattern(c.length, uint8_t(c.mode));
        request.firmware.imageFlag = 0x21;
        request.stringCount = 3;
        const FileDownloadResult result = RunFileDownload(link, request, {});
        EXPECT_TRUE(result.success) << c.mode;
        EXPECT_EQ(result.text, 90045);
        // One download leaves one record. The data in it is compared without the header, which the
        // simulated radio takes off and reports through headerSeen.
        const auto records = sim.download().records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].command, c.command);
        EXPECT_EQ(records[0].headerSeen, c.header);
        EXPECT_TRUE(records[0].complete);
        EXPECT_EQ(records[0].data, request.data);
        // Only the string list can report room for more items; the three given here leave some.
        EXPECT_EQ(result.moreItemsFit, c.mode == FILE_LOAD_STRINGS);
    }
}

TEST(BulkDownload, RefusedFailedAndStopped)
{
    {
        RadioSim sim;
        // The radio turns down the prepare command, so no data phase begins. This has a text of
        // its own, 90050, while failures after the prepare give 90046.
        sim.download().setConfig({.refusePrepare = true});
        SimLinkTransport link(sim);
        FileDownloadRequest request;
        request.mode = FILE_LOAD_LANGUAGE;
        request.data = pattern(1000);
        const FileDownloadResult r = RunFileDownload(link, request, {});
        EXPECT_EQ(r.text, 90050);
        EXPECT_FALSE(r.prepared);
    }
    {
        RadioSim sim;
        // All data arrives, but the first status carries an error byte. The download must fail
        // although every write went through.
        sim.download().setConfig({.firstStatus = 5});
        SimLinkTransport link(sim);
        FileDownloadRequest request;
        request.mode = FILE_LOAD_ALERT_TONE;
        request.data = pattern(1000);
        EXPECT_EQ(RunFileDownload(link, request, {}).text, 90046);
    }
    {
        RadioSim sim;
        // 5000 bytes need ten blocks and the radio drops out after three, so the record has to
        // stop at exactly three.
        sim.download().setConfig({.dropAfterBlocks = 3});
        SimLinkTransport link(sim);
        FileDownloadRequest request;
        request.mode = FILE_LOAD_LANGUAGE;
        request.data = pattern(5000);
        const FileDownloadResult r = RunFileDownload(link, request, {});
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.text, 90046);
        EXPECT_EQ(sim.download().records().at(0).blocks, 3);
    }
    // Stopped: the abort byte goes only right after a header, where the radio takes it for "no
    // data follows"; once data flows the radio would count it as data, so nothing more is sent.
    struct Stop {
        int mode;
        int afterBlocks; // the user stops when this many blocks are out
        bool abortByte;
        size_t blocks;
    } stops[] = {
        {FILE_LOAD_LANGUAGE, 2, false, 2},
        {FILE_LOAD_LANGUAGE, 0, false, 0},
        {FILE_LOAD_MPT, 0, true, 0},
        {FILE_LOAD_MPT, 2, false, 2},
    };
    for (const Stop& c : stops) {
        RadioSim sim;
        SimLinkTransport link(sim);
        // A stop after 0 blocks is set before the download starts, because a progress call would
        // come too late for it. The other cases set the flag from the progress callback, and the
        // stream has to see it before it writes the next block.
        std::atomic<bool> cancel = c.afterBlocks == 0;
        BulkStreamOptions options;
        options.cancel = &cancel;
        options.progress = [&](int sent, int, bool) {
            if (sent == c.afterBlocks)
                cancel = true;
        };
        FileDownloadRequest request;
        request.mode = c.mode;
        request.data = pattern(5000);
        request.firmware.imageFlag = 0x21;
        const FileDownloadResult r = RunFileDownload(link, request, options);
        EXPECT_TRUE(r.aborted);
        EXPECT_EQ(r.text, TEXT_DOWNLOAD_STOPPED);
        // A record exists even when the stop was set from the start, because the prepare command
        // still goes out; at(0) would throw otherwise.
        const SimDownloadRecord record = sim.download().records().at(0);
        EXPECT_EQ(record.aborted, c.abortByte) << c.mode << " " << c.afterBlocks;
        EXPECT_FALSE(record.complete);
        EXPECT_EQ(size_t(record.blocks), c.blocks);
        // With two blocks out, exactly the first 1024 bytes may have arrived. A stray abort byte
        // in the data phase would make the record longer and fail here.
        EXPECT_EQ(record.data,
                  std::vector<uint8_t>(request.data.begin(), request.data.begin() + 512 * c.blocks))
            << "what arrived is the data sent, nothing more: " << c.mode << " " << c.afterBlocks;
    }
}
