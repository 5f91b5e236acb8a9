// The simulated repeater's link port and telnet shell.
#include "repeatersim.h"

#include "simsocket.h"

#include "core/base/codepage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Plays a network repeater on two loopback ports, each served by its own thread, one connection at
// a time. The link thread collects bytes, lets process cut them into reads, writes, SNMP blocks
// and lines, and sends timed reports between receipts; the shell thread plays a login that can
// take a reboot. Test lines change the tables from which later queries are answered. Documents,
// tables and records are shared with callers under m_mutex; the helpers lock it themselves and are
// called here without it held.
bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// True while the input is a cut-off beginning of the keyword.
bool partOf(const std::string& in, const std::string& keyword)
{
    // Empty input counts as a beginning, the complete keyword does not: for kWriteEnd, "CFG_OAM"
    // gives true and the full word false. Callers take true as a reason to wait for more bytes.
    return in.size() < keyword.size() && keyword.compare(0, in.size(), in) == 0;
}

// This word opens both the host's read request and the repeater's answer to it. As a request it is
// acted on without waiting for a line end, as is kWriteEnd; kWriteBegin, kReboot and kSnmp need
// their whole line.
const std::string kReadBegin = "CFG_CHCU_TO_OAM_BG";
const std::string kReadEnd = "CFG_CHCU_TO_OAM_END";
const std::string kWriteBegin = "CFG_OAM_TO_CHCU_BG";
const std::string kWriteEnd = "CFG_OAM_TO_CHCU_END";
const std::string kReboot = "CFG_OAM_TO_CHCU_REBOOT";
const std::string kSnmp = "SNMP_OAM_TO_CHCU:";
// The result code follows directly, with no separator and no line end, as in ERR_CHCU_TO_OAM2010.
const std::string kAnswer = "ERR_CHCU_TO_OAM";

} // namespace

// The config parameter is moved from, so m_utf16 is taken from m_config, which therefore has to be
// declared before it in the class.
RepeaterSim::RepeaterSim(Config config, uint16_t port, uint16_t telnetPort)
    : m_config(std::move(config)), m_utf16(m_config.utf16)
{
    // Both sockets are opened before the threads start, because the threads read the descriptors
    // without a lock. With a negative descriptor the thread's loop ends at once.
    m_listen = ListenOnLoopback(port, &m_port);
    m_telnetListen = ListenOnLoopback(telnetPort, &m_telnetPort);
    m_linkThread = std::thread([this] { runLink(); });
    m_shellThread = std::thread([this] { runShell(); });
}

RepeaterSim::~RepeaterSim()
{
    // The flag goes first, since the joins wait for loops that look at it between short waits.
    m_stop = true;
    m_linkThread.join();
    m_shellThread.join();
    // Closed only after the joins: until then the threads may still poll or accept on these
    // descriptors.
    if (m_listen >= 0)
        ::close(m_listen);
    if (m_telnetListen >= 0)
        ::close(m_telnetListen);
}

// Makes the text the served document. Clearing the bytes matters because answerRead prefers them:
// a write would otherwise be taken and the next read would still return the old file.
void RepeaterSim::setDocument(const std::u16string& text)
{
    std::lock_guard lock(m_mutex);
    m_document = text;
    m_documentBytes.clear();
}

// Bytes set here are served before the text and unchanged, whatever m_utf16 says. An empty string
// goes back to the text. Call it after setDocument, not before.
void RepeaterSim::setDocumentBytes(const std::string& body)
{
    std::lock_guard lock(m_mutex);
    m_documentBytes = body;
}

// The body of the last write taken, with its leading FF FE; a refused or damaged write leaves it
// as it was.
std::string RepeaterSim::writtenBody() const
{
    std::lock_guard lock(m_mutex);
    return m_written;
}

void RepeaterSim::setWrittenFile(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    m_writtenFile = path;
}

// Returns the text document only; bytes given to setDocumentBytes do not show here, nor in the
// channel checks built on it.
std::u16string RepeaterSim::document() const
{
    std::lock_guard lock(m_mutex);
    return m_document;
}

// Overrides the table answer for a query. The text is sent as given after "TEST_CHCU_TO_OAM:", so
// it has to contain the key itself; an empty text means no reply. INFO is answered before this map
// is looked at.
void RepeaterSim::setAnswer(const std::string& key, const std::string& text)
{
    std::lock_guard lock(m_mutex);
    m_answers[key] = text;
}

