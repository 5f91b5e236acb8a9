// The production station's run and its steps against the in-process simulated radio, and the
// data it builds from a work order's files.
#include "stationfixture.h"

#include "core/app/ufapp.h"
#include "core/link/bulkdownload.h"
#include "core/link/linkcommands.h"
#include "gui/loglines.h"
#include "platform/processlist.h"
#include "specialfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

QString Text(int number)
{
    const QString text = theUf.LoadLangString(number);
    EXPECT_FALSE(text.isEmpty()) << "text " << number
                                 << " is not loaded: a banner check would compare nothing";
    return text;
}

std::vector<uint8_t> Bytes(const QByteArray& a)
{
    return {a.begin(), a.end()};
}

} // namespace

TEST(StationData, EsnEncodingAndItsInverse)
{
    struct Case {
        QByteArray text;
        QByteArray bytes; // hex, empty when refused
        QString decoded;
    };
    const Case cases[] = {
        // A = 123 in 9 bits, B = 45 in 8, C = 67 in 30, after one leading 0 bit.
        {"123-045-000067", "1ecb40000043", "123-045-000067"},
        {"000-000-000000", "000000000000", "000-000-000000"},
        {"511x255-999999", "7fffc00f423f", "511-255-999999"}, // character 3 is not read
        {"612-256-000001",
         "19000000"
         "0001",
         "100-000-000001"},        // wider values keep their low bits
        {"123-045-00006", "", ""}, // 13 characters
    };
    for (const Case& c : cases) {
        const QByteArray esn = EncodeEsn(c.text);
        EXPECT_EQ(esn.toHex(), c.bytes) << c.text.constData();
        if (!esn.isEmpty())
            EXPECT_EQ(DecodeEsn(reinterpret_cast<const uint8_t*>(esn.constData())), c.decoded);
    }
}

TEST(StationData, SerialAndHardwareVersionFrames)
{
    const std::vector<uint8_t> withEsn = MakeSerialData("AB", EncodeEsn("123-045-000067"));
    ASSERT_EQ(withEsn.size(), 39u);
    EXPECT_EQ(withEsn[0], 1);
    EXPECT_EQ(std::vector<uint8_t>(withEsn.begin() + 1, withEsn.begin() + 6),
              (std::vector<uint8_t>{'A', 0, 'B', 0, 0xFF}));
    EXPECT_EQ(withEsn[32], 0xFF);
    EXPECT_EQ(withEsn[33], 0x1E);
    EXPECT_EQ(MakeSerialData(QByteArray(20, 'x'), {}).size(), 33u);
    EXPECT_EQ(MakeSerialData(QByteArray(20, 'x'), {})[32], 0) << "16 units fill the field";

    const std::vector<uint8_t> version = MakeHardVersionData("HW12345678");
    ASSERT_EQ(version.size(), 17u);
    EXPECT_EQ(version[1], 'H');
    EXPECT_EQ(version[10], '8');
    EXPECT_EQ(version[11], 0xFF);
}

TEST(StationData, AdjustFrameTakesOnlyAWholeTuningFile)
{
    for (int size : {0, 705, 706, 707, 2000}) {
        QByteArray file(size, 0);
        for (int i = 0; i < size; ++i)
            file[i] = char(i);
        std::array<uint8_t, ADJUST_FRAME_SIZE> frame{};
        frame.fill(0xEE);
        const bool built = BuildAdjustFrame(file, &frame);
        EXPECT_EQ(built, size == 706) << size;
        if (!built) {
            EXPECT_EQ(frame[0], 0xEE) << "nothing written for a refused file";
            continue;
        }
        EXPECT_EQ(frame[4], 0xC0);
        EXPECT_EQ(frame[5], 0x02);
        EXPECT_EQ(frame[24], 0xDA);
        EXPECT_EQ(frame[25], 0x02);
        EXPECT_EQ(frame[26], 2);
        EXPECT_EQ(frame[729], uint8_t(705));
    }
}

TEST_F(StationFixture, StringsImageRowsAndLimits)
{
    struct Case {
        QStringList lines;
        bool built;
        int bytes;
        QString count;
    };
    const Case cases[] = {
        {{QStringLiteral("k\t") + QString(48, u'a')}, true, 200, QStringLiteral("1")}, // 48 + CR LF = 50
        {{QStringLiteral("k\t") + QString(49, u'a')}, false, 0, {}},
        {{QStringLiteral("\tfirst key empty"), QStringLiteral("k\tx")}, true, 100, QStringLiteral("0")},
    };
    for (const Case& c : cases) {
        const QString path = Write(QStringLiteral("s.txt"), Utf16Table(c.lines));
        std::vector<uint8_t> image;
        ASSERT_EQ(BuildStationStrings(path, &image), c.built) << c.lines.join(u'|').toStdString();
        if (!c.built)
            continue;
        ASSERT_EQ(int(image.size()), c.bytes);
        EXPECT_EQ(image[0], 0xFF);
        EXPECT_EQ(image[2], c.count.at(0).unicode());
        if (c.bytes > 100) {
            EXPECT_EQ(image[100 + 96], 0x0D);
            EXPECT_EQ(image[100 + 98], 0x0A);
        }
    }
    QStringList many;
    for (int i = 0; i < 10000; ++i)
        many << QStringLiteral("k\tx");
    std::vector<uint8_t> image;
    EXPECT_FALSE(BuildStationStrings(Write(QStringLiteral("many.txt"), Utf16Table(many)), &image))
        << "a count of five digits does not fit";
}

TEST_F(StationFixture, VoiceImageSlotsAndRefusals)
{
    VoiceProject project = VoiceProject::Fresh();
    project.SetDownloads(
        {{QStringLiteral("1"), QStringLiteral("a")}, {QStringLiteral("3"), QStringLiteral("b")}});
    project.SetItem(0, 2, {Write(QStringLiteral("mid.wav"), Wav(20044, 'm')), {}, {}});
    project.SetItem(1, 0, {Write(QStringLiteral("big.wav"), Wav(100000, 'b')), {}, {}});
    const QString path = m_dir.filePath(QStringLiteral("p.asd"));
    ASSERT_TRUE(project.Save(path));
    StationVoice voice;
    ASSERT_TRUE(BuildStationVoice(path, &voice));
    EXPECT_EQ(voice.groups, (std::vector<uint8_t>{0, 2}));
    ASSERT_EQ(voice.image.size(), 2 * VOICE_SLOT_BYTES);
    auto count = [&](size_t slot, char c) {
        const auto from = voice.image.begin() + long(slot * VOICE_ITEM_BYTES);
        return std::count(from, from + long(VOICE_ITEM_BYTES), uint8_t(c));
    };
    EXPECT_EQ(count(2, 'm'), 20000);
    EXPECT_EQ(count(16, 'b'), 31956);
    EXPECT_EQ(count(1, 0), long(VOICE_ITEM_BYTES)) << "an empty path leaves its slot zero";

    // A project naming one WAV file.
    auto naming = [&](const QString& wav) {
        VoiceProject p = VoiceProject::Fresh();
        p.SetDownloads({{QStringLiteral("2"), QStringLiteral("a")}});
        p.SetItem(0, 0, {wav, {}, {}});
        const QString at = m_dir.filePath(QStringLiteral("one.asd"));
        p.Save(at);
        return at;
    };
    const QString fifo = m_dir.filePath(QStringLiteral("pipe.wav"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("folder.wav")));
    struct Refused {
        const char* why;
        QString wav; // the file the refusal names; empty: the project
        std::function<QString()> make;
    };
    const QString tiny = Write(QStringLiteral("tiny.wav"), Wav(43, 't'));
    const QString notWave = Write(QStringLiteral("text.wav"), QByteArray(1000, 'x'));
    const QString riffOnly = Write(QStringLiteral("riff.wav"), QByteArray("RIFF") + QByteArray(996, 'x'));
    const QString gone = m_dir.filePath(QStringLiteral("gone.wav"));
    const QString folder = m_dir.filePath(QStringLiteral("folder.wav"));
    const QString device = QStringLiteral("/dev/zero");
    const Refused refused[] = {
        {"WAV under 44 bytes", tiny, [&] { return naming(tiny); }},
        {"WAV missing", gone, [&] { return naming(gone); }},
        {"WAV a named pipe", fifo, [&] { return naming(fifo); }},
        {"WAV a device", device, [&] { return naming(device); }},
        {"WAV a folder", folder, [&] { return naming(folder); }},
        {"WAV without a RIFF header", notWave, [&] { return naming(notWave); }},
        {"RIFF but not WAVE", riffOnly, [&] { return naming(riffOnly); }},
        {"project short", {}, [&] { return Write(QStringLiteral("short.asd"), QByteArray(1000, 0)); }},
        {"project missing", {}, [&] { return m_dir.filePath(QStringLiteral("none.asd")); }},
    };
    for (const Refused& r : refused) {
        const QString project = r.make();
        // A reader stuck on the pipe is let go after a while, so that a fault fails and never hangs.
        const PipeRescue rescue(fifo, std::chrono::milliseconds(3000));
        QElapsedTimer timer;
        timer.start();
        QString bad;
        bool badWave = false;
        EXPECT_FALSE(BuildStationVoice(project, &voice, &bad, &badWave)) << r.why;
        EXPECT_LT(timer.elapsed(), 1000) << r.why << ": refused at once";
        EXPECT_EQ(bad, r.wav.isEmpty() ? project : r.wav) << r.why;
        EXPECT_EQ(badWave, !r.wav.isEmpty()) << r.why;
    }
}

