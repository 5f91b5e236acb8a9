// Encryption keys (/2/6, /2/8) and emergency systems with lone worker (/9) through the image cycle.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/base/clock.h"
#include "core/config/globals.h"
#include "core/model/modelcatalog.h"
#include "modeltestutil.h"

namespace {

// Checks how encryption keys and emergency settings survive being loaded from a file image, saved
// to one and given default values. The helpers build an image in memory: a node tree is appended
// through a callback, the version text is then patched into the finished bytes, and the result
// goes to LoadDataBytes or is compared with what SavedBytes returns. Tests that load into a bare
// CMachineData select a model with SetModelState first, because what is read and written differs
// by model. Expected values lean on 0xFF, which marks unwritten bytes and free entries throughout.
constexpr int kVersionAt = IDENT_DATA + 80;

// The random source is a fixture member, and gtest builds a new fixture for each test, so the byte
// sequence starts afresh every time. That is what lets a test name exact key bytes.
class KeysTest : public ::testing::Test {
    CountingRandomSource random;
};

struct NodeInfo {
    bool found = false;
    uint32_t handle = 0;
    NODE_HEADER header;
};

// Looks a node up by path in a private RecFile. A handle of 0 means the path does not exist, and
// the header is then not read, so found is true only when both the lookup and the header read
// succeed.
NodeInfo Node(QByteArray& bytes, const char* path)
{
    RecFile f;
    f.bytes = bytes;
    NodeInfo info;
    info.handle = RecFileFindNode(&f, path);
    info.found = info.handle && RecFileReadHeader(&f, info.handle, info.header);
    return info;
}

// The version is written after the tree is built, straight over the text at kVersionAt, so the
// same tree can be presented as coming from different versions.
QByteArray VersionedFile(const char16_t* version, const std::function<void(CMachineData&, uint32_t)>& add)
{
    QByteArray bytes = BuildFile(add);
    PutText16(bytes, kVersionAt, version);
    return bytes;
}

// The child count is whatever the caller states and is not derived from the nodes added later: /2
// below declares 8 although at most nodes 6 and 8 are appended to it.
uint32_t Group(CMachineData& w, uint32_t parent, uint16_t id, uint16_t children)
{
    return RecFileAppendNode(w.m_pFile, parent, NODE_LINK_CHILD, id, 0, children);
}

// A /2/6 node: header byte, then records by entry.
struct KeyNode {
    // 8708 is 4 header bytes plus 128 records of 68 bytes. Filling with 0xFF makes every record
    // start out free, since 0xFF in the algorithm byte means not in use.
    QByteArray bytes = QByteArray(8708, char(0xFF));
    explicit KeyNode(uint8_t header) { bytes[0] = char(header); }
    uint8_t* Record(int k) { return reinterpret_cast<uint8_t*>(bytes.data()) + 4 + 68 * k; }
    // Fills one record with values that depend on the entry, so a mix-up of entries shows. Entry 3
    // gets id 53 and key bytes 3, 4, 5 up to 34. Within the record the name starts at byte 4 and
    // the 32 key bytes at 36, ending exactly at byte 67.
    void Key(int k, uint8_t algorithm, uint8_t lengthCode = 2)
    {
        uint8_t* r = Record(k);
        r[0] = uint8_t(k + 50);
        r[1] = lengthCode;
        r[2] = algorithm;
        PutName(r + 4, u"K");
        for (int i = 0; i < 32; ++i)
            r[36 + i] = uint8_t(k + i);
    }
    // Stores 16-bit characters low byte first and writes a terminator after each one, which the
    // next character overwrites. Bytes beyond the last terminator keep their 0xFF fill, and an
    // empty text writes nothing at all.
    static void PutName(uint8_t* p, const char16_t* text)
    {
        for (int i = 0; text[i]; ++i) {
            p[2 * i] = uint8_t(text[i]);
            p[2 * i + 1] = uint8_t(text[i] >> 8);
            p[2 * i + 2] = p[2 * i + 3] = 0;
        }
    }
};

// An empty array leaves its node out of the file altogether, which differs from a node that is
// present but short. The position list is not stored beside the keys under /2 but in /23/6.
QByteArray FileWithKeys(const char16_t* version, const QByteArray& keyNode, const QByteArray& order = {},
                        const QByteArray& origins = {})
{
    return VersionedFile(version, [&](CMachineData& w, uint32_t root) {
        const uint32_t n2 = Group(w, root, 2, 8);
        if (!keyNode.isEmpty())
            w.AppendDataNode(n2, 6, keyNode.constData(), uint16_t(keyNode.size()));
        if (!origins.isEmpty())
            w.AppendDataNode(n2, 8, origins.constData(), uint16_t(origins.size()));
        if (!order.isEmpty())
            w.AppendDataNode(Group(w, root, 23, 12), 6, order.constData(), uint16_t(order.size()));
    });
}

} // namespace

