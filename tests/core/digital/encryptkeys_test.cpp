// The encryption key table's rules: lengths, values, new keys, deletion and its upkeep.

#include <gtest/gtest.h>

#include "core/channels/striprules.h"
#include "core/digital/encryptkeys.h"
#include "core/model/modeltestutil.h"

#include <cstring>
#include <set>

using namespace EncryptKeys;

namespace {

class EncryptKeyTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        image = DefaultImage(QStringLiteral("VR615"), 4);
        std::memset(t().m_encryptKeys, 0xFF, sizeof t().m_encryptKeys);
        std::memset(t().m_encryptKeyOrder, 0xFF, sizeof t().m_encryptKeyOrder);
    }
    CMachineTables& t() { return *image; }
    void key(int number, const QString& name, int order)
    {
        ENCRYPT_KEY_INFO& k = t().m_encryptKeys[number - 1];
        k.KeyNumber = uint8_t(number);
        k.KeyId = uint8_t(number);
        k.LengthCode = 0;
        k.Algorithm = 1;
        StoreRecordName(k.Name, 17, name);
        t().m_encryptKeyOrder[number - 1] = uint8_t(order);
    }
    std::unique_ptr<CMachineData> image;
};

} // namespace

TEST(EncryptKeyRules, LengthsAlgorithmsAndTypedValues)
{
    const int codes[][2] = {{0, 10}, {1, 16}, {2, 32}, {3, 48}, {4, 64}, {5, 0}, {-1, 0}};
    for (const auto& [code, digits] : codes)
        EXPECT_EQ(DigitsFromLengthCode(code), digits) << code;
    EXPECT_EQ(LengthCodeFromDigits(48), 3);
    EXPECT_EQ(LengthCodeFromDigits(12), 0);
    EXPECT_EQ(AlgorithmForDigits(10), 1);
    EXPECT_EQ(AlgorithmForDigits(16), 2);
    EXPECT_EQ(AlgorithmForDigits(64), 3);
    // A short value is filled with F, a long one cut; lower case comes out upper case.
    EXPECT_EQ(FitValue(QStringLiteral("ab12"), 10), QStringLiteral("AB12FFFFFF"));
    EXPECT_EQ(FitValue(QStringLiteral("0123456789AB"), 10), QStringLiteral("0123456789"));
    // Key IDs: digits only, 0..255; "-5" is no ID (it would be stored as 251).
    const std::pair<const char*, int> ids[] = {{"0", 0},   {"255", 255}, {"007", 7}, {"256", -1},
                                               {"-5", -1}, {"", -1},     {"1a", -1}, {" 5", -1}};
    for (const auto& [text, id] : ids) {
        const auto parsed = KeyIdFromText(QString::fromLatin1(text));
        EXPECT_EQ(parsed ? int(*parsed) : -1, id) << text;
    }
    EXPECT_TRUE(Masked(KEY_ORIGIN_RADIO, false));
    EXPECT_FALSE(Masked(KEY_ORIGIN_RADIO, true));
    EXPECT_FALSE(Masked(KEY_ORIGIN_PROGRAM, false));
}

TEST(EncryptKeyRules, RandomValuesNeverRepeat)
{
    std::set<QString> seen;
    for (int i = 0; i < 10000; ++i) {
        const QString v = RandomDigits(64);
        ASSERT_EQ(v.size(), 64);
        EXPECT_TRUE(seen.insert(v).second) << "draw " << i;
    }
}

TEST_F(EncryptKeyTable, NewKeyNamesTakeTheFirstFreeNumber)
{
    key(1, QStringLiteral("Key 1"), 1);
    key(2, QStringLiteral("Key 3"), 2);
    EXPECT_EQ(FindFreeKeyNameNumber(t()), 2);
    key(3, QStringLiteral("Key 02"), 3); // leading zeros count
    key(4, QStringLiteral("Key 4a"), 4); // counts for nothing
    EXPECT_EQ(FindFreeKeyNameNumber(t()), 4);

    // A new key: lowest free slot, last row, at the largest length, in the program's keeping.
    std::memset(t().m_encryptHeader.CapFlags, 0, 5);
    t().m_encryptHeader.CapFlags[2] = 1;
    const int slot = CreateKey(t());
    ASSERT_EQ(slot, 4);
    const ENCRYPT_KEY_INFO& k = t().m_encryptKeys[slot];
    EXPECT_EQ(RecordNameText(k.Name, 17), QStringLiteral("Key 4"));
    EXPECT_EQ(k.LengthCode, 2);
    EXPECT_EQ(k.Algorithm, 3);
    EXPECT_EQ(ValueText(k).size(), 32);
    EXPECT_EQ(k.KeyId, 5);
    EXPECT_EQ(t().m_encryptKeyOrder[slot], 5);
    EXPECT_EQ(t().m_encryptKeyOrigin[slot], KEY_ORIGIN_PROGRAM);
}