TEST_F(StationFixture, CodeplugFileNameAndLimits)
{
    const QString longName = QString(36, u'n') + QStringLiteral(".dat");
    CodeplugBuffer buffer;
    ASSERT_EQ(LoadCodeplugBuffer(Write(longName, m_codeplug.bytes), &buffer), CodeplugLoad::Loaded);
    EXPECT_EQ(buffer.fileName, longName.right(32));

    QFile big(m_dir.filePath(QStringLiteral("big.dat")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(STATION_CODEPLUG_MAX_BYTES + 1));
    big.close();
    EXPECT_EQ(LoadCodeplugBuffer(big.fileName(), &buffer), CodeplugLoad::TooLarge);
    EXPECT_EQ(LoadCodeplugBuffer(Write(QStringLiteral("junk.dat"), QByteArray(500, 'j')), &buffer),
              CodeplugLoad::NotDataFile);
    EXPECT_EQ(LoadCodeplugBuffer(m_dir.filePath(QStringLiteral("none.dat")), &buffer),
              CodeplugLoad::NotOpened);
}

TEST_F(StationFixture, AFullRunLeavesEveryPartOnTheRadioByteForByte)
{
    const std::vector<uint8_t> identity = m_sim->identity();
    m_plan.options.testVco = false;
    ASSERT_EQ(Run(), StationEnd::SecondScan) << LastBanner().toStdString();
    EXPECT_EQ(LastBanner(), Text(kTextScanAgain));
    EXPECT_EQ(m_result, "Write_Freq:OK|Write_AdjustData:OK|Write_PowerOnPic:OK|Write_SN:OK|"
                        "Write_Mul_Language:OK|Write_Voice:OK|");

    const std::vector<uint8_t> stored = m_sim->image();
    EXPECT_EQ(stored, Bytes(PrepareCodeplugImage(m_codeplug, identity, 4321)));
    const uint8_t* node = stored.data() + 28 + 24;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(node + 48), 14), "20260304050607");
    std::array<uint8_t, ADJUST_FRAME_SIZE> frame{};
    QFile adjust(m_plan.options.adjustDataFile);
    ASSERT_TRUE(adjust.open(QIODevice::ReadOnly));
    ASSERT_TRUE(BuildAdjustFrame(adjust.readAll(), &frame));
    EXPECT_EQ(m_sim->test().adjustFrame(), std::vector<uint8_t>(frame.begin(), frame.end()));
    EXPECT_EQ(m_sim->serialData(), MakeSerialData("SN2026000001", EncodeEsn("123-045-000067")));
    EXPECT_EQ(m_sim->hardVersion(), Bytes("HW12345678\xFF\xFF\xFF\xFF\xFF\xFF"));

    const auto records = m_sim->download().records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].prepareData, (std::vector<uint8_t>{0x00, 0xA0}));
    EXPECT_EQ(records[0].data, Bytes(m_plan.picture));
    std::vector<uint8_t> strings;
    ASSERT_TRUE(BuildStationStrings(m_plan.options.mulLanguageFile, &strings));
    EXPECT_EQ(records[1].data, strings);
    const auto n = uint32_t(strings.size());
    EXPECT_EQ(records[1].prepareData,
              (std::vector<uint8_t>{uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)}));
    StationVoice voice;
    ASSERT_TRUE(BuildStationVoice(m_plan.options.voiceFile, &voice));
    EXPECT_EQ(records[2].prepareData, std::vector<uint8_t>{0});
    EXPECT_EQ(records[3].prepareData, std::vector<uint8_t>{2});
    EXPECT_EQ(records[2].data,
              std::vector<uint8_t>(voice.image.begin(), voice.image.begin() + VOICE_SLOT_BYTES));
    EXPECT_EQ(records[3].data,
              std::vector<uint8_t>(voice.image.begin() + VOICE_SLOT_BYTES, voice.image.end()));
    EXPECT_EQ(m_clock.elapsedMs, 6 * 25000 + 5 * 200 + 50 + 4 * 100 + 2 * 100)
        << "each restart is seen at 25 s";
}

TEST_F(StationFixture, AssemblyWritesTheScannedCodeCutTo15AndAsksNoSecondScan)
{
    m_plan.options = MonoOptions();
    m_plan.options.writeSn = true;
    m_plan.assembly = true;
    for (const QString& code : {QString(15, u'7'), QStringLiteral("ABCDEFGHIJKLMNOPQRST")}) {
        m_plan.barcode = code;
        ASSERT_EQ(Run(), StationEnd::Passed);
        EXPECT_EQ(m_sim->serialData(), MakeSerialData(code.left(15).toLatin1(), {}));
    }
}

TEST_F(StationFixture, VerificationAgainstSampleAndPlan)
{
    m_plan.options.testVco = true;
    ASSERT_EQ(Run(), StationEnd::SecondScan);
    StationRun sample(m_plan, m_io, m_verify);
    ASSERT_TRUE(sample.ReadRadioInfo(0));
    EXPECT_EQ(m_verify.sample[kItemSerial], QStringLiteral("SN2026000001"));
    EXPECT_EQ(m_verify.sample[kItemEsn], QStringLiteral("123-045-000067"));
    EXPECT_EQ(m_verify.sample[kItemHardVersion], QStringLiteral("HW12345678")) << "ten 8-bit characters";
    EXPECT_EQ(m_verify.sample[kItemBand], QStringLiteral("400-470 MHz"));

    m_plan.verify.fill(true);
    m_plan.options = MonoOptions();
    m_plan.options.testVco = true;
    ASSERT_EQ(Run(), StationEnd::TestProgram) << LastBanner().toStdString();
    EXPECT_TRUE(m_result.startsWith("Verify:OK|Radio_Base_Information(Radio_Name:")) << m_result.constData();
    EXPECT_TRUE(m_result.endsWith(",Flash_Type:Small Flash)"));
    EXPECT_EQ(m_verify.read[kItemSerial], QStringLiteral("SN2026000001"));

    // Called with every box clear, the verification passes and still reports the radio.
    m_plan.verify.fill(false);
    StationRun unchecked(m_plan, m_io, m_verify);
    const auto kept = m_verify.sample;
    m_verify.sample = {};
    EXPECT_TRUE(unchecked.ReadRadioInfo(1));
    m_verify.sample = kept;
    EXPECT_TRUE(unchecked.Result().startsWith("Verify:OK|Radio_Base_Information("))
        << unchecked.Result().constData();
    m_plan.verify.fill(true);

    // A radio whose serial read-back has no ESN, and a sample of another firmware.
    const std::vector<uint8_t> image = m_sim->image();
    m_sim = std::make_unique<RadioSim>();
    m_sim->setImage(image);
    m_verify.sample[kItemFirmware] = QStringLiteral("V9");
    StationRun second(m_plan, m_io, m_verify);
    EXPECT_FALSE(second.ReadRadioInfo(1));
    EXPECT_EQ(LastKind(), kStationFailed);
    EXPECT_TRUE(LastBanner().startsWith(
        QStringLiteral("Verify_Failed_Items:SerialNumber:Current_Radio(HW-REV-00001500)"
                       "And_Plan_To_Write(SN2026000001),FirmwareVersion:V1.23.105A,"
                       "ESN:Current_Radio()And_Plan_To_Write(123-045-000067),")))
        << LastBanner().toStdString();
    EXPECT_EQ(m_verify.result[kItemEsn], 2) << "an empty ESN never passes";
    EXPECT_EQ(m_verify.result[kItemRadioName], 1);
}

