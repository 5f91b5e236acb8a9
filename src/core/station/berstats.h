#pragma once
// Bit error rate statistics of one BER run: every sample, the failures (9000 = 90.00 % or more),
// the average over the newest 1000 good samples, and the run's log file, one "%.2f" line per
// sample.

#include "core/base/atomicfile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <deque>
#include <vector>

class BerStats {
public:
    static constexpr size_t kWindow = 1000;

    // "BER%Y%m%d%H%M%S" of a local time.
    static QString LogBaseName(const QDateTime& when);

    // Starts recording; the log goes to folder/baseName.txt, written empty at once so that a log
    // that cannot be written is known from the start. A log that cannot be written leaves the
    // statistics working; false with the reason in error then.
    bool Begin(const QString& folder, const QString& baseName, olvy::SaveError* error = nullptr);
    // Ends recording and writes the run's log whole; false with the reason in error when it
    // cannot be written. Nothing is written when no run is recording or its log could not begin.
    bool End(olvy::SaveError* error = nullptr);
    // Counts and window emptied, recording state kept.
    void Reset();
    bool Running() const { return m_running; }

    // Records one sample (0.01 % units) while running; false when not running.
    bool Record(uint32_t sample);

    int64_t Total() const { return int64_t(m_samples.size()); }
    int64_t Failures() const { return m_failures; }
    const std::vector<uint32_t>& Samples() const { return m_samples; }
    bool HasAverage() const { return !m_window.empty(); }
    // Average of the window in 0.01 % units, truncated.
    int64_t Average() const;
    // Failures ÷ total × 100 in percent.
    double FailureRatio() const;
    // The log of the run, empty when none could begin.
    QString LogPath() const { return m_logPath; }

private:
    bool m_running = false;
    std::vector<uint32_t> m_samples;
    std::deque<uint32_t> m_window;
    int64_t m_windowSum = 0;
    int64_t m_failures = 0;
    QString m_logPath;
    // Written at the end: rewriting the log on every sample made a long run slower with every
    // sample.
    QByteArray m_log;
};
