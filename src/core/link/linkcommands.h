#pragma once
// Command codes of the radio link, the handshake and its password form, and one logged
// request/answer exchange.

#include "core/link/linktransport.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum : uint16_t {
    LINK_CMD_HANDSHAKE = 0x0045,
    LINK_CMD_END = 0x0046,
    LINK_CMD_TUNE_47 = 0x0047,
    LINK_CMD_WRITE_ADJUST = 0x0048,
    LINK_CMD_KEY_TEXT = 0x0049,
    LINK_CMD_READ_BLOCK = 0x004B,
    LINK_CMD_WRITE_BLOCK = 0x004C,
    LINK_CMD_PREPARE_LANGUAGE = 0x004D,
    LINK_CMD_PREPARE_PICTURE = 0x004E,
    LINK_CMD_PREPARE_MPT = 0x004F,
    LINK_CMD_PREPARE_VOICE = 0x0050,
    LINK_CMD_PREPARE_CONTACTS = 0x0052,
    LINK_CMD_LOADER_53 = 0x0053,
    LINK_CMD_PREPARE_WAVE = 0x005C,
    LINK_CMD_WRITE_SERIAL = 0x0082,
    LINK_CMD_WRITE_ESN = 0x0083,
    LINK_CMD_WRITE_HARD_VERSION = 0x0083, // the station's name: 17 bytes of hardware version
    LINK_CMD_AT_MODE = 0x00AA,
    LINK_CMD_FIRMWARE_QUERY = 0x00C1,
    LINK_CMD_TEST_FIRST = 0x0101,
    LINK_CMD_TEST_LAST = 0x0118,
};

constexpr uint16_t LinkReplyCode(uint16_t command)
{
    return uint16_t(command | 0x8000);
}

// Access modes of the handshake.
constexpr uint8_t LINK_ACCESS_READ = 0;
constexpr uint8_t LINK_ACCESS_WRITE = 2;
// Password kinds of the password form.
constexpr uint8_t LINK_PASSWORD_READ = 1;
constexpr uint8_t LINK_PASSWORD_WRITE = 3;
constexpr uint8_t LINK_PASSWORD_WRITE_LOCKED = 7; // the radio answered state 4 to a write
// Device states of a handshake reply.
constexpr int LINK_STATE_NO_DATA = 1;
constexpr int LINK_STATE_READ_PASSWORD = 2;
constexpr int LINK_STATE_WRITE_PASSWORD = 3;
constexpr int LINK_STATE_LOCKED = 4;
constexpr int LINK_STATE_PASSWORD_REJECTED = 5;
// The identity block starts this far into the handshake reply's data.
constexpr int LINK_IDENT_OFFSET = 3;
constexpr int LINK_PASSWORD_FORM_SIZE = 17;
constexpr int LINK_PASSWORD_MAX_CHARS = 8;
constexpr int LINK_MAX_WRITE_PIECE = 1024;

// The 17-byte password form: kind, then the password's UTF-16LE units (at most 8), 0xFF after.
std::vector<uint8_t> MakePasswordForm(uint8_t kind, std::u16string_view password);

// Log lines of the exchange: "S:0x0045  0x01  02\r\n". The data of a password form is masked.
std::string FormatSendLine(uint16_t command, const uint8_t* data, uint16_t length);
std::string FormatReceiveLine(uint16_t command, const uint8_t* data, uint16_t length);

struct LinkReply {
    uint16_t command = 0;
    uint16_t length = 0;
    const uint8_t* data = nullptr; // valid until the next exchange on the link
};

// One request and its answer on a link, logged.
class LinkSession {
public:
    explicit LinkSession(LinkTransport& link) : m_link(link) {}

    void setLog(std::function<void(const std::string&)> log) { m_log = std::move(log); }
    // True when the answer arrived intact and carries `expected`.
    bool transact(uint16_t command, const uint8_t* data, uint16_t length, uint16_t expected,
                  LinkReply* reply = nullptr);
    // The handshake; *state becomes reply data byte 0, LINK_STATE_NO_DATA when none arrived.
    bool transactIdentify(const uint8_t* data, uint16_t length, int* state, LinkReply* reply = nullptr);
    bool sendEnd(uint8_t abort);
    // The last request went out whole: the radio may have acted on it, whatever came back.
    bool requestSent() const { return m_sent; }

    LinkTransport& link() { return m_link; }

private:
    LinkTransport& m_link;
    std::function<void(const std::string&)> m_log;
    bool m_sent = false;
};