TEST_F(StationFixture, EachStepsFailureShowsItsBannerAndAbortsTheRadio)
{
    struct Case {
        const char* step;
        std::function<void()> arrange;
        int text;
        bool endsWithAbort; // the radio's last command is END (1)
    };
    const Case cases[] = {
        {"codeplug model",
         [&] { m_sim->setConfig({.identity = RadioSim::MakeIdentity("VR405", "V1", "HW", 400, 470, 0x14)}); },
         80009, true},
        {"codeplug not connected", [&] { m_connected = false; }, 80016, false},
        {"adjust file short",
         [&] { m_plan.options.adjustDataFile = Write(QStringLiteral("a.bin"), QByteArray(705, 0)); },
         kTextAdjustFileBad, false},
        {"adjust not answered", [&] { m_sim->setConfig({.fault = RadioSimFault::Silent, .faultAfter = 1}); },
         427, true},
        {"short ESN", [&] { m_plan.plannedEsn = "123-045"; }, kTextSerialFailed, true},
        {"picture prepare", [&] { m_sim->download().setConfig({.refusePrepare = true}); }, kTextPictureFailed,
         false},
        {"strings too long",
         [&] {
             m_plan.options.mulLanguageFile =
                 Write(QStringLiteral("l.txt"), Utf16Table({QStringLiteral("k\t") + QString(49, u'x')}));
         },
         kTextStringsFailed, false},
        {"voice status", [&] { m_sim->download().setConfig({.secondStatus = 3, .stringCapacity = 2}); },
         kTextVoiceFailed, false},
    };
    const std::vector<bool MonoOptions::*> switches = {
        &MonoOptions::writeFrequency,   &MonoOptions::writeFrequency, &MonoOptions::writeAdjust,
        &MonoOptions::writeAdjust,      &MonoOptions::writeSn,        &MonoOptions::writePowerOnPic,
        &MonoOptions::writeMulLanguage, &MonoOptions::writeVoice};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SetUp();
        const Case& c = cases[i];
        m_plan.options.writeFrequency = m_plan.options.writeAdjust = m_plan.options.writePowerOnPic =
            m_plan.options.writeSn = m_plan.options.writeMulLanguage = m_plan.options.writeVoice = false;
        m_plan.options.*switches[i] = true;
        c.arrange();
        m_banners.clear();
        EXPECT_EQ(Run(), StationEnd::Failed) << c.step;
        EXPECT_EQ(LastKind(), kStationFailed) << c.step;
        EXPECT_EQ(LastBanner(), Text(c.text)) << c.step << ": " << LastBanner().toStdString();
        const auto commands = m_sim->commands();
        if (c.endsWithAbort) {
            ASSERT_FALSE(commands.empty()) << c.step;
            EXPECT_EQ(commands.back(), LINK_CMD_END) << c.step;
        }
        EXPECT_EQ(m_sim->commits(), 0) << c.step;
        EXPECT_TRUE(m_result.isEmpty()) << c.step;
        m_connected = true;
    }
}

TEST_F(StationFixture, ARadioThatDoesNotComeBackFailsAfter120Seconds)
{
    m_plan.options = MonoOptions();
    m_plan.options.writeSn = true;
    m_sim->setConfig({.rebootMs = 3600 * 1000});
    EXPECT_EQ(Run(), StationEnd::Failed);
    EXPECT_EQ(LastBanner(), Text(kTextRebootFailed));
    EXPECT_EQ(m_clock.elapsedMs, 200 + 100 + 100 + 100 + 120000);
}

// A radio restarting after its commit still takes connections, as one finishing its old
// connection does, but answers nothing: the run goes on only once it answers who it is.
TEST_F(StationFixture, ARestartEndsWhenTheRadioAnswersItsIdentity)
{
    struct ScaledClock : StationClock {
        bool sleepMs(int ms, const std::atomic<bool>* stop) override
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms / 100)); // a second is 10 ms
            return !(stop && stop->load());
        }
    } clock;
    m_io.clock = &clock;
    m_plan.options = MonoOptions();
    m_plan.options.writeSn = true;
    m_plan.verify[kItemSerial] = true;
    m_sim->setConfig({.rebootMs = 600}); // 60 of the run's seconds; the wait asks from the 25th on
    m_sim->setImage(Bytes(m_codeplug.bytes));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(Run(), StationEnd::SecondScan) << LastBanner().toStdString();
    EXPECT_GE(timer.elapsed(), 600);
    EXPECT_EQ(m_verify.result[kItemSerial], 1) << "the radio was there to read back";
    const auto commands = m_sim->commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), LINK_CMD_HANDSHAKE), 4)
        << "the serial write, one answered identity request, the read-back's two";
}

TEST_F(StationFixture, AStopRequestEndsTheRunWithTheRadioAborted)
{
    // The stop comes while the serial step waits after its handshake.
    struct StoppingClock : StationClock {
        std::atomic<bool>* stop;
        int calls = 0;
        bool sleepMs(int, const std::atomic<bool>*) override
        {
            if (++calls == 3)
                *stop = true;
            return !*stop;
        }
    } clock;
    clock.stop = &m_stop;
    m_io.clock = &clock;
    m_plan.options = MonoOptions();
    m_plan.options.writeSn = true;
    EXPECT_EQ(Run(), StationEnd::Failed);
    EXPECT_EQ(m_sim->commands(), (std::vector<uint16_t>{LINK_CMD_HANDSHAKE, LINK_CMD_END}));
    EXPECT_TRUE(m_sim->serialData().empty());
}

// The radio's ID is stored before its commit goes out, since from then on the radio may hold it,
// answered or not: two radios with one ID break the line, a skipped ID costs nothing. An ID that
// cannot be stored is not given: the radio is told to drop what it was sent. A run stopped before
// the commit gives no ID.
TEST_F(StationFixture, TheRadioIdIsStoredBeforeTheCommitGoesOut)
{
    using Commit = StationIo::Commit;
    struct Case {
        const char* name;
        RadioSimFault fault;
        bool stop;           // before the commit
        const char* refusal; // what storing the ID says
        int spends;
        std::vector<Commit> outcomes;
        int commits;
    };
    const Case cases[] = {
        {"answered", RadioSimFault::None, false, "", 1, {Commit::Confirmed}, 1},
        {"answer lost", RadioSimFault::LoseCommitAnswer, false, "", 1, {Commit::AnswerLost}, 1},
        {"link gone as the commit is sent", RadioSimFault::DropAtCommit, false, "", 1, {Commit::NotSent}, 0},
        {"stopped before the commit", RadioSimFault::None, true, "", 0, {}, 0},
        {"the ID cannot be stored", RadioSimFault::None, false, "not stored", 1, {}, 0},
    };
    m_plan.options = MonoOptions();
    m_plan.options.writeFrequency = true;
    m_plan.options.freqDataFile = m_dir.filePath(QStringLiteral("order.dat"));
    for (const Case& c : cases) {
        RadioSimConfig config;
        config.fault = c.fault;
        m_sim = std::make_unique<RadioSim>(config);
        m_stop = false;
        m_banners.clear();
        int spends = 0, commandsAtSpend = -1;
        std::vector<Commit> outcomes;
        m_io.spendRadioId = [&] {
            ++spends;
            commandsAtSpend = int(m_sim->commands().size());
            return QString::fromLatin1(c.refusal);
        };
        m_io.commitEnded = [&](Commit commit) { outcomes.push_back(commit); };
        m_io.banner = [&](int kind, const QString& text) {
            m_banners.push_back({kind, text});
            if (c.stop && text == Text(80033))
                m_stop = true; // shown just before the commit goes out
        };
        const bool passes = c.outcomes == std::vector<Commit>{Commit::Confirmed};
        EXPECT_EQ(Run(), passes ? StationEnd::Passed : StationEnd::Failed)
            << c.name << ": " << LastBanner().toStdString();
        EXPECT_EQ(spends, c.spends) << c.name;
        EXPECT_EQ(outcomes, c.outcomes) << c.name;
        EXPECT_EQ(m_sim->commits(), c.commits) << c.name;
        if (spends) {
            const std::vector<uint16_t> commands = m_sim->commands();
            EXPECT_TRUE(std::find(commands.begin(), commands.begin() + commandsAtSpend, LINK_CMD_END) ==
                        commands.begin() + commandsAtSpend)
                << c.name << ": stored before the commit";
        }
        if (*c.refusal) {
            EXPECT_EQ(LastBanner(), QLatin1String(c.refusal)) << c.name;
        } else if (!passes && !c.stop) {
            EXPECT_EQ(LastBanner(), Text(232)) << c.name;
        }
        if (c.stop || *c.refusal) {
            EXPECT_EQ(m_sim->commands().back(), LINK_CMD_END) << c.name << ": the radio drops what it got";
        }
    }
}

TEST_F(StationFixture, AllSwitchesOffPassesAtOnceWithAnEmptyResult)
{
    m_plan.options = MonoOptions();
    EXPECT_EQ(Run(), StationEnd::Passed);
    EXPECT_TRUE(m_result.isEmpty());
    EXPECT_EQ(m_opens, 0);
}

TEST(StationChecks, ConfiguredFilesAndSecondScan)
{
    QTemporaryDir dir;
    const QString present = dir.filePath(QStringLiteral("f"));
    QFile(present).open(QIODevice::WriteOnly);
    const QString absent = dir.filePath(QStringLiteral("none"));
    struct Case {
        std::function<void(MonoOptions&)> set;
        int text;
    };
    const Case cases[] = {
        {[](MonoOptions&) {}, 0},
        {[&](MonoOptions& o) { o.writeFrequency = true, o.freqDataFile = absent; }, kTextNoCodeplugFile},
        {[&](MonoOptions& o) { o.writeVoice = true, o.voiceFile = absent, o.writeAdjust = true; },
         kTextNoVoiceFile},
        {[&](MonoOptions& o) { o.writeAdjust = true, o.adjustDataFile = dir.path(); }, kTextNoAdjustFile},
        {[&](MonoOptions& o) { o.writePowerOnPic = true, o.powerOnPicFile = absent; }, kTextNoPictureFile},
        {[&](MonoOptions& o) { o.writeMulLanguage = true, o.mulLanguageFile = absent; }, kTextNoStringsFile},
        {[&](MonoOptions& o) { o.writeHardVersion = true, o.hardVersion = "123456789"; },
         kTextBadHardVersion},
        {[&](MonoOptions& o) {
             o.writeHardVersion = true, o.hardVersion = "1234567890", o.writeVoice = true,
             o.voiceFile = present;
         },
         0},
    };
    for (const Case& c : cases) {
        MonoOptions o;
        c.set(o);
        EXPECT_EQ(CheckConfiguredFiles(o), c.text);
    }

    struct Scan {
        QString code, read;
        QByteArray plan;
        int text;
    };
    const Scan scans[] = {
        {QStringLiteral("S1"), QStringLiteral("S1"), "S2", 0},
        {QStringLiteral("S2"), QStringLiteral("S1"), "S2", kTextScanDiffersRead},
        {QStringLiteral("S2"), {}, "S2", 0},
        {QStringLiteral("s2"), {}, "S2", kTextScanDiffersPlan},
        {{}, QStringLiteral("S1"), "S2", kTextScanDiffersRead},
        {{}, {}, "", kTextEmptyBarcode},
    };
    for (const Scan& s : scans)
        EXPECT_EQ(CheckSecondScan(s.code, s.read, s.plan), s.text) << s.code.toStdString();
}

