#pragma once
// The radio drive scan: once a second it looks at the set of SCSI disks, and when that set has
// changed it finds the radios among the removable ones by their vendor text and publishes them
// in the program-wide drive list (g_aUsbDiskRadios and friends, under g_csDevice), followed by
// the radio named in OLVY_RADIO when the scan did not find it itself.

#include <QString>
#include <QThread>
#include <condition_variable>
#include <mutex>

// True when the vendor text, its padding removed, is one of the radio makers' texts; the whole
// text counts, in any case.
bool IsRadioVendor(const QString& vendor);

class CDriveScan {
public:
    explicit CDriveScan(QString sysfsRoot = QStringLiteral("/sys")) : m_sysfsRoot(std::move(sysfsRoot)) {}

    // Rescans when the disk set has changed and publishes the result; false when nothing had
    // changed. A removable disk that cannot be read makes the next call scan again.
    bool ScanRadioDrives();

private:
    QString m_sysfsRoot;
    QString m_signature;
    bool m_bScanned = false;
};

// The drive scan's worker: one scan a second until Stop() or g_bExiting; each rescan is
// reported by driveListChanged(), which a window receives queued on its own thread.
class DriveScanThread : public QThread {
    Q_OBJECT
public:
    explicit DriveScanThread(QString sysfsRoot = QStringLiteral("/sys"), int periodMs = 1000,
                             QObject* parent = nullptr);
    ~DriveScanThread() override;
    // Wakes the thread so it ends at once.
    void Stop();

Q_SIGNALS:
    void driveListChanged();

protected:
    void run() override;

private:
    QString m_sysfsRoot;
    int m_periodMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bStop = false;
};