TEST_F(KeysTest, DefaultKeyComesFromTheRandomSource)
{
    auto image = DefaultImage(QStringLiteral("VR625"), 0x14);
    const ENCRYPT_KEY_INFO& key = image->m_encryptKeys[0];
    EXPECT_EQ(key.KeyNumber, 1);
    EXPECT_EQ(key.KeyId, 1);
    EXPECT_EQ(key.LengthCode, 0);
    EXPECT_EQ(key.Algorithm, 1);
    EXPECT_EQ(QString::fromUtf16(key.Name), QStringLiteral("Key 1"));
    // The first five values drawn from the counting source. A default key is 40 bits long, so only
    // five bytes are random and the rest of the value stays 0xFF.
    const uint8_t expected[5] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4};
    EXPECT_EQ(std::memcmp(key.KeyValue, expected, 5), 0);
    for (int i = 5; i < ENCRYPT_KEY_BYTES; ++i)
        EXPECT_EQ(key.KeyValue[i], 0xFF);
    for (int k = 1; k < MAX_ENCRYPT_KEYS; ++k)
        ASSERT_FALSE(image->m_encryptKeys[k].isUsed());
    EXPECT_EQ(image->m_encryptHeader, (ENCRYPT_KEY_HEADER{0, {1, 0, 0, 0, 0}, 0, 0xFF}));
    EXPECT_EQ(image->m_encryptKeyOrder[0], 1);
    EXPECT_EQ(image->m_encryptKeyOrder[1], 0xFF);
    EXPECT_EQ(image->m_encryptKeyOrigin[0], KEY_ORIGIN_PROGRAM);
    EXPECT_EQ(image->m_encryptKeyOrigin[1], 0xFF);

    // Has to run after the default image is made, because it draws the next values from the same
    // source: the normal key used A0 to A4, so this one gets A5 to A9. Its 40 bits are kept as ten
    // hexadecimal digits of text rather than as raw bytes.
    image->InitEnhancedKeys();
    const ENCRYPT_KEY_EX_INFO& ex = image->m_encryptKeysEx[0];
    EXPECT_EQ(ex.KeyNumber, 1);
    EXPECT_EQ(ex.KeyLengthBits, 40);
    EXPECT_EQ(QString::fromUtf16(ex.KeyText), QStringLiteral("A5A6A7A8A9"));
    EXPECT_EQ(image->m_encryptExHeader, (ENCRYPT_KEY_HEADER{1, {1, 0, 0, 0, 0}, 0, 0xFF}));
    EXPECT_FALSE(image->m_encryptKeysEx[1].isUsed());
}

// ---- loading /2/6 and /2/8 ----

TEST_F(KeysTest, OlderKeyFormatKeepsFiveKeyBytesAndTheFortyBitFlag)
{
    // Of the two length flags set here, only the 40-bit one is expected to survive the load on
    // this model; the 128-bit flag comes back as 0.
    KeyNode node(0x01 | 0x02 | 0x08 | 0x80); // switch, 40 and 128 bits, flag 6
    node.Key(0, 1, 3);
    node.Key(6, 3, 4);
    SetModelState(QStringLiteral("VR625"), 0x04);
    auto image = std::make_unique<CMachineData>();
    ASSERT_TRUE(image->LoadDataBytes(FileWithKeys(u"V3.37", node.bytes)));
    EXPECT_EQ(image->m_encryptHeader, (ENCRYPT_KEY_HEADER{1, {1, 0, 0, 0, 0}, 1, 0xFF}));
    // The records were stored with length codes 3 and 4, yet both must load as code 0 with the key
    // cut to five bytes. Entry 6 keeps 6, 7, 8, 9, 10 and has 0xFF from index 5 on.
    for (int k : {0, 6}) {
        const ENCRYPT_KEY_INFO& key = image->m_encryptKeys[k];
        EXPECT_EQ(key.KeyNumber, k + 1);
        EXPECT_EQ(key.LengthCode, 0);
        for (int i = 0; i < ENCRYPT_KEY_BYTES; ++i)
            EXPECT_EQ(key.KeyValue[i], i < 5 ? k + i : 0xFF) << i;
    }
}

