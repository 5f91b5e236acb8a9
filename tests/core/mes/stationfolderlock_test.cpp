// The production station's hold on its start folder and the radio-ID counter it writes.
#include "core/app/filesizelimit.h"
#include "core/app/privatemount.h"
#include "core/app/testfiles.h"
#include "core/config/systemini.h"
#include "core/mes/stationfolderlock.h"
#include "nfslockrule.h"
#include "testpaths.h"
#include "unwritablefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

QString stored(const QString& folder)
{
    return olvy::readSystemIniString(folder, QStringLiteral("mes"), QStringLiteral("radio_id"));
}

void store(const QString& folder, const QString& value)
{
    ASSERT_TRUE(olvy::writeSystemIniString(folder, QStringLiteral("mes"), QStringLiteral("radio_id"), value));
}

} // namespace

// A lock file that cannot be made is not another station: the reason is the system's.
TEST(StationFolderLock, ALockFileThatCannotBeMadeSaysWhy)
{
    QTemporaryDir dir;
    const QString lockFile = QDir(dir.path()).filePath(QLatin1String(StationFolderLock::kFileName));
    struct Case {
        const char* name;
        std::function<void()> make;
        int error;
    };
    const Case cases[] = {
        {"a link to nowhere", [&] { QFile::link(dir.filePath(QStringLiteral("none")), lockFile); }, ELOOP},
        {"a link to a file",
         [&] {
             QFile other(dir.filePath(QStringLiteral("other")));
             other.open(QIODevice::WriteOnly);
             QFile::link(other.fileName(), lockFile);
         },
         ELOOP},
        {"a folder", [&] { QDir().mkdir(lockFile); }, EISDIR},
    };
    for (const Case& c : cases) {
        QFile::remove(lockFile);
        QDir().rmdir(lockFile);
        c.make();
        StationFolderLock lock;
        EXPECT_FALSE(lock.Take(dir.path())) << c.name;
        EXPECT_EQ(lock.ErrorNumber(), c.error) << c.name;
        EXPECT_EQ(lock.Error(), qt_error_string(c.error)) << c.name;
        EXPECT_EQ(lock.Holder(), 0) << c.name;
        EXPECT_EQ(lock.Path(), lockFile) << c.name;
    }
    if (::geteuid() != 0) {
        QDir().rmdir(lockFile);
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
        StationFolderLock lock;
        EXPECT_FALSE(lock.Take(dir.path())) << "a read-only folder";
        EXPECT_EQ(lock.ErrorNumber(), EACCES);
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    }

    // Held by another station: no error, its process named.
    QFile::remove(lockFile);
    QDir().rmdir(lockFile);
    StationFolderLock first, second;
    ASSERT_TRUE(first.Take(dir.path()));
    EXPECT_FALSE(second.Take(dir.path()));
    EXPECT_TRUE(second.Error().isEmpty());
    EXPECT_EQ(second.Holder(), qint64(::getpid()));
}

