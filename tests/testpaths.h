#pragma once
// Where the tests find the shipped files, the fixtures and the tools they start. Found at run time
// from the test program's own place in its build tree (whose CMakeCache.txt names the source
// folder), so no test program holds the path of the clone it was built in and a clone in another
// folder reuses the compiler cache. OLVY_SOURCE_DIR and OLVY_BUILD_DIR override the search.

#include <QString>
#include <QStringList>
#include <functional>

class QProcess;

// How long a test waits for a child process (the program, a tool, a simulated peer) to reach a
// state: far above what it takes on an idle machine, as on two cores that other work keeps busy a
// start under the sanitizers takes many times as long. A state that never comes fails all the same.
inline constexpr int kChildStateMs = 60000;

// The project's source folder.
QString TestSourceDir();
// The shipped files (res/).
QString TestResDir();
// The test fixtures (tests/fixtures/).
QString TestFixturesDir();
// The build tree holding the test program (the program and its modules sit at its top).
QString TestBuildDir();
// A tool built in the same build tree as the test program: tools/NAME/NAME.
QString TestTool(const char* name);

// How a tool the tests start ended and what it printed; exitCode is -1 when it crashed or ran
// past kChildStateMs (it is killed then).
struct ToolResult {
    int exitCode = -1;
    QString out, err;
};
ToolResult RunTestTool(const char* name, const QStringList& arguments);
// The same for a program of the build tree given by its path (a tool's folder may hold several).
ToolResult RunTestProgram(const QString& path, const QStringList& arguments);
// The process, once started, writes no file past that many bytes; a write that would is answered
// as the system answers it, with the signal that ends a program unless the program ignores it.
void LimitFileSize(QProcess& process, qint64 bytes);
// The line `datfile dump` prints for a node path, its white space simplified; empty when absent.
QString DumpLine(const QString& dump, const QString& path);

// Whether a process waits in the system for a lock on the file at path: a request that /proc/locks
// shows blocked on it. A waiter that polls shows none. As it stands when asked.
bool LockWaitedOn(const QString& path);
// Waits, as long as a child may take to reach a state, for a lock on the file at path to be
// waited for, or for gaveUp to say there is nothing to wait for; true when one is waited for.
bool AwaitLockWaitedOn(const QString& path, const std::function<bool()>& gaveUp = {});
