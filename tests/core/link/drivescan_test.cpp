/*
 * Runs CDriveScan, and the thread built on it, against a temporary sysfs tree and checks what each
 * scan leaves in the program's global drive state. A test adds or removes disks in the tree, calls
 * ScanRadioDrives, then compares a copy of the globals taken under their lock. The return value
 * tells whether that scan published a new list or found nothing to do. The globals outlive a test,
 * so the fixture resets them before and after. The last test makes no scan call itself: it lets a
 * thread notice the change and counts its queued signal.
 */
#include "core/config/globals.h"
#include "core/link/drivescan.h"
#include "core/link/linkdevice.h"
#include "fakesysfs.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

struct Snapshot {
    std::vector<USB_DISK_RADIO_INFO> radios;
    QString devicePath;
    QStringList paths;
    int count;
    bool connected;
};

// The lock is held until the copy is complete, so the five values belong to the same scan even
// while a DriveScanThread runs. The braces fill Snapshot by position and must follow its field
// order.
Snapshot snapshot()
{
    std::lock_guard lock(g_csDevice);
    return {g_aUsbDiskRadios, g_strDevicePath, g_arrDevicePaths, g_nUsbDiskCount, g_bUsbConnected != 0};
}

class DriveScanTest : public ::testing::Test {
protected:
    // A radio named by whoever runs the tests would join every list.
    void SetUp() override
    {
        resetProgramState();
        qunsetenv(RADIO_ENV_VARIABLE);
    }
    void TearDown() override
    {
        // The environment belongs to the process, so a value set by one test would otherwise reach
        // the next.
        qunsetenv(RADIO_ENV_VARIABLE);
        resetProgramState();
    }
    FakeSysfs m_sys;
};

} // namespace

TEST(RadioVendor, WholeTextInAnyCase)
{
    // The match does no trimming of its own: "RADIO " fails, so the padding of a vendor file has
    // to be removed before the text gets here.
    struct Case {
        const char* vendor;
        bool radio;
    };
    for (const Case& c :
         {Case{"RADIO", true}, Case{"radio", true}, Case{"Radio", true}, Case{"MORVANE", true},
          Case{"tovela", true}, Case{"KALDOR", true}, Case{"RADIOX", false}, Case{"RADI", false},
          Case{" RADIO", false}, Case{"RADIO ", false}, Case{"MY RADIO", false}, Case{"", false}})
        EXPECT_EQ(IsRadioVendor(QString::fromLatin1(c.vendor)), c.radio) << '"' << c.vendor << '"';
}

TEST_F(DriveScanTest, FindsRadiosInNameOrderAndIgnoresOtherDisks)
{
    // sdc is added before sdb so that the expected order cannot come from the order of creation.
    // Each disk has its own host number, because FakeSysfs builds the SCSI folder from it and two
    // disks on one host would share a vendor file.
    m_sys.add({QStringLiteral("sdc"), "Radio   \n", true, QStringLiteral("sg3"), 4});
    m_sys.add({QStringLiteral("sdb"), "RADIO   \n", true, QStringLiteral("sg2"), 3});
    m_sys.add({QStringLiteral("sdd"), "SanDisk \n", true, QStringLiteral("sg4"), 5});  // a memory stick
    m_sys.add({QStringLiteral("sda"), "RADIO   \n", false, QStringLiteral("sg0"), 0}); // not removable
    m_sys.add({QStringLiteral("sde"), "RADIOX  \n", true, QStringLiteral("sg5"), 6});
    // Plain text order would put sdaa before sdb; it is expected last, after the shorter names.
    // Without an sg node its path falls back to the block device, /dev/sdaa.
    m_sys.add({QStringLiteral("sdaa"), "KALDOR  \n", true, QString(), 7}); // no sg node

    CDriveScan scan(m_sys.root());
    ASSERT_TRUE(scan.ScanRadioDrives());
    const Snapshot s = snapshot();
    ASSERT_EQ(s.count, 3);
    ASSERT_EQ(s.radios.size(), 3u);
    EXPECT_TRUE(s.connected);
    EXPECT_EQ(s.radios[0].strDrive, QStringLiteral("sdb"));
    EXPECT_EQ(s.radios[0].strVendorId, QStringLiteral("RADIO")) << "padding removed";
    EXPECT_EQ(s.radios[0].strProductId, QStringLiteral("Flash Disk"));
    EXPECT_EQ(s.radios[0].strProductRevision, QStringLiteral("1.00"));
    EXPECT_EQ(s.radios[0].strSerialNumber, QStringLiteral("SN-sdb"));
    EXPECT_EQ(s.radios[1].strVendorId, QStringLiteral("Radio")) << "kept in its own case";
    EXPECT_EQ(s.radios[2].strDrive, QStringLiteral("sdaa"));
    EXPECT_EQ(s.devicePath, QStringLiteral("/dev/sg2"));
    EXPECT_EQ(s.paths, QStringList({"/dev/sg2", "/dev/sg3", "/dev/sdaa"}));

    EXPECT_FALSE(scan.ScanRadioDrives()) << "nothing changed: nothing is rescanned";
}

