/*
 * Builds a complete work order and runs it without hardware. SetUp writes the order's files into
 * m_dir, puts their paths and the planned numbers into m_plan, and points the callbacks of m_io
 * back at the fixture. A test may then change the plan, the simulator or m_connected before it
 * calls Run, which hands plan, callbacks and verify state to a StationRun and keeps its result.
 * What the run did is read afterwards from the banners, the count of opens and the simulator.
 * TearDown puts back the state that outlives a test.
 */
#pragma once
// A production station run against the in-process simulated radio: the work order's files built
// in a temporary folder, a clock that only counts, and the banners recorded.

#include "core/base/clock.h"
#include "core/config/globals.h"
#include "core/link/voiceproject.h"
#include "core/mes/stationfiles.h"
#include "core/mes/stationrun.h"
#include "core/model/machinedata.h"
#include "core/model/modeltestutil.h"
#include "simlink.h"
#include "testpaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QVector>
#include <gtest/gtest.h>
#include <memory>

class CountingClock : public StationClock {
public:
    // Adds the time without waiting, so long waits cost a test nothing. The time is counted even
    // when the stop flag is set; only the result then turns false.
    bool sleepMs(int ms, const std::atomic<bool>* stop) override
    {
        elapsedMs += ms;
        return !(stop && stop->load());
    }
    qint64 elapsedMs = 0;
};

struct Banner {
    int kind;
    QString text;
};

class StationFixture : public testing::Test {
protected:
    void SetUp() override
    {
        m_image = DefaultImage(QStringLiteral("VR615"), 0x14);
        // The shipped English texts: a banner check compares what the worker reads.
        g_strStartDir = TestResDir();
        g_nLangBase = 200000;
        olvy::setClockForTests([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
        // The image is saved and read back, so the plan's image, its codeplug buffer and the file
        // on disk describe the same radio data.
        const QString codeplug = Write(QStringLiteral("order.dat"), SavedBytes(*m_image));
        ASSERT_EQ(LoadCodeplugBuffer(codeplug, &m_codeplug), CodeplugLoad::Loaded);

        MonoOptions& o = m_plan.options;
        o.writeFrequency = o.writeAdjust = o.writePowerOnPic = o.writeSn = o.writeEsn = o.writeHardVersion =
            o.writeMulLanguage = o.writeVoice = true;
        o.freqDataFile = codeplug;
        // As 13 is odd, the values repeat only after 256 bytes, so data shifted by a few bytes
        // does not compare equal.
        QByteArray adjust(ADJUST_FILE_SIZE, 0);
        for (int i = 0; i < adjust.size(); ++i)
            adjust[i] = char(i * 13);
        o.adjustDataFile = Write(QStringLiteral("adjust.bin"), adjust);
        o.powerOnPicFile = Write(QStringLiteral("logo.bmp"), Bitmap(160, 128));
        o.mulLanguageFile = Write(QStringLiteral("strings.txt"),
                                  Utf16Table({QStringLiteral("k1\tHello"), QStringLiteral("k2\t  World  "),
                                              QStringLiteral("\tnot counted")}));
        o.voiceFile = VoiceProjectFile({1, 3});
        o.hardVersion = "HW12345678";
        ASSERT_EQ(LoadStationPicture(o.powerOnPicFile, &m_plan.picture), 0);

        m_plan.plannedSerial = "SN2026000001";
        m_plan.plannedEsn = "123-045-000067";
        m_plan.barcode = QStringLiteral("BAR-0001");
        m_plan.radioId = 4321;
        m_plan.image = m_image.get();
        m_plan.codeplug = &m_codeplug;
        m_plan.verify.fill(false);

        m_sim = std::make_unique<RadioSim>();
        SimDownloadConfig download;
        // Just the two keyed lines of strings.txt; its third line has an empty key.
        download.stringCapacity = 2;
        m_sim->download().setConfig(download);
        // Counts an attempt even when it gives no radio. m_connected is read at each call, so a
        // test can pull the radio between two opens, and each new link leads to the same simulator
        // with the state it has by then.
        m_io.openRadio = [this]() -> std::unique_ptr<LinkTransport> {
            ++m_opens;
            if (!m_connected)
                return nullptr;
            auto link = std::make_unique<SimLinkTransport>(*m_sim);
            link->retries = 3;
            link->retryDelayMs = 1;
            return link;
        };
        m_io.banner = [this](int kind, const QString& text) {
            EXPECT_TRUE(kind == kStationClear || !text.isEmpty())
                << "a banner of kind " << kind << " shows nothing";
            m_banners.push_back({kind, text});
        };
        m_io.clock = &m_clock;
        m_io.stop = &m_stop;
    }
    // The test clock and the program's globals belong to the whole process: left set, they would
    // reach the next test.
    void TearDown() override
    {
        olvy::setClockForTests({});
        resetProgramState();
    }

    // A file of the same name is overwritten. The path comes back even when the write failed, with
    // the failure recorded; the file is closed on return, so readers find its bytes on disk.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }

    // A project whose groups (numbers) each name a WAV file in slots 0 and 15.
    QString VoiceProjectFile(const QVector<int>& numbers)
    {
        VoiceProject project = VoiceProject::Fresh();
        std::vector<VoiceCategory> rows;
        for (int n : numbers)
            rows.push_back({QString::number(n), QStringLiteral("g%1").arg(n)});
        // Items are set by row, not by group number: for {1, 3} the rows are 0 and 1. Size and
        // fill tell the files apart, w0_0.wav being 1000 bytes of 'a' and w1_15.wav 1015 bytes of
        // 'b'.
        project.SetDownloads(rows);
        for (int g = 0; g < numbers.size(); ++g)
            for (int slot : {0, 15})
                project.SetItem(
                    g, slot,
                    {Write(QStringLiteral("w%1_%2.wav").arg(g).arg(slot), Wav(1000 + slot, char('a' + g))),
                     {},
                     {}});
        // Named by the count of groups, so a second project with as many groups replaces the
        // first.
        const QString path = m_dir.filePath(QStringLiteral("voice%1.asd").arg(numbers.size()));
        EXPECT_TRUE(project.Save(path));
        return path;
    }

    // Each call makes a new StationRun, but m_verify, m_banners and m_opens carry over, so a
    // second run in one test adds to the first one's.
    StationEnd Run()
    {
        StationRun run(m_plan, m_io, m_verify);
        const StationEnd end = run.Run();
        m_result = run.Result();
        return end;
    }
    QString LastBanner() const { return m_banners.isEmpty() ? QString() : m_banners.last().text; }
    int LastKind() const { return m_banners.isEmpty() ? -1 : m_banners.last().kind; }

    QTemporaryDir m_dir;
    std::unique_ptr<CMachineData> m_image;
    CodeplugBuffer m_codeplug;
    StationPlan m_plan;
    std::unique_ptr<RadioSim> m_sim;
    StationIo m_io;
    CountingClock m_clock;
    std::atomic<bool> m_stop{false};
    StationVerifyState m_verify;
    QVector<Banner> m_banners;
    QByteArray m_result;
    bool m_connected = true;
    int m_opens = 0;
};