TEST_F(KeysTest, AlgorithmByteDecidesWhetherAnEntryIsInUse)
{
    // The values probe both sides of the limit: 3 is still accepted and 4 is not. 0x80 and 0xFF
    // make sure that large bytes are not taken for small or negative numbers.
    const struct {
        uint8_t algorithm;
        bool used;
    } cases[] = {{0, true}, {1, true}, {3, true}, {4, false}, {0x80, false}, {0xFF, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.algorithm));
        KeyNode node(0x02);
        node.Key(3, c.algorithm);
        SetModelState(QStringLiteral("VR615"), 0x04);
        auto image = std::make_unique<CMachineData>();
        ASSERT_TRUE(image->LoadDataBytes(FileWithKeys(u"V3.37", node.bytes)));
        const ENCRYPT_KEY_INFO& key = image->m_encryptKeys[3];
        EXPECT_EQ(key.isUsed(), c.used);
        if (c.used) {
            EXPECT_EQ(key.KeyNumber, 4);
            EXPECT_EQ(key.KeyId, 53);
            EXPECT_EQ(key.LengthCode, 2);
            EXPECT_EQ(key.Algorithm, c.algorithm);
            EXPECT_EQ(QString::fromUtf16(key.Name), QStringLiteral("K"));
            EXPECT_EQ(key.KeyValue[31], 3 + 31);
        } else {
            // The stored record has an id, a name and key bytes, so a fully blank result shows
            // that rejecting the algorithm wipes the whole entry and not just the one field.
            EXPECT_TRUE(std::all_of(reinterpret_cast<const uint8_t*>(&key),
                                    reinterpret_cast<const uint8_t*>(&key) + sizeof key,
                                    [](uint8_t b) { return b == 0xFF; }));
        }
    }
}

