#pragma once
// A simulated network repeater on 127.0.0.1: the greeting and heartbeat of its link port, its
// configuration service (read and write of its configuration document as UTF-16 or 8-bit text,
// with an optional password and answer codes), the SNMP block and programming-time line it is
// sent, its device information, the reboot request, the test lines' queries, and a telnet shell
// on a second port. Faults can be switched on to try the program's error paths.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class RepeaterSim {
public:
    enum class Fault {
        None,
        SilenceMidBody,  // a read sends the header and half the body, then nothing
        CloseMidBody,    // a read sends the header and half the body, then closes the link
        BadChecksum,     // a read declares the wrong checksum
        ZeroLength,      // a read declares a length of 0
        EndCode5,        // a write is refused with code 5
        PasswordForever, // every read is answered 2010
        NoRebootAck,     // the reboot request gets no answer (the shell must do it)
        Chatter,         // a read is answered, again and again, with anything but the header
    };
    struct Config {
        std::string password;                  // empty: reads and writes need none
        std::string rootPassword = "Mirtolak"; // the telnet shell's
        bool utf16 = true;
        std::string info = "SN20260001,HW2.1,Linux 4.9,ARM 1.2.3,DSP 2.0.1,FPGA 1.0,00:11:22:33:44:55,";
        // A channel check answers the index it was sent (0 for channel 1), not the channel number.
        bool checkEchoesIndex = false;
    };

    // Port 0: any free port.
    explicit RepeaterSim(Config config, uint16_t port = 0, uint16_t telnetPort = 0);
    ~RepeaterSim();
    RepeaterSim(const RepeaterSim&) = delete;
    RepeaterSim& operator=(const RepeaterSim&) = delete;

    uint16_t port() const { return m_port; }
    uint16_t telnetPort() const { return m_telnetPort; }
    bool listening() const { return m_listen >= 0 && m_telnetListen >= 0; }

    void setDocument(const std::u16string& text);
    std::u16string document() const;
    // A read answers with these bytes as its body, as they are (FF FE first: UTF-16, else 8-bit
    // text), until setDocument or a write replaces them; empty: the document, as setUtf16 says.
    void setDocumentBytes(const std::string& body);
    // The body of the latest write taken, byte for byte as it was sent; empty before one.
    std::string writtenBody() const;
    // Each write taken is also stored, as it was sent, in this file (empty: none).
    void setWrittenFile(const std::string& path);
    void setFault(Fault fault) { m_fault = fault; }
    void setUtf16(bool utf16) { m_utf16 = utf16; }
    // A read's answer goes out at this many bytes a second, in tenths of a second (0: at once),
    // as over a slow link.
    void setBytesPerSecond(int rate) { m_bytesPerSecond = rate; }
    // Bytes of the latest read's answer sent so far, its header included.
    long long answerBytesSent() const { return m_answerSent; }
    // The answer to a test-line query "TEST_CHCU_TO_OAM:KEY=?": the whole text after the prefix.
    void setAnswer(const std::string& key, const std::string& text);

    // ---- test side ----
    // What the test lines did to the repeater.
    struct TestState {
        int mode = 0;
        bool keyed = false;
        int tuneStarts = 0, tuneStops = 0;
        int lastCheck = -1;
        bool squelchMeasuring = false, rssiMeasuring = false;
        std::vector<int> saves;
    };
    // The calibration values the queries answer from; set lines change them.
    struct TestTables {
        uint32_t clock = 2048, clock24 = 2050;
        uint32_t rxFreq[8] = {400025000, 411675000, 423325000, 434975000,
                              435025000, 446675000, 458325000, 469975000};
        uint32_t txFreq[8] = {400025000, 411675000, 423325000, 434975000,
                              435025000, 446675000, 458325000, 469975000};
        uint16_t bpf[8] = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007};
        uint16_t powLow[8] = {500, 501, 502, 503, 504, 505, 506, 507};
        uint16_t powHigh[8] = {900, 901, 902, 903, 904, 905, 906, 907};
        uint16_t squelch[8][8] = {}; // rows as the program's table: items 4..7, 11..14
        uint16_t devLow[8] = {700, 701, 702, 703, 704, 705, 706, 707};
        uint16_t dcOffset[8] = {2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048};
        uint16_t devHigh[8] = {1400, 1401, 1402, 1403, 1404, 1405, 1406, 1407};
        int32_t rssiOffset = -35;
        int32_t fsk[8][5] = {};
    };
    TestState testState() const;
    TestTables testTables() const;
    void setTestTables(const TestTables& tables);
    // A query of this keyword goes unanswered.
    void setUnanswered(const std::string& key, bool unanswered = true);
    // The numbers a squelch measurement reports, over and over; RSSI-offset reports likewise.
    void setSquelchReports(const std::vector<int>& values);
    void setRssiReports(const std::vector<int>& values);
    // The BER report's numbers in test mode 2.
    void setBer(uint32_t total, uint32_t bitErrors, uint32_t missed);
    // How often reports go out while a test mode or measurement runs, and chatter after a read
    // request.
    void setReportIntervalMs(int ms) { m_reportMs = ms; }

    std::string snmpBlock() const;
    std::string timeLine() const;
    // Every line-shaped message received (without its line end), in order.
    std::vector<std::string> lines() const;
    // Bytes of the link port's input received and acted on, over every connection: a test waits
    // for it to reach what it sent.
    long long bytesTaken() const { return m_taken; }
    int heartbeats() const { return m_heartbeats; }
    int writes() const { return m_writes; }
    int rebootRequests() const { return m_rebootRequests; }
    int shellReboots() const { return m_shellReboots; }
    // What the shell received at its login prompt (the user names).
    std::vector<std::string> shellLogins() const;

