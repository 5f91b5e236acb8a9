#include "core/keys/networkkeytext.h"

namespace {

// One request and its answer; a reply with another command still gives its status.
bool Transact(LinkTransport* link, uint16_t command, const std::vector<uint8_t>& data, NetworkKeyExchange& x)
{
    if (link == nullptr) {
        x.message(427);
        return false;
    }
    LinkSession session(*link);
    session.setLog(x.log);
    LinkReply reply;
    const bool ok =
        session.transact(command, data.data(), uint16_t(data.size()), LinkReplyCode(command), &reply);
    if (reply.length > 0 && reply.data != nullptr)
        x.status = reply.data[0];
    if (!ok)
        x.message(427);
    return ok;
}

} // namespace

std::u16string NetworkKeyText(int row)
{
    const std::string text = std::to_string(52 + 4 * row) + "|0|";
    return std::u16string(text.begin(), text.end());
}

std::vector<uint8_t> NetworkKeyTextRequest(int row)
{
    std::vector<uint8_t> data;
    for (char16_t unit : NetworkKeyText(row)) {
        data.push_back(uint8_t(unit));
        data.push_back(uint8_t(unit >> 8));
    }
    // The radio reads one byte past the text; a zero keeps it defined.
    data.push_back(0);
    return data;
}

bool SendNetworkKeyText(LinkTransport* link, int row, NetworkKeyExchange& exchange)
{
    const bool ok = Transact(link, LINK_CMD_KEY_TEXT, NetworkKeyTextRequest(row), exchange);
    Transact(link, LINK_CMD_READ_BLOCK, {0x01}, exchange);
    exchange.message(ok ? 233 : 232);
    return ok;
}
