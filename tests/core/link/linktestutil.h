#pragma once
// A link that plays back scripted answers and records what the program sent.

#include "core/link/linktransport.h"

#include <cstring>
#include <deque>
#include <vector>

class ScriptedLink : public LinkTransport {
public:
    ScriptedLink() { retryDelayMs = 0; }

    // The next reads: each a block, or a result code when `bytes` is empty.
    struct Read {
        std::vector<uint8_t> bytes;
        int result = 0;
    };
    std::deque<Read> reads;
    std::deque<int> writeResults; // results of the next writes; 0 when none is left
    std::vector<std::vector<uint8_t>> written;
    int readCalls = 0;

    void queuePackets(const std::vector<uint8_t>& packets)
    {
        for (size_t at = 0; at < packets.size(); at += 512)
            reads.push_back(
                {std::vector<uint8_t>(packets.begin() + long(at), packets.begin() + long(at + 512)), 0});
    }

    int writeBlock(const uint8_t* block, size_t length) override
    {
        const int result = writeResults.empty() ? 0 : writeResults.front();
        if (!writeResults.empty())
            writeResults.pop_front();
        written.emplace_back(block, block + length);
        return result;
    }
    int readBlock(uint8_t* buffer, size_t length) override
    {
        ++readCalls;
        if (reads.empty())
            return LINK_IO_FAILED;
        Read next = std::move(reads.front());
        reads.pop_front();
        if (next.bytes.empty())
            return next.result;
        const size_t count = std::min(length, next.bytes.size());
        std::memcpy(buffer, next.bytes.data(), count);
        return int(count);
    }
};
