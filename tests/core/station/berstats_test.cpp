// Bit error rate statistics and the run's log.
#include "core/station/berstats.h"

#include "core/app/filesizelimit.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(BerStats, FailuresAverageAndWindow)
{
    QTemporaryDir dir;
    BerStats stats;
    EXPECT_FALSE(stats.Record(100)) << "not running";
    stats.Begin(dir.path(), QStringLiteral("BER1"));
    stats.Record(9000);
    EXPECT_EQ(stats.Failures(), 1);
    EXPECT_FALSE(stats.HasAverage()) << "only failed samples: no average";
    stats.Record(8999);
    stats.Record(1);
    EXPECT_EQ(stats.Failures(), 1);
    EXPECT_EQ(stats.Average(), 4500);
    EXPECT_NEAR(stats.FailureRatio(), 100.0 / 3, 1e-9);

    // After more than 1000 good samples the average covers the newest 1000 only.
    stats.Reset();
    for (int i = 0; i < 1000; ++i)
        stats.Record(8000);
    for (int i = 0; i < 1000; ++i)
        stats.Record(100);
    EXPECT_EQ(stats.Average(), 100);
    EXPECT_EQ(stats.Total(), 2000);
}

TEST(BerStats, LogHoldsEverySample)
{
    QTemporaryDir dir;
    BerStats stats;
    stats.Begin(dir.path(), BerStats::LogBaseName(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))));
    EXPECT_TRUE(stats.LogPath().endsWith(QStringLiteral("BER20260304050607.txt")));
    EXPECT_TRUE(QFileInfo(stats.LogPath()).isFile()) << "the log is made when the run begins";
    for (uint32_t s : {120u, 9000u, 5u})
        stats.Record(s);
    ASSERT_TRUE(stats.End());
    QFile log(stats.LogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("1.20\r\n90.00\r\n0.05\r\n"));
    log.close();

    // A new run starts a new log; an unwritable folder says why and still keeps the statistics.
    olvy::SaveError error;
    EXPECT_FALSE(stats.Begin(dir.filePath(QStringLiteral("missing/deeper")), QStringLiteral("BER2"), &error));
    EXPECT_TRUE(error.reason.endsWith(QStringLiteral("No such file or directory")))
        << error.reason.toStdString();
    EXPECT_TRUE(stats.LogPath().isEmpty());
    EXPECT_TRUE(stats.Record(10));
    EXPECT_EQ(stats.Total(), 1);
    EXPECT_TRUE(stats.End()) << "no log to write";
}

// A log that cannot be written whole at the end of its run says why, and the file keeps what it
// held.
TEST(BerStats, ALogThatCannotBeWrittenAtTheEndSaysWhy)
{
    QTemporaryDir dir;
    BerStats stats;
    ASSERT_TRUE(stats.Begin(dir.path(), QStringLiteral("BER3")));
    for (int i = 0; i < 100; ++i)
        stats.Record(120);
    olvy::SaveError error;
    {
        const FileSizeLimit limit(64);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(stats.End(&error));
    }
    EXPECT_EQ(error.reason, QStringLiteral("File too large"));
    EXPECT_EQ(QFileInfo(stats.LogPath()).size(), 0);
}
