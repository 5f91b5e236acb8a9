#include "core/base/atomicfile.h"
#include "core/model/datafilecheck.h"
#include "core/model/machinedata.h"
#include "platform/regularfile.h"
#include "testfiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace {

// Two members of one team group, neither of them root.
constexpr uid_t kUserA = 4201;
constexpr uid_t kUserB = 4202;
constexpr gid_t kTeam = 4200;
// As long as a child's part may take on 2 busy cores.
constexpr int kChildMs = 30000;

QByteArray filled(char c, int size)
{
    return QByteArray(size, c);
}

struct stat statOf(const QString& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// Runs body in a child process, as user uid of the team group unless uid is 0; its wait status,
// -1 when it did not end in time (it is then killed).
int inChild(uid_t uid, const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const gid_t groups[] = {kTeam};
        if (uid != 0 && (::setgroups(1, groups) != 0 || ::setresgid(kTeam, kTeam, kTeam) != 0 ||
                         ::setresuid(uid, uid, uid) != 0))
            ::_exit(90);
        ::_exit(body());
    }
    const QDeadlineTimer deadline(kChildMs);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        ::usleep(5000);
    }
    return status;
}

// Waits for a byte from fd; false when none came in time.
bool awaitByte(int fd)
{
    pollfd one{fd, POLLIN, 0};
    char c = 0;
    return ::poll(&one, 1, kChildMs) == 1 && ::read(fd, &c, 1) == 1;
}

class InPlaceSaves : public StartDirTest {
protected:
    void SetUp() override
    {
        StartDirTest::SetUp();
        // Copies the user's folder would take go to the test's folder.
        m_state = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("state"))));
    }
    void TearDown() override
    {
        olvy::setSaveFaultsForTests({});
        if (m_state.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", m_state);
        StartDirTest::TearDown();
    }
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    QString copyName(const QString& file) const
    {
        const struct stat info = statOf(file);
        return QFileInfo(file).absolutePath() + QLatin1Char('/') +
               olvy::inPlaceCopyName(QFileInfo(file).fileName(), info.st_dev, info.st_ino);
    }

    QByteArray m_state;
};

} // namespace

// User B saves over user A's file in a set-group-ID team folder: the new file could not be A's,
// so it is written in place. Killed after its first 4 KiB, the save leaves the file torn and what
// it held whole in a copy beside it that the team may read and put back, with the file's group and
// mode; the next open names it. While the copy is there, no save writes over the file in place
// again (the copy would be lost with what it holds); once it is gone, one does, and leaves none.
TEST_F(InPlaceSaves, ASaveCutShortInATeamFolderLeavesWhatTheFileHeldInACopyTheNextOpenNames)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as two users of one group takes root";
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    const QString team = path("team");
    ASSERT_TRUE(QDir().mkdir(team));
    ASSERT_EQ(::chown(QFile::encodeName(team).constData(), 0, kTeam), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(team).constData(), 02775), 0);
    const QString file = team + QStringLiteral("/k.dat");
    const QByteArray name = QFile::encodeName(file);
    const QByteArray old = filled('o', 20000), fresh = filled('n', 20000);
    writeFile(file, old);
    ASSERT_EQ(::chown(name.constData(), kUserA, kTeam), 0);
    ASSERT_EQ(::chmod(name.constData(), 0660), 0);
    const struct stat before = statOf(file);

    const int killed = inChild(kUserB, [&] {
        olvy::setSaveFaultsForTests({.writingInPlace = [](qint64) { ::raise(SIGKILL); }});
        return olvy::writeFileAtomically(file, fresh) ? 0 : 1;
    });
    ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << killed;
    EXPECT_EQ(readFile(file), fresh.left(4096) + old.mid(4096)) << "the file is torn as the kill left it";
    const QString copy = olvy::inPlaceCopyOf(file);
    EXPECT_EQ(copy, copyName(file));
    EXPECT_EQ(readFile(copy), old);
    const struct stat kept = statOf(copy);
    EXPECT_EQ(kept.st_uid, kUserB);
    EXPECT_EQ(kept.st_gid, kTeam);
    EXPECT_EQ(kept.st_mode & 07777, 0660u);
    EXPECT_EQ(kept.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_TRUE(CMachineData::KeptCopyMessage(file, nullptr).contains(copy));
    // A, whose file it is, can put the copy back.
    EXPECT_EQ(
        inChild(kUserA,
                [&] { return ::rename(QFile::encodeName(copy).constData(), name.constData()) == 0 ? 0 : 1; }),
        0);
    EXPECT_EQ(readFile(file), old);
    EXPECT_TRUE(olvy::inPlaceCopyOf(file).isEmpty());

    // A copy left by another save cut short keeps the file from being written over in place.
    ASSERT_EQ(::chown(name.constData(), kUserA, kTeam), 0);
    writeFile(copyName(file), "kept before");
    const int refused = inChild(kUserB, [&] {
        olvy::SaveError error;
        return !olvy::writeFileAtomically(file, fresh, &error) && !error.damaged &&
                       error.reason.contains(copyName(file))
                   ? 0
                   : 1;
    });
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(readFile(file), old);
    EXPECT_EQ(readFile(copyName(file)), "kept before");
    ASSERT_TRUE(QFile::remove(copyName(file)));
    EXPECT_EQ(inChild(kUserB, [&] { return olvy::writeFileAtomically(file, fresh) ? 0 : 1; }), 0);
    EXPECT_EQ(readFile(file), fresh);
    EXPECT_EQ(statOf(file).st_uid, kUserA);
    EXPECT_EQ(QDir(team).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"k.dat"});
}

