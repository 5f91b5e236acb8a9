// handheldsim --folder DIR [options]: a simulated network handheld on 127.0.0.1. Options:
//   --port N (2301)  --model NAME (QM48)  --password PW
//   --mode normal|silent|busy|refuse-password|drop-after-end|lose-end-answer|drop-before-end|
//          close-after-write
#include "core/base/atomicfile.h"
#include "handheldsim.h"
#include "simprogram.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Fills the configuration from the options, checks it, starts the simulator and then sleeps until
// a stop is asked for. Exit status 2 means wrong arguments, 1 that the port could not be opened.
int main(int argc, char** argv)
{
    olvy::ignoreFileSizeLimitSignal();
    HandheldSim::Config config;
    // Kept as an int until the range check below: converted to uint16_t at once, 70000 would turn
    // into 4464 and pass.
    int port = 2301;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The call has to move i on to the value it returns; otherwise the loop would take the
        // value for the next option and end in the usage text.
        auto next = [&] { return SimOptionValue("handheldsim", argc, argv, i); };
        if (arg == "--folder")
            config.folder = next();
        else if (arg == "--port")
            port = std::atoi(next().c_str());
        else if (arg == "--model")
            config.identity = MakeHandheldIdentity(next());
        else if (arg == "--password")
            config.password = next();
        else if (arg == "--mode") {
            // An unknown mode ends the program here, before anything listens, instead of running
            // as normal.
            const std::string mode = next();
            using M = HandheldSim::Mode;
            if (mode == "normal")
                config.mode = M::Normal;
            else if (mode == "silent")
                config.mode = M::Silent;
            else if (mode == "busy")
                config.mode = M::Busy;
            else if (mode == "refuse-password")
                config.mode = M::RefusePassword;
            else if (mode == "drop-after-end")
                config.mode = M::DropAfterEnd;
            else if (mode == "lose-end-answer")
                config.mode = M::LoseEndAnswer;
            else if (mode == "drop-before-end")
                config.mode = M::DropBeforeEnd;
            else if (mode == "close-after-write")
                config.mode = M::CloseAfterWrite;
            else {
                std::fprintf(stderr, "handheldsim: unknown mode %s\n", mode.c_str());
                return 2;
            }
        } else {
            // Help goes to standard output; the usage after a wrong option to standard error.
            const bool help = arg == "--help" || arg == "-h";
            std::fprintf(
                help ? stdout : stderr,
                "usage: handheldsim --folder DIR [--port N] [--model NAME] [--password PW]\n"
                "                   [--mode normal|silent|busy|refuse-password|drop-after-end|\n"
                "                           lose-end-answer|drop-before-end|close-after-write]\n"
                "DIR is the program's start directory, where the configuration files are exchanged.\n"
                "The port is 2301 and the model QM48 unless given; no password is asked unless given.\n");
            return help ? 0 : 2;
        }
    }
    // The folder has no default and must be given; port 0 is accepted.
    if (config.folder.empty() || port < 0 || port > 65535) {
        std::fprintf(stderr, "usage: handheldsim --folder DIR [options]\n");
        return 2;
    }
    // Set up before the simulator starts listening, so that the wait at the end has its stop flag
    // in place.
    StopOnSignals();
    HandheldSim sim(config);
    if (!sim.Start(uint16_t(port))) {
        std::fprintf(stderr, "handheldsim: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    // Prints the port the simulator reports, not the one asked for, as the two can differ when 0
    // was given.
    std::printf("handheldsim: listening on 127.0.0.1:%u\n", unsigned(sim.Port()));
    // Output to a pipe or file is buffered, and the program now goes to sleep; without the flush a
    // script waiting for this line would not get it.
    std::fflush(stdout);
    // pause() returns after any handled signal, so the flag is tested again before leaving.
    while (!g_simStop)
        ::pause();
    return 0;
}