// A lock file a station makes is written by the group that shares its folder and read by every
// user, whatever the maker's file mode mask. One this user may write is held through a descriptor
// open for writing; one this user may only read, through one that reads where the system locks
// that (a local disk), and where it does not (an NFS share) the hold is refused naming the owner,
// who may let the group write it.
TEST(StationFolderLock, ALockFileIsHeldOpenForWritingWhereThisUserMayWriteIt)
{
    QTemporaryDir dir;
    for (const mode_t mask : {mode_t(077), mode_t(022), mode_t(002)}) {
        const mode_t was = ::umask(mask);
        StationFolderLock lock;
        const bool held = lock.Take(dir.path());
        ::umask(was);
        ASSERT_TRUE(held) << lock.Error().toStdString();
        struct stat made {};
        ASSERT_EQ(::stat(QFile::encodeName(lock.Path()).constData(), &made), 0);
        EXPECT_EQ(made.st_mode & 07777, 0664u) << "file mode mask " << QString::number(mask, 8).toStdString();
        lock.Release();
        ASSERT_TRUE(QFile::remove(lock.Path()));
    }

    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the lock file to another user";
    const bool nfs = UnderNfsLockRule();
    const QString nobody = QString::fromLocal8Bit(::getpwuid(65534) ? ::getpwuid(65534)->pw_name : "65534");
    const struct {
        const char* name;
        gid_t group;
        mode_t mode;
        bool held;
        bool needsWriting;
        int error;
    } cases[] = {
        {"another user's, its group this user's", 0, 0664, true, false, 0},
        {"another user's, readable to all", 65534, 0644, !nfs, nfs, nfs ? EBADF : 0},
        {"another user's alone", 65534, 0600, false, false, EACCES},
    };
    const QByteArray lockFile = QFile::encodeName(dir.filePath(QLatin1String(StationFolderLock::kFileName)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile(QFile::decodeName(lockFile)).open(QIODevice::WriteOnly);
        ASSERT_EQ(::chown(lockFile.constData(), 65534, c.group), 0);
        ASSERT_EQ(::chmod(lockFile.constData(), c.mode), 0);
        StationFolderLock lock, second;
        {
            const WithoutFileCapabilities asUser;
            EXPECT_EQ(lock.Take(dir.path()), c.held) << lock.Error().toStdString();
            EXPECT_FALSE(second.Take(dir.path())) << "held twice";
        }
        EXPECT_EQ(lock.ErrorNumber(), c.error);
        EXPECT_EQ(lock.Error(), c.error ? qt_error_string(c.error) : QString());
        EXPECT_EQ(lock.LockOwner(), c.held ? QString() : nobody);
        EXPECT_EQ(lock.LockNeedsWriting(), c.needsWriting);
        EXPECT_EQ(second.Holder(), c.held ? qint64(::getpid()) : 0);
    }
}

// A lock file on a file system mounted read-only is held through a descriptor that reads where the
// system locks that; where it does not, the refusal gives the mount's reason, with no owner to ask.
TEST(StationFolderLock, ALockFileOnAReadOnlyMountIsRefusedWithTheMountsReason)
{
    const QString folder = MountChildFolder();
    if (folder.isEmpty()) {
        QTemporaryDir dir;
        store(dir.path(), QStringLiteral("41"));
        QFile(dir.filePath(QLatin1String(StationFolderLock::kFileName))).open(QIODevice::WriteOnly);
        const MountChildEnd end = RunInPrivateMountNamespace(dir.path());
        EXPECT_MOUNT_CHILD_PASSED(end);
        return;
    }
    const QByteArray mountPoint = QFile::encodeName(folder);
    ASSERT_EQ(::mount(mountPoint.constData(), mountPoint.constData(), nullptr, MS_BIND, nullptr), 0)
        << std::strerror(errno);
    ASSERT_EQ(::mount(nullptr, mountPoint.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    const bool nfs = UnderNfsLockRule();
    StationFolderLock lock;
    EXPECT_EQ(lock.Take(folder), !nfs) << lock.Error().toStdString();
    EXPECT_EQ(lock.ErrorNumber(), nfs ? EROFS : 0);
    EXPECT_TRUE(lock.LockOwner().isEmpty());
    EXPECT_FALSE(lock.LockNeedsWriting());
    EXPECT_EQ(lock.LastRadioId(), "41");
}

// Every guarantee of the hold stands where the system locks only a file open for writing, as an
// NFS client does: the cases of the hold again, under that rule.
TEST(StationFolderLock, AllHoldOnAShareThatLocksOnlyFilesOpenForWriting)
{
    if (UnderNfsLockRule())
        return;
    EXPECT_PASSED_UNDER_NFS_LOCK_RULE(QStringLiteral(
        "StationFolderLock.*-StationFolderLock.AllHoldOnAShareThatLocksOnlyFilesOpenForWriting"));
}

// Only the station that holds the folder writes its counter, and only forward, but for the
// numbering's own start again after the stored ID. A counter that is no ID is never written over.
TEST(StationFolderLock, TheRadioIdCounterMovesForwardUnderTheHoldOnly)
{
    using Fault = CounterOutcome::Fault;
    struct Case {
        const char* name;
        const char* before;
        bool held;
        uint32_t id;
        std::optional<uint64_t> numberedFrom;
        const char* after;
        Fault fault;
    };
    const Case cases[] = {
        {"forward", "41", true, 43, 43, "43", Fault::None},
        {"never back", "43", true, 42, 42, "43", Fault::None},
        {"never back when typed", "500", true, 100, {}, "500", Fault::None},
        {"the same", "43", true, 43, 43, "43", Fault::None},
        {"nothing stored", "", true, 5, 5, "5", Fault::None},
        {"starts again after the highest ID", "16776415", true, 1, 16776416, "1", Fault::None},
        {"starts again after 32 bits", "4294967296", true, 1, 4294967297, "1", Fault::None},
        {"starts again after the top of the counter", "18446744073709551615", true, 1,
         18446744073709551615ull, "1", Fault::None},
        {"a start again from another number", "16776415", true, 1, 16776415, "16776415", Fault::None},
        {"above 32 bits stored", "9999999999", true, 5, {}, "9999999999", Fault::None},
        {"no number stored", "abc", true, 5, 5, "abc", Fault::NoId},
        {"a negative number stored", "-5", true, 5, 5, "-5", Fault::NoId},
        {"not held", "41", false, 45, 45, "41", Fault::NotHeld},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir; // a counter of its own: no station saw another value stored on it
        store(dir.path(), QLatin1String(c.before));
        StationFolderLock holder, other;
        ASSERT_TRUE(holder.Take(dir.path())) << c.name;
        StationFolderLock& writer = c.held ? holder : other;
        if (!c.held) {
            EXPECT_FALSE(other.Take(dir.path())) << c.name;
        }
        EXPECT_EQ(writer.LastRadioId().toStdString(), c.before) << c.name;
        const CounterOutcome outcome =
            writer.StoreRadioId(c.id, RadioIdCounter::Parse(QLatin1String(c.before)), c.numberedFrom);
        EXPECT_EQ(int(outcome.fault), int(c.fault)) << c.name;
        if (c.fault == Fault::NoId) {
            EXPECT_EQ(outcome.reason.toStdString(), c.before) << c.name;
        }
        EXPECT_EQ(stored(dir.path()).toStdString(), c.after) << c.name;
    }

    // A station that has let go of the folder writes nothing more.
    QTemporaryDir dir;
    store(dir.path(), QStringLiteral("7"));
    StationFolderLock lock;
    ASSERT_TRUE(lock.Take(dir.path()));
    lock.Release();
    EXPECT_FALSE(lock.StoreRadioId(8, lock.Counter()));
    EXPECT_EQ(stored(dir.path()), "7");
}

// A counter whose file cannot be written says so, with the system's reason, and keeps what it held.
TEST(StationFolderLock, ACounterThatCannotBeWrittenSaysWhy)
{
    QTemporaryDir dir;
    store(dir.path(), QStringLiteral("41"));
    StationFolderLock lock;
    ASSERT_TRUE(lock.Take(dir.path()));
    ASSERT_TRUE(lock.CheckCounter());
    {
        const FileSizeLimit limit(4); // system.ini is longer: every save of it fails
        ASSERT_TRUE(limit.ok());
        const CounterOutcome outcome = lock.StoreRadioId(42, lock.Counter(), 42);
        EXPECT_EQ(outcome.fault, CounterOutcome::Fault::NotWritable);
        EXPECT_EQ(outcome.reason, qt_error_string(EFBIG));
    }
    EXPECT_EQ(stored(dir.path()), "41");
    {
        const UnwritableFile unwritable(dir.filePath(QStringLiteral("system.ini")));
        if (unwritable.ok()) {
            const CounterOutcome check = lock.CheckCounter();
            EXPECT_EQ(check.fault, CounterOutcome::Fault::NotWritable);
            EXPECT_EQ(check.reason, qt_error_string(unwritable.error()));
            EXPECT_EQ(lock.StoreRadioId(42, lock.Counter(), 42).reason, qt_error_string(unwritable.error()));
        }
    }
    EXPECT_EQ(stored(dir.path()), "41");
    store(dir.path(), QStringLiteral("x41"));
    EXPECT_EQ(lock.CheckCounter().fault, CounterOutcome::Fault::NoId);
    EXPECT_EQ(lock.CheckCounter().reason, "x41");
}

// Stores from several threads at once give each ID once: each reads the counter and stores the
// next ID, and a store whose counter changed since it was read is refused. Every thread of a round
// reads before any stores, so the stores of a round always meet, however busy the cores: one of
// them is given its ID, the others are refused, and the counter holds one ID per round.
TEST(StationFolderLock, StoresFromSeveralThreadsAtOnceGiveEachIdOnce)
{
    // In memory where there is such a folder: many saves, each flushed to disk.
    QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/olvy-XXXXXX")
                                                                : QString());
    store(dir.path(), QStringLiteral("0"));
    StationFolderLock lock;
    ASSERT_TRUE(lock.Take(dir.path()));
    constexpr int kThreads = 6, kRounds = 100;
    std::barrier sync(kThreads);
    std::mutex given;
    std::vector<uint64_t> ids;
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                const RadioIdCounter read = lock.Counter();
                sync.arrive_and_wait();
                const uint32_t id = uint32_t(read.value + 1);
                const CounterOutcome stored = lock.StoreRadioId(id, read, id);
                if (stored) {
                    const std::lock_guard<std::mutex> hold(given);
                    ids.push_back(id);
                } else {
                    EXPECT_EQ(stored.fault, CounterOutcome::Fault::CounterChanged);
                    ++refused;
                }
            }
        });
    for (std::thread& t : threads)
        t.join();
    std::sort(ids.begin(), ids.end());
    EXPECT_TRUE(std::adjacent_find(ids.begin(), ids.end()) == ids.end()) << "an ID was given twice";
    EXPECT_EQ(ids.size(), size_t(kRounds));
    EXPECT_EQ(stored(dir.path()), QString::number(kRounds));
    EXPECT_EQ(refused.load(), (kThreads - 1) * kRounds);
}

