#include "core/app/savemessage.h"
#include "core/app/ufapp.h"
#include "core/base/atomicfile.h"
#include "core/config/systemini.h"
#include "core/model/datafilecheck.h"
#include "core/model/machinedata.h"
#include "platform/regularfile.h"
#include "teamchild.h"
#include "testfiles.h"
#include "testpaths.h"

#include <QCryptographicHash>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <atomic>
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
#include <vector>

namespace {

using namespace teamchild;

// A text as the shipped English file has it.
QString englishText(int number)
{
    QFile table(TestResDir() + QStringLiteral("/texts.tsv"));
    if (table.open(QIODevice::ReadOnly))
        for (const QByteArray& line : table.readAll().split('\n'))
            if (line.startsWith(QByteArray(QByteArray::number(number) + '\t')))
                return QString::fromUtf8(line.split('\t').value(1));
    return QString();
}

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
    // A folder "team" of the team group with mode, in a test folder others may enter; empty when
    // it cannot be made.
    QString teamFolder(mode_t mode) const
    {
        const QString team = path("team");
        const bool made = ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) == 0 &&
                          QDir().mkdir(team) && ::chown(QFile::encodeName(team).constData(), 0, kTeam) == 0 &&
                          ::chmod(QFile::encodeName(team).constData(), mode) == 0;
        return made ? team : QString();
    }
    // A's file k.dat, holding held, in a new sticky team folder ("team"), over which B's save in
    // place was killed at killedAt: what that save left is stale, and A may not remove it. Empty
    // where that cannot be set up.
    QString staleTeamFile(const QByteArray& held, olvy::SaveFaults::Step killedAt) const
    {
        const QString team = teamFolder(03775);
        if (team.isEmpty())
            return {};
        const QString file = team + QStringLiteral("/k.dat");
        writeFile(file, held);
        if (::chown(QFile::encodeName(file).constData(), kUserA, kTeam) != 0 ||
            ::chmod(QFile::encodeName(file).constData(), 0660) != 0)
            return {};
        const int killed = inChild(kUserB, [&] {
            olvy::setSaveFaultsForTests({.inPlaceStep = [&](olvy::SaveFaults::Step step) {
                if (step == killedAt)
                    ::raise(SIGKILL);
            }});
            return olvy::writeFileAtomically(file, filled('n', 20000)) ? 0 : 1;
        });
        return WIFSIGNALED(killed) ? file : QString();
    }
    static QString copyName(const QString& file)
    {
        return QFileInfo(file).absolutePath() + QLatin1Char('/') +
               olvy::inPlaceCopyName(QFileInfo(file).fileName());
    }
    static QString userCopy(const QString& file)
    {
        return olvy::userCopyFolder() + QLatin1Char('/') +
               olvy::userCopyName(QFileInfo(file).absoluteFilePath());
    }
    // The names in folder, hidden ones too.
    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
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
    const QString team = teamFolder(02775);
    ASSERT_FALSE(team.isEmpty());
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
    const QString said = CMachineData::KeptCopyMessage(file, nullptr);
    EXPECT_TRUE(said.contains(copy) && said.contains(QStringLiteral("by 4202"))) << said.toStdString();
    // A, whose file it is, puts it back as told (cp), in a sticky folder where A cannot remove B's
    // copy; then saves it whole, often under the cut file's inode number: the copy is stale all
    // along, said to no one, and holds up no save. Whoever may, removes it.
    ASSERT_EQ(::chmod(QFile::encodeName(team).constData(), 03775), 0);
    const auto opensSilently = [&] { return CMachineData::KeptCopyMessage(file, nullptr).isEmpty() ? 0 : 1; };
    EXPECT_EQ(inChild(kUserA,
                      [&] {
                          QFile back(file);
                          return back.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                                         back.write(readFile(copy)) == old.size()
                                     ? opensSilently()
                                     : 2;
                      }),
              0);
    EXPECT_EQ(readFile(file), old);
    for (int save = 0; save < 4; ++save)
        EXPECT_EQ(inChild(kUserA,
                          [&] {
                              return olvy::writeFileAtomically(file, filled(char('a' + save), 20000))
                                         ? opensSilently()
                                         : 2;
                          }),
                  0)
            << save;
    EXPECT_TRUE(QFileInfo::exists(copy)) << "A may not remove B's copy in a sticky folder";
    EXPECT_EQ(inChild(kUserB, [&] { return opensSilently() == 0 && !QFileInfo::exists(copy) ? 0 : 1; }), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(team).constData(), 02775), 0);
    writeFile(file, old);

    // A file under the copy's name that no save made is left alone; the copy could go only where the
    // file's other users would not learn of a cut, so the save is refused before it writes, saying
    // why (the program asks), and told to go on, it finds no folder of B's own it may write.
    ASSERT_EQ(::chown(name.constData(), kUserA, kTeam), 0);
    writeFile(copyName(file), "kept before");
    const int refused = inChild(kUserB, [&] {
        olvy::SaveError error;
        {
            const olvy::UnseenCopyRefused ask;
            if (olvy::writeFileAtomically(file, fresh, &error) || !error.unseenRefused || error.damaged ||
                !error.reason.contains(copyName(file)))
                return 1;
        }
        error = {};
        return !olvy::writeFileAtomically(file, fresh, &error) && !error.damaged && !error.unseenRefused ? 0
                                                                                                         : 2;
    });
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(readFile(file), old);
    EXPECT_EQ(readFile(copyName(file)), "kept before");
    ASSERT_TRUE(QFile::remove(copyName(file)));
    EXPECT_EQ(inChild(kUserB, [&] { return olvy::writeFileAtomically(file, fresh) ? 0 : 1; }), 0);
    EXPECT_EQ(readFile(file), fresh);
    EXPECT_EQ(statOf(file).st_uid, kUserA);
    EXPECT_EQ(entries(team), QStringList{"k.dat"});
}

