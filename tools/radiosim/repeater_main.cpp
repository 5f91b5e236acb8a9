// repeatersim [options]: a simulated network repeater on 127.0.0.1; --help lists the options.
#include "repeatersim.h"
#include "simprogram.h"
#include "simrepeaterdocument.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Runs a simulated repeater as a command line program. The option loop fills a configuration, a
// model choice and a few settings; a bad option ends the run with code 2 before any port is
// opened. The starting document then comes from one of two sources, a newly made text or the bytes
// of a file, and goes to the simulator, whose own threads serve both ports. The main thread just
// waits for the stop flag, and leaving main destroys the simulator, which joins its threads.
const char kUsage[] =
    "usage: repeatersim [options]: a simulated network repeater on 127.0.0.1\n"
    "  --port N               configuration link port (2301)\n"
    "  --telnet-port N        shell port (2323)\n"
    "  --password PW          reads and writes ask for this password (none)\n"
    "  --root-password PW     root's password in the shell (Mirtolak)\n"
    "  --8bit                 the document travels as 8-bit GBK text, not UTF-16\n"
    "  --document FILE        configuration document the repeater starts with, served byte for byte\n"
    "                         as the file holds it (FF FE first: UTF-16, else 8-bit text) until a\n"
    "                         write replaces it; without it, a new document as the program\n"
    "                         makes one for the repeater model, of\n"
    "  --model NAME           the model stored in the document (RQT6210)\n"
    "  --band N               in band N of the model dialog's list, counted from 0 (default: the\n"
    "                         one the dialog preselects)\n"
    "  --fault KIND           none|silence|close|checksum|zero-length|end-code-5|password-forever|\n"
    "                         no-reboot-ack|chatter\n"
    "  --check-echoes-index   a channel check answers the 0-based index it was sent\n"
    "  --bytes-per-second N   a read's answer goes out this slowly\n"
    "  --written FILE         each write taken is stored in FILE, byte for byte as it was sent\n";

} // namespace

// Returns 0 after a stop or the help text, 2 for a bad option or a document that cannot be had,
// and 1 when a port cannot be opened.
int main(int argc, char** argv)
{
    RepeaterSim::Config config;
    int port = 2301;
    int telnetPort = 2323;
    RepeaterSim::Fault fault = RepeaterSim::Fault::None;
    int bytesPerSecond = 0;
    QString documentPath;
    std::string writtenPath;
    SimRepeaterModel model;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The loop has no other step past an option's value, so the value has to be consumed here;
        // otherwise it would come round as an unknown option.
        auto next = [&] { return SimOptionValue("repeatersim", argc, argv, i); };
        if (arg == "--port")
            port = std::atoi(next().c_str());
        else if (arg == "--telnet-port")
            telnetPort = std::atoi(next().c_str());
        else if (arg == "--password")
            config.password = next();
        else if (arg == "--root-password")
            config.rootPassword = next();
        else if (arg == "--document")
            documentPath = QString::fromLocal8Bit(next());
        else if (arg == "--model")
            model.model = QString::fromLocal8Bit(next());
        else if (arg == "--band")
            model.band = std::atoi(next().c_str());
        else if (arg == "--written")
            writtenPath = next();
        else if (arg == "--8bit")
            config.utf16 = false;
        else if (arg == "--check-echoes-index")
            config.checkEchoesIndex = true;
        else if (arg == "--bytes-per-second")
            bytesPerSecond = std::atoi(next().c_str());
        else if (arg == "--fault") {
            const std::string name = next();
            using F = RepeaterSim::Fault;
            // The names on the command line differ from the enumerators: "silence" and "close"
            // both cut an answer in the middle of its body. A new fault needs a branch here and a
            // word in kUsage.
            if (name == "none")
                fault = F::None;
            else if (name == "silence")
                fault = F::SilenceMidBody;
            else if (name == "close")
                fault = F::CloseMidBody;
            else if (name == "checksum")
                fault = F::BadChecksum;
            else if (name == "zero-length")
                fault = F::ZeroLength;
            else if (name == "end-code-5")
                fault = F::EndCode5;
            else if (name == "password-forever")
                fault = F::PasswordForever;
            else if (name == "no-reboot-ack")
                fault = F::NoRebootAck;
            else if (name == "chatter")
                fault = F::Chatter;
            else {
                std::fprintf(stderr, "repeatersim: unknown fault %s\n", name.c_str());
                return 2;
            }
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "repeatersim: unknown option %s (--help lists the options)\n", arg.c_str());
            return 2;
        }
    }
    // Band 0 is a real choice, so "not given" has to be a negative number; with a default of 0 or
    // more, --document alone would be refused here.
    if (!documentPath.isEmpty() && (!model.model.isEmpty() || model.band >= 0)) {
        std::fprintf(stderr, "repeatersim: --document and --model/--band exclude each other\n");
        return 2;
    }
    QString error;
    // One of the two stays empty by design: text for a new document, bytes for a file.
    const std::u16string document = documentPath.isEmpty() ? NewSimRepeaterDocument(model, &error) : u"";
    const std::string bytes = documentPath.isEmpty() ? "" : LoadSimRepeaterDocument(documentPath, &error);
    // Both are empty when the one source that was asked gave nothing, and error is then printed as
    // the reason.
    if (document.empty() && bytes.empty()) {
        std::fprintf(stderr, "repeatersim: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    RepeaterSim sim(config, uint16_t(port), uint16_t(telnetPort));
    sim.setDocument(document);
    // Has to follow setDocument, which clears the bytes. Empty bytes leave the text document in
    // use.
    sim.setDocumentBytes(bytes);
    sim.setWrittenFile(writtenPath);
    // The simulator's threads already run at this point; returning destroys sim, which stops and
    // joins them.
    if (!sim.listening()) {
        std::fprintf(stderr, "repeatersim: cannot listen on 127.0.0.1:%d / %d\n", port, telnetPort);
        return 1;
    }
    sim.setFault(fault);
    sim.setBytesPerSecond(bytesPerSecond);
    StopOnSignals();
    std::printf("repeatersim: link 127.0.0.1:%u, shell 127.0.0.1:%u\n", sim.port(), sim.telnetPort());
    // Without the flush the line could sit in the buffer when stdout is a pipe, and a program
    // waiting for the port numbers would not see it.
    std::fflush(stdout);
    while (!g_simStop)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return 0;
}