// Start folders whose system.ini leads to one file share one counter, so one station holds it; a
// counter file with other names is refused, as a save would part them.
TEST(StationFolderLock, StartFoldersSharingTheCounterFileShareTheHold)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("b")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("c")));
    const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b")),
                  c = dir.filePath(QStringLiteral("c"));
    store(a, QStringLiteral("41"));
    const QString counter = QDir(a).filePath(QStringLiteral("system.ini"));
    ASSERT_TRUE(
        QFile::link(QStringLiteral("../a/system.ini"), QDir(b).filePath(QStringLiteral("SYSTEM.INI"))));

    StationFolderLock first, second;
    ASSERT_TRUE(first.Take(a));
    EXPECT_FALSE(first.CounterElsewhere());
    EXPECT_FALSE(second.Take(b));
    EXPECT_TRUE(second.Error().isEmpty());
    EXPECT_EQ(second.Holder(), qint64(::getpid()));
    EXPECT_TRUE(second.CounterElsewhere());
    EXPECT_EQ(QFileInfo(second.CounterFile()).canonicalFilePath(), QFileInfo(counter).canonicalFilePath());
    first.Release();
    ASSERT_TRUE(second.Take(b)) << "from the other folder once free";
    EXPECT_FALSE(first.Take(a));
    EXPECT_EQ(second.LastRadioId(), "41");
    EXPECT_TRUE(second.StoreRadioId(42, second.Counter(), 42));
    EXPECT_EQ(stored(a), "42");
    second.Release();

    ASSERT_EQ(::link(QFile::encodeName(counter).constData(),
                     QFile::encodeName(QDir(c).filePath(QStringLiteral("system.ini"))).constData()),
              0);
    for (const QString& folder : {a, c}) {
        StationFolderLock lock;
        EXPECT_FALSE(lock.Take(folder)) << folder.toStdString();
        EXPECT_TRUE(lock.CounterHasOtherNames());
        EXPECT_FALSE(lock.Held());
    }
}

// Counters kept side by side in one folder are held apart, each by a lock of its own, whatever
// the length of its name; start folders on one of them share its hold.
TEST(StationFolderLock, CountersKeptSideBySideAreHeldApart)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    const long nameMax = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
    const QString longA = QString(int(nameMax) - 4, QLatin1Char('n')) + QStringLiteral(".ini");
    const QString longB = QString(int(nameMax) - 5, QLatin1Char('n')) + QStringLiteral("b.ini");
    const QStringList counters = {QStringLiteral("lineA.ini"), QStringLiteral("lineB.ini"), longA, longB};
    ASSERT_TRUE(root.mkpath(QStringLiteral("S")));
    std::vector<std::unique_ptr<StationFolderLock>> holders;
    QStringList locks;
    for (int i = 0; i < counters.size(); ++i) {
        const QString folder = root.filePath(QStringLiteral("start%1").arg(i));
        ASSERT_TRUE(root.mkpath(folder));
        ASSERT_TRUE(
            QFile::link(QStringLiteral("../S/") + counters[i], folder + QStringLiteral("/system.ini")));
        store(folder, QString::number(40 + i));
        holders.push_back(std::make_unique<StationFolderLock>());
        EXPECT_TRUE(holders.back()->Take(folder))
            << counters[i].left(20).toStdString() << ": " << holders.back()->Error().toStdString();
        locks << holders.back()->Path();
    }
    locks.removeDuplicates();
    EXPECT_EQ(locks.size(), counters.size()) << locks.join(QLatin1Char('\n')).toStdString();

    // A start folder whose system.ini leads to a counter held is refused, naming the file both use.
    const QString shared = root.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(root.mkpath(shared));
    ASSERT_TRUE(QFile::link(QStringLiteral("../S/lineB.ini"), shared + QStringLiteral("/system.ini")));
    StationFolderLock second;
    EXPECT_FALSE(second.Take(shared));
    EXPECT_TRUE(second.Error().isEmpty());
    EXPECT_EQ(second.Holder(), qint64(::getpid()));
    EXPECT_TRUE(second.CounterElsewhere());
    EXPECT_EQ(second.CounterFile(), root.filePath(QStringLiteral("S/lineB.ini")));
    EXPECT_EQ(second.Path(), holders[1]->Path());
    EXPECT_EQ(holders[1]->LastRadioId(), "41");
}

// A read-only counter file is found so before a run, as the store would refuse it, for root too.
TEST(StationFolderLock, AReadOnlyCounterIsFoundSoBeforeAnyStore)
{
    QTemporaryDir dir;
    store(dir.path(), QStringLiteral("41"));
    StationFolderLock lock;
    ASSERT_TRUE(lock.Take(dir.path()));
    const QByteArray counter = QFile::encodeName(lock.CounterFile());
    ASSERT_EQ(::chmod(counter.constData(), 0444), 0);
    const CounterOutcome check = lock.CheckCounter();
    const CounterOutcome written = lock.StoreRadioId(42, lock.Counter(), 42);
    ::chmod(counter.constData(), 0644);
    EXPECT_EQ(written.fault, CounterOutcome::Fault::NotWritable);
    EXPECT_EQ(check.fault, CounterOutcome::Fault::NotWritable);
    EXPECT_EQ(check.reason, written.reason);
    EXPECT_EQ(stored(dir.path()), "41");
}

// A lock file holds a station's process number and nothing else. A file of its name that holds
// more (the counter of another start folder) is neither truncated nor written, and the clash is
// refused naming both files; the station of that other counter is refused too, as its counter
// bears a lock file's name. A pipe where the lock file belongs is refused without a wait.
TEST(StationFolderLock, ALockFileNameThatIsAnotherCounterIsRefused)
{
    struct Case {
        const char* name;
        QString counter; // the counter the first station holds, under the shared folder
        QString lock;    // its lock file, which the second station's system.ini leads to
        QString locked;  // the counter the lock file's name is the lock file of
    };
    const Case cases[] = {
        {"beside a start folder's own system.ini", QStringLiteral("system.ini"),
         QStringLiteral("mes_station.lock"), QStringLiteral("system.ini")},
        {"beside a counter of its name", QStringLiteral("lineA.ini"),
         QStringLiteral("lineA.ini.mes_station.lock"), QStringLiteral("lineA.ini")},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QDir root(dir.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("S")) && root.mkpath(QStringLiteral("first")) &&
                    root.mkpath(QStringLiteral("second")));
        const QString shared = root.filePath(QStringLiteral("S"));
        // A counter in system.ini is the start folder's own: the folder the lock file lies in.
        const bool own = c.counter == QLatin1String("system.ini");
        const QString first = own ? shared : root.filePath(QStringLiteral("first"));
        const QString second = root.filePath(QStringLiteral("second"));
        if (!own)
            ASSERT_TRUE(
                QFile::link(QStringLiteral("../S/") + c.counter, first + QStringLiteral("/system.ini")));
        ASSERT_TRUE(QFile::link(QStringLiteral("../S/") + c.lock, second + QStringLiteral("/system.ini")));
        store(first, QStringLiteral("41"));
        const QByteArray secondHeld = "[mes]\r\nradio_id=500\r\n[mes_server]\r\nhost=10.0.0.9\r\n";
        {
            QFile f(QDir(shared).filePath(c.lock));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(secondHeld);
        }
        StationFolderLock lock;
        EXPECT_FALSE(lock.Take(first)) << c.name;
        EXPECT_FALSE(lock.Held()) << c.name;
        EXPECT_EQ(lock.ClashKind(), StationFolderLock::Clash::LockHoldsMore) << c.name;
        EXPECT_EQ(lock.Path(), QDir(shared).filePath(c.lock)) << c.name;
        EXPECT_EQ(lock.ClashFile(), QDir(shared).filePath(c.counter)) << c.name;
        QFile held(QDir(shared).filePath(c.lock));
        ASSERT_TRUE(held.open(QIODevice::ReadOnly));
        EXPECT_EQ(held.readAll(), secondHeld) << c.name << ": the other counter's file was written";

        StationFolderLock other;
        EXPECT_FALSE(other.Take(second)) << c.name;
        EXPECT_EQ(other.ClashKind(), StationFolderLock::Clash::CounterIsALock) << c.name;
        EXPECT_EQ(other.CounterFile(), QDir(shared).filePath(c.lock)) << c.name;
        EXPECT_EQ(other.ClashFile(), QDir(shared).filePath(c.locked)) << c.name;
        EXPECT_EQ(stored(second), "500") << c.name;
    }

    // A lock file that came to hold more while held (written in place) is left as it is on release.
    {
        QTemporaryDir dir;
        StationFolderLock lock;
        ASSERT_TRUE(lock.Take(dir.path()));
        QFile written(lock.Path());
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("[mes]\r\nradio_id=7\r\n");
        written.close();
        lock.Release();
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), "[mes]\r\nradio_id=7\r\n");
    }

    QTemporaryDir dir;
    const QString lockFile = QDir(dir.path()).filePath(QLatin1String(StationFolderLock::kFileName));
    ASSERT_EQ(::mkfifo(QFile::encodeName(lockFile).constData(), 0644), 0);
    StationFolderLock lock;
    EXPECT_FALSE(lock.Take(dir.path()));
    EXPECT_EQ(lock.Error(), "not a regular file");
    EXPECT_EQ(lock.ClashKind(), StationFolderLock::Clash::None);
}

