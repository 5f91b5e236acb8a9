#include "core/model/machinetables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>

namespace {

// Table sizes every loader, saver and page relies on.
constexpr CMachineTables* t = nullptr;
static_assert(std::extent_v<decltype(t->m_channels)> == 1024 &&
              std::extent_v<decltype(t->m_channelKinds)> == 1024);
static_assert(std::extent_v<decltype(t->m_testFreqs)> == 16);
static_assert(std::extent_v<decltype(t->m_zones)> == 255 && MAX_ZONE_CHANNELS == 128);
static_assert(std::extent_v<decltype(t->m_scanLists)> == 256 &&
              std::extent_v<decltype(t->m_roamLists)> == 255);
static_assert(std::extent_v<decltype(t->m_digitalContacts)> == 512 &&
              std::extent_v<decltype(t->m_digitalContactOrder)> == 512);
static_assert(std::extent_v<decltype(t->m_rxGroupLists)> == 32 && MAX_RX_GROUP_MEMBERS == 16);
static_assert(std::extent_v<decltype(t->m_quickTexts)> == 10 &&
              std::extent_v<decltype(t->m_dmrStatusMsgs)> == 1024);
static_assert(std::extent_v<decltype(t->m_encryptKeys)> == 128 &&
              std::extent_v<decltype(t->m_encryptKeyOrder)> == 128);
static_assert(std::extent_v<decltype(t->m_emergencyAnalog)> == 32 &&
              std::extent_v<decltype(t->m_personalities)> == 64);
static_assert(std::extent_v<decltype(t->m_twoToneContactOrder)> == 512 &&
              std::extent_v<decltype(t->m_fiveToneContactOrder)> == 512 &&
              std::extent_v<decltype(t->m_mdcContactOrder)> == 512 &&
              std::extent_v<decltype(t->m_dtmfContacts)> == 512);
static_assert(std::extent_v<decltype(t->m_pdtContacts)> == 1024 &&
              std::extent_v<decltype(t->m_pdtContactOrder)> == 1024);
static_assert(std::extent_v<decltype(t->m_pdtStatusMsgs)> == 95 &&
              std::extent_v<decltype(t->m_pdtGroupLists)> == 32 && MAX_TRUNK_GROUP_MEMBERS == 512);
static_assert(std::extent_v<decltype(t->m_mptSystems)> == 6 && MAX_MPT_CONTACTS == 512);

template <typename T> T freeRecord()
{
    T r;
    fillFree(r);
    return r;
}

// Savers and loaders treat all-0xFF records as free; the in-use tests must agree.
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
    EXPECT_FALSE(freeRecord<EMERGENCY_SYSTEM_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<ENCRYPT_KEY_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<ENCRYPT_KEY_EX_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<TWO_TONE_CONTACT_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<FIVE_TONE_CONTACT_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<FIVE_TONE_SEQUENCE_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<DTMF_CONTACT_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<MDC_CONTACT_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<MDC_STATUS_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<PERSONALITY_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<PDT_CONTACT_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<PDT_STATUS_MSG_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<MPT_CONTACT_INFO>().isUsed());
}

TEST(Records, RecordNumberBoundsDecideUse)
{
    auto ch = freeRecord<CHANNEL_INFO>();
    auto c = freeRecord<DIGITAL_CONTACT_INFO>();
    auto p = freeRecord<PDT_CONTACT_INFO>();
    struct Case {
        uint16_t number;
        bool channel, contact, pdt;
    };
    for (auto [n, channel, contact, pdt] :
         {Case{0, false, false, false}, Case{1, true, true, true}, Case{512, true, true, true},
          Case{513, true, false, true}, Case{1024, true, false, true}, Case{1025, false, false, false}}) {
        ch.ChannelNumber = c.contactNumber = p.number = n;
        EXPECT_EQ(ch.isUsed(), channel) << n;
        EXPECT_EQ(c.isUsed(), contact) << n;
        EXPECT_EQ(p.isUsed(), pdt) << n;
    }
    auto k = freeRecord<ENCRYPT_KEY_INFO>();
    for (auto [n, used] : {std::pair<uint8_t, bool>{0, false}, {1, true}, {128, true}, {129, false}}) {
        k.KeyNumber = n;
        EXPECT_EQ(k.isUsed(), used) << int(n);
    }
}

// A free channel's frequencies are NaN; a snapshot comparison must still see two free records as equal.
TEST(Records, FreeChannelsCompareEqualAndFieldsDiffer)
{
    auto a = freeRecord<CHANNEL_INFO>();
    auto b = freeRecord<CHANNEL_INFO>();
    ASSERT_TRUE(std::isnan(a.RxFreq));
    EXPECT_EQ(a, b);

    b.TxFreq = 146.0125;
    EXPECT_NE(a, b);
    b = a;
    b.Personality = 3;
    EXPECT_NE(a, b);
    b = a;
    b.Name[16] = u'x';
    EXPECT_NE(a, b);
}

// MPT1327 contacts compare by bytes: a phone number in the tail counts.
TEST(Records, MptContactsCompareTheirTail)
{
    auto a = freeRecord<MPT_CONTACT_INFO>();
    auto b = a;
    EXPECT_EQ(a, b);
    b.Tail.PhoneNumber[31] = '7';
    EXPECT_NE(a, b);
}

TEST(MachineTables, HeapImageFilledFreeComparesAsAWhole)
{
    auto image = std::make_unique<CMachineTables>();
    fillFree(image->m_channels);
    fillFree(image->m_channelsRef);
    fillFree(image->m_testFreqs);
    fillFree(image->m_digitalContacts);
    fillFree(image->m_mptSystems);
    image->m_pocDevice.Account = QStringLiteral("Admin");
    for (const auto& ch : image->m_channels)
        EXPECT_FALSE(ch.isUsed());

    auto snapshot = std::make_unique<CMachineTables>();
    *snapshot = *image;
    EXPECT_TRUE(*snapshot == *image);
    EXPECT_TRUE(std::equal(std::begin(image->m_channels), std::end(image->m_channels),
                           std::begin(image->m_channelsRef)));

    image->m_mptSystems[5].Contacts[511].Name[0] = u'A';
    EXPECT_FALSE(*snapshot == *image);
    *snapshot = *image;
    image->m_pocDevice.Password = QStringLiteral("secret");
    EXPECT_FALSE(*snapshot == *image);
    *snapshot = *image;
    image->m_mobileTexts.Text4[1] = u'z';
    EXPECT_FALSE(*snapshot == *image);
}

} // namespace