TEST_F(EncryptKeyTable, RowsBoundBadOrderBytes)
{
    // Order bytes 0, past the count and twice the same: every row is still shown once.
    key(1, QStringLiteral("A"), 0);
    key(2, QStringLiteral("B"), 2);
    key(3, QStringLiteral("C"), 200);
    key(4, QStringLiteral("D"), 2);
    EXPECT_EQ(RowSlots(t()), (std::vector<int>{0, 1, 2, 3}));
    key(5, QStringLiteral("E"), 1);
    EXPECT_EQ(RowSlots(t()), (std::vector<int>{4, 1, 0, 2, 3}));
}

TEST_F(EncryptKeyTable, DeletingRenumbersAndRepairsEveryUse)
{
    key(1, QStringLiteral("Key 1"), 1);
    key(2, QStringLiteral("Key 2"), 2);
    key(3, QStringLiteral("Key 3"), 3);
    CHANNEL_INFO& digital = t().m_channels[0];
    CHANNEL_INFO& other = t().m_channels[1];
    for (CHANNEL_INFO* ch : {&digital, &other}) {
        ch->ChannelNumber = uint16_t(ch == &digital ? 1 : 2);
        ch->Kind = ch == &digital ? CHANNEL_KIND_DIGITAL : CHANNEL_KIND_ANALOG;
        ch->EncryptKey = 2;
        ch->EncryptOn = 1;
    }
    t().m_pdtContacts[0].keyNumber = 2;
    t().m_pdtContacts[1].keyNumber = 3;

    ASSERT_TRUE(DeleteKey(t(), 1));
    EXPECT_FALSE(t().m_encryptKeys[1].isUsed());
    EXPECT_EQ(t().m_encryptKeyOrder[1], 0xFF);
    EXPECT_EQ(t().m_encryptKeyOrder[2], 2);
    EXPECT_EQ(digital.EncryptKey, 1);
    EXPECT_EQ(digital.EncryptOn, 0);
    EXPECT_EQ(other.EncryptKey, 2); // an analog channel's byte is no key reference
    EXPECT_EQ(t().m_pdtContacts[0].keyNumber, 0);
    EXPECT_EQ(t().m_pdtContacts[1].keyNumber, 3);
    // A new key reuses number 2 and shows in the last row.
    EXPECT_EQ(CreateKey(t()), 1);
    EXPECT_EQ(t().m_encryptKeyOrder[1], 3);
    // The last key in use stays.
    ASSERT_TRUE(DeleteKey(t(), 1));
    ASSERT_TRUE(DeleteKey(t(), 2));
    EXPECT_FALSE(DeleteKey(t(), 0));
    EXPECT_TRUE(t().m_encryptKeys[0].isUsed());
}

TEST_F(EncryptKeyTable, LengthChangesKeepTheLeadingDigits)
{
    key(1, QStringLiteral("Key 1"), 1);
    StoreValue(t().m_encryptKeys[0], QStringLiteral("0123456789"));
    SetKeyLength(t(), 0, 64);
    const QString longer = ValueText(t().m_encryptKeys[0]);
    EXPECT_EQ(longer.size(), 64);
    EXPECT_TRUE(longer.startsWith(QStringLiteral("0123456789")));
    EXPECT_EQ(t().m_encryptKeys[0].Algorithm, 3);
    ClampToMaxLength(t(), 16);
    EXPECT_EQ(ValueText(t().m_encryptKeys[0]), longer.left(16));
    EXPECT_EQ(t().m_encryptKeys[0].LengthCode, 1);
    EXPECT_EQ(t().m_encryptKeys[0].Algorithm, 2);
    // A larger limit lengthens nothing.
    ClampToMaxLength(t(), 64);
    EXPECT_EQ(t().m_encryptKeys[0].LengthCode, 1);
}