// A station whose lock file is removed or replaced while it runs, or whose counter is moved under
// it, gives no more IDs: a second station may hold the counter by then. A counter saved anew in its
// place is the counter still, and a store goes on only from what the station read of it.
TEST(StationFolderLock, AHoldLostOrACounterMovedGivesNoMoreIds)
{
    using Fault = CounterOutcome::Fault;
    struct Case {
        const char* name;
        bool linked; // the start folder's system.ini leads to S/a.ini
        // What happens under the first station; returns the start folder of a second, or empty.
        std::function<QString(const QDir& root, const StationFolderLock& first)> act;
        Fault fault;
    };
    const Case cases[] = {
        {"the lock file removed", false,
         [](const QDir& root, const StationFolderLock& first) {
             QFile::remove(first.Path());
             return root.filePath(QStringLiteral("start"));
         },
         Fault::HoldLost},
        {"the lock file replaced", false,
         [](const QDir& root, const StationFolderLock& first) {
             QFile::remove(first.Path());
             QFile made(first.Path());
             made.open(QIODevice::WriteOnly);
             return root.filePath(QStringLiteral("start"));
         },
         Fault::HoldLost},
        {"the lock file replaced by a link to it", false,
         [](const QDir& root, const StationFolderLock& first) {
             QFile::rename(first.Path(), root.filePath(QStringLiteral("kept.lock")));
             QFile::link(root.filePath(QStringLiteral("kept.lock")), first.Path());
             return QString();
         },
         Fault::HoldLost},
        {"the counter renamed, another start folder on its new name", true,
         [](const QDir& root, const StationFolderLock&) {
             QFile::rename(root.filePath(QStringLiteral("S/a.ini")),
                           root.filePath(QStringLiteral("S/b.ini")));
             root.mkpath(QStringLiteral("other"));
             QFile::link(QStringLiteral("../S/b.ini"), root.filePath(QStringLiteral("other/system.ini")));
             return root.filePath(QStringLiteral("other"));
         },
         Fault::CounterMoved},
        {"the counter renamed, a copy of it put in its place", true,
         [](const QDir& root, const StationFolderLock&) {
             QFile::rename(root.filePath(QStringLiteral("S/a.ini")),
                           root.filePath(QStringLiteral("S/b.ini")));
             QFile::copy(root.filePath(QStringLiteral("S/b.ini")), root.filePath(QStringLiteral("S/a.ini")));
             root.mkpath(QStringLiteral("other"));
             QFile::link(QStringLiteral("../S/b.ini"), root.filePath(QStringLiteral("other/system.ini")));
             return root.filePath(QStringLiteral("other"));
         },
         Fault::CounterMoved},
        {"the counter renamed, a raised counter put in its place", true,
         [](const QDir& root, const StationFolderLock&) {
             QFile::rename(root.filePath(QStringLiteral("S/a.ini")),
                           root.filePath(QStringLiteral("S/b.ini")));
             store(root.filePath(QStringLiteral("start")), QStringLiteral("45"));
             return QString();
         },
         Fault::CounterMoved},
        {"the start folder's own counter renamed", false,
         [](const QDir& root, const StationFolderLock&) {
             QFile::rename(root.filePath(QStringLiteral("start/system.ini")),
                           root.filePath(QStringLiteral("start/old.ini")));
             return QString();
         },
         Fault::CounterMoved},
        {"the counter removed", true,
         [](const QDir& root, const StationFolderLock&) {
             QFile::remove(root.filePath(QStringLiteral("S/a.ini")));
             return QString();
         },
         Fault::CounterMoved},
        {"system.ini led to another counter", true,
         [](const QDir& root, const StationFolderLock&) {
             QFile::copy(root.filePath(QStringLiteral("S/a.ini")), root.filePath(QStringLiteral("S/c.ini")));
             QFile::remove(root.filePath(QStringLiteral("start/system.ini")));
             QFile::link(QStringLiteral("../S/c.ini"), root.filePath(QStringLiteral("start/system.ini")));
             return QString();
         },
         Fault::CounterMoved},
        {"a copy of the counter put in its place, holding what it held", true,
         [](const QDir& root, const StationFolderLock&) {
             QFile::remove(root.filePath(QStringLiteral("S/a.ini")));
             QFile::copy(root.filePath(QStringLiteral("S/c.ini")), root.filePath(QStringLiteral("S/a.ini")));
             return QString();
         },
         Fault::None},
        {"a copy of the counter put in its place, holding less", true,
         [](const QDir& root, const StationFolderLock&) {
             QFile::remove(root.filePath(QStringLiteral("S/a.ini")));
             QFile lower(root.filePath(QStringLiteral("S/a.ini")));
             lower.open(QIODevice::WriteOnly);
             lower.write("[mes]\r\nradio_id=40\r\n");
             return QString();
         },
         Fault::CounterWentBack},
        {"the counter saved anew with the value it held, by a settings write", true,
         [](const QDir& root, const StationFolderLock&) {
             EXPECT_TRUE(olvy::writeSystemIniString(root.filePath(QStringLiteral("start")),
                                                    QStringLiteral("file"), QStringLiteral("file_path"),
                                                    QStringLiteral("/data/a.dat")));
             return QString();
         },
         Fault::None},
        {"the counter saved anew in its place, raised by hand", true,
         [](const QDir& root, const StationFolderLock&) {
             store(root.filePath(QStringLiteral("start")), QStringLiteral("45"));
             return QString();
         },
         Fault::None},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QDir root(dir.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("start")) && root.mkpath(QStringLiteral("S")));
        const QString start = root.filePath(QStringLiteral("start"));
        if (c.linked)
            ASSERT_TRUE(QFile::link(QStringLiteral("../S/a.ini"), start + QStringLiteral("/system.ini")));
        store(start, QStringLiteral("41"));
        if (c.linked) // a copy to put in its place, of another inode
            ASSERT_TRUE(QFile::copy(root.filePath(QStringLiteral("S/a.ini")),
                                    root.filePath(QStringLiteral("S/c.ini"))));
        StationFolderLock first;
        ASSERT_TRUE(first.Take(start)) << c.name;
        const RadioIdCounter read = first.Counter();
        const QString secondStart = c.act(root, first);
        StationFolderLock second;
        if (!secondStart.isEmpty()) {
            ASSERT_TRUE(second.Take(secondStart)) << c.name << ": " << second.Error().toStdString();
            EXPECT_TRUE(second.StoreRadioId(42, second.Counter(), 42)) << c.name;
        }
        const CounterOutcome check = first.CheckCounter();
        const CounterOutcome stored =
            first.StoreRadioId(46, c.fault == Fault::None ? first.Counter() : read, 46);
        EXPECT_EQ(int(check.fault), int(c.fault)) << c.name;
        EXPECT_EQ(int(stored.fault), int(c.fault)) << c.name;
        if (c.fault == Fault::HoldLost) {
            EXPECT_EQ(stored.reason, first.Path()) << c.name;
        }
        if (c.fault == Fault::CounterMoved) {
            EXPECT_EQ(stored.reason, first.CounterFile()) << c.name;
        }
        if (c.fault != Fault::None) {
            EXPECT_FALSE(first.CheckCounter()) << c.name << ": the refusal did not stay";
        }
    }

    // A counter another writer changed since this station read it: the store is refused with what
    // the counter holds, and goes on from a fresh read.
    QTemporaryDir dir;
    store(dir.path(), QStringLiteral("41"));
    StationFolderLock lock;
    ASSERT_TRUE(lock.Take(dir.path()));
    const RadioIdCounter read = lock.Counter();
    store(dir.path(), QStringLiteral("42"));
    const CounterOutcome changed = lock.StoreRadioId(42, read, 42);
    EXPECT_EQ(changed.fault, Fault::CounterChanged);
    EXPECT_EQ(changed.reason, "42");
    EXPECT_EQ(stored(dir.path()), "42");
    const CounterOutcome next = lock.StoreRadioId(43, lock.Counter(), 43);
    EXPECT_TRUE(next);
    EXPECT_EQ(next.counter.text, "43");
    EXPECT_EQ(stored(dir.path()), "43");
}