// Where no copy can be made the file is not written over in place: a full disk, a name for the
// copy that someone else took (a link to another file: neither followed nor removed). In a folder
// that takes no new file, the copy goes to the user's own folder, and is named from there.
TEST_F(InPlaceSaves, NoCopyNoWritingInPlaceAndAFolderWithoutRoomKeepsItInTheUsersOwn)
{
    // In a set-group-ID folder, whose folders made in it take its bit and group.
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 02755), 0);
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
         {.temporary = ENOSPC, .copy = ENOSPC, .userCopyFolder = ENOSPC},
         false,
         "no copy of what it holds can be kept before it is written in place (beside it: No space left "
         "on device; in "},
        {"a link put under the copy's name",
         {.temporary = ENOSPC, .userCopyFolder = EACCES},
         true,
         "no copy of what it holds can be kept before it is written in place (beside it: "},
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
        // The reason of each place, the user's own folder's too.
        EXPECT_TRUE(error.reason.contains(QStringLiteral("olvy/copies: ") +
                                          QString::fromLocal8Bit(std::strerror(c.faults.userCopyFolder))))
            << error.reason.toStdString();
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
    ASSERT_TRUE(QDir().mkpath(path("state")));
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0555), 0);
    const auto writable = qScopeGuard([&] { ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755); });
    olvy::SaveError error;
    bool savedWhole = false, savedHalf = true;
    {
        WithoutFileCapabilities asUser;
        {
            // Where the user is to be asked first: were it cut short, the file's other users would
            // not be told.
            const olvy::UnseenCopyRefused ask;
            EXPECT_FALSE(olvy::writeFileAtomically(file, fresh, &error));
        }
        EXPECT_TRUE(error.unseenRefused && !error.damaged) << error.reason.toStdString();
        // The reason says why; its text, for a log or a tool, says what it would mean too.
        EXPECT_TRUE(error.reason.startsWith(QStringLiteral("no record of it can be kept beside the file")))
            << error.reason.toStdString();
        EXPECT_TRUE(error.text().contains(QStringLiteral("other users could not be told")))
            << error.text().toStdString();
        EXPECT_EQ(readFile(file), old);
        error = {};
        savedWhole = olvy::writeFileAtomically(file, fresh, &error);
        olvy::setSaveFaultsForTests({.writeLimit = 4096, .writeError = EIO});
        savedHalf = olvy::writeFileAtomically(file, old, &error);
        olvy::setSaveFaultsForTests({});
    }
    EXPECT_TRUE(savedWhole);
    EXPECT_FALSE(savedHalf);
    EXPECT_TRUE(error.damaged);
    const QString copy = userCopy(file);
    EXPECT_EQ(error.copy, copy);
    EXPECT_TRUE(error.copyUnseen);
    EXPECT_EQ(error.inPlaceWhy,
              QStringLiteral("no new file can be made in %1: Permission denied").arg(m_dir.path()));
    EXPECT_TRUE(error.text().contains(copy)) << error.text().toStdString();
    EXPECT_EQ(olvy::inPlaceCopyOf(file), copy);
    EXPECT_EQ(readFile(copy), fresh);
    EXPECT_EQ(entries(copyFolder),
              (QStringList{QFileInfo(copy).fileName(), QFileInfo(copy).fileName() + ".record"}));
    // The user's folder for copies is the user's alone, as is what the program made of its parents.
    for (const QString& folder : {copyFolder, QString(path("state") + QStringLiteral("/olvy"))})
        EXPECT_EQ(statOf(folder).st_mode & 07777, 0700u) << folder.toStdString();
    // The user is told why the file was written in place, and that no one else will hear of the copy.
    const QString said = SaveFailureMessage(file, error, kTextSaveFailedKept, englishText);
    EXPECT_TRUE(said.contains(error.inPlaceWhy) && said.contains(copy) &&
                said.contains(QStringLiteral("other users will not be told")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("No new file could be made"))) << said.toStdString();
}

// The program's loads of a file wait for its save writing the file in place (slowed to 4 KiB every
// 10 ms, as a network share writes) and read it whole, never half old, half new, and the open
// says nothing of the copy that save keeps; a save that holds the file longer than a load waits is
// named, and the file read once it is done.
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
        // A save that runs is no save cut short: the look for its copy waits for it too.
        if (!hangs)
            EXPECT_TRUE(CMachineData::KeptCopyMessage(file, nullptr).isEmpty());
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

// A save writing the file in place is killed at each step. The file is judged by what it holds:
// where it holds what it held or what the save was to write, the copy (whole or not) is no copy
// of a save cut short and nothing is said; where it holds neither, the open and the next save in
// place name the copy, whose it is and how to put it back, and once it is put back as told
// (its contents copied over the file) the copy goes and saves go on.
TEST_F(InPlaceSaves, ACutAtEachStepIsToldOnlyWhereTheFileHoldsNeitherContents)
{
    using Step = olvy::SaveFaults::Step;
    const QString file = path("k.dat");
    // Longer than one block of the copy; the new contents shorter, so the old tail outlives the last byte.
    const QByteArray old = filled('o', 100000), fresh = filled('n', 70000);
    const struct {
        const char* what;
        std::optional<Step> step; // none: after the first 4 KiB in place
        QByteArray left;
    } cases[] = {
        {"while the copy is written", Step::CopyWriting, old},
        {"between the record's name and the copy's", Step::RecordNamed, old},
        {"after the copy is named", Step::CopyKept, old},
        {"mid-file", std::nullopt, fresh.left(4096) + old.mid(4096)},
        {"after the last byte", Step::Written, fresh + old.mid(fresh.size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file, old);
        const int killed = inChild(0, [&] {
            olvy::SaveFaults faults{.temporary = ENOSPC};
            if (c.step)
                faults.inPlaceStep = [&](Step step) {
                    if (step == *c.step)
                        ::raise(SIGKILL);
                };
            else
                faults.writingInPlace = [](qint64) { ::raise(SIGKILL); };
            olvy::setSaveFaultsForTests(faults);
            return olvy::writeFileAtomically(file, fresh) ? 0 : 1;
        });
        ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << killed;
        ASSERT_TRUE(readFile(file) == c.left);
        const bool torn = c.left != old;
        const olvy::CutShortCopy kept = olvy::cutShortCopyOf(file);
        EXPECT_EQ(kept.isNull(), !torn);
        EXPECT_EQ(CMachineData::KeptCopyMessage(file, nullptr).isEmpty(), !torn);
        // The open retires what a save that wrote nothing over left once the record was named, a
        // whole copy under its temporary name among it (an unfinished one goes with the next save).
        if (!torn && c.step != Step::CopyWriting)
            EXPECT_EQ(entries(m_dir.path()), QStringList{"k.dat"});
        if (torn) {
            EXPECT_EQ(kept.copy, copyName(file));
            EXPECT_TRUE(readFile(kept.copy) == old);
            EXPECT_EQ(kept.user, QStringLiteral("root"));
            EXPECT_LE(kept.made.secsTo(QDateTime::currentDateTimeUtc()), 60);
            const QString opened = CMachineData::KeptCopyMessage(file, englishText);
            EXPECT_TRUE(opened.contains(QStringLiteral("cp -- '%1' '%2'").arg(kept.copy, file)) &&
                        opened.contains(QStringLiteral(" by root at ")))
                << opened.toStdString();
            olvy::setSaveFaultsForTests({.temporary = ENOSPC});
            olvy::SaveError refused;
            EXPECT_FALSE(olvy::writeFileAtomically(file, fresh, &refused));
            EXPECT_FALSE(refused.damaged);
            EXPECT_EQ(refused.kept.copy, kept.copy);
            const QString said = SaveFailureMessage(file, refused, kTextSaveFailedKept, englishText);
            EXPECT_TRUE(said.endsWith(opened)) << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("Permission denied")));
            EXPECT_TRUE(readFile(file) == c.left);
            // A copy that does not hold what its record says is offered to no one.
            {
                const QByteArray whole = readFile(kept.copy);
                writeFile(kept.copy, whole.left(whole.size() - 1) + 'x');
                EXPECT_TRUE(olvy::cutShortCopyOf(file).isNull());
                writeFile(kept.copy, whole);
            }
            QFile back(file);
            ASSERT_TRUE(back.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(back.write(readFile(kept.copy)), old.size());
            back.close();
        }
        olvy::setSaveFaultsForTests({.temporary = ENOSPC});
        olvy::SaveError error;
        EXPECT_TRUE(olvy::writeFileAtomically(file, fresh, &error)) << error.text().toStdString();
        olvy::setSaveFaultsForTests({});
        EXPECT_TRUE(readFile(file) == fresh);
        EXPECT_EQ(entries(m_dir.path()), QStringList{"k.dat"});
    }
}

