// radiosim --socket PATH [options]: a simulated radio listening on a Unix stream socket, speaking
// the block exchange of the program's unix: links. Options:
//   --model NAME --version TEXT --hardware TEXT --band LOW HIGH --subtype N
//   --password PW --read-state N --write-state N --chunk N --image FILE
//   --fault silent|garbage|short|drop|refuse-password|bad-checksum|oversize-count|late|
//     lose-commit-answer|drop-at-commit, --fault-after N
//   --slow MS (waits before answering each block written: a slow radio)
//   --once (serve one connection, then end)
//   --kind-marker N, --refuse-download, --download-status N, --drop-after-blocks N (downloads)
//   --string-capacity N, --reboot-ms MS (the production station)
#include "radiosim.h"
#include "simprogram.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Set from the signal handler; volatile sig_atomic_t is a type that a handler may write.
volatile std::sig_atomic_t g_stop = 0;

// A stream read may return fewer bytes than asked, so it is repeated until n bytes are in. False
// means that the peer closed, perhaps halfway through, that an error occurred, or that a stop
// signal interrupted the wait.
bool readAll(int fd, uint8_t* p, size_t n)
{
    while (n) {
        const ssize_t got = ::read(fd, p, n);
        if (got < 0 && errno == EINTR && !g_stop)
            continue;
        if (got <= 0)
            return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

bool writeAll(int fd, const uint8_t* p, size_t n)
{
    while (n) {
        // MSG_NOSIGNAL turns a vanished peer into an error return; otherwise SIGPIPE would end the
        // process.
        const ssize_t sent = ::send(fd, p, n, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        p += sent;
        n -= size_t(sent);
    }
    return true;
}

uint32_t u32(const uint8_t* p)
{
    // Low byte first: 00 02 00 00 is 512. The bytes are widened before the shift because a byte of
    // 0x80 or more shifted by 24 would not fit an int.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One connection: blocks until the peer leaves or the radio drops the link.
void serve(int fd, RadioSim& sim, int slowMs)
{
    // The length comes from the peer, so it is checked before the buffer is resized; 32 bits could
    // ask for almost 4 GiB.
    constexpr uint32_t kMaxBlock = 1 << 20;
    std::vector<uint8_t> block;
    for (;;) {
        // A request is a letter and a four-byte length. 'W' is followed by that many bytes and
        // gets one status byte back. 'R' has nothing after it and gets a four-byte count, then
        // that many bytes.
        uint8_t head[5];
        if (!readAll(fd, head, sizeof head))
            return;
        const uint32_t length = u32(head + 1);
        if (length > kMaxBlock)
            return;
        // For 'W' this is room for the incoming bytes, for 'R' the buffer that readBlock fills
        // with at most length bytes.
        block.resize(length);
        if (head[0] == 'W') {
            if (!readAll(fd, block.data(), length))
                return;
            if (slowMs > 0)
                usleep(useconds_t(slowMs) * 1000);
            const int result = sim.writeBlock(block.data(), length);
            // Checked before the status goes out: a dropped link shows itself as a closed
            // connection, not as an error code.
            if (sim.dropped())
                return;
            // 0 stays 0, -2 becomes 2 and any other result becomes 1.
            const uint8_t status = result == 0 ? 0 : result == -2 ? 2 : 1;
            if (!writeAll(fd, &status, 1))
                return;
        } else if (head[0] == 'R') {
            const int count = sim.readBlock(block.data(), length);
            if (sim.dropped())
                return;
            uint8_t answer[4];
            // Low byte first: a packet of 512 bytes is announced as 00 02 00 00. A count of 0
            // means that the radio has nothing to say yet, and a negative one goes out in two's
            // complement with no data after it.
            for (int i = 0; i < 4; ++i)
                answer[i] = uint8_t(uint32_t(count) >> (8 * i));
            if (!writeAll(fd, answer, 4) || (count > 0 && !writeAll(fd, block.data(), size_t(count))))
                return;
        } else {
            // After an unknown letter there is no telling where the next request starts, so the
            // connection ends.
            return;
        }
    }
}

RadioSim::Fault faultOf(const std::string& name)
{
    using F = RadioSim::Fault;
    if (name == "silent")
        return F::Silent;
    if (name == "garbage")
        return F::Garbage;
    if (name == "short")
        return F::Short;
    if (name == "drop")
        return F::Drop;
    if (name == "refuse-password")
        return F::RefusePassword;
    if (name == "bad-checksum")
        return F::BadChecksum;
    if (name == "oversize-count")
        return F::OversizeCount;
    if (name == "late")
        return F::Late;
    if (name == "lose-commit-answer")
        return F::LoseCommitAnswer;
    if (name == "drop-at-commit")
        return F::DropAtCommit;
    // An unknown name ends the program with status 2, as other mistakes on the command line do;
    // failures with files or the socket give 1.
    std::fprintf(stderr, "radiosim: unknown fault %s\n", name.c_str());
    std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    std::string path, model = "VR615", version = "V1.23.105A", hardware = "HW-REV-00001500", image;
    int low = 400, high = 470, subType = 0x14, slowMs = 0;
    bool once = false;
    RadioSim::Config config;
    SimDownloadConfig download;
    int kindMarker = 0;
    // The sub-type and the kind marker are parsed with base 0, so 0xA5 and 165 are the same. The
    // other numbers go through atoi, which gives 0 for text that is no number; for the chunk size
    // the range check after the loop then refuses it.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // i is captured by reference so that the value can be used up together with its option;
        // left in place, it would be met as an unknown option on the next pass.
        auto next = [&] { return SimOptionValue("radiosim", argc, argv, i); };
        if (arg == "--socket")
            path = next();
        else if (arg == "--model")
            model = next();
        else if (arg == "--version")
            version = next();
        else if (arg == "--hardware")
            hardware = next();
        else if (arg == "--band") {
            // Two statements fix the order, low before high. As two arguments of one call they
            // could be evaluated either way round.
            low = std::atoi(next().c_str());
            high = std::atoi(next().c_str());
        } else if (arg == "--subtype")
            subType = int(std::strtol(next().c_str(), nullptr, 0));
        else if (arg == "--password") {
            const std::string pw = next();
            // Each byte of the argument becomes one unit of the password.
            config.password.assign(pw.begin(), pw.end());
        } else if (arg == "--read-state")
            config.readState = std::atoi(next().c_str());
        else if (arg == "--write-state")
            config.writeState = std::atoi(next().c_str());
        else if (arg == "--chunk")
            config.chunkSize = size_t(std::atoi(next().c_str()));
        else if (arg == "--image")
            image = next();
        else if (arg == "--fault")
            config.fault = faultOf(next());
        else if (arg == "--fault-after")
            config.faultAfter = std::atoi(next().c_str());
        else if (arg == "--slow")
            slowMs = std::atoi(next().c_str());
        else if (arg == "--once")
            once = true;
        else if (arg == "--kind-marker")
            kindMarker = int(std::strtol(next().c_str(), nullptr, 0));
        else if (arg == "--refuse-download")
            download.refusePrepare = true;
        else if (arg == "--download-status")
            download.firstStatus = uint8_t(std::atoi(next().c_str()));
        else if (arg == "--drop-after-blocks")
            download.dropAfterBlocks = std::atoi(next().c_str());
        else if (arg == "--string-capacity")
            download.stringCapacity = uint16_t(std::atoi(next().c_str()));
        else if (arg == "--reboot-ms")
            config.rebootMs = std::atoi(next().c_str());
        else if (arg == "--help" || arg == "-h") {
            // Help ends the run at once; options after it are not looked at.
            std::printf(
                "usage: radiosim --socket PATH [options]\n"
                "  --model NAME        model the radio reports (VR615)\n"
                "  --subtype N         hardware sub-type byte (0x14); match the program's model state\n"
                "  --band LOW HIGH     band limits in MHz (400 470)\n"
                "  --version TEXT      firmware version text (V1.23.105A)\n"
                "  --hardware TEXT     hardware version text\n"
                "  --password PW       the radio asks for this password\n"
                "  --read-state N, --write-state N   read and write permission states\n"
                "  --chunk N           bytes per read answer, 1..1992\n"
                "  --image FILE        data file the radio holds at start\n"
                "  --fault KIND        "
                "silent|garbage|short|drop|refuse-password|bad-checksum|oversize-count|late|\n"
                "                      lose-commit-answer|drop-at-commit\n"
                "  --fault-after N     the fault starts with the N-th answer\n"
                "  --slow MS           wait before answering each block written\n"
                "  --once              serve one connection, then end\n"
                "  --kind-marker N     identity byte 167 (0xA5: takes kind-1 firmware)\n"
                "  --refuse-download   answer every download's prepare command out of turn\n"
                "  --download-status N status byte of the first status block of a download\n"
                "  --drop-after-blocks N  the link dies after N data blocks of a download\n"
                "  --string-capacity N strings the radio expects (1000)\n"
                "  --reboot-ms MS      after an END 0 the radio restarts: it answers nothing, and new "
                "connections are closed at once, for "
                "MS\n");
            return 0;
        } else {
            std::fprintf(stderr, "radiosim: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    // A negative chunk size becomes a huge size_t and fails here too. The upper limit fills whole
    // packets: 1992 bytes and 8 bytes of frame make 2000, which is four payloads of 500.
    if (path.empty() || config.chunkSize == 0 || config.chunkSize > 1992) {
        std::fprintf(stderr, "usage: radiosim --socket PATH [options] (chunk 1..1992)\n");
        return 2;
    }
    // Built after the loop, so the order of the options does not matter.
    config.identity =
        RadioSim::MakeIdentity(model, version, hardware, uint16_t(low), uint16_t(high), uint8_t(subType));
    // Set afterwards because MakeIdentity leaves this byte at 0. The block has 200 bytes, so the
    // index is within it.
    config.identity[167] = uint8_t(kindMarker);
    RadioSim sim(config);
    sim.download().setConfig(download);
    if (!image.empty()) {
        std::ifstream in(image, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "radiosim: cannot read %s\n", image.c_str());
            return 1;
        }
        // setImage also writes the size into the image's header, so a file with another value
        // there is corrected on loading.
        sim.setImage(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    }

    // The braces leave sa_flags at 0, without SA_RESTART. A signal therefore interrupts accept and
    // read with EINTR, and the loops get to see g_stop.
    struct sigaction action {};
    action.sa_handler = [](int) { g_stop = 1; };
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    // The socket is bound under a passing name and given its own once it listens: a client that
    // waits for the file never finds it before a connection can be accepted.
    const std::string binding = path + ".new";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The passing name is the longer one, so it is the one measured. With the 108 bytes Linux has
    // here, a path of 103 characters gives 107 and leaves room for the terminating zero, which the
    // zeroed structure supplies.
    if (binding.size() >= sizeof address.sun_path) {
        std::fprintf(stderr, "radiosim: socket path too long\n");
        return 1;
    }
    std::memcpy(address.sun_path, binding.c_str(), binding.size());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::unlink(binding.c_str());
    // Bind fails on an existing name, hence the unlink before it. The rename replaces whatever
    // stands at the final path, such as a socket left by an earlier run.
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 4) != 0 || ::rename(binding.c_str(), path.c_str()) != 0) {
        // Printed before the cleanup, because unlink could change errno.
        std::fprintf(stderr, "radiosim: cannot listen on %s: %s\n", path.c_str(), std::strerror(errno));
        ::unlink(binding.c_str());
        return 1;
    }
    std::printf("radiosim: listening on %s\n", path.c_str());
    // Into a pipe stdout is buffered in full; without the flush a parent waiting for this line
    // would not see it.
    std::fflush(stdout);
    while (!g_stop) {
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0) {
            // A signal leads back to the loop condition, which ends the program if it was a stop.
            if (errno == EINTR)
                continue;
            break;
        }
        // A restarting radio is not there: the connection goes at once.
        if (sim.present())
            serve(fd, sim, slowMs);
        ::close(fd);
        // A connection turned away during a restart counts for --once too. After a drop the
        // program ends, since the radio would refuse the blocks of a new connection.
        if (once || sim.dropped())
            break;
    }
    ::close(listener);
    ::unlink(path.c_str());
    return 0;
}