namespace {

// A member of a team that shares a counter, in a process of its own: this test program run as that
// user for the test that calls TeamMember::Runs first. Its station takes the counter of a start
// folder and says on its output how that went: "member|held|41" and then "member|stored|42" for the
// next ID, holding on until its input closes; "member|refused|PID|USER|OWNER|WHY|needs writing|GROUP"
// when it may not (needs writing empty unless the lock file is refused as it may only be read;
// GROUP the group the lock file needs, if any). One that stores on command waits for a line on its
// input before it stores. Without setpriv it runs as this user.
class TeamMember {
public:
    TeamMember(const QString& setpriv, uid_t uid, gid_t team, const QString& folder, const char* test,
               bool storesOnCommand = false)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kFolderVariable), folder);
        if (storesOnCommand)
            environment.insert(QLatin1String(kOnCommandVariable), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString filter = QStringLiteral("--gtest_filter=StationFolderLock.%1").arg(QLatin1String(test));
        if (setpriv.isEmpty()) {
            m_process.start(QCoreApplication::applicationFilePath(), {filter});
            return;
        }
        m_process.start(setpriv,
                        {QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(uid),
                         QStringLiteral("--groups=%1").arg(team), QStringLiteral("--"),
                         QCoreApplication::applicationFilePath(),
                         QStringLiteral("--gtest_filter=StationFolderLock.%1").arg(QLatin1String(test))});
    }
    ~TeamMember() { Leave(); }
    qint64 Pid() const { return m_process.processId(); }
    // The next thing it says, without "member|" (bounded); empty when it says nothing more.
    std::string Says(int withinMs = kChildStateMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < withinMs) {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith("member|"))
                    return line.mid(7).toStdString();
            }
            if (m_process.state() == QProcess::NotRunning && !m_process.waitForReadyRead(0))
                return {};
            m_process.waitForReadyRead(std::min<int>(100, std::max<qint64>(1, withinMs - timer.elapsed())));
        }
        return {};
    }
    // Tells a member that stores on command to store.
    void Store()
    {
        m_process.write("store\n");
        m_process.waitForBytesWritten(kChildStateMs);
    }
    // Its station closed and the process ended.
    void Leave()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(kChildStateMs))
            m_process.kill();
        m_process.waitForFinished(kChildStateMs);
    }

    // In the member's process: its station's turn. True there.
    static bool Runs()
    {
        const QString folder = qEnvironmentVariable(kFolderVariable);
        if (folder.isEmpty())
            return false;
        ::umask(077); // a user whose own files are theirs alone
        const auto say = [](const QStringList& what) {
            std::printf("\nmember|%s\n", what.join(QLatin1Char('|')).toLocal8Bit().constData());
            std::fflush(stdout);
        };
        StationFolderLock lock;
        if (!lock.Take(folder)) {
            say({QStringLiteral("refused"), QString::number(lock.Holder()), lock.HolderUser(),
                 lock.LockOwner(), lock.Error(),
                 lock.LockNeedsWriting() ? QStringLiteral("needs writing") : QString(),
                 lock.LockGroupNeeded()});
            return true;
        }
        const RadioIdCounter read = lock.Counter();
        say({QStringLiteral("held"), read.text});
        char c = 0;
        if (qEnvironmentVariableIsSet(kOnCommandVariable))
            while (::read(STDIN_FILENO, &c, 1) > 0 && c != '\n') {
            }
        const CounterOutcome stored = lock.StoreRadioId(uint32_t(read.value + 1), read, read.value + 1);
        say({stored                                             ? QStringLiteral("stored")
             : stored.fault == CounterOutcome::Fault::CutUntold ? QStringLiteral("untold")
                                                                : QStringLiteral("not stored"),
             stored ? stored.counter.text : stored.reason});
        while (::read(STDIN_FILENO, &c, 1) > 0) {
        }
        return true;
    }

private:
    static constexpr char kFolderVariable[] = "OLVY_TEST_TEAM_MEMBER_FOLDER";
    static constexpr char kOnCommandVariable[] = "OLVY_TEST_TEAM_MEMBER_ON_COMMAND";
    QProcess m_process;
};

