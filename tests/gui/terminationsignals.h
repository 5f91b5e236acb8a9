#pragma once
// The program's termination handlers, closing its windows, for the length of one test; the
// handlers the test process had come back afterwards, also when the test fails early.

#include "gui/app/termination.h"

#include <csignal>

class ScopedTerminationClose {
public:
    ScopedTerminationClose()
    {
        for (int i = 0; i < 3; ++i)
            sigaction(kSignals[i], nullptr, &m_saved[i]);
        InstallTerminationHandlers();
        CloseOnTerminationSignals();
        ForgetTerminationForTests();
    }
    ~ScopedTerminationClose()
    {
        ForgetTerminationForTests();
        for (int i = 0; i < 3; ++i)
            sigaction(kSignals[i], &m_saved[i], nullptr);
    }
    ScopedTerminationClose(const ScopedTerminationClose&) = delete;
    ScopedTerminationClose& operator=(const ScopedTerminationClose&) = delete;

private:
    static constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction m_saved[3];
};