TEST(StationChecks, TestProgramResultIsReadAfterItsProcessEnds)
{
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    if (sh.isEmpty())
        GTEST_SKIP() << "no sh";
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Config.ini"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Result]\r\nTestResult=pass\r\nTestValue=stale\r\n");
    }
    struct Case {
        QString script;
        bool passed;
        QString value;
    };
    const Case cases[] = {
        {QStringLiteral("true"), false, QString()}, // the old keys were emptied
        {QStringLiteral(
             "sleep 0.3; printf '[Result]\\nTestResult=pass\\nTestValue=VCO 1.23\\n' > Config.ini"),
         true, QStringLiteral("VCO 1.23")},
        {QStringLiteral("printf '[Result]\\nTestResult=Pass\\nTestValue=x\\n' > Config.ini"), false,
         QStringLiteral("x")},
    };
    for (const Case& c : cases) {
        QString command = sh + QStringLiteral(" -c \"") + c.script + QStringLiteral("\"");
        const TestProgramOutcome outcome = RunTestProgram(command, ini, nullptr);
        EXPECT_TRUE(outcome.started);
        EXPECT_EQ(outcome.passed, c.passed) << c.script.toStdString();
        EXPECT_EQ(outcome.value, c.value);
    }
    EXPECT_FALSE(RunTestProgram(dir.filePath(QStringLiteral("missing-program")), ini, nullptr).started);
    // A result file that cannot be emptied would pass the radio on an earlier verdict: no start.
    const TestProgramOutcome unwritable = RunTestProgram(
        sh + QStringLiteral(" -c true"), dir.filePath(QStringLiteral("gone/Config.ini")), nullptr);
    EXPECT_FALSE(unwritable.cleared);
    EXPECT_FALSE(unwritable.started);
    EXPECT_TRUE(RunTestProgram(sh + QStringLiteral(" -c true"), ini, nullptr).cleared);
}

namespace {

// Whether the process runs (a zombie does not).
bool running(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() && line[close + 2] != 'Z';
}

bool gone(qint64 pid, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (running(pid) && timer.elapsed() < ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return !running(pid);
}

// The process id a script wrote into file, once it has (bounded).
qint64 pidFrom(const QString& file, int ms = kChildStateMs, int pauseMs = 20)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray text = f.readAll();
            if (text.endsWith('\n'))
                return text.trimmed().toLongLong();
        }
        if (timer.elapsed() > ms)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}

bool stillRunning(const std::map<pid_t, unsigned long long>& processes)
{
    return std::all_of(processes.begin(), processes.end(),
                       [](const auto& p) { return platform::processStartTicks(p.first) == p.second; });
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace

// A stopped test program ends with everything it started, also what does not end when asked: a
// program left running would write its verdict into the file the next run reads.
TEST(StationChecks, AStoppedTestProgramEndsWithWhatItStarted)
{
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    if (sh.isEmpty())
        GTEST_SKIP() << "no sh";
    const std::pair<const char*, const char*> cases[] = {
        {"ends when asked", "sleep 30 & echo $! > child.pid; wait"},
        {"ignores the request", "trap '' TERM; sleep 30 & echo $! > child.pid; wait"},
    };
    for (const auto& c : cases) {
        const char* const name = c.first;
        const char* const script = c.second; // a lambda may not capture a structured binding here
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("Config.ini"));
        std::atomic<bool> stop{false};
        TestProgramOutcome outcome;
        QThread* station = QThread::create([&] {
            outcome =
                RunTestProgram(sh + QStringLiteral(" -c \"%1\"").arg(QLatin1String(script)), ini, &stop);
        });
        station->start();
        const qint64 child = pidFrom(dir.filePath(QStringLiteral("child.pid")));
        ASSERT_GT(child, 0) << name;
        QElapsedTimer timer;
        timer.start();
        stop = true;
        EXPECT_TRUE(station->wait(kChildStateMs)) << name;
        delete station;
        // The stop request is looked at every 200 ms, ending what the program started takes its
        // bound, and reaping the program up to a second more. Cores kept busy by other work stretch
        // each look at the processes and each wake-up (3.6 s seen with 30 busy processes on 2 cores):
        // the bound holds there, far below the 30 s the program would run.
        EXPECT_LT(timer.elapsed(), kTestProgramEndMs + 3000) << name;
        EXPECT_TRUE(gone(child, kChildStateMs)) << name << ": what the program started lives on";
        ::kill(pid_t(child), SIGKILL);
        EXPECT_TRUE(outcome.started && !outcome.passed) << name;
    }
}

// A test program's run is over when its process ends: what it started ends with it, so nothing of
// it writes a verdict into the file a later run reads; a helper started with a cleaned environment,
// which carries no mark, ends with it too.
TEST(StationChecks, WhatATestProgramStartedEndsWithItsRun)
{
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    if (sh.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("env")).isEmpty())
        GTEST_SKIP() << "no sh or env";
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Config.ini"));
    const QString late =
        sh + QStringLiteral(
                 " -c \"(while :; do sleep 0.05; printf '[Result]\\nTestResult=pass\\n'"
                 " > Config.ini; done) & echo $! > child.pid; env -i sleep 600 & echo $! > helper.pid\"");
    EXPECT_TRUE(RunTestProgram(late, ini, nullptr).started);
    for (const char* file : {"child.pid", "helper.pid"}) {
        const qint64 child = pidFrom(dir.filePath(QLatin1String(file)));
        ASSERT_GT(child, 0) << file;
        EXPECT_TRUE(gone(child, kChildStateMs)) << file << ": a child of the test program outlived its run";
        ::kill(pid_t(child), SIGKILL);
    }
    const TestProgramOutcome next = RunTestProgram(sh + QStringLiteral(" -c true"), ini, nullptr);
    EXPECT_TRUE(next.started);
    EXPECT_FALSE(next.passed) << "a verdict of an earlier run passed this one";
}

