// The simulated network handheld.
#include "handheldsim.h"

#include "radiosim.h"
#include "simsocket.h"

#include "core/base/atomicfile.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

// Joined straight onto Config::folder, so the folder is given without a trailing slash.
const char kDataFile[] = "/QM48RCCPDataFile.dat";
const char kJsonFile[] = "/QM48DataFile.json";

// Replaces *out only when the file opens. Answer() ignores the result, so a file missing at the
// end of a write leaves the stored content from before in place.
bool readFile(const std::string& path, std::string* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // As the program saves: a pipe or a device in the folder is never written into.
    QString reason;
    // A failed write is only reported on stderr; the request that caused it is still answered.
    if (!olvy::writeFileAtomically(QString::fromStdString(path), QByteArray::fromStdString(bytes), &reason))
        std::fprintf(stderr, "handheldsim: cannot write %s: %s\n", path.c_str(), qPrintable(reason));
}

// "KEYWORD" or "KEYWORD[a,b]": the keyword and the fields.
std::vector<std::string> split(const std::string& request)
{
    // "CMD_CONNECT_WIFI[Office]" gives two parts, "K[a,,b]" gives K, a, an empty field and b, and
    // "K[]" gives K and one empty field. So a size above 1 means that there was an opening
    // bracket.
    std::vector<std::string> parts;
    const size_t open = request.find('[');
    // Without a bracket substr takes the whole request, so parts[0] exists for whatever came in.
    parts.push_back(request.substr(0, open));
    if (open == std::string::npos)
        return parts;
    // The last closing bracket counts, so "K[a]b]" holds the field "a]b". If none follows the
    // opening one, the fields run to the end of the request.
    const size_t close = request.rfind(']');
    const std::string inside = request.substr(
        open + 1, close == std::string::npos || close < open ? std::string::npos : close - open - 1);
    size_t from = 0;
    for (;;) {
        const size_t comma = inside.find(',', from);
        parts.push_back(inside.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    return parts;
}

// The keyword has a line of its own and each entry ends with a newline; an empty list gives the
// keyword line alone.
std::string listAnswer(const char* keyword, const std::vector<std::string>& lines)
{
    std::string text = std::string(keyword) + "\n";
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace

std::vector<uint8_t> MakeHandheldIdentity(const std::string& model)
{
    return MakeRadioIdentity(model, "V1.00.100A", "HW-REV-00002000", 400, 470, 0);
}

HandheldSim::HandheldSim(Config config) : m_config(std::move(config))
{
    if (m_config.identity.empty())
        m_config.identity = MakeHandheldIdentity("QM48");
}

HandheldSim::~HandheldSim()
{
    // Stop() joins the serving thread; destroying a std::thread that is still joinable would end
    // the process.
    Stop();
}

bool HandheldSim::Start(uint16_t port)
{
    m_listen = ListenOnLoopback(port, &m_port);
    if (m_listen < 0)
        return false;
    // Cleared before the thread starts: after an earlier Stop() the flag is still set and Serve()
    // would return at once. Stop() has to come before a second Start(), because a joinable
    // std::thread must not be assigned to.
    m_stop = false;
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void HandheldSim::Stop()
{
    // The order matters: the flag makes Serve() return, the join waits for that, and only then is
    // the listener closed, so the thread never polls a closed descriptor. Calling this twice, or
    // without a Start(), does nothing harmful because both steps check their state.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
    m_listen = -1;
}

void HandheldSim::Serve()
{
    while (!m_stop) {
        // When nothing is waiting the loop goes back to m_stop, which is what lets Stop() join the
        // thread.
        if (!Readable(m_listen, 50))
            continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Connections are served one after the other; a second client waits in the listen queue
        // until this one ends.
        ServeConnection(fd);
        ::close(fd);
    }
}

void HandheldSim::ServeConnection(int fd)
{
    SendAll(fd, "HANDHELD READY\r\n");
    char buffer[4096];
    bool dropped = false;
    while (!m_stop) {
        if (!Readable(fd, 50))
            continue;
        // What one recv returns is taken as one whole request. Nothing is joined or cut up, so a
        // client should wait for the answer before it sends again.
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        // The sending side is already shut. Input is still read and counted, but it does not reach
        // Answer() and so is missing from Requests().
        if (dropped) {
            std::lock_guard lock(m_mutex);
            ++m_afterDrop;
            continue;
        }
        // Answer() takes m_mutex itself, and the mutex is not recursive, so the call stays outside
        // the locked block below.
        const std::string answer = Answer(std::string(buffer, size_t(n)));
        bool heartbeatFirst, close, reset, closeAfter;
        {
            // Answer() raises these flags and they are consumed here, each for this one request.
            // Clearing them keeps the next connection from being cut as well.
            std::lock_guard lock(m_mutex);
            heartbeatFirst = m_config.heartbeatFirst;
            dropped = std::exchange(m_dropNow, false);
            close = std::exchange(m_closeNow, false);
            reset = std::exchange(m_resetNow, false);
            closeAfter = std::exchange(m_closeAfter, false);
        }
        // The answer is thrown away, but Answer() has already taken the files: the write happened
        // and the client cannot know it.
        if (close)
            return;
        if (closeAfter) {
            SendAll(fd, answer);
            return;
        }
        if (reset) {
            SendAll(fd, answer);
            const linger abort{1, 0}; // closing then resets the connection
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            return;
        }
        if (dropped) {
            SendAll(fd, answer);
            ::shutdown(fd, SHUT_WR);
            // The next pass enters the counting branch above, since dropped stays true until the
            // connection ends.
            continue;
        }
        if (answer.empty())
            continue;
        if (heartbeatFirst && answer.find("HEARTBEAT") == std::string::npos) {
            SendAll(fd, "TEST_OAM_TO_CHCU:HEARTBEAT_ACK;\r\n");
            // The pause lets the heartbeat arrive by itself; sent back to back, the two could
            // reach the client in a single read.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        SendAll(fd, answer);
    }
}

std::string HandheldSim::Answer(const std::string& request)
{
    // Heartbeats return before the request is recorded, so Requests() does not show them. Other
    // requests are recorded even in Silent mode.
    std::lock_guard lock(m_mutex);
    if (request.find("HEARTBEAT") != std::string::npos)
        return m_config.mode == Mode::Silent ? std::string() : "TEST_OAM_TO_CHCU:HEARTBEAT_ACK;\r\n";
    const std::vector<std::string> parts = split(request);
    const std::string& keyword = parts[0];
    const bool hasFields = parts.size() > 1;
    m_requests.push_back(request);
    if (m_config.mode == Mode::Silent)
        return {};

    const std::string identity(m_config.identity.begin(), m_config.identity.end());
    const std::string success = "CMD_OPERATION_SUCCESS";
    const std::string failure = "CMD_OPERATION_FAILURE";
    // Index 0 is the keyword, so fields count from 1. A missing field reads as empty instead of
    // running past the vector.
    auto field = [&](size_t i) { return i < parts.size() ? parts[i] : std::string(); };

    if (keyword == "CMD_PC_TO_ANDROID_BG" || keyword == "CMD_ANDROID_TO_PC_BG") {
        // RefusePassword asks even when no password is configured.
        const bool asked = !m_config.password.empty() || m_config.mode == Mode::RefusePassword;
        if (asked) {
            // The code starts one byte after the keyword; the identity block two bytes later, so
            // its first bytes (filler) carry the last digits.
            int code = 0;
            if (!hasFields)
                code = 2010;
            else if (m_config.mode == Mode::RefusePassword || field(1) != m_config.password)
                code = 2011;
            if (code != 0) {
                std::string block = identity;
                const std::string digits = std::to_string(code);
                // For 2011, "20" follows the colon and "11" replaces bytes 0 and 1 of the
                // identity, so the block keeps its length.
                block.replace(0, 2, digits.substr(2));
                return "CMD_WITH_RD_PASSWORD_RESP:" + digits.substr(0, 2) + block;
            }
        }
        // Assigned on both kinds of begin, so the begin of a read clears the flag.
        m_resetNow = m_config.mode == Mode::DropBeforeEnd && keyword == "CMD_PC_TO_ANDROID_BG";
        return keyword + "_RESP" + identity;
    }
    if (keyword == "CMD_PC_TO_ANDROID_END") {
        readFile(m_config.folder + kDataFile, &m_data);
        readFile(m_config.folder + kJsonFile, &m_json);
        // Each write starts its own count of busy answers.
        m_inquiries = 0;
        m_dropNow = m_config.mode == Mode::DropAfterEnd;
        m_closeNow = m_config.mode == Mode::LoseEndAnswer;
        return "CMD_PC_TO_ANDROID_END_RESP";
    }
    if (keyword == "CMD_RD_PROGRESS_INQUIRY") {
        // With busyInquiries at 1 the first inquiry compares 0 < 1 and is busy, the second
        // compares 1 < 1 and completes. Busy mode never gets as far as the counter.
        if (m_config.mode == Mode::Busy || m_inquiries++ < m_config.busyInquiries)
            return "CMD_RD_PROGRESS_NO_COMPLETE_RESP";
        m_closeAfter = m_config.mode == Mode::CloseAfterWrite;
        return "CMD_RD_PROGRESS_COMPLETE_RESP";
    }
    if (keyword == "CMD_ANDROID_TO_PC_END") {
        // The files are written before the answer is returned, so they are in the folder once the
        // client has it. Leaving one out does not remove an older file of that name.
        if (m_config.leavesData)
            writeFile(m_config.folder + kDataFile, m_data);
        if (m_config.leavesJson)
            writeFile(m_config.folder + kJsonFile, m_json);
        return "CMD_ANDROID_TO_PC_END_RESP";
    }
    if (keyword == "CMD_PC_ANDROID_DISCONNECT")
        return "CMD_PC_ANDROID_DISCONNECT_RESP";
    if (keyword == "CMD_OPEN_WIFI" || keyword == "CMD_CLOSE_WIFI" || keyword == "CMD_FORGET_PASSWORD")
        return success;
    if (keyword == "CMD_NEARBY_WIFI")
        return listAnswer("CMD_NEARBY_WIFI_RESP", m_config.nearby);
    if (keyword == "CMD_SAVED_WIFI")
        return listAnswer("CMD_SAVED_WIFI_RESP", m_config.saved);
    if (keyword == "CMD_CONNECT_WIFI") {
        for (const auto* list : {&m_config.nearby, &m_config.saved, &m_presets})
            for (const std::string& name : *list)
                if (name == field(1))
                    return success;
        return failure;
    }
    if (keyword == "CMD_PRESET_WIFI") {
        if (field(1).empty())
            return failure;
        // Names are not compared with those already held, so the same preset can be stored twice.
        m_presets.push_back(field(1));
        return success;
    }
    if (keyword == "CMD_DELETE_WIFI") {
        for (auto it = m_presets.begin(); it != m_presets.end(); ++it)
            if (*it == field(1)) {
                // Only the first match goes, and the return follows at once because erase
                // invalidates the iterator.
                m_presets.erase(it);
                return success;
            }
        return failure;
    }
    if (keyword == "CMD_SAVED_APN") {
        std::vector<std::string> lines;
        for (const Apn& apn : m_config.savedApns)
            lines.push_back(apn[0] + "," + apn[1] + "," + apn[2] + "," + apn[3] + "," + apn[4] + "," +
                            apn[5]);
        return listAnswer("CMD_SAVED_APN_RESP", lines);
    }
    if (keyword == "CMD_ADD_APN") {
        // The request fills five of the six places; the last stays empty.
        m_customApns.push_back({field(1), field(2), field(3), field(4), field(5), std::string()});
        return "CMD_ADD_APN_RESP";
    }
    if (keyword == "CMD_DELETE_APN") {
        for (auto it = m_customApns.begin(); it != m_customApns.end(); ++it)
            if ((*it)[0] == field(1)) {
                m_customApns.erase(it);
                return "CMD_DELETE_APN_RESP";
            }
        return failure;
    }
    // An unknown keyword gets no answer at all, though it has been recorded.
    return {};
}

std::vector<std::string> HandheldSim::Requests() const
{
    // The serving thread changes these members, so this getter and those below return copies made
    // under the lock.
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int HandheldSim::RequestsAfterDrop() const
{
    std::lock_guard lock(m_mutex);
    return m_afterDrop;
}

std::vector<std::string> HandheldSim::Presets() const
{
    std::lock_guard lock(m_mutex);
    return m_presets;
}

std::vector<HandheldSim::Apn> HandheldSim::CustomApns() const
{
    std::lock_guard lock(m_mutex);
    return m_customApns;
}

std::string HandheldSim::StoredDataFile() const
{
    std::lock_guard lock(m_mutex);
    return m_data;
}

std::string HandheldSim::StoredJsonFile() const
{
    std::lock_guard lock(m_mutex);
    return m_json;
}

void HandheldSim::SetStoredFiles(const std::string& data, const std::string& json)
{
    // One lock covers both files, so the end of a read cannot write a new one beside an old one.
    // They stay in memory until that end.
    std::lock_guard lock(m_mutex);
    m_data = data;
    m_json = json;
}