// A whole save of another user renames its new file over the file while a save writes it in place
// (which it does not wait for): the save in place says that nothing of it is in the file, which
// holds the other save whole, and leaves no copy.
TEST_F(InPlaceSaves, ASaveInPlaceOvertakenByAWholeSaveSaysNothingOfItIsInTheFile)
{
    const QString file = path("k.dat");
    const QByteArray replacement = filled('r', 20000);
    writeFile(file, filled('o', 20000));
    olvy::setSaveFaultsForTests({.temporary = ENOSPC, .inPlaceStep = [&](olvy::SaveFaults::Step step) {
                                     if (step != olvy::SaveFaults::Step::Written)
                                         return;
                                     writeFile(path("other"), replacement);
                                     ::rename(QFile::encodeName(path("other")).constData(),
                                              QFile::encodeName(file).constData());
                                 }});
    olvy::SaveError error;
    EXPECT_FALSE(olvy::writeFileAtomically(file, filled('n', 20000), &error));
    olvy::setSaveFaultsForTests({});
    EXPECT_TRUE(error.reason.contains(QStringLiteral("nothing of this save is in it")))
        << error.reason.toStdString();
    EXPECT_FALSE(error.damaged);
    EXPECT_TRUE(readFile(file) == replacement);
    EXPECT_EQ(entries(m_dir.path()), QStringList{"k.dat"});
}

// The file is known whole by what it holds, never by its birth time: a torn file whose folder was
// moved to another disk (every file new) is still told; one that another program replaced with a
// new file is told with both remedies, as the program cannot tell it from the first, and once the
// copy is removed as told the file opens silently. The program's own whole save of a torn file is
// refused until the copy is put back.
TEST_F(InPlaceSaves, AFileIsKnownWholeByWhatItHoldsNotByWhenItWasMade)
{
    const QByteArray old = filled('o', 20000), fresh = filled('n', 20000), replacement = filled('r', 20000);
    const auto cutShort = [&](const QString& file) {
        writeFile(file, old);
        const int killed = inChild(0, [&] {
            olvy::setSaveFaultsForTests(
                {.temporary = ENOSPC, .writingInPlace = [](qint64) { ::raise(SIGKILL); }});
            return olvy::writeFileAtomically(file, fresh) ? 0 : 1;
        });
        return WIFSIGNALED(killed) && !olvy::cutShortCopyOf(file).isNull();
    };
    // Moved: every file of the folder made anew, later, as mv to another disk, cp -a or tar make them.
    const QString file = path("a/k.dat"), moved = path("b/k.dat");
    ASSERT_TRUE(QDir().mkpath(path("a")) && QDir().mkpath(path("b")));
    ASSERT_TRUE(cutShort(file));
    ::usleep(20000);
    for (const QString& name : entries(path("a")))
        ASSERT_TRUE(QFile::copy(path("a/") + name, path("b/") + name)) << name.toStdString();
    const olvy::CutShortCopy kept = olvy::cutShortCopyOf(moved);
    EXPECT_EQ(kept.copy, copyName(moved));
    EXPECT_TRUE(readFile(kept.copy) == old);
    EXPECT_EQ(entries(path("b")).size(), 3) << "the only copy of what the file held is kept";

    // Replaced by another program's new file: both remedies are named, and removing the copy as
    // told ends it.
    writeFile(path("other"), replacement);
    ASSERT_EQ(::rename(QFile::encodeName(path("other")).constData(), QFile::encodeName(moved).constData()),
              0);
    const QString said = CMachineData::KeptCopyMessage(moved, englishText);
    EXPECT_TRUE(said.contains(olvy::putBackCommand(kept.copy, moved)) &&
                said.contains(olvy::removeCommand(kept.copy)))
        << said.toStdString();
    ASSERT_TRUE(QFile::remove(kept.copy));
    EXPECT_TRUE(CMachineData::KeptCopyMessage(moved, nullptr).isEmpty());
    EXPECT_EQ(entries(path("b")), QStringList{"k.dat"});

    // The program's whole save of the torn file is refused as a save in place is, naming the copy:
    // saved over whole, what it lost would be lost for good. Once the copy is put back, it saves.
    olvy::SaveError refused;
    EXPECT_FALSE(olvy::writeFileAtomically(file, replacement, &refused));
    EXPECT_EQ(refused.kept.copy, copyName(file));
    EXPECT_FALSE(refused.damaged);
    EXPECT_FALSE(readFile(file) == replacement);
    writeFile(file, readFile(copyName(file)));
    ASSERT_TRUE(olvy::writeFileAtomically(file, replacement));
    EXPECT_EQ(entries(path("a")), QStringList{"k.dat"});
}