// Where no copy can be made the file is not written over in place: a full disk, a name for the
// copy that someone else took (a link to another file: neither followed nor removed). In a folder
// that takes no new file, the copy goes to the user's own folder, and is named from there.
TEST_F(InPlaceSaves, NoCopyNoWritingInPlaceAndAFolderWithoutRoomKeepsItInTheUsersOwn)
{
    const QString file = path("radio.dat");
    const QString victim = path("victim");
    const QByteArray old = filled('o', 9000), fresh = filled('n', 9000);
    writeFile(file, old);
    writeFile(victim, "not the program's");
    const struct {
        const char* what;
        olvy::SaveFaults faults;
        bool planted;
        const char* reason;
    } cases[] = {
        {"a full disk",
         {.temporary = ENOSPC, .copy = ENOSPC},
         false,
         "no copy of what it holds can be kept before it is written in place (No space left on device)"},
        {"a link put under the copy's name", {.temporary = ENOSPC}, true, "a copy of what it held before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.planted)
            ASSERT_TRUE(QFile::link(victim, copyName(file)));
        olvy::setSaveFaultsForTests(c.faults);
        olvy::SaveError error;
        EXPECT_FALSE(olvy::writeFileAtomically(file, fresh, &error));
        olvy::setSaveFaultsForTests({});
        EXPECT_TRUE(error.reason.startsWith(QLatin1String(c.reason))) << error.reason.toStdString();
        EXPECT_FALSE(error.damaged);
        EXPECT_EQ(readFile(file), old);
        EXPECT_EQ(readFile(victim), "not the program's");
        EXPECT_EQ(QFileInfo(copyName(file)).isSymLink(), c.planted);
        // Only a regular file is taken for a copy.
        EXPECT_TRUE(olvy::inPlaceCopyOf(file).isEmpty());
    }
    QFile::remove(copyName(file));

    const QString copyFolder = olvy::userCopyFolder();
    EXPECT_EQ(copyFolder, path("state") + QStringLiteral("/olvy/copies"));
    ASSERT_TRUE(QDir().mkpath(copyFolder));
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0555), 0);
    const auto writable = qScopeGuard([&] { ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755); });
    olvy::SaveError error;
    bool savedWhole = false, savedHalf = true;
    {
        WithoutFileCapabilities asUser;
        savedWhole = olvy::writeFileAtomically(file, fresh, &error);
        olvy::setSaveFaultsForTests({.writeLimit = 4096, .writeError = EIO});
        savedHalf = olvy::writeFileAtomically(file, old, &error);
        olvy::setSaveFaultsForTests({});
    }
    EXPECT_TRUE(savedWhole);
    EXPECT_FALSE(savedHalf);
    EXPECT_TRUE(error.damaged);
    const QString copy = copyFolder + QLatin1Char('/') + QFileInfo(copyName(file)).fileName();
    EXPECT_EQ(error.copy, copy);
    EXPECT_TRUE(error.text().contains(copy)) << error.text().toStdString();
    EXPECT_EQ(olvy::inPlaceCopyOf(file), copy);
    EXPECT_EQ(readFile(copy), fresh);
    EXPECT_EQ(QDir(copyFolder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(copy).fileName()});
}

