// The production station's hold on its start folder and the radio-ID counter it writes.
#include "core/config/systemini.h"
#include "core/mes/stationfolderlock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Only the station that holds the folder writes its counter, and only forward.
TEST(StationFolderLock, TheRadioIdCounterMovesForwardUnderTheHoldOnly)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        const char* before;
        bool held;
        uint32_t id;
        const char* after;
    };
    const Case cases[] = {
        {"forward", "41", true, 43, "43"},
        {"never back", "43", true, 42, "43"},
        {"the same", "43", true, 43, "43"},
        {"nothing stored", "", true, 5, "5"},
        {"no number stored", "abc", true, 5, "5"},
        {"above 32 bits stored", "9999999999", true, 5, "9999999999"},
        {"not held", "41", false, 45, "41"},
    };
    for (const Case& c : cases) {
        store(dir.path(), QLatin1String(c.before));
        StationFolderLock holder, other;
        ASSERT_TRUE(holder.Take(dir.path())) << c.name;
        StationFolderLock& writer = c.held ? holder : other;
        if (!c.held) {
            EXPECT_FALSE(other.Take(dir.path())) << c.name;
        }
        EXPECT_EQ(writer.LastRadioId(), QLatin1String(c.before)) << c.name;
        writer.StoreRadioId(c.id);
        EXPECT_EQ(stored(dir.path()), QLatin1String(c.after)) << c.name;
    }

    // A station that has let go of the folder writes nothing more.
    store(dir.path(), QStringLiteral("7"));
    StationFolderLock lock;
    ASSERT_TRUE(lock.Take(dir.path()));
    lock.Release();
    EXPECT_FALSE(lock.StoreRadioId(8));
    EXPECT_EQ(stored(dir.path()), "7");
}
