// Feeds arbitrary radio answers to the frame receiver and to the read conversation. Besides
// crashes it checks that an accepted frame lies within the link's frame buffer.

#include <cstdlib>
#include <cstring>

#include "core/link/linkframe.h"
#include "core/link/radiotransfer.h"

namespace {

// Answers reads from the input: two bytes give each block's length (values past 512 give the
// result codes 0, -1 and -2), then its bytes. Writes always succeed.
class InputLink : public LinkTransport {
public:
    InputLink(const uint8_t* data, size_t size) : m_data(data), m_size(size)
    {
        retries = 4;
        retryDelayMs = 0;
    }
    int writeBlock(const uint8_t*, size_t) override { return 0; }
    int readBlock(uint8_t* buffer, size_t length) override
    {
        if (m_at + 2 > m_size)
            return LINK_IO_FAILED;
        const unsigned n = unsigned(m_data[m_at]) | unsigned(m_data[m_at + 1]) << 8;
        m_at += 2;
        if (n > LINK_PACKET_SIZE)
            return n % 3 == 0 ? 0 : n % 3 == 1 ? LINK_IO_FAILED : LINK_BAD_STATUS;
        const size_t count = std::min({size_t(n), length, m_size - m_at});
        std::memcpy(buffer, m_data + m_at, count);
        m_at += count;
        return int(count);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        InputLink link(data, size);
        for (int frames = 0; frames < 8; ++frames) {
            uint16_t command = 0, length = 0;
            const uint8_t* out = nullptr;
            if (ReceiveFrame(link, &command, &length, &out) != 0)
                break;
            const uint8_t* frame = link.buffers().rxFrame();
            if (length > 0 &&
                (out != frame + 5 || size_t(length) + 7 > LINK_MAX_RX_PACKETS * LINK_PACKET_PAYLOAD))
                std::abort(); // an accepted frame outside what the buffer received
            if (length == 0 && out != nullptr)
                std::abort();
        }
    }
    {
        InputLink link(data, size);
        RadioTransfer transfer(link, {});
        transfer.identifyPauseMs = 0;
        const TransferResult result = transfer.read();
        if (result.status != TransferStatus::Done && !result.image.empty())
            std::abort(); // a failed read handed back an image
        if (result.image.size() > TRANSFER_IMAGE_LIMIT)
            std::abort();
    }
    return 0;
}