std::string RepeaterSim::snmpBlock() const
{
    std::lock_guard lock(m_mutex);
    return m_snmp;
}

std::string RepeaterSim::timeLine() const
{
    std::lock_guard lock(m_mutex);
    return m_timeLine;
}

std::vector<std::string> RepeaterSim::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

std::vector<std::string> RepeaterSim::shellLogins() const
{
    std::lock_guard lock(m_mutex);
    return m_logins;
}

void RepeaterSim::record(const std::string& line)
{
    std::lock_guard lock(m_mutex);
    m_lines.push_back(line);
}

// Accepts one host at a time and serves it until it closes or the simulator stops. The short waits
// let the loop see m_stop, and in the inner loop also let reports go out while the host is silent.
void RepeaterSim::runLink()
{
    while (!m_stop && m_listen >= 0) {
        if (!Readable(m_listen, 50))
            continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        SendAll(fd, "Welcome to the repeater\r\n");
        // A host may have left in the middle of a write, so each connection starts in Idle with an
        // empty input buffer; m_body is cleared when the next body begins.
        m_state = State::Idle;
        m_chattering = false;
        std::string in;
        while (!m_stop) {
            sendReports(fd);
            if (!Readable(fd, 20))
                continue;
            char buffer[4096];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            in.append(buffer, size_t(n));
            // Takes what is complete out of the buffer and leaves the rest, which the next receipt
            // extends.
            process(fd, in);
            // Added after process, so the count covers bytes that have already been handled.
            m_taken += n;
        }
        ::close(fd);
    }
}

// Answers one read request; password is null when the host sent none. Code 2010 goes out when a
// password is needed and missing, 2011 when it is wrong. A good request gets a header line, the
// body and kReadEnd.
void RepeaterSim::answerRead(int fd, const std::string* password)
{
    const Fault fault = m_fault;
    if (fault == Fault::Chatter) {
        m_chattering = true; // sendReports keeps answering with noise
        return;
    }
    // With PasswordForever even the right password gets 2010. This test also ensures that the
    // pointer is not null where it is read below.
    if (fault == Fault::PasswordForever || (!m_config.password.empty() && password == nullptr)) {
        SendAll(fd, kAnswer + "2010");
        return;
    }
    if (!m_config.password.empty() && *password != m_config.password) {
        SendAll(fd, kAnswer + "2011");
        return;
    }
    std::string body;
    // document() locks m_mutex itself, so it is called before the block that locks it for the
    // bytes.
    const std::u16string document = this->document();
    {
        std::lock_guard lock(m_mutex);
        body = m_documentBytes;
    }
    if (!body.empty()) {
        // served as they are
    } else if (m_utf16) {
        // UTF-16 with the low byte first, as the FF FE mark announces: the letter A goes out as 41
        // 00.
        body = "\xFF\xFE";
        for (char16_t c : document) {
            body += char(c & 0xFF);
            body += char(c >> 8);
        }
    } else {
        // A repeater's 8-bit text is GBK.
        body = olvy::unicodeToGbk(QStringView(document.data(), qsizetype(document.size()))).toStdString();
    }
    // The check is the XOR of all body bytes, and the header gives length and check in hex. A body
    // of 41 42 gives length 2 and check 3, so the header ends in ",2,3".
    unsigned sum = 0;
    for (char c : body)
        sum ^= uint8_t(c);
    // XOR with a value other than zero always changes the check: 3 becomes 56 hex.
    if (fault == Fault::BadChecksum)
        sum ^= 0x55;
    // Only the announced length becomes 0; the whole body still follows.
    const size_t length = fault == Fault::ZeroLength ? 0 : body.size();
    char header[96];
    std::snprintf(header, sizeof header, "%s,%zx,%x\r\n", kReadBegin.c_str(), length, sum);
    if (fault == Fault::SilenceMidBody || fault == Fault::CloseMidBody) {
        // Sends the full length in the header but half of the body and no kReadEnd, so the host
        // waits for bytes that do not come.
        sendPaced(fd, header + body.substr(0, body.size() / 2));
        if (fault == Fault::CloseMidBody)
            ::shutdown(fd, SHUT_RDWR); // the link loop then sees the end and closes
        return;
    }
    sendPaced(fd, header + body + kReadEnd);
}