// A position list is valid when the keys in use carry each of the positions 1 to n exactly once,
// here 1 to 3, and free entries carry none. One bad entry discards the whole list: with a
// duplicate 2, entries 1, 3 and 6 are renumbered 1, 2, 3 instead of being repaired singly.
TEST_F(KeysTest, KeyOrderListIsKeptWhenValidAndRebuiltOtherwise)
{
    // Keys in entries 1, 3 and 6; the rebuilt list numbers them in table order.
    const std::vector<uint8_t> rebuilt = {0xFF, 1, 0xFF, 2, 0xFF, 0xFF, 3};
    const struct {
        const char* what;
        const char16_t* version;
        std::vector<uint8_t> order;
        bool kept;
    } cases[] = {
        {"valid", u"V3.37", {0xFF, 3, 0xFF, 1, 0xFF, 0xFF, 2}, true},
        {"free entries may hold 0 and 0xFF", u"V3.37", {0, 3, 0xFF, 1, 0xFF, 0, 2}, true},
        {"duplicate", u"V3.37", {0xFF, 2, 0xFF, 2, 0xFF, 0xFF, 1}, false},
        {"position beyond the keys in use", u"V3.37", {0xFF, 1, 0xFF, 2, 0xFF, 0xFF, 4}, false},
        {"position on a free entry", u"V3.37", {0xFF, 1, 3, 2, 0xFF, 0xFF, 0xFF}, false},
        {"a key without position", u"V3.37", {0xFF, 1, 0xFF, 2, 0xFF, 0xFF, 0xFF}, false},
        {"version 1.69 checks", u"V1.76", {0xFF, 3, 0xFF, 1, 0xFF, 0xFF, 2}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeyNode node(0x02);
        for (int k : {1, 3, 6})
            node.Key(k, 1);
        QByteArray order(128, char(0xFF));
        for (size_t i = 0; i < c.order.size(); ++i)
            order[qsizetype(i)] = char(c.order[i]);
        SetModelState(QStringLiteral("VR405"), 0x04);
        auto image = std::make_unique<CMachineData>();
        ASSERT_TRUE(image->LoadDataBytes(FileWithKeys(c.version, node.bytes, order)));
        // A kept list is compared as stored, so the zeros on free entries in the second case must
        // come back as 0 and are not turned into 0xFF.
        const std::vector<uint8_t>& expected = c.kept ? c.order : rebuilt;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(image->m_encryptKeyOrder[i], expected[i]) << i;
        for (int i = int(expected.size()); i < MAX_ENCRYPT_KEYS; ++i)
            EXPECT_EQ(image->m_encryptKeyOrder[i], 0xFF) << i;
    }
}

TEST_F(KeysTest, OldVersionsAndMissingNodesGiveDefaults)
{
    KeyNode node(0x02);
    node.Key(9, 1);
    SetModelState(QStringLiteral("VR405"), 0x04);
    // The key sits in entry 9, which the defaults leave free. Finding entry 0 in use and entry 9
    // free therefore shows that the node was ignored, while V1.76 in the test above does have its
    // keys read.
    for (const char16_t* version : {u"V1.75", u"V1.50"}) {
        auto image = std::make_unique<CMachineData>();
        ASSERT_TRUE(image->LoadDataBytes(FileWithKeys(version, node.bytes)));
        EXPECT_TRUE(image->m_encryptKeys[0].isUsed());
        EXPECT_FALSE(image->m_encryptKeys[9].isUsed());
        EXPECT_EQ(image->m_encryptKeyOrder[0], 1);
    }

    // Without /2/6 digital channels in use lose encryption; analog and free records are left alone.
    auto image = DefaultImage(QStringLiteral("VR405"), 0x04);
    // 0xFF marks every channel record free, so only the three records set up below matter. The
    // third keeps channel number 0xFFFF and shows that a free record is skipped even when its kind
    // says digital.
    std::memset(image->m_channels, 0xFF, sizeof image->m_channels);
    const struct {
        uint16_t number;
        uint8_t kind;
        uint8_t after;
    } channels[] = {
        {1, CHANNEL_KIND_DIGITAL, 0}, {2, CHANNEL_KIND_ANALOG, 1}, {0xFFFF, CHANNEL_KIND_DIGITAL, 1}};
    for (int i = 0; i < 3; ++i) {
        image->m_channels[i].ChannelNumber = channels[i].number;
        image->m_channels[i].Kind = channels[i].kind;
        image->m_channels[i].EncryptOn = 1;
    }
    RecFile file;
    // Only /2 itself is present, without node 6. LoadEncryptKeys is called directly here, so the
    // file pointer and the numeric version, 337 for V3.37, are set by hand.
    file.bytes = FileWithKeys(u"V3.37", {});
    g_nFirmwareVer = 337;
    image->m_pFile = &file;
    image->m_encryptKeys[0].KeyValue[0] ^= 0xFF;
    ASSERT_TRUE(image->LoadEncryptKeys());
    // The image only borrows this local RecFile. It is declared after the image and so destroyed
    // before it, which would leave the image with a dangling pointer if this were not cleared.
    image->m_pFile = nullptr;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(image->m_channels[i].EncryptOn, channels[i].after) << i;
    EXPECT_TRUE(image->m_encryptKeys[0].isUsed());
}

// Stored origins are kept only for an image that comes from a file. Without /2/8 each key in use
// gets origin 2, and an image read from a radio gets 2 for them even when the node is there and
// says otherwise. Free entries stay 0xFF in all three cases.
TEST_F(KeysTest, OriginsFollowTheSourceOfTheImage)
{
    KeyNode node(0x02);
    for (int k : {0, 2, 5})
        node.Key(k, 1);
    QByteArray origins(128, char(0xFF));
    origins[0] = 1;
    origins[2] = 2;
    origins[5] = 1;
    SetModelState(QStringLiteral("VR615"), 0x12);

    auto fromFile = std::make_unique<CMachineData>();
    ASSERT_TRUE(fromFile->LoadDataBytes(FileWithKeys(u"V3.37", node.bytes, {}, origins)));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(fromFile->m_encryptKeyOrigin), 128), origins);
    EXPECT_FALSE(fromFile->IsKeyListUniform());

    auto withoutOrigins = std::make_unique<CMachineData>();
    ASSERT_TRUE(withoutOrigins->LoadDataBytes(FileWithKeys(u"V3.37", node.bytes)));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(withoutOrigins->m_encryptKeyOrigin[k], (k == 0 || k == 2 || k == 5) ? 2 : 0xFF) << k;

    g_bLoadingFromRadio = 1;
    auto fromRadio = std::make_unique<CMachineData>();
    ASSERT_TRUE(fromRadio->LoadDataBytes(FileWithKeys(u"V3.37", node.bytes, {}, origins)));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(fromRadio->m_encryptKeyOrigin[k], (k == 0 || k == 2 || k == 5) ? 2 : 0xFF) << k;
    EXPECT_TRUE(fromRadio->IsKeyListUniform());
    // The list stops being uniform through the origin byte alone: entry 7 holds no key here, so
    // IsKeyListUniform evidently goes by the origins and not by the key records.
    fromRadio->m_encryptKeyOrigin[7] = KEY_ORIGIN_PROGRAM; // a key added in the program
    EXPECT_FALSE(fromRadio->IsKeyListUniform());
}

TEST_F(KeysTest, IsKeyListUniformCountsDistinctOrigins)
{
    const struct {
        std::vector<uint8_t> origins;
        bool uniform;
    } cases[] = {{{}, true},      {{1}, true},    {{2, 2, 2}, true},
                 {{1, 2}, false}, {{0, 0}, true}, {{0, 1}, false}};
    auto image = std::make_unique<CMachineData>();
    for (const auto& c : cases) {
        std::memset(image->m_encryptKeyOrigin, 0xFF, 128);
        // The step of 40 spreads the origins over entries 0, 40 and 80, so that the whole table
        // has to be scanned. The 0xFF entries in between are not counted as an origin, whereas 0
        // is: {0, 0} is uniform and {0, 1} is not.
        for (size_t i = 0; i < c.origins.size(); ++i)
            image->m_encryptKeyOrigin[i * 40] = c.origins[i];
        EXPECT_EQ(image->IsKeyListUniform(), c.uniform) << c.origins.size();
    }
}