private:
    void runLink();
    void runShell();
    // Consumes what it can of the input; false when the connection should close.
    void process(int fd, std::string& in);
    void answerRead(int fd, const std::string* password);
    void sendPaced(int fd, const std::string& bytes);
    void finishWrite(int fd);
    void record(const std::string& line);
    // A test line; true when it was one.
    bool testLine(int fd, const std::string& line);
    std::string queryAnswer(const std::string& key) const;
    std::string checkAnswer(int index) const;
    void sendReports(int fd);

    Config m_config;
    int m_listen = -1;
    int m_telnetListen = -1;
    uint16_t m_port = 0;
    uint16_t m_telnetPort = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<Fault> m_fault{Fault::None};
    std::atomic<bool> m_utf16{true};
    std::atomic<int> m_bytesPerSecond{0};
    std::atomic<long long> m_answerSent{0};
    std::atomic<long long> m_taken{0};
    std::atomic<int> m_heartbeats{0};
    std::atomic<int> m_writes{0};
    std::atomic<int> m_rebootRequests{0};
    std::atomic<int> m_shellReboots{0};

    mutable std::mutex m_mutex;
    std::u16string m_document;
    std::string m_documentBytes;
    std::string m_written;
    std::string m_writtenFile;
    std::map<std::string, std::string> m_answers;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_logins;
    std::string m_snmp;
    std::string m_timeLine;

    // A write in progress.
    enum class State { Idle, WriteBody, WriteEnd, SnmpBody };
    State m_state = State::Idle;
    size_t m_need = 0;
    unsigned m_declaredSum = 0;
    bool m_writeRefused = false;
    std::string m_body;

    TestState m_test;
    TestTables m_tables;
    std::vector<std::string> m_unanswered;
    std::vector<int> m_squelchReports{300, 280, 290};
    std::vector<int> m_rssiReports{-12, -15};
    uint32_t m_ber[3] = {1000, 25, 3};
    std::atomic<int> m_reportMs{200};
    size_t m_reportIndex = 0;
    bool m_chattering = false; // link thread only
    std::chrono::steady_clock::time_point m_lastReport;

    std::thread m_linkThread;
    std::thread m_shellThread;
};