// The test program ends with the station that started it, however the station ends, and the
// station's keeper ends what the program started in its group, then itself: a child that writes a
// verdict again and again, a helper started with a cleaned environment (no mark), one that does not
// end when asked. What left the group but carries the run's mark is ended before the next run starts
// its own, so no verdict of the killed station's run reaches the next. As root, another user's
// process in the group is left.
TEST(StationChecks, TheTestProgramEndsWithTheStation)
{
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    if (sh.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("env")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("setsid")).isEmpty())
        GTEST_SKIP() << "no sh, env or setsid";
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    const bool otherUser = ::geteuid() == 0 && !setpriv.isEmpty();
    constexpr char kStationVariable[] = "OLVY_TEST_PROGRAM_STATION";
    if (qEnvironmentVariableIsSet(kStationVariable)) {
        // The station, in a process of its own: it waits on its test program until it is killed.
        QString script = QStringLiteral("sh verdicts.sh & echo $! > child.pid; setsid sh verdicts.sh & "
                                        "echo $! > away.pid; env -i sleep 60 & echo $! > helper.pid; "
                                        "(trap '' TERM; exec sleep 60) & echo $! > stubborn.pid; ");
        if (otherUser)
            script += setpriv + QStringLiteral(" --reuid=65534 --regid=65534 --clear-groups sleep 60 & "
                                               "echo $! > other.pid; ");
        script += QStringLiteral("echo $$ > program.pid; exec sleep 30");
        RunTestProgram(sh + QStringLiteral(" -c \"") + script + QStringLiteral("\""),
                       qEnvironmentVariable(kStationVariable) + QStringLiteral("/Config.ini"), nullptr,
                       qEnvironmentVariable(kStationVariable) + QStringLiteral("/mes_test_program.run"));
        return;
    }
    QTemporaryDir dir;
    {
        // Writes a verdict again and again.
        QFile verdicts(dir.filePath(QStringLiteral("verdicts.sh")));
        ASSERT_TRUE(verdicts.open(QIODevice::WriteOnly));
        verdicts.write("while :; do printf '[Result]\\nTestResult=pass\\n' > Config.ini; sleep 0.05; done\n");
    }
    QProcess station;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kStationVariable), dir.path());
    station.setProcessEnvironment(environment);
    station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    station.setStandardOutputFile(QProcess::nullDevice());
    station.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=StationChecks.TheTestProgramEndsWithTheStation")});
    ASSERT_TRUE(station.waitForStarted(kChildStateMs));
    std::map<std::string, qint64> pids;
    for (const char* name : {"program", "child", "away", "helper", "stubborn", "other"}) {
        if (name == std::string("other") && !otherUser)
            continue;
        pids[name] = pidFrom(dir.filePath(QStringLiteral("%1.pid").arg(QLatin1String(name))));
        ASSERT_GT(pids[name], 0) << name;
    }
    std::map<pid_t, unsigned long long> started;
    for (const auto& p : pids)
        started[pid_t(p.second)] = platform::processStartTicks(pid_t(p.second));
    // Another user's process, once it is.
    const auto switched = [&] {
        const auto other = platform::runningProcess(pid_t(pids["other"]), {});
        return other && other->user == 65534u && other->name == "sleep";
    };
    ASSERT_TRUE(!otherUser || waitFor(switched, kChildStateMs));
    // The keeper, as the run's record names it: its number, the group's, and its start.
    QFile record(TestRunRecordOf(dir.filePath(QStringLiteral("mes_test_program.run"))));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QList<QByteArray> recorded = record.readAll().trimmed().split(' ');
    ASSERT_EQ(recorded.size(), 3) << recorded.join(' ').constData();
    const pid_t keeper = pid_t(recorded[1].toLongLong());
    EXPECT_EQ(::getpgid(pid_t(pids["helper"])), keeper);
    ASSERT_EQ(platform::processStartTicks(keeper), recorded[2].toULongLong());
    const std::map<pid_t, unsigned long long> keepers = {{keeper, recorded[2].toULongLong()}};
    started.insert(keepers.begin(), keepers.end());
    // Nothing of the killed station outlives this test, and nothing that took a number of its since.
    const auto cleanUp = qScopeGuard([&] {
        for (const auto& [pid, ticks] : started) {
            const platform::ProcessDescriptor process(pid);
            if (platform::processStartTicks(pid) == ticks)
                process.signal(SIGKILL);
        }
    });

    station.kill();
    station.waitForFinished(5000);
    for (const char* name : {"program", "child", "helper", "stubborn"})
        EXPECT_TRUE(gone(pids[name], kChildStateMs)) << name << " outlived the station";
    EXPECT_TRUE(waitFor([&] { return !stillRunning(keepers); }, kChildStateMs))
        << "the keeper outlived the station";
    EXPECT_TRUE(!otherUser || running(pids["other"]))
        << "another user's process in the run's group was ended";

    // The next run's program gives no verdict: it waits a while for one to appear.
    const TestProgramOutcome next = RunTestProgram(
        sh + QStringLiteral(" -c \"for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do "
                            "grep -q pass Config.ini && break; sleep 0.05; done\""),
        dir.filePath(QStringLiteral("Config.ini")), nullptr,
        dir.filePath(QStringLiteral("mes_test_program.run")));
    EXPECT_TRUE(next.started);
    EXPECT_FALSE(next.passed) << "the verdict of a child the killed station left passed the next run";
    EXPECT_TRUE(gone(pids["away"], kChildStateMs)) << "what left the killed station's group lives on";
}

namespace {

// What carries this tag in its environment: a process of the station started under it, and all
// that station's test program starts.
constexpr char kOtherStationTag[] = "OLVY_TEST_OTHER_STATION";

// The processes that carry the tag's value and run a command of that name, by when they started.
std::map<pid_t, unsigned long long> tagged(const QByteArray& tag, const QByteArray& name)
{
    std::map<pid_t, unsigned long long> found;
    for (const platform::ProcessEntry& p : platform::runningProcesses(kOtherStationTag))
        if (p.mark == tag && p.name == name)
            found[p.pid] = p.startTicks;
    return found;
}

// The launcher of a station in a PID namespace of its own (with /proc of that namespace, or the
// outer one's); empty where none can be made here (needs root and unshare).
QStringList PidNamespaceLauncher(bool mountProc)
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    QStringList launcher = {unshare, QStringLiteral("-p"), QStringLiteral("-f")};
    if (mountProc)
        launcher << QStringLiteral("--mount-proc");
    launcher << QStringLiteral("--kill-child");
    if (::geteuid() != 0 || unshare.isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("sh")).isEmpty() ||
        QProcess::execute(unshare, launcher.mid(1) << QStringLiteral("true")) != 0)
        return {};
    return launcher;
}

// Another station, in a process of its own (under launcher, when given), that waits on its test
// program in folder; the program and its child sleep. It is this test binary run for test, which
// calls otherStationRuns first.
class OtherStation {
public:
    // command: the test program, for a station that ends its run, writes "ran" into folder and
    // waits then until it is killed; none: the program and its child that sleep.
    OtherStation(const char* test, const QString& folder, const QStringList& launcher = {},
                 const QString& command = {})
        : m_tag(QByteArray::number(qint64(::getpid())) + '-' + test)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kOtherStationTag), QString::fromLatin1(m_tag));
        environment.insert(QStringLiteral("OLVY_TEST_OTHER_STATION_FOLDER"), folder);
        if (!command.isEmpty())
            environment.insert(QStringLiteral("OLVY_TEST_OTHER_STATION_COMMAND"), command);
        m_process.setProcessEnvironment(environment);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        QStringList line = launcher;
        line << QCoreApplication::applicationFilePath()
             << QStringLiteral("--gtest_filter=StationChecks.%1").arg(QLatin1String(test));
        m_process.start(line.takeFirst(), line);
    }
    ~OtherStation()
    {
        Kill();
        for (const auto& p : tagged(m_tag, "sleep"))
            ::kill(p.first, SIGKILL);
    }
    // The station killed, and its keeper once it has ended the run's group: what its test program
    // started outside that group is left running.
    void Kill()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
        QElapsedTimer timer;
        timer.start();
        while (!tagged(m_tag, "olvy-keeper").empty() && timer.elapsed() < kChildStateMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (const auto& p : tagged(m_tag, "olvy-keeper"))
            ::kill(p.first, SIGKILL);
    }
    const QByteArray& Tag() const { return m_tag; }
    // What the station logged so far, once it holds text (bounded).
    QString Log(const QString& text)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_log.contains(text) && timer.elapsed() < 10000) {
            m_process.waitForReadyRead(100);
            m_log += QString::fromLocal8Bit(m_process.readAllStandardError());
        }
        return m_log;
    }
    // Its test program and the program's child, once both run (bounded).
    std::map<pid_t, unsigned long long> TestProgram() const
    {
        QElapsedTimer timer;
        timer.start();
        std::map<pid_t, unsigned long long> found;
        while ((found = tagged(m_tag, "sleep")).size() < 2 && timer.elapsed() < 60000)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return found;
    }

    // In the other station's process: its run, until it is killed. True there.
    static bool Runs()
    {
        const QString folder = qEnvironmentVariable("OLVY_TEST_OTHER_STATION_FOLDER");
        if (folder.isEmpty())
            return false;
        const QString command = qEnvironmentVariable("OLVY_TEST_OTHER_STATION_COMMAND");
        RunTestProgram(command.isEmpty() ? QStringLiteral("sh -c \"sleep 60 & exec sleep 61\"") : command,
                       folder + QStringLiteral("/Config.ini"), nullptr,
                       folder + QStringLiteral("/mes_test_program.run"));
        QFile ran(folder + QStringLiteral("/ran"));
        ran.open(QIODevice::WriteOnly);
        ran.close();
        ::pause();
        return true;
    }

private:
    QByteArray m_tag;
    QProcess m_process;
    QString m_log;
};

} // namespace

// A station on the start folder of another that runs, whose run is recorded there, leaves that
// run's test program: the other station's run is not over.
TEST(StationChecks, TheTestProgramOfAStationThatRunsIsLeft)
{
    if (OtherStation::Runs())
        return;
    if (QStandardPaths::findExecutable(QStringLiteral("sh")).isEmpty())
        GTEST_SKIP() << "no sh";
    QTemporaryDir dir;
    const OtherStation other("TheTestProgramOfAStationThatRunsIsLeft", dir.path());
    const auto program = other.TestProgram();
    ASSERT_EQ(program.size(), 2u);
    ASSERT_TRUE(QFile::exists(TestRunRecordOf(dir.filePath(QStringLiteral("mes_test_program.run")))));
    const TestProgramOutcome own =
        RunTestProgram(QStringLiteral("sh -c true"), dir.filePath(QStringLiteral("own.ini")), nullptr,
                       dir.filePath(QStringLiteral("mes_test_program.run")));
    EXPECT_TRUE(own.started);
    EXPECT_TRUE(stillRunning(program)) << "the test program of a station that runs was ended";
}

// A station in a PID namespace of its own (a container, a sandbox) names itself by numbers that
// mean other processes here: its test program is left by a station outside, also where both
// record their runs in one folder.
TEST(StationChecks, TheTestProgramOfAStationInAnotherPidNamespaceIsLeft)
{
    if (OtherStation::Runs())
        return;
    const QStringList launcher = PidNamespaceLauncher(true);
    if (launcher.isEmpty())
        GTEST_SKIP() << "no PID namespace can be made here (needs root and unshare)";
    QTemporaryDir dir;
    const OtherStation inner("TheTestProgramOfAStationInAnotherPidNamespaceIsLeft", dir.path(), launcher);
    const auto program = inner.TestProgram();
    ASSERT_EQ(program.size(), 2u);
    const LogLines log;
    const TestProgramOutcome own =
        RunTestProgram(QStringLiteral("sh -c true"), dir.filePath(QStringLiteral("own.ini")), nullptr,
                       dir.filePath(QStringLiteral("mes_test_program.run")));
    EXPECT_TRUE(own.started);
    EXPECT_TRUE(stillRunning(program)) << "the test program of a station in another namespace was ended";
    EXPECT_TRUE(log.With(QStringLiteral("ending process")).isEmpty()) << log.Lines().join('\n').toStdString();
}

