// Command-level helpers of the radio link.
#include "core/link/linkcommands.h"

#include "core/link/linkframe.h"

#include <cstdio>

// Builds the handshake's password form and the log lines, and runs one request and its answer at a
// time over a link. transactIdentify and sendEnd both go through transact, which logs and sends
// the request, receives the answer, logs it if it carries data and compares its command code with
// the expected one. Each transact sets m_sent anew, so it speaks for the latest request alone.
std::vector<uint8_t> MakePasswordForm(uint8_t kind, std::u16string_view password)
{
    std::vector<uint8_t> form(LINK_PASSWORD_FORM_SIZE, 0xFF);
    form[0] = kind;
    const size_t chars = std::min<size_t>(password.size(), LINK_PASSWORD_MAX_CHARS);
    for (size_t i = 0; i < chars; ++i) {
        // Low byte first: 'A' (0x0041) is stored as 41 00. The eighth unit ends at index 16, the
        // form's last byte.
        form[1 + 2 * i] = uint8_t(password[i]);
        form[2 + 2 * i] = uint8_t(password[i] >> 8);
    }
    return form;
}

namespace {

std::string formatLine(char direction, uint16_t command, const uint8_t* data, uint16_t length, bool mask)
{
    char head[32];
    std::snprintf(head, sizeof head, length < 256 ? "%c:0x%04X  0x%02X  " : "%c:0x%04X  0x%04X  ", direction,
                  command, length);
    std::string line(head);
    static const char kHex[] = "0123456789ABCDEF";
    for (uint16_t i = 0; i < length; ++i) {
        // Masked bytes still count as pairs: a 17-byte form logs its kind and sixteen "**".
        if (mask && i > 0) {
            line += "**";
            continue;
        }
        line += kHex[data[i] >> 4];
        line += kHex[data[i] & 15];
    }
    line += "\r\n";
    return line;
}

} // namespace

std::string FormatSendLine(uint16_t command, const uint8_t* data, uint16_t length)
{
    // The password form keeps its kind byte visible; the password never reaches the log.
    const bool password = command == LINK_CMD_HANDSHAKE && length == LINK_PASSWORD_FORM_SIZE;
    return formatLine('S', command, data, length, password);
}

std::string FormatReceiveLine(uint16_t command, const uint8_t* data, uint16_t length)
{
    return formatLine('R', command, data, length, false);
}

bool LinkSession::transact(uint16_t command, const uint8_t* data, uint16_t length, uint16_t expected,
                           LinkReply* reply)
{
    if (m_log)
        m_log(FormatSendLine(command, data, length));
    // Set before the wait for an answer, so a lost or malformed answer leaves it true.
    m_sent = SendFrame(m_link, command, length, data) == 0;
    if (!m_sent)
        return false;
    LinkReply answer;
    if (ReceiveFrame(m_link, &answer.command, &answer.length, &answer.data) != 0)
        return false;
    if (m_log && answer.length)
        m_log(FormatReceiveLine(answer.command, answer.data, answer.length));
    // Handed over before the code is compared, so the caller also gets an answer with an
    // unexpected code.
    if (reply)
        *reply = answer;
    return answer.command == expected;
}

bool LinkSession::transactIdentify(const uint8_t* data, uint16_t length, int* state, LinkReply* reply)
{
    LinkReply answer;
    if (state)
        *state = LINK_STATE_NO_DATA;
    // An access mode opens a new conversation: answers still waiting from one given up on
    // (a slow radio) would be taken for this one's.
    if (length == 1)
        DrainLink(m_link);
    const bool ok = transact(LINK_CMD_HANDSHAKE, data, length, LinkReplyCode(LINK_CMD_HANDSHAKE), &answer);
    // An answer with another code may carry data too, and its first byte must not pass for a
    // state.
    if (ok && state && answer.length > 0)
        *state = answer.data[0];
    if (reply)
        *reply = answer;
    return ok;
}

bool LinkSession::sendEnd(uint8_t abort)
{
    return transact(LINK_CMD_END, &abort, 1, LinkReplyCode(LINK_CMD_END));
}