TEST_F(DriveScanTest, AnyDiskChangeRescans)
{
    CDriveScan scan(m_sys.root());
    // The tree is still empty here, without even a block folder, since add() creates it. The first
    // scan has to cope with that and publish "not connected".
    EXPECT_TRUE(scan.ScanRadioDrives()) << "the first scan always publishes";
    EXPECT_FALSE(snapshot().connected);
    EXPECT_FALSE(scan.ScanRadioDrives());

    m_sys.add({QStringLiteral("sdb"), "Generic \n", true, QStringLiteral("sg2")});
    EXPECT_TRUE(scan.ScanRadioDrives()) << "a disk that is no radio changes the set too";
    EXPECT_EQ(snapshot().count, 0);

    m_sys.add({QStringLiteral("sdc"), "RADIO\n", true, QStringLiteral("sg3"), 4});
    EXPECT_TRUE(scan.ScanRadioDrives());
    EXPECT_EQ(snapshot().devicePath, QStringLiteral("/dev/sg3"));

    // Unplugged and plugged in again between two scans: the same name on a new SCSI host.
    m_sys.remove(QStringLiteral("sdc"));
    // The list of names is the same as at the last scan, so comparing names alone would miss this
    // replug and leave the old path /dev/sg3 in place.
    m_sys.add({QStringLiteral("sdc"), "RADIO\n", true, QStringLiteral("sg4"), 5});
    EXPECT_TRUE(scan.ScanRadioDrives());
    EXPECT_EQ(snapshot().devicePath, QStringLiteral("/dev/sg4"));

    m_sys.remove(QStringLiteral("sdc"));
    EXPECT_TRUE(scan.ScanRadioDrives());
    const Snapshot s = snapshot();
    EXPECT_FALSE(s.connected);
    EXPECT_TRUE(s.devicePath.isEmpty());
    EXPECT_TRUE(s.paths.isEmpty());
}

TEST_F(DriveScanTest, AnUnreadableDiskIsScannedAgain)
{
    // A null array makes add() leave the vendor file out; an empty but non-null one would write an
    // empty file.
    m_sys.add({QStringLiteral("sdb"), QByteArray(), true, QStringLiteral("sg2")}); // no vendor file yet
    m_sys.add({QStringLiteral("sdc"), "RADIO\n", true, QStringLiteral("sg3"), 4});
    CDriveScan scan(m_sys.root());
    EXPECT_TRUE(scan.ScanRadioDrives());
    EXPECT_EQ(snapshot().count, 1) << "the other disks are still examined";
    // The tree has not changed since the first scan, so without the unreadable disk this call
    // would return false.
    EXPECT_TRUE(scan.ScanRadioDrives()) << "the unreadable disk forces the next scan";
}

TEST_F(DriveScanTest, TheRadioNamedInTheEnvironmentJoinsTheList)
{
    // The expected paths show the rules for the variable: blanks around the value are cut, the
    // named radio goes after the scanned disks, a path already found is not repeated, and an empty
    // value adds nothing.
    struct Case {
        const char* named;
        bool withDisk;
        QStringList paths;
    };
    const Case cases[] = {
        {"unix:/tmp/r.sock", false, {"unix:/tmp/r.sock"}},
        {" unix:/tmp/r.sock ", true, {"/dev/sg2", "unix:/tmp/r.sock"}},
        {"/dev/sg2", true, {"/dev/sg2"}}, // found by the scan already: listed once
        {"", true, {"/dev/sg2"}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        FakeSysfs sys;
        if (c.withDisk)
            sys.add({QStringLiteral("sdb"), "RADIO\n", true, QStringLiteral("sg2")});
        qputenv(RADIO_ENV_VARIABLE, c.named);
        // A new scanner per case makes its first scan publish. The globals are not reset between
        // cases, so that scan must also replace what the case before left: the last one expects an
        // empty list after /dev/sg2.
        CDriveScan scan(sys.root());
        ASSERT_TRUE(scan.ScanRadioDrives());
        const Snapshot s = snapshot();
        EXPECT_EQ(s.paths, c.paths);
        EXPECT_EQ(s.count, int(c.paths.size()));
        EXPECT_EQ(s.radios.size(), size_t(c.paths.size())) << "the drive table stays parallel to the paths";
        EXPECT_EQ(s.connected, !c.paths.isEmpty());
        // value(0) gives an empty string for an empty list, so this also covers the case without a
        // radio.
        EXPECT_EQ(s.devicePath, c.paths.value(0));
        if (!c.paths.isEmpty())
            EXPECT_EQ(s.radios.back().strDevicePath, c.paths.back());
    }
}

TEST_F(DriveScanTest, ThreadReportsAReplugQueued)
{
    m_sys.add({QStringLiteral("sdb"), "RADIO   \n", true, QStringLiteral("sg2")});
    QObject receiver;
    int reports = 0;
    bool onReceiverThread = true;
    DriveScanThread thread(m_sys.root(), 200);
    // The queued connection runs the lambda on the receiver's thread, which is the test's own, so
    // the two counters need no lock.
    QObject::connect(
        &thread, &DriveScanThread::driveListChanged, &receiver,
        [&] {
            onReceiverThread = onReceiverThread && QThread::currentThread() == receiver.thread();
            ++reports;
        },
        Qt::QueuedConnection);
    // Queued calls arrive only while this thread processes events, so a plain sleep would never
    // see a report. The count is a running total: waiting for 2 after 1 means one more report.
    auto waitForReports = [&](int n) {
        QElapsedTimer t;
        t.start();
        while (reports < n && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return reports >= n;
    };
    thread.start();
    ASSERT_TRUE(waitForReports(1));
    EXPECT_TRUE(snapshot().connected);

    m_sys.remove(QStringLiteral("sdb"));
    m_sys.add({QStringLiteral("sdb"), "RADIO   \n", true, QStringLiteral("sg3"), 9});
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(snapshot().devicePath, QStringLiteral("/dev/sg3"));
    EXPECT_TRUE(onReceiverThread);

    // The thread must have ended before its object goes out of scope, because destroying a running
    // QThread aborts the program.
    thread.Stop();
    EXPECT_TRUE(thread.wait(5000));
}