// Two files of one name in two folders that take no new file: their copies go to the user's own
// folder, named from each file's whole path, and neither's open names the other's. The longest
// names keep their copies apart too, within the longest name a folder takes.
TEST_F(InPlaceSaves, TwoFoldersOneNameKeepTheirCopiesApart)
{
    const QString first = path("a/k.dat"), second = path("b/k.dat");
    const QByteArray old = filled('o', 20000), fresh = filled('n', 20000);
    for (const QString& file : {first, second}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        writeFile(file, old);
        ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), 0555), 0);
    }
    const int killed = inChild(0, [&] {
        WithoutFileCapabilities asUser;
        olvy::setSaveFaultsForTests({.writingInPlace = [](qint64) { ::raise(SIGKILL); }});
        return olvy::writeFileAtomically(first, fresh) ? 0 : 1;
    });
    ASSERT_TRUE(WIFSIGNALED(killed)) << killed;
    EXPECT_EQ(olvy::cutShortCopyOf(first).copy, userCopy(first));
    EXPECT_TRUE(olvy::cutShortCopyOf(second).isNull());
    // Named another way (a link to its folder, ".."), the file finds the same copy.
    ASSERT_TRUE(QFile::link(path("a"), path("alink")));
    for (const QString& other : {path("alink/k.dat"), path("b/../a/k.dat"), path("./a/./k.dat")})
        EXPECT_EQ(olvy::cutShortCopyOf(other).copy, userCopy(first)) << other.toStdString();
    EXPECT_NE(userCopy(first), userCopy(second));
    olvy::SaveError refused;
    {
        WithoutFileCapabilities asUser;
        EXPECT_TRUE(olvy::writeFileAtomically(second, fresh));
        // The next save of the first says where its copy is, not why its own folder took none.
        EXPECT_FALSE(olvy::writeFileAtomically(first, fresh, &refused));
    }
    EXPECT_EQ(refused.kept.copy, userCopy(first));
    EXPECT_TRUE(refused.reason.contains(userCopy(first))) << refused.reason.toStdString();
    EXPECT_FALSE(olvy::cutShortCopyOf(first).isNull());

    const QString longName = QString(250, QLatin1Char('x'));
    const QString chinese = QString(84, QChar(0x4E2D)); // 252 bytes in UTF-8
    for (const QString& name : {longName, chinese}) {
        const QString a = name.left(name.size() - 1) + QLatin1Char('a');
        const QString b = name.left(name.size() - 1) + QLatin1Char('b');
        EXPECT_NE(olvy::inPlaceCopyName(a), olvy::inPlaceCopyName(b));
        EXPECT_NE(olvy::userCopyName(QStringLiteral("/t/") + a),
                  olvy::userCopyName(QStringLiteral("/t/") + b));
        for (const QString& copy : {olvy::inPlaceCopyName(a), olvy::userCopyName(QStringLiteral("/t/") + a)})
            EXPECT_LE(QFile::encodeName(olvy::inPlaceRecordName(copy)).size(), NAME_MAX)
                << copy.toStdString();
    }
}

namespace {

struct AclEntry {
    uint16_t tag, perm;
    uint32_t id;
};

// An access list as the system keeps it; entries in the system's order (by tag, then id).
QByteArray aclOf(std::initializer_list<AclEntry> entries)
{
    QByteArray value(4, '\0');
    const uint32_t version = 2;
    std::memcpy(value.data(), &version, 4);
    for (const AclEntry& entry : entries)
        value.append(reinterpret_cast<const char*>(&entry), sizeof entry);
    return value;
}

constexpr uint32_t kNoId = uint32_t(-1);

} // namespace

// A copy and its record give everyone what the file gives, no more and no less: where the copy
// takes the file's group (given it, in a folder that does not give its own) its access list comes
// along (an entry that keeps a user out among them); where it cannot (a file of a group the saver
// is not in, shared by an access list or by its mode), an access list names the file's owner and
// group. So whoever may read the file is told of the cut, one who reads it through its group alone
// too.
TEST_F(InPlaceSaves, TheCopyAndItsRecordGiveEveryoneWhatTheFileGives)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as several users takes root";
    const QString team = teamFolder(0777);
    ASSERT_FALSE(team.isEmpty());
    const QString file = team + QStringLiteral("/k.dat");
    const QByteArray name = QFile::encodeName(file);
    const QByteArray old = filled('o', 20000), fresh = filled('n', 20000);
    const struct {
        const char* what;
        mode_t folder;
        gid_t group;
        mode_t mode;
        QByteArray acl; // none: the mode alone
        bool copyKeepsAcl;
    } cases[] = {
        {"the team's file in a folder that gives the saver's own group", 0777, kTeam, 0660, {}, true},
        {"C kept out by an entry of its own", 02777, kTeam, 0664,
         aclOf({{0x01, 6, kNoId}, {0x02, 0, kUserC}, {0x04, 6, kNoId}, {0x10, 6, kNoId}, {0x20, 4, kNoId}}),
         true},
        {"a group the saver is not in", 02777, kOtherGroup, 0664,
         aclOf({{0x01, 6, kNoId}, {0x02, 6, kUserB}, {0x04, 6, kNoId}, {0x10, 6, kNoId}, {0x20, 4, kNoId}}),
         false},
        {"a group the saver is not in, read through that group alone", 02777, kOtherGroup, 0660,
         aclOf({{0x01, 6, kNoId}, {0x02, 6, kUserB}, {0x04, 4, kNoId}, {0x10, 6, kNoId}, {0x20, 0, kNoId}}),
         false},
        {"the owner's own group, the team by an access list", 02777, kOtherGroup, 0660,
         aclOf({{0x01, 6, kNoId}, {0x04, 4, kNoId}, {0x08, 6, kTeam}, {0x10, 6, kNoId}, {0x20, 0, kNoId}}),
         false},
        {"a 0666 file of the owner's own group", 02777, kOtherGroup, 0666, {}, false},
    };
    const struct {
        uid_t uid;
        gid_t group;
    } readers[] = {{kUserA, kTeam}, {kUserC, kTeam}, {kUserD, kOtherGroup}};
    const auto readable = [](uid_t uid, gid_t group, const QString& path) {
        return inChild(uid, [&] { return QFile(path).open(QIODevice::ReadOnly) ? 0 : 1; }, {group}) == 0;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod(QFile::encodeName(team).constData(), c.folder), 0);
        writeFile(file, old);
        ASSERT_EQ(::chown(name.constData(), kUserA, c.group), 0);
        ASSERT_EQ(::chmod(name.constData(), c.mode), 0);
        if (!c.acl.isEmpty() && ::setxattr(name.constData(), "system.posix_acl_access", c.acl.constData(),
                                           size_t(c.acl.size()), 0) != 0)
            GTEST_SKIP() << "the file system keeps no access lists: " << std::strerror(errno);
        // B's own group is B's, the team one of B's groups.
        const int killed =
            inChild(kUserB,
                    [&] {
                        olvy::setSaveFaultsForTests({.writingInPlace = [](qint64) { ::raise(SIGKILL); }});
                        return olvy::writeFileAtomically(file, fresh) ? 0 : 1;
                    },
                    {kUserB, kTeam});
        ASSERT_TRUE(WIFSIGNALED(killed)) << killed;
        const QString copy = copyName(file);
        const QString record = olvy::inPlaceRecordName(copy);
        ASSERT_TRUE(readFile(copy) == old);
        if (c.copyKeepsAcl) {
            EXPECT_EQ(attribute(copy, "system.posix_acl_access"), c.acl);
            EXPECT_EQ(statOf(copy).st_gid, c.group);
            EXPECT_EQ(statOf(record).st_gid, c.group);
        }
        for (const auto& reader : readers) {
            SCOPED_TRACE(reader.uid);
            const bool reads = readable(reader.uid, reader.group, file);
            EXPECT_EQ(readable(reader.uid, reader.group, copy), reads);
            EXPECT_EQ(readable(reader.uid, reader.group, record), reads);
            if (reads)
                EXPECT_EQ(inChild(reader.uid, [&] { return olvy::cutShortCopyOf(file).copy == copy ? 0 : 1; },
                                  {reader.group}),
                          0)
                    << "told of the cut";
        }
        QFile::remove(copy);
        QFile::remove(record);
    }
}

