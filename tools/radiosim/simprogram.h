#pragma once
// What the simulators' programs share: reading an option's value and ending on SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

// The value that follows the option argv[i], which i then names. A missing value ends the program
// with status 2: no simulator can start on half an option.
inline std::string SimOptionValue(const char* program, int argc, char** argv, int& i)
{
    if (i + 1 >= argc) {
        std::fprintf(stderr, "%s: %s needs a value\n", program, argv[i]);
        std::exit(2);
    }
    return argv[++i];
}

inline volatile std::sig_atomic_t g_simStop = 0;

// From now on SIGINT and SIGTERM set g_simStop; calls they interrupt carry on.
inline void StopOnSignals()
{
    std::signal(SIGINT, [](int) { g_simStop = 1; });
    std::signal(SIGTERM, [](int) { g_simStop = 1; });
}