// Processes whose environment holds a value like a mark are not the station's: one of a form that
// is not the station's, one of a station of this namespace whose run is recorded nowhere here, and
// as root, any process of another user, even one that carries this station's own mark.
TEST(StationChecks, MarkedProcessesThatAreNotTheStationsAreLeft)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sh")).isEmpty())
        GTEST_SKIP() << "no sh";
    const QByteArray here = QByteArray::number(platform::pidNamespace());
    const QByteArray ownStation = "station:" + here + ':' + QByteArray::number(qint64(::getpid())) + ':' +
                                  QByteArray::number(platform::processStartTicks(::getpid())) + ":77";
    std::vector<std::pair<QByteArray, bool>> marks = {
        {"1.2.3", false}, {"99999.5.1", false}, {"station:" + here + ":4194304:1:1", false}};
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (::geteuid() == 0 && !setpriv.isEmpty())
        for (const QByteArray& mark : {QByteArray("1.2.3"), QByteArray("99999.5.1"), ownStation})
            marks.emplace_back(mark, true);
    std::vector<std::unique_ptr<QProcess>> strays;
    for (const auto& [mark, otherUser] : marks) {
        auto stray = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("OLVY_STATION_TEST_RUN"), QString::fromLatin1(mark));
        stray->setProcessEnvironment(environment);
        QStringList command;
        if (otherUser)
            command << setpriv << QStringLiteral("--reuid=65534") << QStringLiteral("--regid=65534")
                    << QStringLiteral("--clear-groups");
        command << QStringLiteral("sleep") << QStringLiteral("60");
        stray->start(command.takeFirst(), command);
        ASSERT_TRUE(stray->waitForStarted(10000)) << mark.constData();
        strays.push_back(std::move(stray));
    }
    // Each a sleep of its user by now, its exec done, as the station would meet it.
    std::map<pid_t, unsigned long long> running;
    QElapsedTimer timer;
    timer.start();
    while (running.size() < strays.size() && timer.elapsed() < 60000) {
        running.clear();
        for (const platform::ProcessEntry& p : platform::runningProcesses("OLVY_NONE"))
            for (size_t i = 0; i < strays.size(); ++i) {
                QFile environ(QStringLiteral("/proc/%1/environ").arg(p.pid));
                if (p.pid == pid_t(strays[i]->processId()) && p.name == "sleep" &&
                    (p.user == 65534u) == marks[i].second && environ.open(QIODevice::ReadOnly) &&
                    environ.readAll().split('\0').contains("OLVY_STATION_TEST_RUN=" + marks[i].first))
                    running[p.pid] = p.startTicks;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(running.size(), strays.size());
    QTemporaryDir dir;
    const TestProgramOutcome own =
        RunTestProgram(QStringLiteral("sh -c true"), dir.filePath(QStringLiteral("Config.ini")), nullptr,
                       dir.filePath(QStringLiteral("mes_test_program.run")));
    EXPECT_TRUE(own.started);
    for (size_t i = 0; i < strays.size(); ++i) {
        const pid_t pid = pid_t(strays[i]->processId());
        EXPECT_EQ(platform::processStartTicks(pid), running[pid])
            << marks[i].first.constData() << (marks[i].second ? " of another user" : "") << " was ended";
        strays[i]->kill();
        strays[i]->waitForFinished(10000);
    }
}

// A child that leaves the test program's group (a session of its own) still ends with its run,
// and the log says what was ended.
TEST(StationChecks, AChildInASessionOfItsOwnEndsWithItsRun)
{
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    if (sh.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("setsid")).isEmpty())
        GTEST_SKIP() << "no sh or setsid";
    QTemporaryDir dir;
    const LogLines log;
    EXPECT_TRUE(RunTestProgram(sh + QStringLiteral(" -c \"setsid sleep 60 & echo $! > child.pid\""),
                               dir.filePath(QStringLiteral("Config.ini")), nullptr,
                               dir.filePath(QStringLiteral("mes_test_program.run")))
                    .started);
    const qint64 child = pidFrom(dir.filePath(QStringLiteral("child.pid")));
    ASSERT_GT(child, 0);
    EXPECT_TRUE(gone(child, 1000)) << "a child in a session of its own outlived its run";
    ::kill(pid_t(child), SIGKILL);
    EXPECT_FALSE(log.With(QStringLiteral("ending process %1 ").arg(child)).isEmpty())
        << log.Lines().join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(TestRunRecordOf(dir.filePath(QStringLiteral("mes_test_program.run")))))
        << "the record of a run that is over stays";
}

// A result file that holds an earlier verdict and cannot be emptied (read-only, for root too)
// starts no test program.
TEST(StationChecks, AResultFileThatCannotBeEmptiedStartsNoTestProgram)
{
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    if (sh.isEmpty())
        GTEST_SKIP() << "no sh";
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Config.ini"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Result]\r\nTestResult=pass\r\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0444), 0);
    const TestProgramOutcome outcome =
        RunTestProgram(sh + QStringLiteral(" -c \"echo > started\""), ini, nullptr);
    EXPECT_FALSE(outcome.cleared);
    EXPECT_FALSE(outcome.started);
    EXPECT_FALSE(outcome.passed);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("started")))) << "the test program was started";
}

namespace {

// A sleep of its own whose environment carries mark as a run's mark, once its exec is done as the
// station would meet it.
class Stray {
public:
    explicit Stray(const QByteArray& mark)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("OLVY_STATION_TEST_RUN"), QString::fromLatin1(mark));
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        const pid_t pid = Pid();
        QElapsedTimer timer;
        timer.start();
        while (m_ticks == 0 && m_process.waitForStarted(10000) && timer.elapsed() < 60000) {
            for (const platform::ProcessEntry& p : platform::runningProcesses("OLVY_STATION_TEST_RUN"))
                if (p.pid == pid && p.name == "sleep" && p.mark == mark)
                    m_ticks = p.startTicks;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~Stray()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    pid_t Pid() const { return pid_t(m_process.processId()); }
    bool Ready() const { return m_ticks != 0; }
    bool Running() const { return platform::processStartTicks(Pid()) == m_ticks; }

private:
    QProcess m_process;
    unsigned long long m_ticks = 0;
};

QString runRecord(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("mes_test_program.run"));
}

} // namespace

// The run record is opened as the counter's hold is: a link in its place is neither followed to
// write the file it leads to nor to read a run from it, a pipe is not waited on, and a file that
// holds anything but a run's record is not written over. The run goes on without a record, and
// says why once, before the program starts.
TEST(StationChecks, TheRunRecordIsNeverALinkAPipeOrAnotherFile)
{
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    if (sh.isEmpty())
        GTEST_SKIP() << "no sh";
    // A run of a station gone, which a followed link would read and end the process of.
    const QByteArray gone = "station:" + QByteArray::number(platform::pidNamespace()) + ":4194304:1:1";
    const Stray stray(gone);
    ASSERT_TRUE(stray.Ready());
    struct Case {
        const char* name;
        std::function<void(const QString& record, const QString& victim)> make;
        QString why;
    };
    const Case cases[] = {
        {"a link", [](const QString& record, const QString& victim) { QFile::link(victim, record); },
         QStringLiteral("a symbolic link stands in its place")},
        {"a pipe",
         [](const QString& record, const QString&) { ::mkfifo(QFile::encodeName(record).constData(), 0644); },
         QStringLiteral("not a regular file")},
        {"another file", [](const QString& record, const QString& victim) { QFile::rename(victim, record); },
         QStringLiteral("it holds something other than a run's record")},
        {"no folder", [](const QString&, const QString&) {}, qt_error_string(ENOENT)},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString victim = dir.filePath(QStringLiteral("victim"));
        {
            QFile f(victim);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.name == QLatin1String("another file") ? QByteArray("precious\n") : gone + '\n');
        }
        const QByteArray before = [&] {
            QFile f(victim);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        const QString base = c.name == QLatin1String("no folder")
                                 ? dir.filePath(QStringLiteral("none/mes_test_program.run"))
                                 : runRecord(dir);
        c.make(TestRunRecordOf(base), victim);
        // The file a write of the record would reach.
        const QString watched = c.name == QLatin1String("another file") ? TestRunRecordOf(base) : victim;
        QStringList told;
        TestProgramOutcome outcome;
        QThread* station = QThread::create([&] {
            outcome =
                RunTestProgram(sh + QStringLiteral(" -c true"), dir.filePath(QStringLiteral("Config.ini")),
                               nullptr, base, [&](const QString& why) { told << why; });
        });
        station->start();
        const bool ended = station->wait(20000);
        if (!ended) { // a reader waits on the pipe: give it a writer, so the test ends
            const int fd =
                ::open(QFile::encodeName(TestRunRecordOf(base)).constData(), O_WRONLY | O_NONBLOCK);
            station->wait();
            ::close(fd);
        }
        delete station;
        EXPECT_TRUE(ended) << c.name << ": the run waited on its record";
        EXPECT_TRUE(outcome.started) << c.name;
        EXPECT_EQ(outcome.unrecorded.toStdString(), c.why.toStdString()) << c.name;
        EXPECT_EQ(told, QStringList{c.why}) << c.name;
        QFile f(watched);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << c.name << ": the file behind the record was written";
        EXPECT_TRUE(stray.Running()) << c.name << ": a run read through the record's link was ended";
    }
}

