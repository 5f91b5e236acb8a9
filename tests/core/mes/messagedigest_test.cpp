// The digest classes against the standards' outputs. Expected values of MD5 were made with
// md5sum, those of RIPEMD-160 and the SHA family with openssl dgst (checked against Python's
// hashlib); RIPEMD-128's are its authors' published test vectors.
#include "core/mes/md5digest.h"
#include "core/mes/messagedigest.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Kinds 0 to 6 pick a class and its method number: RIPEMD takes 0 or 1, and SHA takes kind - 3, so
// kind 3 gives method 0 and kind 6 gives method 3. Kind 7 would ask for SHA method 4, which the
// misuse test below expects to be refused, so the loops stop at 6.
std::unique_ptr<IMessageDigest> make(int kind)
{
    switch (kind) {
    case 0:
        return std::make_unique<CMD5>();
    case 1:
        return std::make_unique<CRIPEMD>(0);
    case 2:
        return std::make_unique<CRIPEMD>(1);
    default:
        return std::make_unique<CSHA>(kind - 3);
    }
}

// Adds the message in one call even when it is empty: an add of length 0 still counts as data
// added, and without it the final digest would come back empty. The check is an EXPECT because an
// ASSERT cannot be used in a function that returns a value.
std::string hexDigest(IMessageDigest& digest, const std::string& message)
{
    EXPECT_TRUE(digest.AddData(message.data(), int32_t(message.size())));
    return digest.FinalDigest().toHex().toStdString();
}

// Gives the same bytes on each run for the same seed; with seed 3, byte 8 is (1048 + 21 + 1) &
// 0xFF = 46. The i >> 3 term keeps the pattern from repeating after 256 bytes, so blocks that far
// apart still differ and mixing them up changes the digest.
std::string bytes(size_t count, int seed)
{
    std::string s(count, '\0');
    for (size_t i = 0; i < count; ++i)
        s[i] = char((i * 131 + size_t(seed) * 7 + (i >> 3)) & 0xFF);
    return s;
}

} // namespace