// A record that exists but cannot be read (one only its maker may read, as earlier saves made
// them) is told as such, never taken for none: the open says whose it is, and saves, in place and
// whole, are refused and remove nothing it names on a guess.
TEST_F(InPlaceSaves, ARecordThatCannotBeReadIsToldAndKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as two users takes root";
    const QString team = teamFolder(02777);
    ASSERT_FALSE(team.isEmpty());
    const QString file = team + QStringLiteral("/k.dat");
    writeFile(file, filled('o', 20000));
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), kUserA, kTeam), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0660), 0);
    const int killed = inChild(kUserB, [&] {
        olvy::setSaveFaultsForTests({.writingInPlace = [](qint64) { ::raise(SIGKILL); }});
        return olvy::writeFileAtomically(file, filled('n', 20000)) ? 0 : 1;
    });
    ASSERT_TRUE(WIFSIGNALED(killed)) << killed;
    const QString copy = copyName(file), record = olvy::inPlaceRecordName(copy);
    ASSERT_EQ(::chmod(QFile::encodeName(record).constData(), 0600), 0);
    EXPECT_EQ(inChild(kUserA,
                      [&] {
                          const olvy::CutShortCopy kept = olvy::cutShortCopyOf(file);
                          const QString said = CMachineData::CutShortCopyMessage(kept, englishText);
                          const QString told =
                              QStringLiteral(
                                  "the record of that copy, %1, cannot be read (Permission denied)")
                                  .arg(record);
                          if (kept.unreadable != QStringLiteral("Permission denied") || kept.copy != copy ||
                              !said.contains(told) || said.contains(QStringLiteral("cp --")) ||
                              !said.contains(QStringLiteral("Ask 4202")))
                              return 1;
                          olvy::setSaveFaultsForTests({.temporary = ENOSPC});
                          olvy::SaveError refused;
                          if (olvy::writeFileAtomically(file, filled('x', 20000), &refused) ||
                              refused.kept.isNull())
                              return 2;
                          olvy::setSaveFaultsForTests({});
                          refused = {};
                          return !olvy::writeFileAtomically(file, filled('w', 20000), &refused) &&
                                         refused.kept.record == record
                                     ? 0
                                     : 3;
                      }),
              0);
    EXPECT_TRUE(QFileInfo::exists(copy) && QFileInfo::exists(record));
}

// A folder named in bytes that are no UTF-8 (GBK, as a Windows share may name one) has no name Qt
// can give, so a file there is named from it as the working folder: saves there, of the program and
// of datfile, are made and read back, and one cut short while written over in place is told with
// its copy.
TEST_F(InPlaceSaves, AFolderNamedInGbkTakesSavesThatReadBack)
{
    const QByteArray folder = QFile::encodeName(m_dir.path()) + "/\xd6\xd0\xce\xc4"; // 中文 in GBK
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    QByteArray was(PATH_MAX, '\0');
    ASSERT_NE(::getcwd(was.data(), size_t(was.size())), nullptr);
    ASSERT_EQ(::chdir(folder.constData()), 0);
    const auto back = qScopeGuard([&] { (void)::chdir(was.constData()); });

    const QString file = QStringLiteral("a.dat");
    const QByteArray old = filled('o', 20000);
    olvy::SaveError error;
    ASSERT_TRUE(olvy::writeFileAtomically(file, old, &error)) << error.text().toStdString();
    QByteArray read;
    EXPECT_EQ(platform::readRegularFile(file, 1 << 20, &read), platform::FileRead::Ok);
    EXPECT_EQ(read, old);
    // Written over in place (the folder takes no new file) and cut after its first 4 KiB.
    olvy::setSaveFaultsForTests({.temporary = ENOSPC, .writeLimit = 4096, .writeError = EIO});
    EXPECT_FALSE(olvy::writeFileAtomically(file, filled('n', 20000), &error));
    olvy::setSaveFaultsForTests({});
    EXPECT_TRUE(error.damaged);
    EXPECT_EQ(olvy::cutShortCopyOf(file).isNull(), false);
    EXPECT_EQ(readFile(olvy::inPlaceCopyName(file)), old);

    // datfile, started in the folder.
    for (const QStringList& command :
         {QStringList{QStringLiteral("defaults"), QStringLiteral("--model"), QStringLiteral("VR615"),
                      QStringLiteral("--subtype"), QStringLiteral("4"), QStringLiteral("b.dat")},
          QStringList{QStringLiteral("convert"), QStringLiteral("b.dat"), QStringLiteral("c.tat")},
          QStringList{QStringLiteral("dump"), QStringLiteral("b.dat")}}) {
        const ToolResult run = RunTestTool("datfile", command);
        EXPECT_EQ(run.exitCode, 0) << command.join(u' ').toStdString() << ": " << run.err.toStdString();
    }
    struct stat made {};
    EXPECT_EQ(::stat(QByteArray(folder + "/c.tat").constData(), &made), 0);
    // Named from elsewhere, the folder has no name Qt reads: datfile says how to reach it instead
    // of failing on a folder of another name.
    const ToolResult named =
        RunTestProgram(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"),
                        QStringLiteral(R"(cd / && exec "$0" dump "$1/$(printf '\326\320\316\304')/b.dat")"),
                        TestTool("datfile"), m_dir.path()});
    EXPECT_EQ(named.exitCode, 2);
    EXPECT_TRUE(named.err.contains(QStringLiteral("start datfile in that folder")))
        << named.err.toStdString();
}