// Sends an answer in slices, one every 100 ms, or in one piece when no rate is set. It runs on the
// link thread, so further input waits until the answer is out.
void RepeaterSim::sendPaced(int fd, const std::string& bytes)
{
    m_answerSent = 0;
    const int rate = m_bytesPerSecond;
    // A tenth of the rate per slice: 1000 bytes per second gives 100 bytes each time. A rate below
    // 10 would give 0 and the loop would not advance, hence at least 1.
    const size_t slice = rate <= 0 ? bytes.size() : std::max<size_t>(1, size_t(rate) / 10);
    for (size_t at = 0; at < bytes.size() && !m_stop; at += slice) {
        if (at > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Counted before it leaves: a reader never has more than the count says.
        const std::string piece = bytes.substr(at, slice);
        m_answerSent += (long long)piece.size();
        SendAll(fd, piece);
    }
}

// Judges a complete write once its end keyword has come, and answers with one code. Only code 0
// changes the document; m_body is emptied in every case.
void RepeaterSim::finishWrite(int fd)
{
    unsigned sum = 0;
    for (char c : m_body)
        sum ^= uint8_t(c);
    // The password verdict from the opening line comes first, so a refused write gets 2011 even if
    // its check is wrong as well.
    if (m_writeRefused) {
        SendAll(fd, kAnswer + "2011");
    } else if (sum != m_declaredSum || m_body.size() < 2 || uint8_t(m_body[0]) != 0xFF ||
               uint8_t(m_body[1]) != 0xFE) {
        SendAll(fd, kAnswer + "3");
    } else if (m_fault == Fault::EndCode5) {
        SendAll(fd, kAnswer + "5");
    } else {
        std::u16string text;
        // Starts after the two mark bytes and joins pairs, low byte first: 41 00 becomes 0x0041.
        // An odd last byte is left out of the text but stays in m_written.
        for (size_t i = 2; i + 1 < m_body.size(); i += 2)
            text += char16_t(uint8_t(m_body[i]) | (uint8_t(m_body[i + 1]) << 8));
        // Locks m_mutex itself, so it stands outside the locked block below. It also drops the
        // served file bytes, so the next read returns this write.
        setDocument(text);
        std::string file;
        {
            std::lock_guard lock(m_mutex);
            m_written = m_body;
            // The path is copied so that the file work below runs without the lock.
            file = m_writtenFile;
        }
        if (!file.empty()) {
            // Whole or not at all: the file is looked at while the repeater runs.
            const std::string temporary = file + ".part";
            FILE* out = std::fopen(temporary.c_str(), "wb");
            bool stored = out != nullptr;
            if (out) {
                stored = std::fwrite(m_body.data(), 1, m_body.size(), out) == m_body.size();
                // fclose comes first in the condition so that the file is closed even after a
                // short write; its result counts too, because buffered data may fail only then.
                // The rename happens only if everything succeeded.
                stored = std::fclose(out) == 0 && stored && std::rename(temporary.c_str(), file.c_str()) == 0;
                if (!stored)
                    std::remove(temporary.c_str());
            }
            // A failed store is reported on stderr only; the host still gets code 0, since the
            // document itself was taken.
            if (!stored)
                std::fprintf(stderr, "repeatersim: cannot store the write in %s\n", file.c_str());
        }
        ++m_writes;
        SendAll(fd, kAnswer + "0");
    }
    m_body.clear();
}

// Works through the buffer until it is empty or holds just the start of something. Bodies are
// counted by length, so bytes in them that look like commands or line ends are not read as such.
void RepeaterSim::process(int fd, std::string& in)
{
    for (;;) {
        if (m_state == State::WriteBody || m_state == State::SnmpBody) {
            // Takes no more than the body still lacks: with 10 needed and 4 received, all 4 go and
            // m_need becomes 6; with 25 received, 15 stay for the next step.
            const size_t take = std::min(m_need, in.size());
            m_body.append(in, 0, take);
            in.erase(0, take);
            m_need -= take;
            if (m_need > 0)
                return;
            if (m_state == State::SnmpBody) {
                std::lock_guard lock(m_mutex);
                m_snmp = m_body;
                m_body.clear();
                m_state = State::Idle;
                continue;
            }
            // No return here: the end keyword may already be in the buffer. An announced length of
            // 0 gets here at once with an empty body.
            m_state = State::WriteEnd;
        }
        if (m_state == State::WriteEnd) {
            if (partOf(in, kWriteEnd))
                return;
            m_state = State::Idle;
            // Something other than the end keyword follows the body, so the lengths disagree. The
            // rest of the buffer is dropped, as there is no way to tell where the next command
            // starts.
            if (!startsWith(in, kWriteEnd)) {
                SendAll(fd, kAnswer + "1");
                m_body.clear();
                in.clear();
                return;
            }
            in.erase(0, kWriteEnd.size());
            finishWrite(fd);
            continue;
        }
        // A read request is taken without its line end, so a line break sent after it is still
        // here and is skipped.
        while (!in.empty() && (in[0] == '\r' || in[0] == '\n' || in[0] == ';'))
            in.erase(0, 1);
        if (in.empty())
            return;
        // The start of a keyword may be all that has arrived, so nothing is decided yet.
        for (const std::string* keyword : {&kReadBegin, &kWriteBegin, &kReboot, &kWriteEnd, &kSnmp})
            if (partOf(in, *keyword))
                return;

        if (startsWith(in, kReadBegin)) {
            if (in.size() > kReadBegin.size() && in[kReadBegin.size()] == '[') {
                // The password stands in brackets right after the keyword; until the closing one
                // arrives, the request stays in the buffer untouched.
                const size_t close = in.find(']');
                if (close == std::string::npos)
                    return;
                const std::string password = in.substr(kReadBegin.size() + 1, close - kReadBegin.size() - 1);
                in.erase(0, close + 1);
                answerRead(fd, &password);
            } else {
                in.erase(0, kReadBegin.size());
                answerRead(fd, nullptr);
            }
            continue;
        }
        const size_t lineEnd = in.find("\r\n");
        if (startsWith(in, kWriteEnd)) {
            in.erase(0, kWriteEnd.size()); // no write in progress
            SendAll(fd, kAnswer + "1");
            continue;
        }
        if (lineEnd == std::string::npos) {
            // A line that does not end would let the buffer grow without limit, so beyond 65536
            // bytes it is thrown away.
            if (in.size() > 65536)
                in.clear();
            return;
        }
        const std::string line = in.substr(0, lineEnd);
        in.erase(0, lineEnd + 2);
        if (startsWith(line, kWriteBegin)) {
            std::string rest = line.substr(kWriteBegin.size());
            std::string password;
            bool hasPassword = false;
            if (!rest.empty() && rest[0] == '[') {
                const size_t close = rest.find(']');
                password = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
                rest = close == std::string::npos ? std::string() : rest.substr(close + 1);
                hasPassword = true;
            }
            unsigned length = 0, sum = 0;
            std::sscanf(rest.c_str(), ",%x,%x", &length, &sum);
            // A wrong or missing password is only noted here. The body still has to be read off
            // the connection, or its bytes would be parsed as commands; finishWrite then sends the
            // refusal.
            m_writeRefused = !m_config.password.empty() && (!hasPassword || password != m_config.password);
            m_declaredSum = sum;
            m_need = length;
            m_body.clear();
            m_state = State::WriteBody;
            // The password is replaced by "[*]", so it does not get into lines().
            record(kWriteBegin + (hasPassword ? "[*]" : "") + rest);
            continue;
        }
        if (startsWith(line, kSnmp)) {
            // The number after the colon is the block's length in hex: "10" means 16 bytes.
            m_need = std::strtoul(line.c_str() + kSnmp.size(), nullptr, 16);
            m_body.clear();
            m_state = State::SnmpBody;
            record(line);
            continue;
        }
        record(line);
        if (startsWith(line, kReboot)) {
            ++m_rebootRequests;
            if (m_fault != Fault::NoRebootAck)
                SendAll(fd, kReboot + ":OK\r\n");
        } else if (line.find("HEARTBEAT") != std::string::npos) {
            ++m_heartbeats;
            SendAll(fd, "TEST_OAM_TO_CHCU:HEARTBEAT;\r\n");
        } else if (startsWith(line, "OAM_TO_CHCU_PROGRAM_TIME:")) {
            // Kept for timeLine(); the host gets no reply to it.
            std::lock_guard lock(m_mutex);
            m_timeLine = line;
        } else if (line == "TEST_CHCU_TO_OAM:INFO=?") {
            SendAll(fd, "TEST_CHCU_TO_OAM:INFO" + m_config.info + "\r\n");
        } else if (startsWith(line, "TEST_CHCU_TO_OAM:") && line.size() > 19 &&
                   line.compare(line.size() - 2, 2, "=?") == 0) {
            // 17 is the length of the prefix and 19 adds the closing "=?". For
            // "TEST_CHCU_TO_OAM:CLOCK=?", 24 characters, this cuts out the 5 of CLOCK.
            const std::string answer = queryAnswer(line.substr(17, line.size() - 19));
            if (!answer.empty())
                SendAll(fd, "TEST_CHCU_TO_OAM:" + answer + "\r\n");
        } else {
            // The result is not needed: a line that is no test command either has been recorded
            // and gets no answer.
            testLine(fd, line);
        }
    }
}

// Serves one shell connection at a time through the stages user, password and shell. It shares
// only counters, the login list and the stop flag with the rest, so it works while the link is
// busy.
void RepeaterSim::runShell()
{
    const std::string iac = "\xFF";
    while (!m_stop && m_telnetListen >= 0) {
        if (!Readable(m_telnetListen, 50))
            continue;
        const int fd = ::accept(m_telnetListen, nullptr, nullptr);
        if (fd < 0)
            continue;
        // Options first, as a telnet daemon does; then the login prompt.
        SendAll(fd, iac + "\xFB\x01" + iac + "\xFB\x03" + iac + "\xFD\x18");
        SendAll(fd, "\r\nrepeater login: ");
        enum { User, Password, Shell } stage = User;
        std::string line;
        bool open = true;
        while (open && !m_stop) {
            if (!Readable(fd, 50))
                continue;
            char buffer[1024];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            for (ssize_t i = 0; i < n && open; ++i) {
                const uint8_t c = uint8_t(buffer[i]);
                if (c == 0xFF && i + 2 < n) { // negotiation answers are not typed text
                    i += 2;
                    continue;
                }
                // Either character ends a line. Zero bytes are left out of the text, since telnet
                // may send one after a carriage return.
                if (c != '\r' && c != '\n') {
                    if (c != 0)
                        line += char(c);
                    continue;
                }
                // The line feed after a carriage return would otherwise count as a second, empty
                // entry. An empty user name or password is therefore not acted on.
                if (line.empty())
                    continue;
                const std::string typed = line;
                line.clear();
                if (stage == User) {
                    {
                        std::lock_guard lock(m_mutex);
                        // Recorded before the name is judged, so refused names are in
                        // shellLogins() too.
                        m_logins.push_back(typed);
                    }
                    SendAll(fd, "Password: ");
                    // Only root goes on to the password; another name is refused right after the
                    // prompt.
                    stage = typed == "root" ? Password : User;
                    if (typed != "root")
                        SendAll(fd, "\r\nLogin incorrect\r\nrepeater login: ");
                } else if (stage == Password) {
                    if (typed == m_config.rootPassword) {
                        SendAll(fd, "\r\n~ # ");
                        stage = Shell;
                    } else {
                        SendAll(fd, "\r\nLogin incorrect\r\nrepeater login: ");
                        stage = User;
                    }
                } else if (typed == "reboot") {
                    // Counts the request and closes this connection; the link port and the
                    // document are not touched.
                    ++m_shellReboots;
                    SendAll(fd, "reboot\r\nThe system is going down NOW!\r\n");
                    open = false;
                } else {
                    // No command is run: the line is echoed and the prompt follows.
                    SendAll(fd, typed + "\r\n~ # ");
                }
            }
        }
        ::close(fd);
    }
}

// ---- test side ----

namespace {

// Collects the decimal numbers in a text and steps over everything else, so the separators do not
// matter: "=1,-80;" gives 1 and -80. A minus sign directly before a digit belongs to the number.
std::vector<long> numbersOf(const std::string& text)
{
    std::vector<long> numbers;
    const char* p = text.c_str();
    while (*p) {
        char* end = nullptr;
        const long n = std::strtol(p, &end, 10);
        if (end == p) {
            ++p;
            continue;
        }
        numbers.push_back(n);
        p = end;
    }
    return numbers;
}

// The value of key in [section] of an INI text; empty when missing.
std::string iniValue(const std::string& ini, const std::string& section, const std::string& key)
{
    // The brackets are part of the search, so SECTION_CHN1 does not match SECTION_CHN10.
    const size_t at = ini.find("[" + section + "]");
    if (at == std::string::npos)
        return {};
    const size_t end = ini.find("\n[", at + 1);
    const std::string body = ini.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // The line break before the key keeps "type" from being found inside a longer key that ends in
    // it.
    const size_t line = body.find("\n" + key + "=");
    if (line == std::string::npos)
        return {};
    // The 2 covers the line break and the equals sign.
    const size_t from = line + key.size() + 2;
    const size_t stop = body.find_first_of("\r\n", from);
    return body.substr(from, stop == std::string::npos ? std::string::npos : stop - from);
}

} // namespace

RepeaterSim::TestState RepeaterSim::testState() const
{
    std::lock_guard lock(m_mutex);
    return m_test;
}

RepeaterSim::TestTables RepeaterSim::testTables() const
{
    std::lock_guard lock(m_mutex);
    return m_tables;
}

void RepeaterSim::setTestTables(const TestTables& tables)
{
    std::lock_guard lock(m_mutex);
    m_tables = tables;
}

// Silences a query key or brings it back. Removing first keeps the key in the list at most once,
// so a single call with false undoes it. INFO is answered without asking this list.
void RepeaterSim::setUnanswered(const std::string& key, bool unanswered)
{
    std::lock_guard lock(m_mutex);
    m_unanswered.erase(std::remove(m_unanswered.begin(), m_unanswered.end(), key), m_unanswered.end());
    if (unanswered)
        m_unanswered.push_back(key);
}

// The values are reported in turn and start again after the last one; an empty list sends none
// even while measuring.
void RepeaterSim::setSquelchReports(const std::vector<int>& values)
{
    std::lock_guard lock(m_mutex);
    m_squelchReports = values;
}

void RepeaterSim::setRssiReports(const std::vector<int>& values)
{
    std::lock_guard lock(m_mutex);
    m_rssiReports = values;
}

void RepeaterSim::setBer(uint32_t total, uint32_t bitErrors, uint32_t missed)
{
    std::lock_guard lock(m_mutex);
    m_ber[0] = total;
    m_ber[1] = bitErrors;
    m_ber[2] = missed;
}

// Builds the reply to a query, starting with the key itself. A silenced key wins over a preset
// answer, and that over the tables; an empty result, as for an unknown key, means that nothing is
// sent.
std::string RepeaterSim::queryAnswer(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    if (std::find(m_unanswered.begin(), m_unanswered.end(), key) != m_unanswered.end())
        return {};
    const auto found = m_answers.find(key);
    if (found != m_answers.end())
        return found->second;
    const TestTables& t = m_tables;
    std::string text = key;
    // The 128 bytes limit a single piece, not the whole answer, because each piece is appended
    // before the next is formatted.
    auto add = [&text](const char* format, auto... values) {
        char piece[128];
        std::snprintf(piece, sizeof piece, format, values...);
        text += piece;
    };
    if (key == "CLOCK")
        add("%u", t.clock);
    else if (key == "CLK24M")
        add("%u", t.clock24);
    else if (key == "BPF" || key == "POWLOW" || key == "POWHIGH") {
        // BPF entries are listed with the receive frequencies, both power tables with the transmit
        // frequencies.
        const uint16_t* values = key == "BPF" ? t.bpf : key == "POWLOW" ? t.powLow : t.powHigh;
        for (int j = 0; j < 8; ++j)
            add("%d,%u,%u;", j, key == "BPF" ? t.rxFreq[j] : t.txFreq[j], unsigned(values[j]));
    } else if (key == "SQL") {
        // Sends 64 values, four rows at a time, column by column. For i = 37 the row is 4*1 + 1 =
        // 5 and the column is 9 % 8 = 1.
        for (int i = 0; i < 64; ++i)
            add(i ? ",%u" : "%u", unsigned(t.squelch[4 * (i / 32) + (i % 4)][(i / 4) % 8]));
    } else if (key == "DEV_LOW") {
        for (int j = 0; j < 8; ++j)
            add("%u,%u,%u;", t.txFreq[j], unsigned(t.devLow[j]), unsigned(t.dcOffset[j]));
    } else if (key == "DEV_HIGH") {
        for (int j = 0; j < 8; ++j)
            add("%u,%u,65535;", t.txFreq[j], unsigned(t.devHigh[j]));
    } else if (key == "RSSIOFFSET")
        add("1,0,%d", t.rssiOffset);
    else if (key == "RSSI")
        add("%d", -80);
    else if (key == "TX4FSKERR") {
        for (int j = 0; j < 8; ++j)
            add("%d,%u,%d,%d,%d,%d,%d;", j, t.txFreq[j], t.fsk[j][0], t.fsk[j][1], t.fsk[j][2], t.fsk[j][3],
                t.fsk[j][4]);
    } else
        return {};
    return text;
}

// Describes a channel of the text document, looked up by its 0-based index. It reads document(),
// which locks m_mutex, so testLine calls it after releasing the lock.
std::string RepeaterSim::checkAnswer(int index) const
{
    // The answer is the repeater's 8-bit text: GBK.
    const std::u16string held = document();
    const std::string ini =
        olvy::unicodeToGbk(QStringView(held.data(), qsizetype(held.size()))).toStdString();
    const std::string section = "SECTION_CHN" + std::to_string(index);
    // The answer normally counts from 1: index 4 reads SECTION_CHN4 and is reported as CHECK5, or
    // as CHECK4 with checkEchoesIndex.
    const int echo = m_config.checkEchoesIndex ? 0 : 1;
    char head[32];
    // A channel without a section gets status 1 and no fields, as in "CHECK5,1,".
    if (ini.find("[" + section + "]") == std::string::npos) {
        std::snprintf(head, sizeof head, "CHECK%d,1,", index + echo);
        return head;
    }
    auto number = [&](const char* key) {
        // A missing key gives an empty text, which strtol turns into 0.
        return std::strtol(iniValue(ini, section, key).c_str(), nullptr, 10);
    };
    char text[512];
    // The order of the fields is fixed by position, so a new one must be added to the format and
    // the arguments alike. A longer text is cut at 511 bytes.
    std::snprintf(text, sizeof text, "CHECK%d,0,%s,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,0,0",
                  index + echo, iniValue(ini, section, "chn_name").c_str(), number("type"),
                  number("recv_freq"), number("send_freq"), number("pow_level"), number("band_width"),
                  number("cc"), number("css_type_rx"), number("ctcss_freq_rx"), number("cdcss_code_rx"),
                  number("sql"), number("css_type_tx"), number("ctcss_freq_tx"), number("cdcss_code_tx"));
    return text;
}

// Applies one test setting. Numbers are read by position and a missing one counts as 0. Returns
// true for a line with the prefix, even if its keyword is unknown and changes nothing.
bool RepeaterSim::testLine(int fd, const std::string& line)
{
    static const std::string kSet = "TEST_OAM_TO_CHCU:";
    if (!startsWith(line, kSet))
        return false;
    const std::string body = line.substr(kSet.size());
    std::string keyword;
    // The first match wins, so a longer keyword that begins with a shorter one would have to stand
    // before it.
    for (const char* known :
         {"CLK24M", "CLOCK", "BPF", "POWLOW", "POWHIGH", "SQL", "DEV_LOW", "DEV_HIGH", "RSSIOFFSET",
          "TX4FSKERR", "SAVE", "PARAM", "MODE", "CHECK", "TUNE_START", "TUNE_STOP"})
        if (startsWith(body, known)) {
            keyword = known;
            break;
        }
    // The keyword is cut off first because some contain digits: CLK24M would otherwise put 24
    // ahead of the real values.
    const std::vector<long> n = numbersOf(body.substr(keyword.size()));
    auto at = [&n](size_t i) { return i < n.size() ? n[i] : 0L; };
    std::string reply;
    {
        std::lock_guard lock(m_mutex);
        TestTables& t = m_tables;
        // Clamped to 0 to 7, so a wrong point number lands on the first or last entry and not
        // outside the tables.
        const int point = int(std::clamp(at(0), 0L, 7L));
        if (keyword == "MODE") {
            m_test.mode = int(at(0));
        } else if (keyword == "PARAM") {
            m_test.keyed = at(1) == 1;
        } else if (keyword == "TUNE_START") {
            ++m_test.tuneStarts;
        } else if (keyword == "TUNE_STOP") {
            ++m_test.tuneStops;
        } else if (keyword == "SAVE") {
            m_test.saves.push_back(int(at(0)));
        } else if (keyword == "CHECK") {
            m_test.lastCheck = int(at(0));
        } else if (keyword == "CLOCK") {
            t.clock = uint32_t(at(0));
        } else if (keyword == "CLK24M") {
            t.clock24 = uint32_t(at(0));
        } else if (keyword == "BPF") {
            t.rxFreq[point] = uint32_t(at(1));
            t.bpf[point] = uint16_t(at(2));
        } else if (keyword == "POWLOW" || keyword == "POWHIGH") {
            // Both power tables share one list of transmit frequencies, which the deviation and
            // TX4FSKERR answers show too, so a change here appears in all of them.
            t.txFreq[point] = uint32_t(at(1));
            (keyword == "POWLOW" ? t.powLow : t.powHigh)[point] = uint16_t(at(2));
        } else if (keyword == "DEV_LOW") {
            // The second number is passed over; the frequencies change through the power settings.
            t.devLow[point] = uint16_t(at(2));
            t.dcOffset[point] = uint16_t(at(3));
        } else if (keyword == "DEV_HIGH") {
            t.devHigh[point] = uint16_t(at(2));
        } else if (keyword == "TX4FSKERR") {
            for (int f = 0; f < 5; ++f)
                t.fsk[point][f] = int32_t(at(size_t(2 + f)));
        } else if (keyword == "SQL") {
            // First number 1 starts the squelch reports, 0 ends them and stores the result. The
            // index goes back to 0 so that a new measurement starts with the first value.
            m_test.squelchMeasuring = at(0) == 1;
            m_reportIndex = 0;
            if (at(0) == 0) {
                // With third number 0 and fourth number 9 the row is 2 + 1 = 3; the fifth number
                // picks the column and the seventh is the value stored.
                const int row = (at(3) == 9 ? 2 : 0) + (at(2) == 1 ? 0 : 1);
                t.squelch[row][std::clamp(at(4), 0L, 7L)] = uint16_t(at(6));
            }
        } else if (keyword == "RSSIOFFSET") {
            m_test.rssiMeasuring = at(0) == 1;
            m_reportIndex = 0;
            if (at(0) == 0)
                t.rssiOffset = int32_t(at(3));
        }
    }
    // Outside the locked block, because checkAnswer locks m_mutex through document(). An index
    // beyond 0 to 63 gets no answer.
    if (keyword == "CHECK" && at(0) >= 0 && at(0) < 64)
        SendAll(fd, "TEST_CHCU_TO_OAM:" + checkAnswer(int(at(0))) + "\r\n");
    return true;
}

// Sends the reports a repeater gives unasked, at most once per m_reportMs. The link loop calls it
// on each pass, so the time check sets the pace.
void RepeaterSim::sendReports(int fd)
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastReport < std::chrono::milliseconds(m_reportMs.load()))
        return;
    m_lastReport = now;
    std::string reports;
    {
        std::lock_guard lock(m_mutex);
        char line[96];
        if (m_test.mode == 2) {
            std::snprintf(line, sizeof line, "BER%u,%u,%u\r\n", m_ber[0], m_ber[1], m_ber[2]);
            reports += line;
        }
        if (m_test.squelchMeasuring && !m_squelchReports.empty()) {
            std::snprintf(line, sizeof line, "SQL%d\r\n",
                          m_squelchReports[m_reportIndex++ % m_squelchReports.size()]);
            reports += line;
        }
        // The fault is checked again, so the noise stops once another fault is set, even on the
        // same connection.
        if (m_chattering && m_fault == Fault::Chatter)
            reports += "TEST_OAM_TO_CHCU:STATUS=busy;\r\n";
        if (m_test.rssiMeasuring && !m_rssiReports.empty()) {
            std::snprintf(line, sizeof line, "RSSIOFFSET:%d\r\n",
                          m_rssiReports[m_reportIndex++ % m_rssiReports.size()]);
            reports += line;
        }
    }
    // Sent after the lock is released, so a slow host does not hold up callers that need the
    // shared state.
    if (!reports.empty())
        SendAll(fd, reports);
}
