// Start-up to the first window: the program (olvy --bench-startup) against a bare Qt frame with
// the same menus, toolbar, side-bar tree, status panes and page area (bareframe), whole processes
// started in turn. Each run is timed from the spawn to the moment the child says its window is
// exposed and painted (first window), and to its exit (whole process, with its CPU and peak
// memory). Without a display, one is started (Xvfb).
//   startup_bench [RUNS]   env: OLVY_START_DIR (a laid-out start directory, required)
#include "paired.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Handed to both spawn calls, so a DISPLAY set by startDisplay reaches the children started after
// it.
extern char** environ;

namespace {

struct Run {
    // Zero also stands for "never shown"; runOnce needs a value above zero to call the run good.
    double shown = 0; // seconds from the spawn to "shown"
    double wall = 0;  // to the exit
    double cpu = 0;   // user + system
    double peakMiB = 0;
    bool ok = false;
};

// Starts one child with its standard output on a pipe, reads that pipe to its end while watching
// for the marker line, then reaps the child for its exit status and resource use. A default Run,
// with ok false, comes back if the pipe or the spawn fails.
Run runOnce(const std::vector<std::string>& argv, const std::string& dir)
{
    Run run;
    int out[2];
    // Close-on-exec keeps the two original pipe ends out of the child; the copy that adddup2 makes
    // on descriptor 1 does not carry the flag and stays open.
    if (::pipe2(out, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The folder changes before the program is executed, so a relative args[0] would be looked up
    // in dir. The callers pass the absolute paths that besideMe builds.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    // The pointers refer to the strings in argv, which outlive the spawn call; the list has to end
    // with a null pointer.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const double start = paired::seconds(CLOCK_MONOTONIC);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    // The parent's write end is closed right after this, on failure as well. While it stayed open,
    // the read loop below would never meet end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return run;
    }
    std::string said;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        said.append(buffer, size_t(n));
        // Searches all the text so far, not just the last block, so a marker split over two reads,
        // "sho" and then "wn\n", is still found. The test for zero keeps the time of the first
        // sighting.
        if (run.shown == 0 && said.find("shown\n") != std::string::npos)
            run.shown = paired::seconds(CLOCK_MONOTONIC) - start;
    }
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, where getrusage for children would add up all the
    // earlier runs. The empty body just retries after a signal.
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.wall = paired::seconds(CLOCK_MONOTONIC) - start;
    run.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    // Linux gives ru_maxrss in KiB, so 153600 becomes 150 MiB.
    run.peakMiB = double(usage.ru_maxrss) / 1024.0;
    run.ok = run.shown > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// A display of our own when there is none: Xvfb tells its number through a pipe.
pid_t startDisplay()
{
    // Made without close-on-exec, unlike the pipe in runOnce: Xvfb must inherit the write end
    // under the very number passed to it after -displayfd.
    int fds[2];
    if (::pipe(fds) != 0)
        return 0;
    const std::string fd = std::to_string(fds[1]);
    const char* args[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                          "1280x800x24", "-nolisten",  "tcp",      nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(args), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return 0;
    }
    char number[32] = {};
    // This read is also the wait for the server, as it blocks until Xvfb reports its display
    // number. Zero bytes mean that it ended without one, and the child is then stopped and reaped.
    const ssize_t n = ::read(fds[0], number, sizeof number - 1);
    ::close(fds[0]);
    if (n <= 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return 0;
    }
    // Cuts the line end, so "99\n" gives DISPLAY ":99". The buffer starts zeroed and the read
    // leaves its last byte alone, so the text is terminated in any case.
    number[std::strcspn(number, "\n")] = 0;
    ::setenv("DISPLAY", (std::string(":") + number).c_str(), 1);
    // The caller has to stop and reap this process; zero means that there is no display.
    return pid;
}

// Builds a path from the folder of the running executable, not from the working folder: for
// /b/bench/startup_bench, "../olvy" gives "/b/bench/../olvy". readlink adds no terminator, so the
// length comes from its result.
std::string besideMe(const char* name)
{
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, size_t(n)) : std::string();
    dir = dir.substr(0, dir.rfind('/'));
    return dir + "/" + name;
}

} // namespace