// A member's save in place that starts the moment another user's whole save has given the file its
// new contents keeps its copy: the whole save judged the copies beside the file before, holding
// the file, and touches none after. Cut, the file is torn and its open names the copy.
TEST_F(InPlaceSaves, ASaveInPlaceThatStartsAsAWholeSaveEndsKeepsItsCopy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as two users of one group takes root";
    const QString team = teamFolder(02775);
    ASSERT_FALSE(team.isEmpty());
    const QString file = team + QStringLiteral("/k.dat");
    const QByteArray name = QFile::encodeName(file);
    const QByteArray whole = filled('w', 20000), member = filled('m', 20000);
    writeFile(file, filled('o', 20000));
    ASSERT_EQ(::chown(name.constData(), kUserA, kTeam), 0);
    ASSERT_EQ(::chmod(name.constData(), 0660), 0);
    const Signals sig;
    pid_t saver = -1;
    bool kept = false;
    // Root's whole save (it may give the new file A's owner); once its file has the name, B's save
    // in place starts, and the whole save ends once B's save kept its copy.
    olvy::setSaveFaultsForTests({.afterRename = [&] {
        saver = startChild(kUserB, [&] {
            olvy::setSaveFaultsForTests({.writingInPlace =
                                             [&](qint64) {
                                                 sig.await();
                                                 ::raise(SIGKILL);
                                             },
                                         .inPlaceStep =
                                             [&](olvy::SaveFaults::Step step) {
                                                 if (step == olvy::SaveFaults::Step::CopyKept)
                                                     sig.tell('k');
                                             }});
            return olvy::writeFileAtomically(file, member) ? 0 : 1;
        });
        kept = sig.heard();
    }});
    EXPECT_TRUE(olvy::writeFileAtomically(file, whole));
    olvy::setSaveFaultsForTests({});
    ASSERT_TRUE(kept) << "the save in place kept no copy";
    sig.go();
    const int killed = awaitChild(saver);
    ASSERT_TRUE(WIFSIGNALED(killed)) << killed;
    EXPECT_EQ(readFile(file), member.left(4096) + whole.mid(4096));
    const olvy::CutShortCopy told = olvy::cutShortCopyOf(file);
    EXPECT_EQ(told.copy, copyName(file));
    EXPECT_TRUE(readFile(copyName(file)) == whole);
    EXPECT_EQ(told.user, QStringLiteral("4202"));
}

// A save in place that waited for a reader while another program renamed a new file over the file
// writes the file at the name once it has it, never the old one that no name reaches.
TEST_F(InPlaceSaves, ASaveInPlaceThatWaitedWhileTheFileWasReplacedWritesTheNewFile)
{
    const QString file = path("k.dat");
    const QByteArray fresh = filled('n', 20000);
    writeFile(file, filled('o', 20000));
    // Started first: a child made while the reader holds the file would hold its lock too.
    const Signals sig;
    const pid_t saver = startChild(0, [&] {
        sig.await();
        olvy::setSaveFaultsForTests({.temporary = ENOSPC});
        return olvy::writeFileAtomically(file, fresh) ? 0 : 1;
    });
    std::atomic<bool> reading{false}, done{false};
    std::thread reader([&] {
        platform::withReadLock(file, [&](int) {
            reading = true;
            const QDeadlineTimer deadline(kChildMs);
            while (!done && !deadline.hasExpired())
                ::usleep(1000);
        });
    });
    while (!reading)
        ::usleep(1000);
    sig.go();
    const bool waited = AwaitLockWaitedOn(file);
    writeFile(path("other"), filled('r', 20000));
    ASSERT_EQ(::rename(QFile::encodeName(path("other")).constData(), QFile::encodeName(file).constData()), 0);
    done = true;
    reader.join();
    EXPECT_TRUE(waited);
    EXPECT_EQ(awaitChild(saver), 0);
    EXPECT_TRUE(readFile(file) == fresh);
    EXPECT_EQ(entries(m_dir.path()), QStringList{"k.dat"});
}

// Every writer of a file a save cut short left torn refuses it as its open does, in a set-group-ID
// and in a sticky team folder: the owner's settings write (which would load the torn text and save
// it whole) with the open's words, and a whole save of the file; the file and its copy stay, and
// the open still names the copy.
TEST_F(InPlaceSaves, EveryWriterRefusesAFileASaveCutShortLeftTorn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as two users of one group takes root";
    for (const mode_t folder : {mode_t(02775), mode_t(03775)}) {
        SCOPED_TRACE(folder);
        const QString team = teamFolder(folder);
        ASSERT_FALSE(team.isEmpty());
        const QString ini = team + QStringLiteral("/system.ini");
        const QByteArray name = QFile::encodeName(ini);
        const QByteArray held = "[mes_server]\r\nurl=http://127.0.0.1:18080/\r\n[mes]\r\nradio_id=41\r\n";
        writeFile(ini, held);
        ASSERT_EQ(::chown(name.constData(), kUserA, kTeam), 0);
        ASSERT_EQ(::chmod(name.constData(), 0660), 0);
        // B's store, written over in place, killed after its first bytes: the header torn.
        const int killed = inChild(kUserB, [&] {
            olvy::setSaveFaultsForTests({.writingInPlace = [](qint64) { ::raise(SIGKILL); }});
            return olvy::writeFileAtomically(ini, "[mes_serer]" + filled(' ', 8000)) ? 0 : 1;
        });
        ASSERT_TRUE(WIFSIGNALED(killed)) << killed;
        const QByteArray torn = readFile(ini);
        ASSERT_TRUE(torn.startsWith("[mes_serer]"));
        const QString copy = copyName(ini);
        EXPECT_EQ(inChild(kUserA,
                          [&] {
                              g_strStartDir = team;
                              QString why;
                              olvy::CutShortCopy kept;
                              if (theUf.WriteIniString(QStringLiteral("file"), QStringLiteral("file_path"),
                                                       QStringLiteral("/data/a.dat"), &why) ||
                                  theUf.WriteIniValues({{QStringLiteral("mes"), QStringLiteral("radio_id"),
                                                         QStringLiteral("42")}},
                                                       &why, &kept))
                                  return 1;
                              if (kept.copy != copy ||
                                  why != CMachineData::CutShortCopyMessage(
                                             kept, [](int number) { return theUf.LoadLangString(number); }))
                                  return 2;
                              olvy::SaveError refused;
                              if (olvy::writeFileAtomically(ini, held, &refused) ||
                                  refused.kept.copy != copy || refused.damaged)
                                  return 3;
                              return olvy::cutShortCopyOf(ini).copy == copy ? 0 : 4;
                          }),
                  0);
        EXPECT_TRUE(readFile(ini) == torn);
        EXPECT_TRUE(readFile(copy) == held);
        ASSERT_TRUE(QDir(team).removeRecursively());
    }
}

