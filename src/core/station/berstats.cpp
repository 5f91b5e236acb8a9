// Bit error rate statistics and the run's log.
#include "core/station/berstats.h"

#include "core/station/testcommands.h"

#include <QDir>
#include <cstdio>

// Keeps the figures of a bit error rate run and its text log. Begin clears the figures and creates
// the log empty, Record takes samples while the run lasts, and End writes the collected lines in
// one go. Failed samples count in the ratio but stay out of the average.
QString BerStats::LogBaseName(const QDateTime& when)
{
    return QStringLiteral("BER") + when.toString(QStringLiteral("yyyyMMddHHmmss"));
}

bool BerStats::Begin(const QString& folder, const QString& baseName, olvy::SaveError* error)
{
    Reset();
    m_running = true;
    m_log.clear();
    m_logPath = QDir(folder).filePath(baseName + QStringLiteral(".txt"));
    if (olvy::writeFileAtomically(m_logPath, QByteArray(), error))
        return true;
    // The empty path is what makes Record and End skip the log.
    m_logPath.clear();
    return false;
}

bool BerStats::End(olvy::SaveError* error)
{
    const bool ran = m_running;
    m_running = false;
    if (!ran || m_logPath.isEmpty())
        return true;
    return olvy::writeFileAtomically(m_logPath, m_log, error);
}

void BerStats::Reset()
{
    m_samples.clear();
    m_window.clear();
    m_windowSum = 0;
    m_failures = 0;
}

bool BerStats::Record(uint32_t sample)
{
    if (!m_running)
        return false;
    m_samples.push_back(sample);
    if (sample >= TEST_BER_FAILURE) {
        ++m_failures;
    } else {
        // The sum follows every push and pop, so Average needs no loop; good sample 1001 drops the
        // first one.
        m_window.push_back(sample);
        m_windowSum += sample;
        if (m_window.size() > kWindow) {
            m_windowSum -= m_window.front();
            m_window.pop_front();
        }
    }
    if (!m_logPath.isEmpty()) {
        char line[32];
        // Sample 1234 becomes "12.34".
        const int n = std::snprintf(line, sizeof line, "%.2f\r\n", sample / 100.0);
        m_log.append(line, n);
    }
    return true;
}

int64_t BerStats::Average() const
{
    return m_window.empty() ? 0 : m_windowSum / int64_t(m_window.size());
}

double BerStats::FailureRatio() const
{
    return m_samples.empty() ? 0.0 : double(m_failures) / double(m_samples.size()) * 100.0;
}