// A file put under the run record's name while the run lasts is not the record: the run's end
// leaves it.
TEST(StationChecks, AFilePutUnderTheRecordsNameWhileARunLastsIsLeft)
{
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    if (sh.isEmpty())
        GTEST_SKIP() << "no sh";
    QTemporaryDir dir;
    const QString record = TestRunRecordOf(runRecord(dir));
    const TestProgramOutcome outcome =
        RunTestProgram(sh + QStringLiteral(" -c \"test -s %1 && echo other > put && mv put %1\"")
                                .arg(QFileInfo(record).fileName()),
                       dir.filePath(QStringLiteral("Config.ini")), nullptr, runRecord(dir));
    EXPECT_TRUE(outcome.started);
    EXPECT_TRUE(outcome.unrecorded.isEmpty()) << outcome.unrecorded.toStdString();
    QFile put(record);
    ASSERT_TRUE(put.open(QIODevice::ReadOnly)) << "the file put under the record's name was removed";
    EXPECT_EQ(put.readAll(), "other\n");
}

// A process that takes the number of a test program that ended as the number of a group of its own,
// between the program's end and the end of its run, is no member of the run's group: it is
// left, whether its group's leader stays or has gone, leaving only a member (a daemon's double
// fork). The numbers are chosen in a PID namespace of its own, where no other process takes them
// first; a child of the run that ignores the request to end keeps the run's ending going, so that
// the number is taken while it goes on, also on busy cores.
TEST(StationChecks, AProcessThatTakesTheEndedProgramsGroupNumberIsLeft)
{
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    constexpr char kInside[] = "OLVY_TEST_GROUP_NUMBER_INSIDE";
    if (!qEnvironmentVariableIsSet(kInside)) {
        const QStringList launcher = PidNamespaceLauncher(true);
        if (launcher.isEmpty())
            GTEST_SKIP() << "no PID namespace can be made here (needs root and unshare)";
        QProcess inside;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kInside), QStringLiteral("1"));
        inside.setProcessEnvironment(environment);
        inside.setProcessChannelMode(QProcess::MergedChannels);
        // sh is the namespace's first process, which reaps what is left to it there: a zombie would
        // keep its numbers from being taken.
        QStringList line = launcher;
        line << sh << QStringLiteral("-c") << QStringLiteral("\"$0\" \"$@\"; exit $?")
             << QCoreApplication::applicationFilePath()
             << QStringLiteral(
                    "--gtest_filter=StationChecks.AProcessThatTakesTheEndedProgramsGroupNumberIsLeft");
        inside.start(line.takeFirst(), line);
        const bool ended = inside.waitForFinished(120000);
        const QByteArray output = inside.readAll();
        ASSERT_TRUE(ended) << output.constData();
        if (output.contains("[  SKIPPED ]"))
            GTEST_SKIP() << output.constData();
        EXPECT_EQ(inside.exitCode(), 0) << output.constData();
        return;
    }
    const QByteArray lastPid = "/proc/sys/kernel/ns_last_pid";
    if (::access(lastPid.constData(), W_OK) != 0 || !platform::procShowsOwnNamespace())
        GTEST_SKIP() << "the next process number cannot be chosen here";
    struct Case {
        const char* name;
        const char* stranger; // writes the pid of the process that is to be left
        bool leaderEnds;
    };
    const Case cases[] = {
        {"a group whose leader stays", "echo $$ > stranger.pid; exec sleep 60", false},
        {"a daemon whose group's leader has gone", "sleep 60 & echo $! > stranger.pid", true},
    };
    int taken = 0;
    for (const Case& c : cases) {
        QTemporaryDir dir;
        {
            QFile holder(dir.filePath(QStringLiteral("holder.sh")));
            ASSERT_TRUE(holder.open(QIODevice::WriteOnly));
            holder.write("trap '' TERM\necho $$ > holder.pid\nexec sleep 30\n");
        }
        pid_t program = 0, leader = 0;
        qint64 holder = 0, stranger = 0;
        bool whileTheRunEnds = false;
        std::thread thief([&] {
            program = pid_t(pidFrom(dir.filePath(QStringLiteral("program.pid"))));
            holder = pidFrom(dir.filePath(QStringLiteral("holder.pid")));
            if (program <= 0 || holder <= 0)
                return;
            // The program reaped by the station: its number is taken by the next process there is.
            QElapsedTimer timer;
            timer.start();
            while (::kill(program, 0) == 0 && timer.elapsed() < kChildStateMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const int fd = ::open(lastPid.constData(), O_WRONLY);
            const QByteArray before = QByteArray::number(qint64(program) - 1);
            const bool chosen =
                fd >= 0 && ::write(fd, before.constData(), size_t(before.size())) == before.size();
            if (fd >= 0)
                ::close(fd);
            posix_spawnattr_t attributes;
            posix_spawnattr_init(&attributes);
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
            const QByteArray script = "cd '" + QFile::encodeName(dir.path()) + "' || exit 1; " + c.stranger;
            char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                                  const_cast<char*>(script.constData()), nullptr};
            if (!chosen || ::posix_spawnp(&leader, "sh", nullptr, &attributes, argv, environ) != 0)
                leader = 0;
            posix_spawnattr_destroy(&attributes);
            if (leader <= 0)
                return;
            if (c.leaderEnds)
                ::waitpid(leader, nullptr, 0);
            stranger = pidFrom(dir.filePath(QStringLiteral("stranger.pid")));
            whileTheRunEnds = stranger > 0 && running(holder);
        });
        const TestProgramOutcome outcome =
            RunTestProgram(sh + QStringLiteral(" -c \"setsid sh holder.sh & until test -s holder.pid; do "
                                               "sleep 0.01; done; echo $$ > program.pid\""),
                           dir.filePath(QStringLiteral("Config.ini")), nullptr, runRecord(dir));
        thief.join();
        EXPECT_TRUE(outcome.started) << c.name;
        ASSERT_GT(leader, 0) << c.name << ": no process could be started after the program";
        if (whileTheRunEnds) {
            ++taken;
            EXPECT_TRUE(running(stranger))
                << c.name << " was ended (its group " << leader << ", the program's " << program << ")";
        }
        EXPECT_FALSE(running(holder)) << c.name << ": the run's child that ignored the request lives on";
        for (const qint64 pid : {stranger, holder, qint64(leader)})
            if (pid > 0)
                ::kill(pid_t(pid), SIGKILL);
        if (!c.leaderEnds)
            ::waitpid(leader, nullptr, 0);
    }
    if (taken == 0)
        GTEST_SKIP() << "the runs were over before a process could be started after their programs";
}

// A station in another PID namespace on the same start folder keeps its record apart: the record
// of a station killed here stays, and the next station here ends what the killed one left.
TEST(StationChecks, ARecordOfAnotherPidNamespaceIsLeftInPlace)
{
    if (OtherStation::Runs())
        return;
    const QStringList launcher = PidNamespaceLauncher(true);
    if (launcher.isEmpty())
        GTEST_SKIP() << "no PID namespace can be made here (needs root and unshare)";
    QTemporaryDir dir;
    // Its program's child leaves the run's group, which the station's keeper ends with the station.
    OtherStation killed("ARecordOfAnotherPidNamespaceIsLeftInPlace", dir.path(), {},
                        QStringLiteral("sh -c \"setsid sleep 60 & exec sleep 61\""));
    const auto program = killed.TestProgram();
    ASSERT_EQ(program.size(), 2u);
    killed.Kill();
    std::map<pid_t, unsigned long long> left;
    QElapsedTimer timer;
    timer.start();
    while ((left = tagged(killed.Tag(), "sleep")).size() != 1 && timer.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(left.size(), 1u) << "the killed station's program and its child";
    const QString ours = TestRunRecordOf(runRecord(dir));
    ASSERT_TRUE(QFile::exists(ours));

    {
        OtherStation inner("ARecordOfAnotherPidNamespaceIsLeftInPlace", dir.path(), launcher,
                           QStringLiteral("sh -c true"));
        ASSERT_TRUE(waitFor([&] { return QFile::exists(dir.filePath(QStringLiteral("ran"))); }, 60000));
    }
    EXPECT_TRUE(QFile::exists(ours)) << "the record of this namespace was removed by another's station";
    EXPECT_TRUE(RunTestProgram(QStringLiteral("sh -c true"), dir.filePath(QStringLiteral("own.ini")), nullptr,
                               runRecord(dir))
                    .started);
    EXPECT_FALSE(stillRunning(left)) << "what the killed station left was not ended";
}

// Marks that only look like a run's are no marks: a first field other than "station", a number
// with a leading zero. A run recorded so is no run, and a process that carries one is left, also
// one of this station's own with its run's number so written.
TEST(StationChecks, NearMarksAreNoMarks)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sh")).isEmpty())
        GTEST_SKIP() << "no sh";
    const QByteArray here = QByteArray::number(platform::pidNamespace());
    const QByteArray own = "station:" + here + ':' + QByteArray::number(qint64(::getpid())) + ':' +
                           QByteArray::number(platform::processStartTicks(::getpid())) + ':';
    const std::pair<QByteArray, bool> marks[] = {
        {"Station:" + here + ":4194304:1:1", true},
        {"stations:" + here + ":4194304:1:1", true},
        {"station:" + here + ":04194304:1:1", true},
        {"station:0" + here + ":4194304:1:1", true},
        {"station:" + here + ":4194304:01:1", true},
        {"station:" + here + ":4194304:1:01", true},
        {own + "077", false},
    };
    for (const auto& [mark, recorded] : marks) {
        const Stray stray(mark);
        ASSERT_TRUE(stray.Ready()) << mark.constData();
        QTemporaryDir dir;
        if (recorded) {
            QFile record(TestRunRecordOf(runRecord(dir)));
            ASSERT_TRUE(record.open(QIODevice::WriteOnly));
            record.write(mark + '\n');
        }
        EXPECT_TRUE(RunTestProgram(QStringLiteral("sh -c true"), dir.filePath(QStringLiteral("Config.ini")),
                                   nullptr, runRecord(dir))
                        .started);
        EXPECT_TRUE(stray.Running()) << mark.constData() << " was taken for a mark";
    }
}