// A save in place that another program's new file overtook (renamed over the file while it wrote)
// still runs on the old, unnamed file: its copy beside the new file is neither judged nor removed.
// A reader waits for that save, however long it runs (up to a reader's wait), and once it ends
// finds nothing to tell; a save of the file meanwhile is refused as one that runs.
TEST_F(InPlaceSaves, ACopyWhoseSaveStillRunsIsNeitherJudgedNorRemoved)
{
    const QString file = path("k.dat");
    const QByteArray replacement = filled('r', 20000);
    writeFile(file, filled('o', 20000));
    const Signals sig;
    const pid_t saver = startChild(0, [&] {
        olvy::setSaveFaultsForTests({.temporary = ENOSPC, .writingInPlace = [&](qint64 written) {
                                         if (written == 4096) {
                                             sig.tell('s');
                                             sig.await();
                                         }
                                     }});
        olvy::SaveError error;
        return !olvy::writeFileAtomically(file, filled('n', 20000), &error) &&
                       error.reason.contains(QStringLiteral("nothing of this save is in it")) &&
                       !error.damaged
                   ? 0
                   : 1;
    });
    ASSERT_TRUE(sig.heard());
    writeFile(path("other"), replacement);
    ASSERT_EQ(::rename(QFile::encodeName(path("other")).constData(), QFile::encodeName(file).constData()), 0);
    const QString record = olvy::inPlaceRecordName(copyName(file));
    olvy::SaveError busy;
    EXPECT_FALSE(olvy::writeFileAtomically(file, filled('x', 20000), &busy));
    EXPECT_TRUE(busy.kept.isNull());
    EXPECT_TRUE(busy.reason.contains(QStringLiteral("try again"))) << busy.reason.toStdString();
    std::atomic<bool> judged{false};
    olvy::CutShortCopy found;
    std::thread reader([&] {
        found = olvy::cutShortCopyOf(file);
        judged = true;
    });
    EXPECT_TRUE(AwaitLockWaitedOn(record, [&] { return judged.load(); })) << "judged while its save ran";
    sig.go();
    reader.join();
    EXPECT_TRUE(found.isNull()) << found.copy.toStdString();
    EXPECT_EQ(awaitChild(saver), 0);
    EXPECT_TRUE(readFile(file) == replacement);
    EXPECT_EQ(entries(m_dir.path()), QStringList{"k.dat"});
}

// In a sticky team folder A's whole saves may not remove B's stale copy: they tell its record what
// they write, in two notes that take each other's place, so the record does not grow with them; a
// record an earlier version grew past what is read of it is still read to its last note, and the
// file is never told as cut short. B, whose copy it is, removes it by opening the file.
TEST_F(InPlaceSaves, AStaleCopysRecordDoesNotGrowWithWholeSavesNorIsItReadAsCutShortAtItsBound)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as two users of one group takes root";
    // B's save killed once its copy was kept: the file holds what it held, the copy is stale.
    const QString file = staleTeamFile(filled('o', 20000), olvy::SaveFaults::Step::CopyKept);
    ASSERT_FALSE(file.isEmpty());
    const QString copy = copyName(file), record = olvy::inPlaceRecordName(copy);
    ASSERT_TRUE(QFileInfo::exists(copy));
    // As about 3,500 whole saves of an earlier version left it: a line for each.
    {
        QFile grown(record);
        ASSERT_TRUE(grown.open(QIODevice::Append));
        for (int i = 0; grown.size() < 300 * 1024; ++i)
            grown.write("saved=20000 " +
                        QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha256).toHex() +
                        '\n');
    }
    std::vector<qint64> sizes;
    for (int save = 0; save < 4; ++save) {
        SCOPED_TRACE(save);
        EXPECT_EQ(inChild(kUserA,
                          [&] {
                              if (!olvy::writeFileAtomically(file, filled(char('a' + save), 20000)))
                                  return 1;
                              return olvy::cutShortCopyOf(file).isNull() ? 0 : 2;
                          }),
                  0);
        EXPECT_TRUE(QFileInfo::exists(copy)) << "A may not remove B's copy";
        sizes.push_back(QFileInfo(record).size());
    }
    EXPECT_EQ(sizes.front(), sizes.back()) << "the record grew with every save";
    EXPECT_EQ(
        inChild(kUserB,
                [&] { return olvy::cutShortCopyOf(file).isNull() && !QFileInfo::exists(copy) ? 0 : 1; }),
        0);
}

// A stale copy that another member made in a sticky folder, which this member may not remove,
// holds up no save in place: the save writes over it and its record as its own (the file's
// writers may write them), or where that member's save was killed before it named its copy, makes
// its copy and writes over the record; where it is then cut, the open names the copy, holding what
// the file held, as that save's. A stale copy or record this member may not write either refuses
// the save, naming it and its maker.
TEST_F(InPlaceSaves, AStaleCopyAnotherMemberMayNotRemoveHoldsUpNoSaveInPlace)
{
    using Step = olvy::SaveFaults::Step;
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as three users of one group takes root";
    const QByteArray c1 = filled('c', 20000), c2 = filled('d', 20000);
    for (const Step killedAt : {Step::CopyKept, Step::RecordNamed}) {
        SCOPED_TRACE(killedAt == Step::CopyKept ? "a copy B's save kept" : "a record alone");
        const QString file = staleTeamFile(filled('o', 20000), killedAt);
        ASSERT_FALSE(file.isEmpty());
        const QString team = QFileInfo(file).path();
        const QString copy = copyName(file), record = olvy::inPlaceRecordName(copy);
        // C's save, which asks first where its copy would be unseen, writes the file in place.
        EXPECT_EQ(inChild(kUserC,
                          [&] {
                              const olvy::UnseenCopyRefused ask;
                              if (!olvy::writeFileAtomically(file, c1))
                                  return 1;
                              return olvy::cutShortCopyOf(file).isNull() ? 0 : 2;
                          }),
                  0);
        EXPECT_TRUE(readFile(file) == c1);
        const int cut = inChild(kUserC, [&] {
            olvy::setSaveFaultsForTests({.writingInPlace = [](qint64) { ::raise(SIGKILL); }});
            return olvy::writeFileAtomically(file, c2) ? 0 : 1;
        });
        ASSERT_TRUE(WIFSIGNALED(cut)) << cut;
        const olvy::CutShortCopy kept = olvy::cutShortCopyOf(file);
        EXPECT_EQ(kept.copy, copy);
        EXPECT_EQ(kept.user, QStringLiteral("4203"));
        EXPECT_TRUE(readFile(copy) == c1);
        writeFile(file, readFile(copy));

        // What stays B's: the copy, or the record alone once C's copy goes.
        const QString blocking = killedAt == Step::CopyKept ? copy : record;
        ASSERT_EQ(statOf(blocking).st_uid, kUserB);
        ASSERT_EQ(::chmod(QFile::encodeName(blocking).constData(), 0640), 0);
        EXPECT_EQ(inChild(kUserC,
                          [&] {
                              olvy::SaveError error;
                              if (olvy::writeFileAtomically(file, c2, &error) || error.damaged)
                                  return 1;
                              return error.reason.contains(blocking) &&
                                             error.reason.contains(QStringLiteral("user 4202's"))
                                         ? 0
                                         : 2;
                          }),
                  0);
        EXPECT_TRUE(readFile(file) == c1);
        ASSERT_TRUE(QDir(team).removeRecursively());
    }
}