TEST_F(KeysTest, ShortKeyNodesFailTheLoad)
{
    SetModelState(QStringLiteral("VR405"), 0x04);
    const QByteArray full = KeyNode(0x02).bytes;
    auto image = std::make_unique<CMachineData>();
    // One byte short of the full 8708 is enough to fail, and so is an origins node of 127 bytes
    // instead of 128. The next load reuses the same image, so a failed load must not hinder a
    // later good one.
    EXPECT_FALSE(image->LoadDataBytes(FileWithKeys(u"V3.37", full.left(8707))));
    EXPECT_FALSE(image->LoadDataBytes(FileWithKeys(u"V3.37", full, {}, QByteArray(127, char(1)))));
    EXPECT_TRUE(image->LoadDataBytes(FileWithKeys(u"V3.37", full, {}, QByteArray(128, char(1)))));
    // An old file is not asked for its keys at all.
    EXPECT_TRUE(image->LoadDataBytes(FileWithKeys(u"V1.75", full.left(100))));
}

// ---- emergency systems and lone worker ----

namespace {

// A 48-byte system record in which only the name at byte 0 and the system number at byte 45 are
// set; the rest reads as unwritten.
QByteArray SystemChild(int number)
{
    QByteArray data(48, char(0xFF));
    KeyNode::PutName(reinterpret_cast<uint8_t*>(data.data()), u"S");
    data[45] = char(number);
    return data;
}

// A file whose /9 holds the given table node (children as given) and, when not empty, /9/4.
QByteArray FileWithEmergency(uint16_t table, const std::vector<QByteArray>& children,
                             const QByteArray& manDown = {})
{
    // The table node is created even without children, so a test can tell an empty table from an
    // absent one. Child ids simply count up from 1 and are independent of the system number inside
    // the data.
    return VersionedFile(u"V3.37", [&](CMachineData& w, uint32_t root) {
        const uint32_t n9 = Group(w, root, 9, 4);
        const uint32_t node = Group(w, n9, table, uint16_t(children.size()));
        uint16_t id = 0;
        for (const QByteArray& c : children)
            w.AppendDataNode(node, ++id, c.constData(), uint16_t(c.size()));
        if (!manDown.isEmpty())
            w.AppendDataNode(n9, 4, manDown.constData(), uint16_t(manDown.size()));
    });
}

} // namespace

// Digital systems are saved without gaps: slots 2 and 6 become children 1 and 2, and byte 45
// carries the numbers 3 and 7 that lead them back to their slots on loading. The number is derived
// from the slot when saving, which is why the 0xFF set in the record still comes out as 7.
TEST_F(KeysTest, TableOfSystemsIsStoredByNumberNotPosition)
{
    auto image = DefaultImage(QStringLiteral("VR615"), 0x04);
    image->m_emergencyDigital[2] = EmergencySystem(3, u"Three", 1, true);
    image->m_emergencyDigital[6] = EmergencySystem(7, u"Seven", 2, true);
    image->m_emergencyDigital[6].SystemNumber = 0xFF; // the slot decides
    std::memset(image->m_emergencyMdc, 0xFF, sizeof image->m_emergencyMdc);
    QByteArray bytes = SavedBytes(*image);

    EXPECT_EQ(Node(bytes, "/9/1").header.childCount, 2);
    const std::vector<ChildNode> digital = ChildNodes(bytes, "/9/1");
    ASSERT_EQ(digital.size(), 2u);
    EXPECT_EQ(digital[0].id, 1);
    EXPECT_EQ(uint8_t(digital[0].data[45]), 3);
    EXPECT_EQ(digital[1].id, 2);
    EXPECT_EQ(uint8_t(digital[1].data[45]), 7);
    EXPECT_EQ(Node(bytes, "/9/3").header.childCount, 0);
    EXPECT_TRUE(ChildNodes(bytes, "/9/3").empty());

    auto loaded = DefaultImage(QStringLiteral("VR615"), 0x04);
    ASSERT_TRUE(loaded->LoadDataBytes(bytes));
    for (int i = 0; i < MAX_EMERGENCY_SYSTEMS; ++i) {
        EXPECT_EQ(loaded->m_emergencyDigital[i].isUsed(), i == 2 || i == 6) << i;
        // The image was prepared with defaults, which put a system in MDC slot 0. A table node
        // with no children must clear that slot, since empty is a legitimate saved state.
        EXPECT_FALSE(loaded->m_emergencyMdc[i].isUsed()) << i; // empty, not the defaults
    }
    EXPECT_EQ(loaded->m_emergencyDigital[6].SystemNumber, 7);
    EXPECT_EQ(QString::fromUtf16(loaded->m_emergencyDigital[6].Name), QStringLiteral("Seven"));
}

