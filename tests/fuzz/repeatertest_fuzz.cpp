// Feeds arbitrary repeater text to the test dialog's parsers: answers, channel checks, BER and
// measurement reports. Besides crashes it checks that a parsed name stays inside the input.

#include <cstdlib>
#include <string_view>

#include "core/repeatertest/repeatertestcmds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The received blocks are at most 1023 bytes, but nothing here relies on that.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RepeaterTestTables tables;
    RepeaterTest::ParseAnswer(text, tables);
    for (const char* keyword : {"SQL", "BPF", "DEV_LOW", "TX4FSKERR"}) {
        const size_t at = RepeaterTest::FindAnswer(text, keyword);
        if (at != std::string_view::npos && at > size)
            std::abort();
    }
    CHANNEL_CHECK_INFO info;
    if (RepeaterTest::ParseChannelCheck(text, &info) && size_t(info.name.size()) > size)
        std::abort();
    uint32_t total, bits, missed;
    RepeaterTest::ParseBerReport(text, &total, &bits, &missed);
    int32_t best;
    for (int item : {4, 5, 17})
        RepeaterTest::ScanReports(text, item, &best);
    return 0;
}