// A copy whose record cannot be given the file's access (a file system that keeps the maker's
// group, as bindfs --chgrp-deny does) would be unseen by the file's other users: where the saver
// asks first, the save is refused before anything is kept beside the file, the program's own
// settings writes always; told to go on, the save goes.
TEST_F(InPlaceSaves, ACopyThatCannotBeGivenTheFilesAccessIsAskedForAndKeptNowhere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as two users of one group takes root";
    const QString team = teamFolder(02775);
    ASSERT_FALSE(team.isEmpty());
    const QString file = team + QStringLiteral("/k.dat"), ini = team + QStringLiteral("/system.ini");
    const QByteArray old = filled('o', 20000);
    writeFile(file, old);
    writeFile(ini, "[mes]\r\nradio_id=4\r\n");
    for (const QString& shared : {file, ini}) {
        ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), kUserA, kTeam), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0660), 0);
    }
    EXPECT_EQ(inChild(kUserB,
                      [&] {
                          olvy::setSaveFaultsForTests({.copyAccess = EPERM});
                          olvy::SaveError error;
                          {
                              const olvy::UnseenCopyRefused ask;
                              if (olvy::writeFileAtomically(file, filled('n', 20000), &error) ||
                                  !error.unseenRefused || error.damaged)
                                  return 1;
                          }
                          QString why;
                          if (olvy::writeSystemIniString(team, QStringLiteral("mes"),
                                                         QStringLiteral("radio_id"), QStringLiteral("5"),
                                                         &why) ||
                              !why.contains(QStringLiteral("other users could not be told")))
                              return 2;
                          return olvy::writeFileAtomically(file, filled('n', 20000)) ? 0 : 3;
                      }),
              0);
    EXPECT_EQ(readFile(ini), "[mes]\r\nradio_id=4\r\n");
    EXPECT_TRUE(readFile(file) == filled('n', 20000));
    EXPECT_EQ(entries(team), (QStringList{"k.dat", "system.ini"}));
}

// Each flush a save makes before it writes over the file is checked: one that fails leaves the
// file as it was and nothing beside it. The file's own flush after writing it in place failing
// says it may be damaged and where the copy is; a whole save's new file failing to flush is not
// renamed over the file.
TEST_F(InPlaceSaves, AFlushThatFailsLeavesTheFileAsItWasOrSaysWhereItsCopyIs)
{
    using Sync = olvy::SaveFaults::Sync;
    const QString file = path("k.dat");
    const QByteArray old = filled('o', 20000), fresh = filled('n', 20000);
    const struct {
        const char* what;
        Sync sync;
        bool inPlace;
        bool damaged;
    } cases[] = {
        {"the copy's", Sync::Copy, true, false},
        {"its record's", Sync::Record, true, false},
        {"the folder's, once both are named", Sync::CopyFolder, true, false},
        {"the file's, written in place", Sync::InPlace, true, true},
        {"the new file's", Sync::NewFile, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file, old);
        olvy::setSaveFaultsForTests({.temporary = c.inPlace ? ENOSPC : 0,
                                     .syncFault = [&](Sync sync) { return sync == c.sync ? EIO : 0; }});
        olvy::SaveError error;
        EXPECT_FALSE(olvy::writeFileAtomically(file, fresh, &error));
        olvy::setSaveFaultsForTests({});
        EXPECT_TRUE(error.reason.contains(QString::fromLocal8Bit(std::strerror(EIO))))
            << error.reason.toStdString();
        EXPECT_EQ(error.damaged, c.damaged);
        if (c.damaged) {
            EXPECT_EQ(error.copy, copyName(file));
            EXPECT_TRUE(readFile(error.copy) == old);
            QFile::remove(error.copy);
            QFile::remove(olvy::inPlaceRecordName(error.copy));
        } else {
            EXPECT_TRUE(readFile(file) == old);
        }
        EXPECT_EQ(entries(m_dir.path()), QStringList{"k.dat"});
    }
    // Writing over a stale copy another member made in a sticky folder, which this member may not
    // remove, flushes the same steps.
    if (::geteuid() != 0)
        return;
    for (const Sync sync : {Sync::Copy, Sync::Record}) {
        SCOPED_TRACE(sync == Sync::Copy ? "the copy's, over a stale one" : "its record's, over a stale one");
        const QString shared = staleTeamFile(old, olvy::SaveFaults::Step::CopyKept);
        ASSERT_FALSE(shared.isEmpty());
        const QString team = QFileInfo(shared).path();
        EXPECT_EQ(inChild(kUserC,
                          [&] {
                              olvy::setSaveFaultsForTests(
                                  {.syncFault = [&](Sync at) { return at == sync ? EIO : 0; }});
                              olvy::SaveError error;
                              if (olvy::writeFileAtomically(shared, fresh, &error))
                                  return 1;
                              return error.reason.contains(QString::fromLocal8Bit(std::strerror(EIO))) &&
                                             !error.damaged
                                         ? 0
                                         : 2;
                          }),
                  0);
        EXPECT_TRUE(readFile(shared) == old);
        EXPECT_TRUE(olvy::cutShortCopyOf(shared).isNull());
        ASSERT_TRUE(QDir(team).removeRecursively());
    }
}