TEST(MessageDigest, StandardVectors)
{
    struct Case {
        int kind; // 0 MD5, 1 RIPEMD-128, 2 RIPEMD-160, 3..6 SHA-1, -256, -384, -512
        std::string message;
        const char* hex;
    };
    // Lengths on both sides of the padding limit. With 64-byte blocks, 55 bytes, the 0x80 byte and
    // an 8-byte length fill one block exactly, while 56 spill into a second. With the 128-byte
    // blocks of SHA-384 and SHA-512 the length takes 16 bytes, so the limit lies between 111 and
    // 112.
    const std::string a55(55, 'a'), a56(56, 'a'), a111(111, 'a'), a112(112, 'a');
    const Case cases[] = {
        {0, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {0, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {0, a55, "ef1772b6dff9a122358552954ad0df65"},
        {0, a56, "3b0c8ac703f828b04c6c197006d17218"},
        {1, "", "cdf26213a150dc3ecb610f18f6b38b46"},
        {1, "abc", "c14a12199c66e4ba84636b0f69144c77"},
        {1, "message digest", "9e327b3d6e523062afc1132d7df9d1b8"},
        {1, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "a1aa0689d0fafa2ddc22e88b49133a06"},
        {1, "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "3f45ef194732c2dbb2c4a2c769795fa3"},
        {2, "", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
        {2, "abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
        {2, a55, "0d8a8c9063a48576a7c97e9f95253a6e53ff6765"},
        {2, a56, "e72334b46c83cc70bef979e15453706c95b888be"},
        {3, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {3, a55, "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {3, a56, "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        {4, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {4, a55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {4, a56, "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {5, "",
         "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b"},
        {5, a111,
         "3c37955051cb5c3026f94d551d5b5e2ac38d572ae4e07172085fed81f8466b8f90dc23a8ffcdea0b8d8e58e8fdacc80a"},
        {5, a112,
         "187d4e07cb306103c69967bf544d0dfbe9042577599c73c330abc0cb64c61236d5ed565ee19119d8c31779a38f791fcd"},
        {6, "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454"
         "d4423643ce80e2a9ac94fa54ca49f"},
        {6, a111,
         "fa9121c7b32b9e01733d034cfc78cbf67f926c7ed83e82200ef86818196921760b4beff48404df811b953828274461673c6"
         "8d04e297b0eb7b2b4d60fc6b566a2"},
        {6, a112,
         "c01d080efd492776a1c43bd23dd99d0a2e626d481e16782e75d54c2503b5dc32bd05f0f1ba33e568b88fd2d970929b719ec"
         "bb152f58f130a407c8830604b70ca"},
    };
    // Digest lengths in bytes, indexed by kind. A new kind needs an entry here as well as a case
    // in make.
    const int sizes[] = {16, 16, 20, 20, 32, 48, 64};
    for (const Case& c : cases) {
        auto digest = make(c.kind);
        EXPECT_EQ(digest->DigestSize(), sizes[c.kind]);
        EXPECT_EQ(hexDigest(*digest, c.message), c.hex) << c.kind << " length " << c.message.size();
        // The object starts over at once after a digest.
        EXPECT_EQ(hexDigest(*digest, c.message), c.hex) << c.kind << " second message";
    }
}

TEST(MessageDigest, PiecesGiveTheDigestOfTheWhole)
{
    const std::string message = bytes(1000, 3);
    for (int kind = 0; kind < 7; ++kind) {
        auto whole = make(kind);
        const std::string expected = hexDigest(*whole, message);
        // The sizes lie around the block lengths of 64 and 128 bytes, so pieces end just before,
        // on and just after a block's end. Pieces of 65, for example, make 15 full adds (975
        // bytes) and a last one of 25, and the bytes held over between calls differ in number each
        // time.
        for (size_t piece :
             {size_t(1), size_t(3), size_t(63), size_t(64), size_t(65), size_t(127), size_t(129)}) {
            auto digest = make(kind);
            for (size_t at = 0; at < message.size(); at += piece) {
                const size_t n = std::min(piece, message.size() - at);
                ASSERT_TRUE(digest->AddData(message.data() + at, int32_t(n)));
                // An add of no bytes between two pieces must succeed and leave the message as it
                // was, though its pointer leads to real data.
                ASSERT_TRUE(digest->AddData(message.data(), 0));
            }
            EXPECT_EQ(digest->FinalDigest().toHex().toStdString(), expected) << kind << " piece " << piece;
        }
    }
}

TEST(MessageDigest, MisuseFailsWithItsText)
{
    CMD5 md5;
    EXPECT_TRUE(md5.FinalDigest().isEmpty()) << "no data added yet";
    EXPECT_EQ(md5.ErrorText(), "FileDigest ERROR: in CMD5::FinalDigest(), No data Added before call!");
    ASSERT_TRUE(md5.AddData("x", 1));
    EXPECT_EQ(md5.FinalDigest().size(), 16);
    // The first digest used up the data-added flag, so this call fails just as on a new object. A
    // caller that needs the digest twice has to keep the first result.
    EXPECT_TRUE(md5.FinalDigest().isEmpty()) << "a second digest right after the first";
    EXPECT_EQ(md5.ErrorText(), "FileDigest ERROR: in CMD5::FinalDigest(), No data Added before call!");

    CRIPEMD ripemd(1);
    // The refused add must leave no trace: the digest below is that of "abc" alone, from the same
    // object.
    EXPECT_FALSE(ripemd.AddData("abc", -1));
    EXPECT_EQ(ripemd.ErrorText(), "FileDigest ERROR: in CRIPEMD::AddData(), Data Length should be >= 0!");
    EXPECT_FALSE(ripemd.DataAdded()) << "nothing is added";
    ASSERT_TRUE(ripemd.AddData("abc", 3));
    EXPECT_EQ(ripemd.FinalDigest().toHex(), "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc");

    // The highest SHA method is 3. An illegal number does not throw: the object is built but not
    // valid, and a later add fails with the constructor's text rather than one of its own.
    CSHA sha(4);
    EXPECT_FALSE(sha.IsValid());
    EXPECT_FALSE(sha.AddData("abc", 3));
    EXPECT_EQ(sha.ErrorText(), "FileDigest ERROR: in CSHA() Constructor, Illegal Method 4!");
    CRIPEMD bad(-1);
    EXPECT_FALSE(bad.AddData("abc", 3));
    EXPECT_EQ(bad.ErrorText(), "FileDigest ERROR: in CRIPEMD() Constructor, Illegal Method -1!");

    CSHA reset(3);
    reset.AddData("abc", 3);
    reset.Reset();
    EXPECT_TRUE(reset.FinalDigest().isEmpty()) << "a reset clears the data-added flag";
}

TEST(Md5Digest, DigestMidMessageDoesNotEndIt)
{
    // Unlike the classes above, this one can be asked for the digest in mid-message and goes on
    // from there: "a" and then "bc" end as the digest of "abc". After a reset it also gives the
    // digest of the empty message, where CMD5 without an add gives an empty result.
    Md5Digest md5;
    md5.Update("a");
    const QString first = md5.ToString();
    EXPECT_EQ(first, "0cc175b9c0f1b6a831c399e269772661");
    EXPECT_EQ(md5.ToString(), first) << "kept until the next update";
    md5.Update("bc");
    EXPECT_EQ(md5.ToString(), "900150983cd24fb0d6963f7d28e17f72") << "the message went on";
    md5.UpdateBytes("", 0);
    EXPECT_EQ(md5.Digest().size(), 16);
    md5.Reset();
    EXPECT_EQ(md5.ToString(), "d41d8cd98f00b204e9800998ecf8427e");
}