// The program's loads of a file wait for its save writing the file in place (slowed to 4 KiB every
// 10 ms, as a network share writes) and read it whole, never half old, half new; a save that
// holds the file longer than a load waits is named, and the file read once it is done.
TEST_F(InPlaceSaves, ALoadWaitsForASaveWritingTheFileInPlaceAndNamesOneThatTakesTooLong)
{
    const QString file = path("radio.dat");
    const QByteArray old = filled('o', 160 * 1024), fresh = filled('n', 160 * 1024);
    for (const bool hangs : {false, true}) {
        SCOPED_TRACE(hangs ? "a save that hangs" : "a slow save");
        writeFile(file, old);
        int started[2], resume[2];
        ASSERT_EQ(::pipe(started), 0);
        ASSERT_EQ(::pipe(resume), 0);
        const auto closePipes = qScopeGuard([&] {
            for (const int fd : {started[0], started[1], resume[0], resume[1]})
                ::close(fd);
        });
        std::optional<int> status;
        std::thread writer([&] {
            status = inChild(0, [&] {
                olvy::setSaveFaultsForTests({.temporary = ENOSPC, .writingInPlace = [&](qint64 written) {
                                                 if (written == 4096 && ::write(started[1], "s", 1) != 1)
                                                     ::_exit(91);
                                                 if (hangs && written == 4096 && !awaitByte(resume[0]))
                                                     ::_exit(92);
                                                 ::usleep(10000);
                                             }});
                return olvy::writeFileAtomically(file, fresh) ? 0 : 1;
            });
        });
        ASSERT_TRUE(awaitByte(started[0]));
        QByteArray read;
        const platform::FileRead result = platform::readRegularFile(file, 1 << 20, &read);
        if (hangs) {
            EXPECT_EQ(result, platform::FileRead::Busy);
            EXPECT_EQ(CheckDataFile(file), DataFileCheck::BeingSaved);
            EXPECT_EQ(::write(resume[1], "r", 1), 1);
        }
        writer.join();
        EXPECT_EQ(status, 0);
        if (hangs)
            EXPECT_EQ(platform::readRegularFile(file, 1 << 20, &read), platform::FileRead::Ok);
        else
            EXPECT_EQ(result, platform::FileRead::Ok);
        EXPECT_TRUE(read == fresh) << "read " << read.count('n') << " new bytes of " << read.size();
    }
}

namespace {

// An access list giving user uid read and write access, set as the system keeps it.
QByteArray aclGiving(uid_t uid)
{
    struct Entry {
        uint16_t tag, perm;
        uint32_t id;
    };
    const Entry entries[] = {{0x01, 6, uint32_t(-1)},
                             {0x02, 6, uint32_t(uid)},
                             {0x04, 6, uint32_t(-1)},
                             {0x10, 6, uint32_t(-1)},
                             {0x20, 0, uint32_t(-1)}};
    QByteArray value(4, '\0');
    const uint32_t version = 2;
    std::memcpy(value.data(), &version, 4);
    return value.append(reinterpret_cast<const char*>(entries), sizeof entries);
}

QByteArray attribute(const QString& path, const char* name)
{
    QByteArray value(4096, '\0');
    const ssize_t n =
        ::getxattr(QFile::encodeName(path).constData(), name, value.data(), size_t(value.size()));
    return n < 0 ? QByteArray() : value.left(n);
}

} // namespace

// A user's 660 file with an access list that lets another user write it, and a note of its own:
// a save keeps both. Where the new file cannot be given one of them, the file is written in place,
// which keeps them.
TEST_F(InPlaceSaves, ASaveKeepsTheFilesAccessListAndExtendedAttributes)
{
    const QString file = path("radio.dat");
    const QByteArray name = QFile::encodeName(file);
    const QByteArray acl = aclGiving(kUserA);
    const struct {
        const char* what;
        QStringList refused;
        bool inPlace;
    } cases[] = {
        {"a new file", {}, false},
        {"a note the new file cannot take", {QStringLiteral("user.note")}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file, "old");
        ASSERT_EQ(::chmod(name.constData(), 0660), 0);
        if (::setxattr(name.constData(), "user.note", "keep", 4, 0) != 0)
            GTEST_SKIP() << "the file system keeps no extended attributes: " << std::strerror(errno);
        ASSERT_EQ(
            ::setxattr(name.constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0),
            0)
            << std::strerror(errno);
        const ino_t inode = statOf(file).st_ino;
        olvy::setSaveFaultsForTests({.refusedAttributes = c.refused});
        olvy::SaveError error;
        EXPECT_TRUE(olvy::writeFileAtomically(file, "new", &error)) << error.text().toStdString();
        olvy::setSaveFaultsForTests({});
        EXPECT_EQ(readFile(file), "new");
        EXPECT_EQ(statOf(file).st_ino == inode, c.inPlace);
        EXPECT_EQ(attribute(file, "user.note"), "keep");
        EXPECT_EQ(attribute(file, "system.posix_acl_access"), acl);
        EXPECT_EQ(statOf(file).st_mode & 07777, 0660u);
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"radio.dat"});
        QFile::remove(file);
    }
}