QString userNamed(uid_t uid)
{
    const struct passwd* entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

// A team of two ordinary users, made of numbers the system has no names for.
constexpr uid_t kTeam = 64100, kUserA = 64101, kUserB = 64102;

// setpriv, where this test program may act as the team's users (as root); empty where not.
QString TeamSetpriv()
{
    return ::geteuid() == 0 ? QStandardPaths::findExecutable(QStringLiteral("setpriv")) : QString();
}

// Gives name in root its owner, group and (unless 0) mode.
bool Give(const QDir& root, const QString& name, uid_t uid, gid_t gid, mode_t mode)
{
    const QByteArray file = QFile::encodeName(root.filePath(name));
    return ::lchown(file.constData(), uid, gid) == 0 && (mode == 0 || ::chmod(file.constData(), mode) == 0);
}

} // namespace

// Two users of one group share a counter in a set-group-ID team folder, each start folder's
// system.ini leading to it, each with a file mode mask that keeps their own files to themselves:
// each holds it in turn whoever made its lock file, and gives the next ID; while one holds it, the
// other is refused with the holding process and its user named. A lock file its owner keeps from
// the others is refused naming that owner. Run on a share too (the suite under the NFS rule).
TEST(StationFolderLock, TeamMembersHoldASharedCounterInTurn)
{
    if (TeamMember::Runs())
        return;
    const QString setpriv = TeamSetpriv();
    if (setpriv.isEmpty())
        GTEST_SKIP() << "needs root and setpriv to be two ordinary users";
    const char* const test = "TeamMembersHoldASharedCounterInTurn";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QDir root(dir.path());
    const auto give = [&](const QString& name, uid_t uid, gid_t gid, mode_t mode) {
        return Give(root, name, uid, gid, mode);
    };
    ASSERT_TRUE(root.mkpath(QStringLiteral("team")) && give(QStringLiteral("team"), kUserA, kTeam, 02775));
    store(root.filePath(QStringLiteral("team")), QStringLiteral("41"));
    ASSERT_TRUE(QFile::rename(root.filePath(QStringLiteral("team/system.ini")),
                              root.filePath(QStringLiteral("team/lineT.ini"))));
    ASSERT_TRUE(give(QStringLiteral("team/lineT.ini"), kUserA, kTeam, 0664));
    for (const auto& [start, user] :
         {std::pair{QStringLiteral("startA"), kUserA}, {QStringLiteral("startB"), kUserB}}) {
        ASSERT_TRUE(root.mkpath(start) && give(start, user, user, 0755));
        ASSERT_TRUE(QFile::link(QStringLiteral("../team/lineT.ini"),
                                root.filePath(start + QStringLiteral("/system.ini"))));
        ASSERT_TRUE(give(start + QStringLiteral("/system.ini"), user, user, 0));
    }
    const QString startA = root.filePath(QStringLiteral("startA")),
                  startB = root.filePath(QStringLiteral("startB"));
    const QString lockFile = root.filePath(QStringLiteral("team/lineT.ini.mes_station.lock"));

    // Each in turn, the other refused meanwhile; the first one makes the lock file.
    const struct {
        uid_t holder, other;
        QString holderStart, otherStart;
        const char* read;
        const char* stored;
    } turns[] = {
        {kUserA, kUserB, startA, startB, "41", "42"},
        {kUserB, kUserA, startB, startA, "42", "43"},
    };
    for (const auto& t : turns) {
        SCOPED_TRACE(QStringLiteral("held by %1").arg(t.holder).toStdString());
        TeamMember holder(setpriv, t.holder, kTeam, t.holderStart, test);
        EXPECT_EQ(holder.Says(), std::string("held|") + t.read);
        EXPECT_EQ(holder.Says(), std::string("stored|") + t.stored);
        TeamMember other(setpriv, t.other, kTeam, t.otherStart, test);
        EXPECT_EQ(
            other.Says(),
            QStringLiteral("refused|%1|%2||||").arg(holder.Pid()).arg(userNamed(t.holder)).toStdString());
    }
    EXPECT_EQ(stored(startA), "43");

    struct stat made {};
    ASSERT_EQ(::stat(QFile::encodeName(lockFile).constData(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0664u) << "the lock file the first station made";

    // A lock file an earlier version made readable to all: held in turn where the system locks a
    // file open for reading; on a share, the other member is told to ask its owner.
    ASSERT_TRUE(give(QStringLiteral("team/lineT.ini.mes_station.lock"), kUserA, kTeam, 0644));
    const bool nfs = UnderNfsLockRule();
    {
        TeamMember other(setpriv, kUserB, kTeam, startB, test);
        if (nfs) {
            EXPECT_EQ(other.Says(), QStringLiteral("refused|0||%1|%2|needs writing|")
                                        .arg(userNamed(kUserA), qt_error_string(EBADF))
                                        .toStdString());
        } else {
            EXPECT_EQ(other.Says(), "held|43");
            EXPECT_EQ(other.Says(), "stored|44");
        }
    }
    const std::string last = nfs ? "43" : "44";
    // One made under a mask that kept it from the others.
    ASSERT_TRUE(give(QStringLiteral("team/lineT.ini.mes_station.lock"), kUserA, kTeam, 0600));
    {
        TeamMember refused(setpriv, kUserB, kTeam, startB, test);
        EXPECT_EQ(refused.Says(), QStringLiteral("refused|0||%1|%2||")
                                      .arg(userNamed(kUserA), qt_error_string(EACCES))
                                      .toStdString());
        TeamMember owner(setpriv, kUserA, kTeam, startA, test);
        EXPECT_EQ(owner.Says(), "held|" + last);
    }
    EXPECT_TRUE(QFileInfo::exists(lockFile));

    // On a share, a lock file this member may only read, of a group it is not in: letting that group
    // write it would not let the member in, so the refusal names the group it needs, the counter's.
    if (nfs) {
        ASSERT_TRUE(give(QStringLiteral("team/lineT.ini.mes_station.lock"), kUserA, kUserA, 0644));
        TeamMember other(setpriv, kUserB, kTeam, startB, test);
        EXPECT_EQ(other.Says(), QStringLiteral("refused|0||%1|%2|needs writing|%3")
                                    .arg(userNamed(kUserA), qt_error_string(EBADF), QString::number(kTeam))
                                    .toStdString());
    }

    // In a team folder without the set-group-ID bit a new file takes its maker's own group: the
    // lock file takes the counter's, so the other member holds it in turn, on a share too.
    ASSERT_TRUE(QFile::remove(lockFile));
    ASSERT_TRUE(give(QStringLiteral("team"), kUserA, kTeam, 0775));
    for (const auto& [user, start] : {std::pair{kUserB, startB}, {kUserA, startA}}) {
        const std::string now = stored(startA).toStdString();
        TeamMember member(setpriv, user, kTeam, start, test);
        EXPECT_EQ(member.Says(), "held|" + now) << "user " << user;
        EXPECT_EQ(member.Says(), "stored|" + std::to_string(std::stoull(now) + 1)) << "user " << user;
    }
    ASSERT_EQ(::stat(QFile::encodeName(lockFile).constData(), &made), 0);
    EXPECT_EQ(made.st_gid, kTeam);
    EXPECT_EQ(made.st_mode & 07777, 0664u);
}

namespace {

// An access list as the system keeps it (version 2, then tag, permissions and id of each entry).
struct AclEntry {
    uint16_t tag, perm;
    uint32_t id;
};
enum : uint16_t {
    kAclOwner = 0x01,
    kAclOwningGroup = 0x04,
    kAclGroup = 0x08,
    kAclMask = 0x10,
    kAclOthers = 0x20
};
QByteArray aclValue(std::initializer_list<AclEntry> entries)
{
    QByteArray value(4, '\0');
    value[0] = 2;
    for (const AclEntry& e : entries) {
        const char bytes[8] = {char(e.tag), char(e.tag >> 8), char(e.perm),     char(e.perm >> 8),
                               char(e.id),  char(e.id >> 8),  char(e.id >> 16), char(e.id >> 24)};
        value.append(bytes, 8);
    }
    return value;
}

} // namespace

// A member's store writes another member's counter in place. Where a cut there would be told to
// every station on the counter (a set-group-ID team folder: the copy of what it held keeps the
// counter's group and mode, and in a team folder run by an access list its access list), it stores;
// where it would not, it is refused before it writes: a folder that takes no new file from the
// member would put the copy in the member's own folder.
TEST(StationFolderLock, AStoreACutOfWhichOtherStationsWouldNotBeToldIsRefused)
{
    if (TeamMember::Runs())
        return;
    const QString setpriv = TeamSetpriv();
    if (setpriv.isEmpty())
        GTEST_SKIP() << "needs root and setpriv to be two ordinary users";
    const struct {
        const char* name;
        mode_t folderMode;
        gid_t group; // of the folder and the counter
        bool accessList;
        const char* says;
    } cases[] = {
        {"a set-group-ID team folder", 02775, kTeam, false, "stored|42"},
        // The copy and its record beside the counter keep its access list: its users are told.
        {"a team folder run by an access list", 0775, kUserA, true, "stored|42"},
        {"a folder that takes no new file from the member", 02755, kTeam, false,
         "untold|should this save be cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QDir root(dir.path());
        const auto give = [&](const QString& name, uid_t uid, gid_t gid, mode_t mode) {
            return Give(root, name, uid, gid, mode);
        };
        ASSERT_TRUE(root.mkpath(QStringLiteral("team")) && root.mkpath(QStringLiteral("startB")) &&
                    root.mkpath(QStringLiteral("home")));
        ASSERT_TRUE(give(QStringLiteral("startB"), kUserB, kUserB, 0755) &&
                    give(QStringLiteral("home"), kUserB, kUserB, 0700));
        store(root.filePath(QStringLiteral("team")), QStringLiteral("41"));
        ASSERT_TRUE(QFile::rename(root.filePath(QStringLiteral("team/system.ini")),
                                  root.filePath(QStringLiteral("team/lineT.ini"))));
        ASSERT_TRUE(give(QStringLiteral("team/lineT.ini"), kUserA, c.group, 0664));
        ASSERT_TRUE(give(QStringLiteral("team"), kUserA, c.group, c.folderMode));
        if (c.accessList) {
            const QByteArray folder = QFile::encodeName(root.filePath(QStringLiteral("team")));
            const QByteArray teamRwx = aclValue({{kAclOwner, 7},
                                                 {kAclOwningGroup, 5},
                                                 {kAclGroup, 7, kTeam},
                                                 {kAclMask, 7},
                                                 {kAclOthers, 5}});
            const QByteArray teamRw = aclValue({{kAclOwner, 6},
                                                {kAclOwningGroup, 4},
                                                {kAclGroup, 6, kTeam},
                                                {kAclMask, 6},
                                                {kAclOthers, 4}});
            if (::setxattr(folder.constData(), "system.posix_acl_default", teamRwx.constData(),
                           size_t(teamRwx.size()), 0) != 0)
                GTEST_SKIP() << "the file system keeps no access lists: " << std::strerror(errno);
            ASSERT_EQ(::setxattr(folder.constData(), "system.posix_acl_access", teamRwx.constData(),
                                 size_t(teamRwx.size()), 0),
                      0);
            const QByteArray counter = folder + "/lineT.ini";
            ASSERT_EQ(::setxattr(counter.constData(), "system.posix_acl_access", teamRw.constData(),
                                 size_t(teamRw.size()), 0),
                      0);
        } else if (!(c.folderMode & S_IWGRP)) { // the lock file, made by the folder's owner
            QFile(root.filePath(QStringLiteral("team/lineT.ini.mes_station.lock")))
                .open(QIODevice::WriteOnly);
            ASSERT_TRUE(give(QStringLiteral("team/lineT.ini.mes_station.lock"), kUserA, c.group, 0664));
        }
        ASSERT_TRUE(QFile::link(QStringLiteral("../team/lineT.ini"),
                                root.filePath(QStringLiteral("startB/system.ini"))));
        // The member's own folder takes the copy of a save in place, where the file's takes none.
        const QByteArray stateWas = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QFile::encodeName(root.filePath(QStringLiteral("home"))));
        TeamMember member(setpriv, kUserB, kTeam, root.filePath(QStringLiteral("startB")),
                          "AStoreACutOfWhichOtherStationsWouldNotBeToldIsRefused");
        qputenv("XDG_STATE_HOME", stateWas);
        EXPECT_EQ(member.Says(), "held|41");
        const std::string said = member.Says();
        EXPECT_EQ(said.rfind(c.says, 0), 0u) << said;
        EXPECT_EQ(stored(root.filePath(QStringLiteral("startB"))).toStdString(),
                  said == "stored|42" ? "42" : "41");
    }
}

// Two start folders lead to one counter file. A program's settings write (the last data file)
// loads, changes and saves the whole file while the station of the other start folder stores an
// ID: neither undoes the other, as every writer of the file loads it in its own turn. The store is
// asked for once the settings write has written its new file, before that takes the file's name.
TEST(StationFolderLock, ASettingsWriteRacingAStoreUndoesNeither)
{
    if (TeamMember::Runs())
        return;
    QTemporaryDir dir;
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("team")));
    for (const QString& start : {QStringLiteral("startA"), QStringLiteral("startB")}) {
        ASSERT_TRUE(root.mkpath(start));
        ASSERT_TRUE(QFile::link(QStringLiteral("../team/lineT.ini"),
                                root.filePath(start + QStringLiteral("/system.ini"))));
    }
    const QString startA = root.filePath(QStringLiteral("startA")),
                  startB = root.filePath(QStringLiteral("startB"));
    store(startA, QStringLiteral("41"));
    TeamMember station({}, 0, 0, startB, "ASettingsWriteRacingAStoreUndoesNeither", true);
    ASSERT_EQ(station.Says(), "held|41");
    std::string said;
    olvy::setSaveFaultsForTests({.beforeRename = [&] {
        station.Store();
        // A store that came between is said at once; one that waits for the write's turn is not.
        said = station.Says(1000);
    }});
    const bool written = olvy::writeSystemIniString(
        startA, QStringLiteral("file"), QStringLiteral("file_path"), QStringLiteral("/data/a.dat"));
    olvy::setSaveFaultsForTests({});
    ASSERT_TRUE(written);
    if (said.empty())
        said = station.Says();
    EXPECT_EQ(olvy::readSystemIniString(startB, QStringLiteral("file"), QStringLiteral("file_path")),
              "/data/a.dat");
    // A busy machine may let the store's wait for its turn run out: then nothing was stored.
    EXPECT_EQ(stored(startA).toStdString(), said.rfind("stored|", 0) == 0 ? said.substr(7) : "41") << said;
}