// A child of the test program that changed its real user to another stays in the run's group and
// carries its mark: it is another user's process all the same, and left.
TEST(StationChecks, AnotherUsersProcessInTheRunsGroupIsLeft)
{
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (sh.isEmpty() || setpriv.isEmpty() || ::geteuid() != 0)
        GTEST_SKIP() << "no other user can be taken here (needs root and setpriv)";
    QTemporaryDir dir;
    // The program ends once its child runs as the other user (up to 30 s on a busy machine): ended
    // before that, the child was still this user's, and rightly ended.
    EXPECT_TRUE(
        RunTestProgram(sh + QStringLiteral(" -c \"%1 --reuid=65534 --regid=65534 --clear-groups sleep 60 & "
                                           "echo $! > child.pid; n=0; "
                                           "until grep -qs '^Uid:[[:space:]]*65534' /proc/$!/status || "
                                           "[ $n -ge 600 ]; do sleep 0.05; n=$((n+1)); done\"")
                                .arg(setpriv),
                       dir.filePath(QStringLiteral("Config.ini")), nullptr, runRecord(dir))
            .started);
    const qint64 child = pidFrom(dir.filePath(QStringLiteral("child.pid")));
    ASSERT_GT(child, 0);
    const bool left = running(child);
    ::kill(pid_t(child), SIGKILL);
    EXPECT_TRUE(left) << "another user's process in the run's group was ended";
}

// A station in a PID namespace whose /proc is the one outside (unshare without --mount-proc) cannot
// tell its processes by their numbers: it ends nothing, and says so.
TEST(StationChecks, AStationThatCannotTellItsProcessesEndsNothingAndSaysSo)
{
    if (OtherStation::Runs())
        return;
    const QStringList launcher = PidNamespaceLauncher(false);
    if (launcher.isEmpty())
        GTEST_SKIP() << "no PID namespace can be made here (needs root and unshare)";
    QTemporaryDir dir;
    OtherStation inner("AStationThatCannotTellItsProcessesEndsNothingAndSaysSo", dir.path(), launcher,
                       QStringLiteral("sh -c \"sleep 60 &\""));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(dir.filePath(QStringLiteral("ran"))); }, 60000));
    const auto child = tagged(inner.Tag(), "sleep");
    EXPECT_EQ(child.size(), 1u) << "the test program's child was ended";
    const QString said = QStringLiteral("/proc shows another PID namespace than the station's");
    const QString log = inner.Log(said);
    EXPECT_TRUE(log.contains(said)) << log.toStdString();
    EXPECT_FALSE(log.contains(QLatin1String("ending process"))) << log.toStdString();
}

// A process caught in an exec as the run ends shows its mark only a moment later: it is looked for
// once more, and ended. The moment falls between the two looks often, not always: a few rounds.
TEST(StationChecks, AProcessThatShowsItsMarkAMomentLateIsEnded)
{
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    if (sh.isEmpty())
        GTEST_SKIP() << "no sh";
    for (int round = 0; round < 10; ++round) {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("mark"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Outside the run, no mark of its own: it takes the run's mark in its exec, as the program
        // ends.
        QProcess late;
        late.setWorkingDirectory(dir.path());
        late.start(sh, {QStringLiteral("-c"),
                        QStringLiteral("read m < mark; exec env OLVY_STATION_TEST_RUN=\"$m\" sleep 60")});
        ASSERT_TRUE(late.waitForStarted(10000));
        EXPECT_TRUE(RunTestProgram(sh + QStringLiteral(" -c \"echo $OLVY_STATION_TEST_RUN > mark\""),
                                   dir.filePath(QStringLiteral("Config.ini")), nullptr, runRecord(dir))
                        .started);
        EXPECT_TRUE(late.waitForFinished(3000))
            << "round " << round << ": a process that showed the run's mark late outlived the run";
        late.kill();
        late.waitForFinished(10000);
    }
}

// A run recorded by a station that is gone names its group and the keeper that led it. The next
// start ends what is in that group, then the keeper, only while the keeper provably still stands
// there: this user's keeper of that start, holding the run's record open. Another process of that
// number (one that holds no record, one started at another time) leads a group that may be anyone's:
// its members are left.
TEST(StationChecks, AKilledStationsGroupIsEndedOnlyWhileItsKeeperStandsThere)
{
    struct Case {
        const char* name;
        bool holdsRecord;
        bool sameStart;
        bool ended;
    };
    const Case cases[] = {
        {"its keeper", true, true, true},
        {"a keeper that holds another file", false, true, false},
        {"a keeper of another start", true, false, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QFile record(TestRunRecordOf(runRecord(dir)));
        QFile other(dir.filePath(QStringLiteral("other")));
        ASSERT_TRUE(record.open(QIODevice::ReadWrite) && other.open(QIODevice::ReadWrite));
        platform::GroupKeeper keeper(kTestProgramGraceMs, c.holdsRecord ? record.handle() : other.handle());
        ASSERT_TRUE(keeper.holds()) << c.name;
        QProcess member;
        member.setChildProcessModifier([group = keeper.pid()] { ::setpgid(0, group); });
        member.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        ASSERT_TRUE(member.waitForStarted(10000));
        const pid_t memberPid = pid_t(member.processId());
        ASSERT_TRUE(waitFor(
            [&] {
                const auto entry = platform::runningProcess(memberPid, {});
                return entry && entry->name == "sleep";
            },
            kChildStateMs));
        const unsigned long long start = platform::processStartTicks(keeper.pid()) + (c.sameStart ? 0 : 1);
        record.write("station:" + QByteArray::number(platform::pidNamespace()) + ":4194304:1:1 " +
                     QByteArray::number(qint64(keeper.pid())) + ' ' + QByteArray::number(start) + '\n');
        ASSERT_TRUE(record.flush());
        EXPECT_TRUE(RunTestProgram(QStringLiteral("sh -c true"), dir.filePath(QStringLiteral("Config.ini")),
                                   nullptr, runRecord(dir))
                        .started)
            << c.name;
        EXPECT_EQ(!running(memberPid), c.ended) << c.name;
        EXPECT_EQ(!running(keeper.pid()), c.ended) << c.name;
        member.kill();
        member.waitForFinished(10000);
    }
}

// A run takes no verdict written before its test program started: one written after the result
// keys were emptied and before the start (the program is not started then), nor a file holding an
// older one that is put in place.
TEST(StationChecks, AVerdictWrittenBeforeTheTestProgramStartedIsNotTaken)
{
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    if (sh.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("touch")).isEmpty())
        GTEST_SKIP() << "no sh or touch";
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Config.ini"));
    const auto writeVerdict = [&](const QString&) {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Result]\r\nTestResult=pass\r\nTestValue=from-an-earlier-run\r\n");
    };
    // Told that its record cannot be written, between the emptying and the start.
    const TestProgramOutcome before =
        RunTestProgram(sh + QStringLiteral(" -c \"echo > started\""), ini, nullptr,
                       dir.filePath(QStringLiteral("none/mes_test_program.run")), writeVerdict);
    EXPECT_TRUE(before.earlierVerdict);
    EXPECT_FALSE(before.started);
    EXPECT_FALSE(before.passed);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("started")))) << "the test program was started";

    const TestProgramOutcome older =
        RunTestProgram(sh + QStringLiteral(" -c \"printf '[Result]\\nTestResult=pass\\n' > old.ini; "
                                           "touch -d 2001-01-01 old.ini; mv old.ini Config.ini\""),
                       ini, nullptr, runRecord(dir));
    EXPECT_TRUE(older.started);
    EXPECT_TRUE(older.earlierVerdict);
    EXPECT_FALSE(older.passed);
}