TEST_F(KeysTest, SystemNumberOfAChildMustNameASystem)
{
    // Valid numbers run from 1 to 32, as the number selects a slot of the table. The case {5,
    // 0xFF} shows that one bad child fails the load even after a good one.
    const struct {
        std::vector<int> numbers;
        bool loads;
    } cases[] = {{{1, 32}, true}, {{0}, false}, {{33}, false}, {{5, 0xFF}, false}, {{}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.numbers.empty() ? -1 : c.numbers.back());
        SetModelState(QStringLiteral("VR405"), 0x04);
        std::vector<QByteArray> children;
        for (int n : c.numbers)
            children.push_back(SystemChild(n));
        auto image = std::make_unique<CMachineData>();
        EXPECT_EQ(image->LoadDataBytes(FileWithEmergency(1, children)), c.loads);
    }
    SetModelState(QStringLiteral("VR405"), 0x04);
    auto image = std::make_unique<CMachineData>();
    // Sizes are checked as well: a system record needs all 48 bytes and the lone-worker node all
    // 12, so 47 and 11 both fail.
    EXPECT_FALSE(image->LoadDataBytes(FileWithEmergency(3, {SystemChild(2).left(47)})));
    EXPECT_FALSE(image->LoadDataBytes(FileWithEmergency(1, {}, QByteArray(11, char(0xFF)))));
}