// A counter put back below an ID a station saw stored on it (an old copy over it, a program that
// saved what it had loaded before the store) gives no ID, neither in that station nor in the next
// one on it, until it holds that ID again or more. The numbering's own start again after the
// stored ID is no step back, nor is a process number an earlier version noted in the lock file.
TEST(StationFolderLock, ACounterPutBackBelowAnIdSeenStoredGivesNoId)
{
    using Fault = CounterOutcome::Fault;
    QTemporaryDir dir;
    store(dir.path(), QStringLiteral("41"));
    auto lock = std::make_unique<StationFolderLock>();
    ASSERT_TRUE(lock->Take(dir.path()));
    ASSERT_TRUE(lock->StoreRadioId(42, lock->Counter(), 42));
    for (const char* back : {"41", ""}) {
        SCOPED_TRACE(back);
        store(dir.path(), QLatin1String(back));
        for (int station = 0; station < 2; ++station) {
            for (const CounterOutcome& refused :
                 {lock->CheckCounter(), lock->StoreRadioId(43, lock->Counter(), 43)}) {
                EXPECT_EQ(int(refused.fault), int(Fault::CounterWentBack)) << "station " << station;
                EXPECT_EQ(refused.reason, "42");
                EXPECT_EQ(refused.counter.text, QLatin1String(back));
            }
            lock.reset();
            lock = std::make_unique<StationFolderLock>();
            ASSERT_TRUE(lock->Take(dir.path()));
        }
        EXPECT_EQ(stored(dir.path()), QLatin1String(back));
    }
    store(dir.path(), QStringLiteral("50")); // raised by hand: numbering goes on from it
    EXPECT_TRUE(lock->CheckCounter());
    EXPECT_TRUE(lock->StoreRadioId(51, lock->Counter(), 51));
    store(dir.path(), QStringLiteral("16776415"));
    EXPECT_TRUE(lock->CheckCounter());
    EXPECT_TRUE(lock->StoreRadioId(1, lock->Counter(), 16776416));
    EXPECT_TRUE(lock->CheckCounter());
    lock.reset();
    lock = std::make_unique<StationFolderLock>();
    ASSERT_TRUE(lock->Take(dir.path()));
    EXPECT_TRUE(lock->CheckCounter());
    EXPECT_EQ(stored(dir.path()), "1");

    QTemporaryDir earlier;
    store(earlier.path(), QStringLiteral("41"));
    {
        QFile note(earlier.filePath(QLatin1String(StationFolderLock::kFileName)));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("12345\n");
    }
    StationFolderLock next;
    ASSERT_TRUE(next.Take(earlier.path()));
    EXPECT_TRUE(next.CheckCounter());
}