int main(int argc, char** argv)
{
    // At least three runs: an argument of 1, or one that is not a number, gives 3.
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
    const char* startDir = std::getenv("OLVY_START_DIR");
    if (!startDir || !*startDir) {
        std::printf("startup: skipped (OLVY_START_DIR names no laid-out start directory; scripts/bench.sh "
                    "makes one)\n");
        // A skipped benchmark counts as success, whereas a program that does not show its window
        // ends with 1 below.
        return 0;
    }
    pid_t display = 0;
    // Any of the three variables is taken as a working choice of display; QT_QPA_PLATFORM may name
    // a platform that needs no server at all.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        display = startDisplay();
        if (!display) {
            std::printf("startup: skipped (no display, and Xvfb cannot be started)\n");
            return 0;
        }
    }
    const std::string olvy = besideMe("../olvy");
    // The children open this path after changing into startDir, so OLVY_START_DIR needs to be an
    // absolute path.
    const std::string layout = std::string(startDir) + "/bench-layout.tsv";
    // The program's own layout, once, for the bare frame to copy.
    const Run first = runOnce({olvy, "--bench-startup=" + layout}, startDir);
    if (!first.ok) {
        std::printf("startup: %s did not show its window\n", olvy.c_str());
        if (display)
            ::kill(display, SIGTERM);
        return 1;
    }
    const std::vector<std::string> a{olvy, "--bench-startup"};
    const std::vector<std::string> b{besideMe("bareframe"), layout, "--bench-startup"};
    runOnce(b, startDir); // warm-up of the bare frame's files too

    std::vector<double> shownA, shownB, wallA, wallB, cpuA, cpuB, peakA, peakB, rShown, rWall, rCpu;
    for (int r = 0; r < runs; ++r) {
        Run ra, rb;
        // The program goes first in even runs and the bare frame in odd ones, so that neither
        // always gains from what the other left in the caches.
        if (r % 2) {
            rb = runOnce(b, startDir);
            ra = runOnce(a, startDir);
        } else {
            ra = runOnce(a, startDir);
            rb = runOnce(b, startDir);
        }
        // One failure drops the whole pair, which keeps the lists equally long and every ratio
        // made of two neighbouring runs.
        if (!ra.ok || !rb.ok) {
            std::printf("startup: run %d failed (%s)\n", r, ra.ok ? "bare frame" : "program");
            continue;
        }
        shownA.push_back(ra.shown);
        shownB.push_back(rb.shown);
        wallA.push_back(ra.wall);
        wallB.push_back(rb.wall);
        cpuA.push_back(ra.cpu);
        cpuB.push_back(rb.cpu);
        peakA.push_back(ra.peakMiB);
        peakB.push_back(rb.peakMiB);
        rShown.push_back(ra.shown / rb.shown);
        rWall.push_back(ra.wall / rb.wall);
        rCpu.push_back(ra.cpu / rb.cpu);
    }
    if (display) {
        ::kill(display, SIGTERM);
        ::waitpid(display, nullptr, 0);
    }
    using paired::median;
    std::printf("startup: %zu paired runs, medians (display %s)\n", shownA.size(), std::getenv("DISPLAY"));
    std::printf("  %-22s first window %7.1f ms  exit %7.1f ms  cpu %7.1f ms  peak %5.1f MiB\n", "program",
                median(shownA) * 1e3, median(wallA) * 1e3, median(cpuA) * 1e3, median(peakA));
    std::printf("  %-22s first window %7.1f ms  exit %7.1f ms  cpu %7.1f ms  peak %5.1f MiB\n", "bare frame",
                median(shownB) * 1e3, median(wallB) * 1e3, median(cpuB) * 1e3, median(peakB));
    // These are medians of the ratios of each pair, which need not equal the ratio of the medians
    // printed above.
    std::printf("  whole-process ratios: exit %.3f  cpu %.3f\n", median(rWall), median(rCpu));
    paired::printRatio("startup", "first-window", median(rShown), 1.25);
    return 0;
}
