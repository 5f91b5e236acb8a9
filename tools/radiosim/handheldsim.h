#pragma once
// A simulated Android-based handheld on the network link: it listens on 127.0.0.1 and answers the
// program's text commands (read and write of its configuration files, Wi-Fi lists and presets, APN
// entries, heartbeats). It can be told to stay silent, to stay busy after a write, or to refuse
// every password. It is written from the radio's side and shares no code with the program.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HandheldSimConfig {
    // DropAfterEnd: after the end of a write the radio stops sending (its side of the connection is
    // shut) but goes on reading what arrives, counting the requests. LoseEndAnswer: the radio takes
    // the files at the end of a write and closes the connection without answering. DropBeforeEnd:
    // the radio accepts a write and resets the connection at once, so the end cannot be sent.
    // CloseAfterWrite: the radio says a write is complete and then closes the connection, as one
    // that restarts to take its new configuration; it takes new connections as before.
    enum class Mode {
        Normal,
        Silent,
        Busy,
        RefusePassword,
        DropAfterEnd,
        LoseEndAnswer,
        DropBeforeEnd,
        CloseAfterWrite
    };

    std::vector<uint8_t> identity; // empty: a QM48 identity block
    std::string password;          // empty: none asked
    Mode mode = Mode::Normal;
    // The folder where the program leaves the files for the radio and finds the radio's files.
    std::string folder;
    std::vector<std::string> nearby{"Office", "Lab-5G"};
    std::vector<std::string> saved{"Home"};
    std::vector<std::array<std::string, 6>> savedApns{{"SIM1", "cmnet", "", "", "460", "00"}};
    int busyInquiries = 1;       // inquiries answered "still busy" before the write completes
    bool heartbeatFirst = false; // a heartbeat answer precedes every answer, a little earlier
    // What the radio leaves in the folder at the end of a read: its data file, its JSON file.
    bool leavesData = true;
    bool leavesJson = true;
};

class HandheldSim {
public:
    using Config = HandheldSimConfig;
    using Mode = HandheldSimConfig::Mode;
    using Apn = std::array<std::string, 6>;

    explicit HandheldSim(Config config = Config());
    ~HandheldSim();
    HandheldSim(const HandheldSim&) = delete;
    HandheldSim& operator=(const HandheldSim&) = delete;

    // Listens on 127.0.0.1 (port 0: one the system picks) and serves on its own thread.
    bool Start(uint16_t port = 0);
    void Stop();
    uint16_t Port() const { return m_port; }

    // Every request received, as its keyword and fields.
    std::vector<std::string> Requests() const;
    // Requests received after the radio shut its side (DropAfterEnd).
    int RequestsAfterDrop() const;
    std::vector<std::string> Presets() const;
    std::vector<Apn> CustomApns() const;
    // The files the radio holds (taken from the folder at the end of a write).
    std::string StoredDataFile() const;
    std::string StoredJsonFile() const;
    void SetStoredFiles(const std::string& data, const std::string& json);

    // The answer to one request (empty: none). Public so that it is testable without a socket.
    std::string Answer(const std::string& request);

private:
    void Serve();
    void ServeConnection(int fd);

    mutable std::mutex m_mutex;
    Config m_config;
    std::vector<std::string> m_requests;
    std::vector<std::string> m_presets;
    std::vector<Apn> m_customApns;
    std::string m_data;
    std::string m_json;
    int m_inquiries = 0;
    bool m_dropNow = false;    // set by the answer to the end of a write in DropAfterEnd
    bool m_closeNow = false;   // set by the end of a write in LoseEndAnswer
    bool m_resetNow = false;   // set by the answer to a write's begin in DropBeforeEnd
    bool m_closeAfter = false; // set by the answer that completes a write in CloseAfterWrite
    int m_afterDrop = 0;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The handheld's identity block with the model name at its place.
std::vector<uint8_t> MakeHandheldIdentity(const std::string& model);
