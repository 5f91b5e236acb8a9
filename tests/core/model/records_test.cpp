#include "core/model/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

namespace {

// Savers and loaders treat all-0xFF records as free; the in-use tests must agree.
template <typename T> T freeRecord()
{
    static_assert(std::is_trivially_copyable_v<T>);
    T r;
    std::memset(&r, 0xFF, sizeof r);
    return r;
}

TEST(Records, FreeRecordsAreNotInUse)
{
    EXPECT_FALSE(freeRecord<CHANNEL_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<CHANNEL_EXT_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<ZONE_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<SCAN_LIST_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<ROAM_LIST_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<DIGITAL_CONTACT_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<RX_GROUP_LIST_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<TRUNK_GROUP_LIST_INFO>().isUsed());
}

TEST(Records, ChannelNumberBoundsDecideUse)
{
    auto ch = freeRecord<CHANNEL_INFO>();
    for (auto [number, used] : {std::pair{0, false}, {1, true}, {1024, true}, {1025, false}}) {
        ch.ChannelNumber = uint16_t(number);
        EXPECT_EQ(ch.isUsed(), used) << number;
    }
    auto c = freeRecord<DIGITAL_CONTACT_INFO>();
    for (auto [number, used] : {std::pair{0, false}, {1, true}, {512, true}, {513, false}}) {
        c.contactNumber = uint16_t(number);
        EXPECT_EQ(c.isUsed(), used) << number;
    }
}

} // namespace