// A store that fails midway while it writes the counter over in place (a file of another member
// of the team) leaves it torn, above or below what it held: no station gives an ID from it, nor
// takes what it holds for an ID seen stored; each says where the copy of what it held is, until it
// is put back; then stations go on from it, no ID twice. A copy left by a store that wrote all it
// was to write is stale: no station is held up, and it goes.
TEST(StationFolderLock, AStoreCutShortGivesNoIdUntilTheCounterIsPutBack)
{
    using Fault = CounterOutcome::Fault;
    const auto bytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto copyOf = [](const QString& folder) {
        return QDir(folder).filePath(
            olvy::inPlaceCopyName(QFileInfo(olvy::systemIniPath(folder)).fileName()));
    };
    // 99 written over with 100, cut after the new ID's first digit or its last (the file is UTF-16).
    QTemporaryDir dirs[2];
    for (int round = 0; round < 2; ++round) {
        const auto [digits, torn] = std::array{std::pair{1, "19"}, std::pair{3, "100"}}[size_t(round)];
        SCOPED_TRACE(torn);
        const QString folder = dirs[round].path(), ini = olvy::systemIniPath(folder), copy = copyOf(folder);
        store(folder, QStringLiteral("99"));
        const QByteArray before = bytes(ini);
        const QString key = QStringLiteral("radio_id=");
        const qsizetype at =
            before.indexOf(QByteArray(reinterpret_cast<const char*>(key.utf16()), key.size() * 2));
        ASSERT_GE(at, 0);
        const qsizetype cut = at + (key.size() + digits) * 2;
        {
            StationFolderLock station;
            ASSERT_TRUE(station.Take(folder));
            olvy::setSaveFaultsForTests({.temporary = ENOSPC, .writeLimit = cut, .writeError = EIO});
            const CounterOutcome cutShort = station.StoreRadioId(100, station.Counter());
            olvy::setSaveFaultsForTests({});
            ASSERT_EQ(int(cutShort.fault), int(Fault::NotWritable)) << cutShort.reason.toStdString();
        }
        ASSERT_EQ(stored(folder), torn) << "torn between the old ID and the new one";
        ASSERT_EQ(bytes(copy), before);
        StationFolderLock other;
        ASSERT_TRUE(other.Take(folder));
        for (const CounterOutcome& refused :
             {other.CheckCounter(), other.StoreRadioId(20, other.Counter())}) {
            EXPECT_EQ(int(refused.fault), int(Fault::CopyKept));
            EXPECT_EQ(refused.kept.copy, copy);
            EXPECT_FALSE(refused.kept.user.isEmpty());
        }
        EXPECT_EQ(stored(folder), torn);
        // Put back as told: the station goes on from what it held.
        {
            QFile back(ini);
            ASSERT_TRUE(back.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(back.write(bytes(copy)), before.size());
        }
        EXPECT_TRUE(other.CheckCounter());
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_EQ(int(other.StoreRadioId(100, other.Counter()).fault), int(Fault::None));
        EXPECT_EQ(stored(folder), "100");
    }
    const QString folder = dirs[1].path(), copy = copyOf(folder);
    StationFolderLock other;
    ASSERT_TRUE(other.Take(folder));

    // A copy and record as a store killed after its last byte leaves them.
    QByteArray keptCopy, keptRecord;
    olvy::setSaveFaultsForTests({.temporary = ENOSPC, .inPlaceStep = [&](olvy::SaveFaults::Step step) {
                                     if (step == olvy::SaveFaults::Step::Written) {
                                         keptCopy = bytes(copy);
                                         keptRecord = bytes(olvy::inPlaceRecordName(copy));
                                     }
                                 }});
    EXPECT_TRUE(other.StoreRadioId(101, other.Counter()));
    olvy::setSaveFaultsForTests({});
    ASSERT_FALSE(keptRecord.isEmpty());
    for (const auto& [path, held] :
         {std::pair{copy, keptCopy}, std::pair{olvy::inPlaceRecordName(copy), keptRecord}}) {
        QFile left(path);
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write(held);
    }
    other.Release();
    StationFolderLock next;
    ASSERT_TRUE(next.Take(folder));
    EXPECT_TRUE(next.CheckCounter());
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(int(next.StoreRadioId(102, next.Counter()).fault), int(Fault::None));
    EXPECT_EQ(stored(folder), "102");
}
