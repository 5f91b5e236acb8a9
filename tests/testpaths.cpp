/*
 * Works out the source and build folders at run time, starts child programs and looks up blocked
 * requests in the kernel's lock table. The source folder is read from the cache file in the build
 * folder, so asking for the first may search for the second; both answers are kept until the
 * program ends. A tool run goes from name to path to a process that is awaited within one time
 * limit.
 */
#include "testpaths.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
// Exits with status 2, so a caller never goes on with an empty path; being noreturn, it also lets
// the lambdas below end without a return value.
[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "test paths: %s\n", what.c_str());
    std::exit(2);
}

// The build tree holding this program: the nearest folder above it with a CMakeCache.txt.
const fs::path& buildDir()
{
    static const fs::path dir = [] {
        if (const char* set = std::getenv("OLVY_BUILD_DIR"); set != nullptr && *set != '\0')
            return fs::path(set);
        std::error_code error;
        const fs::path self = fs::read_symlink("/proc/self/exe", error);
        if (error)
            fail("cannot find the test program: " + error.message());
        for (fs::path at = self.parent_path(); !at.empty(); at = at.parent_path()) {
            if (fs::exists(at / "CMakeCache.txt"))
                return at;
            // The parent of the root is the root itself, so an absolute path never becomes empty
            // and the loop needs this stop.
            if (at == at.root_path())
                break;
        }
        fail("no CMakeCache.txt above " + self.string() + "; set OLVY_BUILD_DIR");
    }();
    return dir;
}

const fs::path& sourceDir()
{
    static const fs::path dir = [] {
        if (const char* set = std::getenv("OLVY_SOURCE_DIR"); set != nullptr && *set != '\0')
            return fs::path(set);
        const fs::path cache = buildDir() / "CMakeCache.txt";
        std::ifstream in(cache);
        const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
        for (std::string line; std::getline(in, line);) {
            // What follows the key is the folder, so a line ending in =/work/src gives /work/src.
            // A cache that cannot be opened yields no lines and ends in the same failure.
            if (line.compare(0, key.size(), key) == 0)
                return fs::path(line.substr(key.size()));
        }
        fail("no source folder in " + cache.string() + "; set OLVY_SOURCE_DIR");
    }();
    return dir;
}

QString toQString(const fs::path& path)
{
    return QString::fromStdString(path.string());
}
} // namespace

QString TestSourceDir()
{
    return toQString(sourceDir());
}

QString TestResDir()
{
    return toQString(sourceDir() / "res");
}

QString TestFixturesDir()
{
    return toQString(sourceDir() / "tests" / "fixtures");
}

QString TestBuildDir()
{
    return toQString(buildDir());
}

QString TestTool(const char* name)
{
    return toQString(buildDir() / "tools" / name / name);
}

ToolResult RunTestTool(const char* name, const QStringList& arguments)
{
    return RunTestProgram(TestTool(name), arguments);
}

void LimitFileSize(QProcess& process, qint64 bytes)
{
    process.setChildProcessModifier([bytes] {
        // Between fork and exec: system calls only. The test itself may ignore the signal, and
        // an ignored signal stays ignored across exec.
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        ::sigaction(SIGXFSZ, &action, nullptr);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit changes; setrlimit writes both, so the hard one is read first and
        // put back as it was.
        limit.rlim_cur = rlim_t(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
}

ToolResult RunTestProgram(const QString& path, const QStringList& arguments)
{
    QProcess process;
    process.start(path, arguments);
    ToolResult run;
    // False also when the program could not be started, which gives exit code -1 and no output,
    // the same as running out of time.
    if (!process.waitForFinished(kChildStateMs)) {
        process.kill();
        process.waitForFinished(1000);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return run;
}

QString DumpLine(const QString& dump, const QString& path)
{
    // The added space keeps a/b from matching the line of a/bc.
    for (const QString& line : dump.split(u'\n'))
        if (line.startsWith(path + u' '))
            return line.simplified();
    return {};
}

bool LockWaitedOn(const QString& path)
{
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return false;
    QFile table(QStringLiteral("/proc/locks"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // "3: -> OFDLCK ADVISORY WRITE -1 08:01:5678 0 4611686018427387903": a request blocked on a lock.
    const QByteArray id = QByteArray::number(::major(file.st_dev), 16).rightJustified(2, '0') + ':' +
                          QByteArray::number(::minor(file.st_dev), 16).rightJustified(2, '0') + ':' +
                          QByteArray::number(qulonglong(file.st_ino));
    for (const QByteArray& line : table.readAll().split('\n')) {
        // The arrow is a field of its own and moves the rest along by one: in the example above,
        // field 1 is -> and field 6 is the device and inode.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 6 && fields[1] == "->" && fields[6] == id)
            return true;
    }
    return false;
}

bool AwaitLockWaitedOn(const QString& path, const std::function<bool()>& gaveUp)
{
    const QDeadlineTimer deadline(kChildStateMs);
    while (!deadline.hasExpired()) {
        if (LockWaitedOn(path))
            return true;
        // Asked after the lock check, so a waiter already seen counts even when gaveUp would say
        // true.
        if (gaveUp && gaveUp())
            return false;
        QThread::msleep(2);
    }
    return false;
}
