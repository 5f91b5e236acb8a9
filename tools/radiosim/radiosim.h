#pragma once
// A simulated radio at the far end of the USB link: it takes the host's packets block by block,
// answers each framed request as a radio does (identity, password states, the image it stores,
// reads and writes in chunks, the end with commit or abort), and can misbehave on purpose.
// Its framing is written from the radio's side and shares no code with the program's link layer.

#include "simdownload.h"
#include "simtestmode.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// An identity block of 200 bytes.
std::vector<uint8_t> MakeRadioIdentity(const std::string& model, const std::string& version,
                                       const std::string& hardware, uint16_t lowMHz, uint16_t highMHz,
                                       uint8_t subType);

enum class RadioSimFault {
    None,
    Silent,           // never answers
    Garbage,          // answers with random packets
    Short,            // cuts every answer packet short
    Drop,             // the link dies
    RefusePassword,   // rejects every password
    BadChecksum,      // one bit of each packet check is wrong
    OversizeCount,    // the first packet announces more packets than any frame has
    Late,             // each answer arrives lateMs after its request, long after a host gives up
    LoseCommitAnswer, // an end that commits is carried out, and its answer is lost (a link that drops
                      // right after the commit); the radio answers again on the next conversation
    DropAtCommit,     // the link dies as an end that would commit is sent: the radio never gets it
};

struct RadioSimConfig {
    std::vector<uint8_t> identity =
        MakeRadioIdentity("VR615", "V1.23.105A", "HW-REV-00001500", 400, 470, 0x14);
    std::u16string password; // the radio's password
    int readState = 3;       // device state answered to a read handshake (2 asks for the password)
    int writeState = 0;      // to a write handshake (3 or 4 ask for the password)
    size_t chunkSize = 1000; // bytes of image per read chunk (at most 1992)
    RadioSimFault fault = RadioSimFault::None;
    int faultAfter = 0; // answers given normally before the fault begins
    // The answer to a key text (and to a read block outside a read, as a network radio's key
    // exchange sends it): its command and how many data bytes (status 0x01, then zeros).
    uint16_t keyTextReply = 0x8049;
    size_t keyTextReplyLength = 1;
    // Handshake reply bytes 1-2: 151 or more says the identity is complete.
    uint16_t identityNumber = 200;
    // After an end that commits (END 0) the radio restarts and is away this long: it answers
    // nothing, not even on the connection it was finishing.
    int rebootMs = 0;
    int lateMs = 300; // how late the Late fault's answers arrive
};

class RadioSim {
public:
    using Fault = RadioSimFault;
    using Config = RadioSimConfig;

    explicit RadioSim(Config config = Config());

    // The host's side of the link: one packet to the radio, one packet from it.
    // 0 / the count, -1 when the link is dropped.
    int writeBlock(const uint8_t* block, size_t length);
    int readBlock(uint8_t* buffer, size_t length);

    // The image the radio stores; bytes 24-27 are kept at its length, as a radio announces it.
    std::vector<uint8_t> image() const;
    void setImage(std::vector<uint8_t> image);
    // The image exactly as given, whatever its bytes 24-27 announce (a radio that lies).
    void setImageRaw(std::vector<uint8_t> image);
    int commits() const;
    std::vector<uint16_t> commands() const; // every command received, in order
    uint64_t wireBytes() const;             // bytes of blocks moved both ways
    std::vector<uint8_t> lastPasswordForm() const;
    std::vector<std::vector<uint8_t>> keyTexts() const; // data of every key text received
    bool dropped() const;
    void setConfig(const Config& config);
    SimDownload& download() { return m_download; }
    // The production station's writes (the adjust frame is the test mode's): the serial data and
    // hardware version (mode 9); the serial lands in identity bytes 100-131, the version in 132-147.
    std::vector<uint8_t> serialData() const; // 33 or 39 bytes as written, empty before
    std::vector<uint8_t> hardVersion() const;
    std::vector<uint8_t> identity() const;
    // False while the radio restarts after an END 0.
    bool present() const;
    SimTestMode& test() { return m_test; }

    // An identity block of 200 bytes.
    static std::vector<uint8_t> MakeIdentity(const std::string& model, const std::string& version,
                                             const std::string& hardware, uint16_t lowMHz, uint16_t highMHz,
                                             uint8_t subType);

private:
    void onFrame(uint16_t command, const std::vector<uint8_t>& data);
    void reply(uint16_t command, const std::vector<uint8_t>& data);
    void handshakeReply(uint8_t state);
    bool faultActive() const;

    mutable std::mutex m_mutex;
    Config m_config;
    std::vector<uint8_t> m_image;
    std::vector<uint8_t> m_pending;
    std::vector<uint8_t> m_rxFrame;
    struct Outgoing {
        std::vector<uint8_t> packet;
        std::chrono::steady_clock::time_point readyAt;
    };
    std::deque<Outgoing> m_outbox;
    std::vector<uint16_t> m_commands;
    std::vector<uint8_t> m_lastPasswordForm;
    std::vector<std::vector<uint8_t>> m_keyTexts;
    size_t m_readOffset = 0;
    int m_mode = -1; // access mode of the open conversation, -1 none
    bool m_authorized = false;
    bool m_dropped = false;
    int m_answers = 0;
    int m_commits = 0;
    uint64_t m_wireBytes = 0;
    uint32_t m_random = 0x12345678;
    SimDownload m_download;
    SimTestMode m_test;
    std::vector<uint8_t> m_serial, m_hardVersion;
    std::chrono::steady_clock::time_point m_awayUntil{};
};