TEST_F(KeysTest, SystemFieldsUnpackFromTheirBits)
{
    QByteArray child = SystemChild(4);
    child[34] = char(0b1111'1101); // mode 5, E1 1, O1 3 (full) / 7 (analog), E2 1, E3 1
    // Alternating bits give neighbouring flags opposite values, so a flag unpacked from the
    // position next to its own would show up in the F1 to F7 comparison.
    child[42] = char(0b1010'1010);
    child[44] = char(0b1111'1011); // O2 3 -> 0 (full) / 1 (analog); G1 full 0 / analog 1; G2 1

    SetModelState(QStringLiteral("QJ205F"), 0x02);
    auto image = std::make_unique<CMachineData>();
    ASSERT_TRUE(image->LoadDataBytes(FileWithEmergency(1, {child})));
    const EMERGENCY_SYSTEM_INFO& d = image->m_emergencyDigital[3];
    EXPECT_EQ(d.Mode, 5);
    EXPECT_EQ(d.FlagE1, 1);
    EXPECT_EQ(d.OptO1, 3);
    EXPECT_EQ(d.FlagE2, 1);
    EXPECT_EQ(d.FlagE3, 1);
    EXPECT_EQ((std::vector<int>{d.F1, d.F2, d.F3, d.F4, d.F5, d.F6, d.F7}),
              (std::vector<int>{0, 1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(d.OptO2, 0);
    EXPECT_EQ(d.FlagG1, 0);
    EXPECT_EQ(d.FlagG2, 1);

    // The same bytes are now read as the analog table, where the layout differs. O1 is one bit
    // wider and yields 7 instead of 3, E2 is no longer taken from the byte and reads 0, and G2
    // stays 0xFF.
    ASSERT_TRUE(image->LoadDataBytes(FileWithEmergency(5, {child})));
    const EMERGENCY_SYSTEM_INFO& a = image->m_emergencyAnalog[3];
    EXPECT_EQ(a.OptO1, 7);
    EXPECT_EQ(a.FlagE2, 0);
    EXPECT_EQ(a.OptO2, 1);
    EXPECT_EQ(a.FlagG1, 1);
    EXPECT_EQ(a.FlagG2, 0xFF);
}

// Unlike the digital table, the analog one always has 32 children, with the id equal to slot plus
// one. Free slots still take up 48 bytes but are left unwritten; only slot 0, the default system,
// and slot 2 hold data.
TEST_F(KeysTest, AnalogTableKeepsOneSlotPerSystem)
{
    auto image = DefaultImage(QStringLiteral("QJ205F"), 0x02);
    image->m_emergencyAnalog[2] =
        EmergencySystem(3, u"Zone \u0E01", 4, false); // a letter the code page lacks
    QByteArray bytes = SavedBytes(*image);
    EXPECT_EQ(Node(bytes, "/9/5").header.childCount, 32);
    const std::vector<ChildNode> children = ChildNodes(bytes, "/9/5");
    ASSERT_EQ(children.size(), 32u);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(children[size_t(i)].id, i + 1);
        EXPECT_EQ(children[size_t(i)].written, i == 0 || i == 2) << i;
        EXPECT_EQ(children[size_t(i)].data.size(), 48);
    }
    const QByteArray& three = children[2].data;
    // The five characters of "Zone " fill bytes 0 to 9. The sixth must not be stored as U+0E01 but
    // still takes two bytes, the terminator follows at 12, and the remaining 18 bytes up to 32
    // stay 0xFF.
    EXPECT_EQ(three.mid(0, 10), QByteArray("Z\0o\0n\0e\0 \0", 10));
    EXPECT_NE(three.mid(10, 2), QByteArray("\x01\x0E", 2));
    EXPECT_EQ(three.mid(12, 2), QByteArray(2, char(0)));
    EXPECT_EQ(three.mid(14, 18), QByteArray(18, char(0xFF)));

    auto loaded = DefaultImage(QStringLiteral("VR405"), 0x04);
    ASSERT_TRUE(loaded->LoadDataBytes(bytes));
    for (int i = 0; i < MAX_EMERGENCY_SYSTEMS; ++i)
        EXPECT_EQ(loaded->m_emergencyAnalog[i].isUsed(), i == 0 || i == 2) << i;
}

TEST_F(KeysTest, MobilesKeepTheAnalogSystemsTheirMenuOffers)
{
    auto image = DefaultImage(QStringLiteral("VB520"), 0x04);
    image->m_emergencyAnalog[4] = EmergencySystem(5, u"Fleet", 3, false);
    QByteArray bytes = SavedBytes(*image);
    EXPECT_EQ(Node(bytes, "/9/5").header.childCount, 32);
    // The lone-worker node keeps its mobile form: the static-emergency fields stay unwritten.
    EXPECT_EQ(NodeData(bytes, "/9/4"),
              NodeData(SavedBytes(*DefaultImage(QStringLiteral("VB550"), 0x04)), "/9/4"));

    auto reopened = DefaultImage(QStringLiteral("VB520"), 0x04);
    ASSERT_TRUE(reopened->LoadDataBytes(bytes));
    EXPECT_EQ(QString::fromUtf16(reopened->m_emergencyAnalog[4].Name), QStringLiteral("Fleet"));

    // A file written before the table was kept opens with the table's defaults, not what was there.
    auto older = DefaultImage(QStringLiteral("VB520"), 0x04);
    older->m_emergencyAnalog[7] = EmergencySystem(8, u"Stale", 3, false);
    // This file has /9/1 but no /9/5. The missing table resets all slots to the defaults, so
    // "Stale" in slot 7 must vanish and slot 0 must hold the default "12345".
    ASSERT_TRUE(older->LoadDataBytes(FileWithEmergency(1, {})));
    EXPECT_EQ(QString::fromUtf16(older->m_emergencyAnalog[0].Name), QStringLiteral("12345"));
    for (int i = 1; i < MAX_EMERGENCY_SYSTEMS; ++i)
        EXPECT_FALSE(older->m_emergencyAnalog[i].isUsed()) << i;
}

TEST_F(KeysTest, ManDownTimesAndProportionAreBroughtIntoRange)
{
    const struct {
        // The proportion is first cut down to a multiple of 5 and then has to lie within 10 to 60,
        // otherwise 30 is used. The order matters: 64 becomes 60 and is accepted, 65 stays 65 and
        // falls back to 30, and 9 becomes 5 and does too.
        uint8_t stored;
        uint8_t loaded;
    } portions[] = {{37, 35}, {5, 30}, {65, 30}, {10, 10}, {60, 60}, {64, 60}, {9, 30}, {128, 30}, {200, 30}};
    for (const auto& p : portions) {
        SCOPED_TRACE(int(p.stored));
        QByteArray node(12, char(0xFF));
        node[0] = char(0xFD); // lone worker on, backup off, pre-alert on
        node[1] = 7;
        // The stored times 3 and 0 are both too small, and each must load as 10 rather than fail
        // the load.
        node[8] = 3;
        node[9] = 0;
        node[10] = char(p.stored);
        // Only the lowest bit is clear, which is the man-down switch, so bManDown loads as 0.
        node[11] = char(0xFE);
        SetModelState(QStringLiteral("VR405"), 0x04);
        auto image = std::make_unique<CMachineData>();
        ASSERT_TRUE(image->LoadDataBytes(FileWithEmergency(1, {}, node)));
        EXPECT_EQ(image->m_manDown.ManDownPreProPortion, p.loaded);
        EXPECT_EQ(image->m_manDown.ManDownDelayTime, 10);
        EXPECT_EQ(image->m_manDown.ManDownPreAlertTime, 10);
        EXPECT_EQ(image->m_manDown.LoneWorkerOn, 1);
        EXPECT_EQ(image->m_manDown.bLoneWorkerBackup, 0);
        EXPECT_EQ(image->m_manDown.bLoneWorkerPreAlert, 1);
        EXPECT_EQ(image->m_manDown.LoneWorkerResponseTime, 7);
        EXPECT_EQ(image->m_manDown.bManDown, 0);
    }
}

TEST_F(KeysTest, StaticEmergencyFieldsBelongToQj205fOnly)
{
    const struct {
        const char* model;
        bool stored;
    } cases[] = {{"QJ205F", true}, {"VR615", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        auto image = DefaultImage(QLatin1String(c.model), 0x04);
        image->m_manDown.StaticEmerDelayTime = 21;
        image->m_manDown.StaticEmerPreAlertTime = 22;
        // Cleared because an unwritten bit reads as 1. Only a 0 in the file can prove that the
        // field was really stored.
        image->m_manDown.bStatic = 0;
        QByteArray bytes = SavedBytes(*image);
        const NodeInfo n = Node(bytes, "/9/4");
        // Skips the 24 bytes at the start of the node to reach its 12 data bytes. The two times
        // are at bytes 5 and 6 and the static flag is bit 1 of byte 11.
        const QByteArray data = bytes.mid(qsizetype(n.handle) + 24, 12);
        EXPECT_EQ(uint8_t(data[5]), c.stored ? 21 : 0xFF);
        EXPECT_EQ(uint8_t(data[6]), c.stored ? 22 : 0xFF);
        EXPECT_EQ(uint8_t(data[11]) & 2, c.stored ? 0 : 2);

        auto loaded = DefaultImage(QLatin1String(c.model), 0x04);
        // Sentinels that differ from both the saved values and the unwritten pattern. On VR615
        // they must survive the load, meaning that the fields are left alone rather than set to
        // 0xFF.
        loaded->m_manDown.StaticEmerDelayTime = 99;
        loaded->m_manDown.bStatic = 1;
        ASSERT_TRUE(loaded->LoadDataBytes(bytes));
        EXPECT_EQ(loaded->m_manDown.StaticEmerDelayTime, c.stored ? 21 : 99);
        EXPECT_EQ(loaded->m_manDown.bStatic, c.stored ? 0 : 1);
    }
}

TEST_F(KeysTest, EmergencyDefaults)
{
    auto image = DefaultImage(QStringLiteral("VR615"), 0x04);
    for (int i = 0; i < MAX_EMERGENCY_SYSTEMS; ++i)
        EXPECT_FALSE(image->m_emergencyDigital[i].isUsed());
    // The three tables share one default system apart from the three values listed per row, which
    // are put into the common expected list below. The digital table has no default system at all.
    const struct {
        const char* table;
        const EMERGENCY_SYSTEM_INFO* systems;
        uint8_t e1, v3, f7;
    } tables[] = {{"MDC", image->m_emergencyMdc, 0, 1, 0},
                  {"5-tone", image->m_emergencyFiveTone, 0, 1, 1},
                  {"analog", image->m_emergencyAnalog, 1, 0, 0}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table);
        const EMERGENCY_SYSTEM_INFO& s = t.systems[0];
        EXPECT_EQ(QString::fromUtf16(s.Name), QStringLiteral("12345"));
        EXPECT_EQ(s.SystemNumber, 1);
        EXPECT_EQ(s.FreeMark, 0);
        EXPECT_EQ(
            (std::vector<int>{s.EmergencyChannel,
                              s.Mode,
                              s.FlagE1,
                              s.OptO1,
                              s.FlagE2,
                              s.FlagE3,
                              s.V1,
                              s.V2,
                              s.V3,
                              s.V4,
                              s.V5,
                              s.W,
                              s.F1,
                              s.F2,
                              s.F3,
                              s.F4,
                              s.F5,
                              s.F6,
                              s.F7,
                              s.V6,
                              s.OptO2,
                              s.FlagG1}),
            (std::vector<int>{0, 2, t.e1, 0, 0, 0, 15, 5, t.v3, 10, 10, 1, 0, 0, 1, 0, 0, 0, t.f7, 1, 0, 0}));
        for (int i = 1; i < MAX_EMERGENCY_SYSTEMS; ++i)
            EXPECT_FALSE(t.systems[i].isUsed());
    }
    EXPECT_EQ(image->m_manDown, (MAN_DOWN_INFO{0, 1, 1, 10, 10, 10, 10, 10, 30, 0, 10, 10, 0}));
}
