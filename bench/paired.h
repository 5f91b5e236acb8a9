#pragma once
// Paired timing of a program path against its floor in one process: rounds of A then B (the
// order swapped every other round, so drift of the machine's speed falls on both alike), each
// round timing as many calls of each as fill about `sideSeconds` (so that the machine's pauses
// fall on both alike). Medians over the rounds, and the median of the per-round
// ratios A/B, which is what a busy machine disturbs least. The last line of a comparison is
//   RATIO <name> <measure> <ratio> goal <goal> met|missed
// for scripts/bench.sh to collect.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace paired {

inline double seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Sample {
    double wall = 0; // seconds per call
    double cpu = 0;  // this thread's CPU seconds per call
};

inline Sample timeCalls(const std::function<void()>& f, int calls)
{
    const double w0 = seconds(CLOCK_MONOTONIC), c0 = seconds(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < calls; ++i)
        f();
    return {(seconds(CLOCK_MONOTONIC) - w0) / calls, (seconds(CLOCK_THREAD_CPUTIME_ID) - c0) / calls};
}

struct Goal {
    const char* measure; // "wall" or "cpu"
    double ratio;        // at most this many times the floor
};

struct Result {
    double wallA, wallB, cpuA, cpuB, wallRatio, cpuRatio;
};

inline std::string scaled(double s)
{
    char text[64];
    if (s >= 1e-3)
        std::snprintf(text, sizeof text, "%.3f ms", s * 1e3);
    else
        std::snprintf(text, sizeof text, "%.3f us", s * 1e6);
    return text;
}

inline void printRatio(const char* name, const char* measure, double ratio, double goal)
{
    std::printf("RATIO %s %s %.3f goal %.2f %s\n", name, measure, ratio, goal,
                ratio <= goal ? "met" : "missed");
}

// Runs the comparison and prints it: the program's path A, its floor B.
inline Result compare(const char* name, const char* labelA, const std::function<void()>& a,
                      const char* labelB, const std::function<void()>& b, int rounds, double sideSeconds,
                      std::initializer_list<Goal> goals)
{
    // Untimed calls first: caches, page cache and allocator warm for both; they choose the counts.
    auto callsFor = [sideSeconds](const std::function<void()>& f) {
        int calls = 1;
        for (;;) {
            double t = 1e9; // the least of three tries: a pause of the machine must not choose
            for (int k = 0; k < 3; ++k)
                t = std::min(t, timeCalls(f, calls).cpu * calls);
            if (t >= sideSeconds / 4 || calls >= (1 << 24))
                return std::max(1, int(double(calls) * sideSeconds / std::max(t, 1e-9)));
            calls *= 4;
        }
    };
    const int callsA = callsFor(a), callsB = callsFor(b);
    std::vector<double> wa, wb, ca, cb, wr, cr;
    for (int r = 0; r < rounds; ++r) {
        Sample sa, sb;
        if (r % 2) {
            sb = timeCalls(b, callsB);
            sa = timeCalls(a, callsA);
        } else {
            sa = timeCalls(a, callsA);
            sb = timeCalls(b, callsB);
        }
        wa.push_back(sa.wall);
        wb.push_back(sb.wall);
        ca.push_back(sa.cpu);
        cb.push_back(sb.cpu);
        wr.push_back(sa.wall / sb.wall);
        cr.push_back(sb.cpu > 0 ? sa.cpu / sb.cpu : 0);
    }
    const Result res{median(wa), median(wb), median(ca), median(cb), median(wr), median(cr)};
    std::printf("%s: %d rounds of %d and %d calls, medians per call\n", name, rounds, callsA, callsB);
    std::printf("  %-34s wall %-12s cpu %s\n", labelA, scaled(res.wallA).c_str(), scaled(res.cpuA).c_str());
    std::printf("  %-34s wall %-12s cpu %s\n", labelB, scaled(res.wallB).c_str(), scaled(res.cpuB).c_str());
    for (const Goal& g : goals) {
        const bool wall = std::string(g.measure) == "wall";
        printRatio(name, g.measure, wall ? res.wallRatio : res.cpuRatio, g.ratio);
    }
    std::fflush(stdout);
    return res;
}

} // namespace paired
