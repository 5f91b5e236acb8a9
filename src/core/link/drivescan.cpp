#include "core/link/drivescan.h"

#include "core/config/globals.h"
#include "core/link/linkdevice.h"
#include "platform/removabledisks.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr int kMaxRadioDrives = 32;
const char* const kRadioVendors[] = {"MORVANE", "TOVELA", "KALDOR", "RADIO"};

QString orNull(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("(NULL)") : text;
}

} // namespace

bool IsRadioVendor(const QString& vendor)
{
    for (const char* known : kRadioVendors)
        if (vendor.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool CDriveScan::ScanRadioDrives()
{
    const QString signature = platform::diskSetSignature(m_sysfsRoot);
    if (m_bScanned && signature == m_signature)
        return false;

    int unreadable = 0;
    std::vector<USB_DISK_RADIO_INFO> radios;
    for (const platform::RemovableDisk& disk : platform::listRemovableDisks(m_sysfsRoot, &unreadable)) {
        if (!IsRadioVendor(disk.vendor) || int(radios.size()) >= kMaxRadioDrives)
            continue;
        radios.push_back({orNull(disk.vendor), orNull(disk.product), orNull(disk.revision),
                          orNull(disk.serial), disk.name, disk.devicePath});
    }
    // A disk still settling is read again at the next tick.
    m_bScanned = unreadable == 0;
    m_signature = signature;

    // The radio the user names in the environment (a simulated one, or a node the scan cannot
    // see) stands beside the radios found, with the same entry, so the lists stay parallel.
    const QString named = RadioFromEnvironment();
    const bool listed = std::any_of(radios.begin(), radios.end(),
                                    [&](const USB_DISK_RADIO_INFO& r) { return r.strDevicePath == named; });
    if (!named.isEmpty() && !listed && int(radios.size()) < kMaxRadioDrives)
        radios.push_back({orNull({}), orNull({}), orNull({}), orNull({}), named, named});

    QStringList paths;
    for (const USB_DISK_RADIO_INFO& radio : radios)
        paths << radio.strDevicePath;
    std::lock_guard lock(g_csDevice);
    g_aUsbDiskRadios = std::move(radios);
    g_nUsbDiskCount = uint8_t(g_aUsbDiskRadios.size());
    g_bUsbConnected = g_nUsbDiskCount > 0;
    g_strDevicePath = paths.value(0);
    g_arrDevicePaths = paths;
    return true;
}

DriveScanThread::DriveScanThread(QString sysfsRoot, int periodMs, QObject* parent)
    : QThread(parent), m_sysfsRoot(std::move(sysfsRoot)), m_periodMs(periodMs)
{
    setObjectName(QStringLiteral("DriveScanThread"));
}

DriveScanThread::~DriveScanThread()
{
    Stop();
    wait();
}

void DriveScanThread::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
}

void DriveScanThread::run()
{
    {
        std::lock_guard lock(g_csDevice);
        g_nUsbDiskCount = 0;
    }
    CDriveScan scan(m_sysfsRoot);
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The first scan comes one period after the start, as with the timer it stands in for.
        m_wake.wait_for(lock, std::chrono::milliseconds(m_periodMs),
                        [this] { return m_bStop || g_bExiting; });
        if (m_bStop || g_bExiting)
            return;
        lock.unlock();
        const bool changed = scan.ScanRadioDrives();
        if (changed)
            Q_EMIT driveListChanged();
        lock.lock();
    }
}
