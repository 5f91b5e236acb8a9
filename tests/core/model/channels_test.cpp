/*
 * Builds machine images in memory, saves them to file bytes, loads them back and compares bytes,
 * nodes and fields to pin down how channel records are stored under node /12. Most tests take one
 * of two routes: a whole save and load through SavedBytes and LoadDataBytes, or a single packed
 * child that is poked at fixed offsets and unpacked again. The correction tests run as tables of
 * cases over a shared setup. Images take model, band and language from program state, so that
 * state is set before an image is filled with defaults.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/channels/channeltable.h"
#include "core/config/globals.h"
#include "core/model/channelpack.h"
#include "core/model/modelcatalog.h"
#include "core/model/recordrefs.h"
#include "modeltestutil.h"

namespace {

using Child = std::array<uint8_t, CHANNEL_CHILD_SIZE>;

// The node functions work on a RecFile, so saved bytes are wrapped in one before they can be
// walked.
RecFile fileOf(const QByteArray& bytes)
{
    RecFile f;
    f.bytes = bytes;
    return f;
}

// Gives -1 for a node that is not there, which keeps it apart from 0, the length of a node that
// exists but only carries children. Handle 0 is the "not found" answer of RecFileFindNode.
int64_t nodeLength(const QByteArray& bytes, const char* path)
{
    RecFile f = fileOf(bytes);
    const uint32_t node = RecFileFindNode(&f, path);
    return node ? RecFileDataLength(&f, node) : -1;
}

// A file of the current model state whose /12/1 holds the given children.
QByteArray fileWithChannels(const std::vector<Child>& children)
{
    return BuildFile([&](CMachineData& w, uint32_t root) {
        const uint32_t n12 = RecFileAppendNode(w.m_pFile, root, NODE_LINK_CHILD, 12, 0, 2);
        const uint32_t n1 =
            RecFileAppendNode(w.m_pFile, n12, NODE_LINK_CHILD, 1, 0, uint16_t(children.size()));
        // Node ids simply count 1, 2, 3 in the order of the vector. The channel number that picks
        // the table slot sits inside the child at offset 70, so a test can damage that number
        // while the ids stay sound.
        uint16_t id = 0;
        for (const Child& c : children)
            ASSERT_TRUE(w.AppendDataNode(n1, ++id, c.data(), CHANNEL_CHILD_SIZE));
    });
}

// No emergency system, key, roaming list or personality in use, whatever their sections default to.
void freeReferencedTables(CMachineData& image)
{
    // 0xFF is the free mark and 0 the in-use mark. Tests call this first and then put single
    // records back in use, so a reference that survives an unpack can only name one of those.
    for (int i = 0; i < MAX_EMERGENCY_SYSTEMS; ++i)
        image.m_emergencyDigital[i].FreeMark = image.m_emergencyMdc[i].FreeMark =
            image.m_emergencyFiveTone[i].FreeMark = image.m_emergencyAnalog[i].FreeMark = 0xFF;
    // A key has no separate mark: its own number says whether it is in use, so the record at index
    // 2 is put back by storing 3.
    for (ENCRYPT_KEY_INFO& k : image.m_encryptKeys)
        k.KeyNumber = 0xFF;
    for (ROAM_LIST_INFO& r : image.m_roamLists)
        r.InUse = 0xFF;
    for (PERSONALITY_INFO& p : image.m_personalities)
        p.inUse = 0xFF;
}

// Checks the layout below /12: /12/1 holds no data of its own, only children of one fixed size,
// /12/2 is the bitmap, and /12/3 exists for the VR605 alone.
void expectNodeSizes(const QByteArray& bytes, bool vr605)
{
    for (const ChildNode& c : ChildNodes(bytes, "/12/1"))
        if (c.written) {
            EXPECT_EQ(c.length, uint32_t(CHANNEL_CHILD_SIZE));
        }
    EXPECT_EQ(nodeLength(bytes, "/12/1"), 0);
    EXPECT_EQ(nodeLength(bytes, "/12/2"), CHANNEL_BITMAP_SIZE);
    if (vr605) {
        // Without this check the loop below would pass on a node that has no children at all.
        EXPECT_FALSE(ChildNodes(bytes, "/12/3").empty());
        for (const ChildNode& c : ChildNodes(bytes, "/12/3"))
            EXPECT_EQ(c.length, uint32_t(CHANNEL_EXT_CHILD_SIZE));
    } else {
        // -1 asks for the node to be absent; an empty /12/3 would give 0 and fail.
        EXPECT_EQ(nodeLength(bytes, "/12/3"), -1);
    }
}

// The first default digital and analog child of a model (band 1: channels 1 and 4).
Child packedDefault(CMachineData& image, int index)
{
    Child c;
    // Packs what the slot holds at the moment of the call. Before an unpack that is the default
    // channel; after one it is the repacked record, which the kept-as-stored cases compare with
    // the child they fed in.
    PackChannelRecord(image.Model(), image.m_channels[index], c.data());
    return c;
}

// Numbers in a child are stored low byte first: 1025 is 0x0401, so the byte at the offset becomes
// 0x01 and the next one 0x04.
void put16(Child& c, int at, uint16_t v)
{
    c[at] = uint8_t(v & 0xFF);
    c[at + 1] = uint8_t(v >> 8);
}

} // namespace

TEST(Channels, FullTableOfEveryKindRoundTrips)
{
    // The VR605 is the model with extension children under /12/3, so the two models cover both
    // layouts of the channel node.
    for (const char* model : {"VR625", "VR605"}) {
        SCOPED_TRACE(model);
        auto image = DefaultImage(QString::fromLatin1(model), 0x14);
        // Loading drops references to emergency systems, keys and roaming lists that are not in
        // use. Unless the records named by the channels are marked as used, the second save would
        // differ from the first.
        MarkReferencedRecordsUsed(*image);
        FillAllChannels(*image);
        // Values that name no record are kept as stored, so the file still saves back the same.
        image->m_channels[0].TxContact = 600;
        image->m_channels[0].RxGroupList = 40;
        image->m_channels[2].TxContact = 0;
        image->m_channels[3].PairA = 2000;
        image->m_channels[5].Kind = 7;
        const QByteArray first = SavedBytes(*image);
        EXPECT_EQ(ChildNodes(first, "/12/1").size(), size_t(MAX_CHANNELS));
        expectNodeSizes(first, std::strcmp(model, "VR605") == 0);

        auto loaded = CopyOf(*image);
        ASSERT_TRUE(loaded->LoadDataBytes(first));
        // A second save with the same bytes shows that the load did not correct any stored value
        // on its way in.
        EXPECT_EQ(SavedBytes(*loaded), first);
        for (int i = 0; i < MAX_CHANNELS; ++i) {
            const CHANNEL_INFO& a = image->m_channels[i];
            const CHANNEL_INFO& b = loaded->m_channels[i];
            SCOPED_TRACE(i);
            const uint8_t kind = ChannelKindOf(a);
            EXPECT_EQ(std::memcmp(a.Name, b.Name, sizeof a.Name), 0);
            EXPECT_EQ(b.Kind, a.Kind);
            // The filled table repeats four kinds: digital, analog, dual, trunk, which belong to
            // lists 2, 1, 4 and 3. Index 5 was given kind 7 above, yet 5 % 4 is 1 and it still has
            // to land in list 1, the analog one.
            static const uint8_t kListOfKind[] = {2, 1, 4, 3};
            EXPECT_EQ(loaded->m_channelKinds[i], kListOfKind[i % 4]);
            // For a trunk channel only the two pair numbers are compared; the continue skips the
            // frequency, emergency and tone checks meant for the other kinds.
            if (kind == CHANNEL_KIND_TRUNK) {
                EXPECT_EQ(b.PairA, a.PairA);
                EXPECT_EQ(b.PairB, a.PairB);
                continue;
            }
            // Compared as Hz rather than as doubles, so a tiny difference from the conversion to
            // MHz and back does not count. The rounding to 10 Hz also hides differences smaller
            // than that.
            EXPECT_EQ(ChannelFreqToHz(b.RxFreq), ChannelFreqToHz(a.RxFreq));
            EXPECT_EQ(b.EmergencySystem, a.EmergencySystem);
            // Trunk channels have already left the loop, so this covers digital and dual channels.
            if (kind != CHANNEL_KIND_ANALOG) {
                EXPECT_EQ(b.ColourCode, a.ColourCode);
            }
            if (kind == CHANNEL_KIND_DIGITAL) {
                EXPECT_EQ(b.RoamList, a.RoamList);
                EXPECT_EQ(b.EncryptKey, a.EncryptKey);
                EXPECT_EQ(b.OptD16, a.OptD16);
            }
            if (kind == CHANNEL_KIND_ANALOG) {
                EXPECT_EQ(b.Personality, a.Personality);
                EXPECT_STREQ(b.TxTone, a.TxTone);
            }
        }
    }
}

TEST(Channels, NumberedChildrenWithAndWithoutTheAirProtocolMarker)
{
    // Without the marker only channels in use get a child, numbered 1, 2, 3 without gaps. With it
    // the child id is the channel number and all 1024 children are present, so three channels in
    // use leave 1024 - 3 = 1021 deleted ones.
    const struct {
        uint8_t airProtocol;
        std::vector<uint16_t> writtenIds;
        size_t deleted;
    } cases[] = {
        {0, {1, 2, 3}, 0},
        {1, {1, 5, 1024}, 1021},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.airProtocol));
        auto image = DefaultImage(QStringLiteral("VR620"), 0x04);
        // A record filled with 0xFF counts as not in use, so the default channels are gone before
        // the three test channels are made.
        for (CHANNEL_INFO& ch : image->m_channels)
            std::memset(static_cast<void*>(&ch), 0xFF, sizeof ch);
        fillFree(image->m_zones); // a zone would lose the default channels on load
        // The second argument is a list position counted from 0 and is stored plus one: channel 5
        // gets position 6, which is checked again after the load.
        for (int n : {1, 5, 1024}) {
            image->NewChannelRecord(n, n);
        }
        ImageEnv env = image->Env();
        env.airProtocol = c.airProtocol != 0;
        image->SetEnv(env);
        const QByteArray bytes = SavedBytes(*image);

        std::vector<uint16_t> written;
        size_t deleted = 0;
        for (const ChildNode& n : ChildNodes(bytes, "/12/1")) {
            // Deleted children keep the full record size too, so this is checked before they are
            // sorted out.
            EXPECT_EQ(n.length, uint32_t(CHANNEL_CHILD_SIZE));
            if (n.written)
                written.push_back(n.id);
            else
                ++deleted;
        }
        EXPECT_EQ(written, c.writtenIds);
        EXPECT_EQ(deleted, c.deleted);

        RecFile f = fileOf(bytes);
        uint8_t bitmap[CHANNEL_BITMAP_SIZE];
        ASSERT_EQ(RecFileReadData(&f, RecFileFindNode(&f, "/12/2"), bitmap, sizeof bitmap),
                  CHANNEL_BITMAP_SIZE);
        // Channel n uses bit (n - 1) % 8 of byte (n - 1) / 8. Channels 1 and 5 set bits 0 and 4 of
        // byte 0, giving 0x11; channel 1024 sets bit 7 of byte 127, giving 0x80.
        EXPECT_EQ(bitmap[0], 0x11);
        EXPECT_EQ(bitmap[127], 0x80);

        auto loaded = std::make_unique<CMachineData>();
        // The second save numbers its children by this setting, so the loaded image needs the same
        // one for the bytes to match at the end.
        loaded->SetEnv(env);
        ASSERT_TRUE(loaded->LoadDataBytes(bytes));
        int used = 0;
        for (const CHANNEL_INFO& ch : loaded->m_channels)
            used += ch.isUsed() ? 1 : 0;
        EXPECT_EQ(used, 3);
        // Positions 2, 6 and 1025 have gaps between them, so they also show that this load did not
        // renumber the list.
        for (int n : {1, 5, 1024})
            EXPECT_EQ(loaded->m_channels[n - 1].ListPosition, n + 1);
        EXPECT_EQ(SavedBytes(*loaded), bytes);
    }
}

TEST(Channels, FrequenciesAreWholeHzRoundedToTenHz)
{
    // 146012347 Hz goes up to 146012350, and the half step 146012345 goes up as well. 4 Hz and
    // negative values give 0. 5000 MHz does not fit in 32 bits and stops at 4294967290, the
    // largest multiple of ten that does. NaN gives all ones, the stored form of an unprogrammed
    // frequency.
    const struct {
        double mhz;
        uint32_t hz;
    } cases[] = {
        {146.012347, 146012350u}, {146.012343, 146012340u}, {146.012345, 146012350u},
        {411.825, 411825000u},    {0.000004, 0u},           {-5.0, 0u},
        {5000.0, 4294967290u},    {NAN, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mhz);
        EXPECT_EQ(ChannelFreqToHz(c.mhz), c.hz);
    }
    EXPECT_DOUBLE_EQ(ChannelHzToFreq(146012350u), 146.01235);
}

TEST(Channels, NorthAmericaMarkerForcesNarrowBandwidthInTheImage)
{
    QTemporaryDir dir;
    auto image = DefaultImage(QStringLiteral("VR615"), 0x04);
    // The temporary directory is still empty here, so the first save runs without the marker.
    g_strStartDir = dir.path();
    image->m_channels[0].Bandwidth = 2;
    image->m_channels[3].Bandwidth = 3;
    const QByteArray without = SavedBytes(*image);
    EXPECT_EQ(image->m_channels[0].Bandwidth, 2);

    // The marker is read once per image, from the start directory.
    QFile marker(dir.filePath(QStringLiteral("NAmerica.txt")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    // Creating the file changes nothing yet, because this image still holds the environment it was
    // given earlier. The next line takes a fresh one from the program, and only then does the
    // marker count.
    EXPECT_EQ(SavedBytes(*image), without);
    image->SetEnv(ImageEnv::FromProgram());
    const QByteArray with = SavedBytes(*image);
    EXPECT_NE(with, without);
    // The image's own records are checked here, not just the saved bytes: after the save their
    // bandwidth is 0. Dual and trunk channels are left out of the check.
    for (const CHANNEL_INFO& ch : image->m_channels)
        if (ch.isUsed() && ch.Kind != CHANNEL_KIND_DUAL && ch.Kind != CHANNEL_KIND_TRUNK) {
            EXPECT_EQ(ch.Bandwidth, 0);
        }
}

TEST(Channels, EmptyTableLoadsBackAsEmpty)
{
    // Both ways of numbering children are tried, since an empty table is written differently with
    // the air protocol marker than without it.
    for (uint8_t air : {0, 1}) {
        SCOPED_TRACE(int(air));
        auto image = DefaultImage(QStringLiteral("VR625Max"), 0x14);
        ImageEnv env = image->Env();
        env.airProtocol = air != 0;
        image->SetEnv(env);
        for (CHANNEL_INFO& ch : image->m_channels)
            std::memset(static_cast<void*>(&ch), 0xFF, sizeof ch);
        fillFree(image->m_zones); // a zone would lose the default channels on load
        const QByteArray bytes = SavedBytes(*image);
        // The target starts with default channels, so the table ends up empty only if the load
        // clears it. A file with no channel node at all behaves differently, as the next test
        // shows.
        auto loaded = DefaultImage(QStringLiteral("VR625Max"), 0x14);
        loaded->SetEnv(env);
        ASSERT_TRUE(loaded->LoadDataBytes(bytes));
        for (int i = 0; i < MAX_CHANNELS; ++i) {
            EXPECT_FALSE(loaded->m_channels[i].isUsed()) << i;
            EXPECT_EQ(loaded->m_channelKinds[i], CHANNEL_LIST_NONE) << i;
        }
        EXPECT_EQ(SavedBytes(*loaded), bytes);
    }
}

TEST(Channels, MissingNodeWritesDefaultsOverTheTable)
{
    auto image = DefaultImage(QStringLiteral("VR615"), 0x04);
    // With no callback the built file has no /12, so the loader finds no channel node to read.
    const QByteArray noChannels = BuildFile();
    auto loaded = DefaultImage(QStringLiteral("VR615"), 0x04);
    // Channel 100 lies well behind the default channels, so writing the defaults cannot touch its
    // slot.
    loaded->NewChannelRecord(100, 0);
    ASSERT_TRUE(loaded->LoadDataBytes(noChannels));
    EXPECT_EQ(loaded->m_channels[0], image->m_channels[0]);
    EXPECT_TRUE(loaded->m_channels[99].isUsed()); // the rest of the table is not cleared
}

TEST(Channels, DamagedChildrenFailTheLoad)
{
    auto image = DefaultImage(QStringLiteral("VR615"), 0x04);
    const Child good = packedDefault(*image, 0);
    Child number0 = good;
    put16(number0, 70, 0);
    Child number1025 = good;
    put16(number1025, 70, 1025);
    // The unchanged child has to load first. It shows that the file built around it is sound, so
    // the refusals below come from the number alone.
    EXPECT_TRUE(image->LoadDataBytes(fileWithChannels({good})));
    // One bad child refuses the file even though a good one was read before it.
    EXPECT_FALSE(image->LoadDataBytes(fileWithChannels({good, number0})));
    EXPECT_FALSE(image->LoadDataBytes(fileWithChannels({number1025})));

    const QByteArray shortChild = BuildFile([&](CMachineData& w, uint32_t root) {
        const uint32_t n12 = RecFileAppendNode(w.m_pFile, root, NODE_LINK_CHILD, 12, 0, 2);
        const uint32_t n1 = RecFileAppendNode(w.m_pFile, n12, NODE_LINK_CHILD, 1, 0, 1);
        // One byte less than a full record is already too short; the record is not filled up with
        // defaults.
        ASSERT_TRUE(w.AppendDataNode(n1, 1, good.data(), CHANNEL_CHILD_SIZE - 1));
    });
    EXPECT_FALSE(image->LoadDataBytes(shortChild));
}

// Values read from a digital child are corrected as the radios expect; references to emergency
// systems, keys and roaming lists not in use are dropped. What is kept as stored packs back into
// the same child, so a save gives the radio what the file held.
TEST(Channels, DigitalChildCorrections)
{
    // One case is a stored byte pattern and the record it must turn into. poke edits the packed
    // child, check looks at the unpacked channel, and prepare changes the image after the common
    // setup. With keptAsStored the record must also pack back into the same bytes. The callbacks
    // are plain function pointers, so their lambdas cannot capture anything.
    struct Case {
        const char* what;
        const char* model;
        uint8_t sub;
        int firmware;
        void (*poke)(Child&);
        void (*check)(const CHANNEL_INFO&);
        bool keptAsStored = false;
        void (*prepare)(CMachineData&) = nullptr;
    };
    // The setup in the loop leaves emergency system 3, keys 3 and 4 and roaming list 1 in use. The
    // numbers poked below are chosen to hit or miss exactly these.
    const Case cases[] = {
        {"D13 above 2", "VR615", 0x04, 337, [](Child& c) { c[53] = 7; },
         [](const CHANNEL_INFO& ch) { EXPECT_EQ(ch.OptD13, 1); }},
        {"sub-type 18 clears D11, D12 and D13 2", "VR405", 0x12, 337,
         [](Child& c) {
             c[52] |= 0xC0;
             c[53] = 2;
         },
         [](const CHANNEL_INFO& ch) {
             EXPECT_EQ(ch.FlagD11 + ch.FlagD12, 0);
             EXPECT_EQ(ch.OptD13, 1);
         }},
        {"sub-type 18 on an exempt model", "VR625", 0x12, 337,
         [](Child& c) {
             // Same bytes as in the case above. The different model is what keeps them, so the
             // correction depends on sub-type and model together.
             c[52] |= 0xC0;
             c[53] = 2;
         },
         [](const CHANNEL_INFO& ch) {
             EXPECT_EQ(ch.FlagD11 + ch.FlagD12, 2);
             EXPECT_EQ(ch.OptD13, 2);
         }},
        {"D9, D14, D16 out of range", "VR615", 0x04, 337,
         [](Child& c) {
             c[54] = 4;
             c[55] = 3;
             // Byte 60 is shared: bit 0 is EncryptOn, bits 1 and 2 are OptD4 and the upper five
             // bits OptD16. The mask keeps the low three while 17 goes into OptD16. In the OptD4
             // cases below, 0x04 reads as 2 and 0x06 as 3, which becomes 1; below sub-type 16 only
             // bit 1 counts, so 0x04 gives 0.
             c[60] = uint8_t((c[60] & 0x07) | (17 << 3));
         },
         [](const CHANNEL_INFO& ch) {
             EXPECT_EQ(ch.OptD9, 0);
             EXPECT_EQ(ch.OptD14, 0);
             EXPECT_EQ(ch.OptD16, 0);
         }},
        {"emergency system not in use", "VR615", 0x04, 337, [](Child& c) { c[56] = 5; },
         [](const CHANNEL_INFO& ch) { EXPECT_EQ(ch.EmergencySystem, 0); }},
        {"emergency system in use", "VR615", 0x04, 337, [](Child& c) { c[56] = 3; },
         [](const CHANNEL_INFO& ch) { EXPECT_EQ(ch.EmergencySystem, 3); }},
        {"D4 two bits on a trunking sub-type", "VR615", 0x14, 337, [](Child& c) { c[60] = 0x04; },
         [](const CHANNEL_INFO& ch) { EXPECT_EQ(ch.OptD4, 2); }},
        {"D4 value 3 becomes bit 1", "VR615", 0x14, 337, [](Child& c) { c[60] = 0x06; },
         [](const CHANNEL_INFO& ch) { EXPECT_EQ(ch.OptD4, 1); }},
        {"D4 a flag below sub-type 16", "VR615", 0x04, 337, [](Child& c) { c[60] = 0x04; },
         [](const CHANNEL_INFO& ch) { EXPECT_EQ(ch.OptD4, 0); }},
        {"key not in use: encryption off, first key in use", "VR615", 0x04, 337,
         [](Child& c) {
             c[60] |= 1;
             // Key 9 is inside the table but free. The channel falls back to key 3, the lowest one
             // in use, and encryption goes off so that it does not transmit with a key nobody
             // chose for it.
             c[61] = 9;
         },
         [](const CHANNEL_INFO& ch) {
             EXPECT_EQ(ch.EncryptOn, 0);
             EXPECT_EQ(ch.EncryptKey, 3);
         }},
        {"key past the table: encryption off, first key in use", "VR615", 0x04, 337,
         [](Child& c) {
             c[60] |= 1;
             c[61] = 200;
         },
         [](const CHANNEL_INFO& ch) {
             EXPECT_EQ(ch.EncryptOn, 0);
             EXPECT_EQ(ch.EncryptKey, 3);
         }},
        {"key past the table and no key in use: kept", "VR615", 0x04, 337,
         [](Child& c) {
             // Encryption is cleared beforehand because the case also compares the repacked bytes.
             // With no key in use there is nothing to fall back to, so the number 200 stays.
             c[60] &= 0xFE;
             c[61] = 200;
         },
         [](const CHANNEL_INFO& ch) {
             EXPECT_EQ(ch.EncryptOn, 0);
             EXPECT_EQ(ch.EncryptKey, 200);
         },
         true,
         [](CMachineData& m) {
             // Runs after the loop has put keys 3 and 4 in use and frees them again.
             for (ENCRYPT_KEY_INFO& k : m.m_encryptKeys)
                 k.KeyNumber = 0xFF;
         }},
        {"key in use kept", "VR615", 0x04, 337,
         [](Child& c) {
             c[60] |= 1;
             // Key 4 rather than 3, since 3 is also the fallback and could not show that the
             // stored number was kept.
             c[61] = 4;
         },
         [](const CHANNEL_INFO& ch) {
             EXPECT_EQ(ch.EncryptOn, 1);
             EXPECT_EQ(ch.EncryptKey, 4);
         },
         true},
        {"scan list drops the roaming list", "VR615", 0x04, 337,
         [](Child& c) {
             // Byte 58 is the scan list and byte 64 the roaming list. Roaming list 1 is in use
             // here, so it is the scan list that removes it.
             c[58] = 2;
             c[64] = 1;
         },
         [](const CHANNEL_INFO& ch) { EXPECT_EQ(ch.RoamList, 0); }},
        {"roaming list kept", "VR615", 0x04, 337,
         [](Child& c) {
             c[58] = 0;
             c[64] = 1;
         },
         [](const CHANNEL_INFO& ch) { EXPECT_EQ(ch.RoamList, 1); }},
        {"roaming list not in use", "VR615", 0x04, 337,
         [](Child& c) {
             c[58] = 0;
             c[64] = 2;
         },
         [](const CHANNEL_INFO& ch) { EXPECT_EQ(ch.RoamList, 0); }},
        {"old firmware ignores bytes 62-65", "VR615", 0x04, 196,
         [](Child& c) {
             c[58] = 0;
             c[62] = 0x0F;
             c[63] = 1;
             // Roaming list 1 is in use and no scan list is set, so newer firmware would keep it,
             // as the case further up shows. Firmware 196 has to leave the record at 0; the next
             // case takes 197, where these bytes are read.
             c[64] = 1;
             c[65] = 9;
         },
         [](const CHANNEL_INFO& ch) {
             EXPECT_EQ(ch.FlagD3 + ch.FlagD6 + ch.FlagD7 + ch.FlagD8 + ch.OptD2 + ch.RoamList + ch.OptD5, 0);
         }},
        {"D7 needs D6; D17 and D2 above 2", "VR615", 0x04, 197,
         [](Child& c) {
             // 0x34 sets bit 2 for FlagD7 while FlagD6 stays clear, and puts 3, one too many, into
             // bits 4 and 5 for OptD17.
             c[62] = 0x34;
             c[63] = 3;
         },
         [](const CHANNEL_INFO& ch) {
             EXPECT_EQ(ch.FlagD7, 0);
             EXPECT_EQ(ch.OptD17, 0);
             EXPECT_EQ(ch.OptD2, 0);
         }},
        {"D3 clears D11, D12 and D13 2", "VR615", 0x04, 337,
         [](Child& c) {
             // Bit 0 of byte 62 is FlagD3. It has the same effect on the next two bytes as
             // sub-type 18 has on the models that are not exempt.
             c[62] = 0x01;
             c[52] |= 0xC0;
             c[53] = 2;
         },
         [](const CHANNEL_INFO& ch) {
             EXPECT_EQ(ch.FlagD11 + ch.FlagD12, 0);
             EXPECT_EQ(ch.OptD13, 1);
         }},
        {"contact and group list past their tables are kept", "VR615", 0x04, 337,
         [](Child& c) {
             put16(c, 48, 600);
             put16(c, 50, 40);
             c[61] = 4; // a key in use, so that the record packs back whole
         },
         [](const CHANNEL_INFO& ch) {
             EXPECT_EQ(ch.TxContact, 600);
             EXPECT_EQ(ch.RxGroupList, 40);
         },
         true},
        {"contact and group list not in use are kept", "VR615", 0x04, 337,
         [](Child& c) {
             // Unlike emergency systems, keys and roaming lists, a contact or group list that is
             // not in use keeps its number through the load.
             put16(c, 48, 512);
             put16(c, 50, 32);
             c[61] = 4;
         },
         [](const CHANNEL_INFO& ch) {
             EXPECT_EQ(ch.TxContact, 512);
             EXPECT_EQ(ch.RxGroupList, 32);
         },
         true},
        // An unprogrammed frequency, and one the rounding to 10 Hz would change.
        {"stored frequencies", "VR615", 0x04, 337,
         [](Child& c) {
             // Frequencies are 32-bit Hz values with the low half first: receive in bytes 36 to
             // 39, transmit in 40 to 43. 146012347 must come back as it is, although
             // ChannelFreqToHz alone would turn it into 146012350.
             put16(c, 36, 0xFFFF);
             put16(c, 38, 0xFFFF);
             put16(c, 40, 146012347 & 0xFFFF);
             put16(c, 42, 146012347 >> 16);
             c[61] = 3; // a key in use, so that the rest of the child stays as it is
         },
         [](const CHANNEL_INFO& ch) {
             EXPECT_DOUBLE_EQ(ch.RxFreq, 4294.967295);
             EXPECT_DOUBLE_EQ(ch.TxFreq, 146.012347);
         },
         true},
        {"inverted flags", "VR615", 0x04, 337,
         [](Child& c) {
             // These flags are stored the other way round: a clear bit reads as 1 and a set bit as
             // 0. Zero in byte 57 gives FlagD15 1, and 0x80 in byte 33 gives FlagE4 0.
             c[57] = 0x00;
             c[59] = 0x40;
             c[62] = 0x40;
             c[33] = 0x80;
         },
         [](const CHANNEL_INFO& ch) {
             EXPECT_EQ(ch.FlagD15, 1);
             EXPECT_EQ(ch.FlagD10, 0);
             EXPECT_EQ(ch.FlagD18, 1);
             EXPECT_EQ(ch.FlagD19, 0);
             EXPECT_EQ(ch.FlagE4, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = DefaultImage(QString::fromLatin1(c.model), c.sub);
        // Model() is copied, changed and handed back before anything is packed, because both pack
        // and unpack take their firmware rules from it.
        ModelState state = image->Model();
        state.firmwareVer = c.firmware;
        image->UseModelState(state);
        freeReferencedTables(*image);
        // Must follow freeReferencedTables, which would free these records again. Numbers count
        // from 1, so index 2 is emergency system 3.
        image->m_emergencyDigital[2].FreeMark = 0;
        image->m_encryptKeys[2].KeyNumber = 3;
        image->m_encryptKeys[3].KeyNumber = 4;
        image->m_encryptHeader.KeySwitch = 1;
        image->m_roamLists[0].InUse = 0;
        if (c.prepare)
            c.prepare(*image);
        Child child = packedDefault(*image, 0);
        c.poke(child);
        // The unpack returns the channel number it found in the child, here 1 for the slot at
        // index 0.
        ASSERT_EQ(UnpackChannelRecord(image->Model(), *image, child.data()), 1);
        EXPECT_EQ(image->m_channelKinds[0], CHANNEL_LIST_DIGITAL);
        c.check(image->m_channels[0]);
        if (c.keptAsStored) {
            Child back = packedDefault(*image, 0);
            // Compared byte by byte so that a failure names the offset that changed.
            for (int i = 0; i < CHANNEL_CHILD_SIZE; ++i)
                EXPECT_EQ(back[i], child[i]) << "byte " << i;
        }
    }
}

TEST(Channels, AnalogChildCorrections)
{
    struct Case {
        const char* what;
        const char* model;
        int signalSystem;
        void (*poke)(Child&);
        void (*check)(const CHANNEL_INFO&);
        bool keptAsStored = false;
    };
    // In use here are MDC system 2, 5-tone system 6, analog system 5 and personality 64. Numbers
    // from 33 on mean the analog systems, so 33 + 4 = 37 is the one at index 4, and 65 is past the
    // end. Below 33 the signal system picks the table: 2 is found among the MDC systems but not
    // among the 5-tone ones.
    const Case cases[] = {
        {"MDC emergency system in use", "VR615", 4, [](Child& c) { c[52] = 2; },
         [](const CHANNEL_INFO& ch) { EXPECT_EQ(ch.EmergencySystem, 2); }},
        {"analog emergency system in use", "VR615", 4, [](Child& c) { c[52] = 33 + 4; },
         [](const CHANNEL_INFO& ch) { EXPECT_EQ(ch.EmergencySystem, 37); }},
        {"5-tone set tests the 5-tone systems", "VR615", 2, [](Child& c) { c[52] = 2; },
         [](const CHANNEL_INFO& ch) { EXPECT_EQ(ch.EmergencySystem, 0); }},
        {"5-tone set: 5-tone system in use", "VR615", 2, [](Child& c) { c[52] = 6; },
         [](const CHANNEL_INFO& ch) { EXPECT_EQ(ch.EmergencySystem, 6); }},
        {"emergency system 65", "VR615", 4, [](Child& c) { c[52] = 65; },
         [](const CHANNEL_INFO& ch) { EXPECT_EQ(ch.EmergencySystem, 0); }},
        {"personality not in use", "VR615", 4, [](Child& c) { c[57] = 10; },
         [](const CHANNEL_INFO& ch) { EXPECT_EQ(ch.Personality, 0); }},
        {"personality in use", "VR615", 4, [](Child& c) { c[57] = 64; },
         [](const CHANNEL_INFO& ch) { EXPECT_EQ(ch.Personality, 64); }},
        {"no receive tone: A9 1 becomes 0 and C3 2 becomes 0", "VR615", 4,
         [](Child& c) {
             // 0xFFFF stands for no tone. OptA9 1 and OptC3 2 need a receive tone and fall to 0
             // here; the next case stores one and keeps both.
             put16(c, 58, 0xFFFF);
             c[62] = 1;
             // OptC3 sits in bits 4 and 5 of byte 33, so 0x20 means 2. The mask leaves the other
             // fields of the byte alone.
             c[33] = uint8_t((c[33] & ~0x30) | 0x20);
         },
         [](const CHANNEL_INFO& ch) {
             EXPECT_EQ(ch.OptA9, 0);
             EXPECT_EQ(ch.OptC3, 0);
         }},
        {"receive tone: A9 1 and C3 2 kept", "VR615", 4,
         [](Child& c) {
             // Plain tones are stored in tenths of a hertz: 670 is read as "67.0".
             put16(c, 58, 670);
             c[62] = 1;
             c[33] = uint8_t((c[33] & ~0x30) | 0x20);
         },
         [](const CHANNEL_INFO& ch) {
             EXPECT_STREQ(ch.RxTone, "67.0");
             EXPECT_EQ(ch.OptA9, 1);
             EXPECT_EQ(ch.OptC3, 2);
         }},
        {"tones", "VR615", 4,
         [](Child& c) {
             // Bit 15 marks a digital code and bit 14 an inverted one. The rest is the code
             // itself, written in octal here so that 0754 shows up as the digits of "D754I";
             // without bit 14 the name ends in N.
             put16(c, 58, 0x8000 | 0x4000 | 0754);
             put16(c, 60, 0x8000 | 023);
         },
         [](const CHANNEL_INFO& ch) {
             EXPECT_STREQ(ch.RxTone, "D754I");
             EXPECT_STREQ(ch.TxTone, "D023N");
             EXPECT_EQ(ch.FlagD10, 0);
         }},
        {"VR605 extension code in place of the receive tone", "VR605", 4,
         [](Child& c) {
             // With the switch in byte 34 at 1, bytes 58 and 59 hold the extension code instead of
             // the receive tone. The transmit tone is then left empty, marked by 0xFF, although
             // 670 is stored for it.
             c[34] = 1;
             put16(c, 58, 0x1234);
             put16(c, 60, 670);
         },
         [](const CHANNEL_INFO& ch) {
             EXPECT_EQ(ch.UseExtension, 1);
             EXPECT_EQ(ch.ExtCode, 0x1234);
             EXPECT_EQ(uint8_t(ch.TxTone[0]), 0xFF);
         }},
        {"VR605 extension switch above 1", "VR605", 4,
         [](Child& c) {
             // A switch above 1 counts as off, so the same two bytes are read as a tone again.
             c[34] = 5;
             put16(c, 58, 670);
         },
         [](const CHANNEL_INFO& ch) {
             EXPECT_EQ(ch.UseExtension, 0);
             EXPECT_STREQ(ch.RxTone, "67.0");
         }},
        {"unknown kind works as analog and is kept", "VR615", 4,
         [](Child& c) {
             c[32] = 7;
             // Personality 64 is in use, and its survival shows that the child was read with the
             // analog layout.
             c[57] = 64;
         },
         [](const CHANNEL_INFO& ch) {
             EXPECT_EQ(ch.Kind, 7);
             EXPECT_EQ(ChannelKindOf(ch), CHANNEL_KIND_ANALOG);
             EXPECT_EQ(ch.Personality, 64);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = DefaultImage(QString::fromLatin1(c.model), uint8_t(c.signalSystem));
        freeReferencedTables(*image);
        image->m_emergencyMdc[1].FreeMark = 0;
        image->m_emergencyFiveTone[5].FreeMark = 0;
        image->m_emergencyAnalog[4].FreeMark = 0;
        image->m_personalities[63].inUse = 0;
        Child child = packedDefault(*image, 3);
        c.poke(child);
        ASSERT_EQ(UnpackChannelRecord(image->Model(), *image, child.data()), 4);
        EXPECT_EQ(image->m_channelKinds[3], CHANNEL_LIST_ANALOG);
        c.check(image->m_channels[3]);
        if (c.keptAsStored) {
            EXPECT_EQ(packedDefault(*image, 3), child);
        }
    }
}

TEST(Channels, LoadFinishing)
{
    auto image = DefaultImage(QStringLiteral("VR615"), 0x04);
    // 77 goes into all slots, used or not, so that any position left untouched by the finishing
    // step stands out.
    for (CHANNEL_INFO& ch : image->m_channels)
        ch.ListPosition = 77;
    image->m_channels[0].EncryptOn = 1;
    image->m_channels[3].EncryptOn = 1;

    ModelState state = image->Model();
    // 168 still renumbers the lists, while 169, further down, leaves a stored position such as 9
    // alone.
    state.firmwareVer = 168;
    // With the key switch off, digital channels lose their encryption.
    image->m_encryptHeader.KeySwitch = 0;
    FinishChannelLoad(state, *image);
    // Digital 1-3 and analog 4-6: one sequence per list.
    const uint16_t expected[] = {1, 2, 3, 1, 2, 3, 0xFFFF};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(image->m_channels[i].ListPosition, expected[i]) << i;
    EXPECT_EQ(image->m_channels[0].EncryptOn, 0);
    EXPECT_EQ(image->m_channels[3].EncryptOn, 1); // analog channels keep theirs

    state.firmwareVer = 169;
    image->m_channels[0].ListPosition = 9;
    FinishChannelLoad(state, *image);
    EXPECT_EQ(image->m_channels[0].ListPosition, 9);
}

TEST(Channels, TrunkPairsStayAsStoredAndResolveOnlyToChannelsInUse)
{
    auto image = DefaultImage(QStringLiteral("QM48"), 0x14);
    Child child = packedDefault(*image, 8);
    // In a trunk child bytes 62 to 65 are the two pair numbers; a digital child keeps flags and
    // its roaming list there. 2000 is past the table and 7 names a default channel in use.
    put16(child, 62, 2000);
    put16(child, 64, 7);
    ASSERT_EQ(UnpackChannelRecord(image->Model(), *image, child.data()), 9);
    const CHANNEL_INFO& trunk = image->m_channels[8];
    EXPECT_EQ(trunk.PairA, 2000);
    EXPECT_EQ(trunk.PairB, 7);
    // The invalid number is not corrected on load, only refused on lookup. That is why the record
    // can still pack back unchanged.
    EXPECT_EQ(ChannelIndex(*image, trunk.PairA), NO_RECORD);
    EXPECT_EQ(ChannelIndex(*image, trunk.PairB), 6);
    EXPECT_EQ(packedDefault(*image, 8), child);
}

TEST(ChannelDefaults, PerModelAndBand)
{
    // Band -1 expects the same channels as band 0. In the kind lists 2 is digital, 1 analog, 4
    // dual and 3 trunk.
    const struct {
        const char* model;
        int band;
        std::vector<uint8_t> kinds; // kind list from index 0; the rest are 0
        const char* firstName;
        double lastFreq; // of the last digital/analog channel
        int digital, analog, dual, trunk;
    } cases[] = {
        {"VR625Max", 1, {2, 2, 2, 1, 1, 1, 4, 4, 3}, "D411.825", 420.375, 3, 3, 2, 1},
        {"QM48", 2, {2, 2, 2, 1, 1, 1, 4, 4, 3}, "D481.825", 490.675, 3, 3, 2, 1},
        {"VR615", 0, {2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1}, "D141.825", 166.375, 6, 6, 0, 0},
        {"VR615", 3, {2, 2, 2, 1, 1, 1}, "D354.825", 359.625, 3, 3, 0, 0},
        {"VR615", 7, {2, 2, 2, 1, 1, 1}, "D411.825", 420.375, 3, 3, 0, 0},
        {"VR615", -1, {2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1}, "D141.825", 166.375, 6, 6, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " band " + std::to_string(c.band));
        SetModelState(QString::fromLatin1(c.model), 0x14);
        // InitAllDefaults takes no arguments: model and band reach it through program state, so
        // both are set before the image is made.
        g_nFreqNo = c.band;
        auto image = std::make_unique<CMachineData>();
        image->InitAllDefaults();
        for (int i = 0; i < MAX_CHANNELS; ++i) {
            // Slots behind the list must be free, so stray defaults anywhere in the table are
            // noticed.
            const uint8_t want = i < int(c.kinds.size()) ? c.kinds[i] : 0;
            EXPECT_EQ(image->m_channelKinds[i], want) << i;
            EXPECT_EQ(image->m_channels[i].isUsed(), want != 0) << i;
        }
        EXPECT_EQ(QString::fromUtf16(image->m_channels[0].Name), QString::fromLatin1(c.firstName));
        // The defaults are n digital channels followed by as many analog ones, so the last analog
        // channel is at 2n - 1: index 5 for n = 3, index 11 for n = 6.
        const int n = c.digital;
        EXPECT_DOUBLE_EQ(image->m_channels[2 * n - 1].RxFreq, c.lastFreq);
        EXPECT_EQ(QString::fromUtf16(image->m_channels[2 * n - 1].Name),
                  QString::asprintf("A%.3f", c.lastFreq));
        const ChannelCounts counts = ChannelTable(*image).Counts();
        EXPECT_EQ(counts.digital, c.digital);
        EXPECT_EQ(counts.analog, c.analog);
        EXPECT_EQ(counts.dual, c.dual);
        EXPECT_EQ(counts.trunk, c.trunk);
        if (c.trunk) {
            // With n = 3 the dual channels are at indexes 6 and 7 and the trunk channel at 8. Its
            // pair holds channel numbers, not indexes, hence 7 and 8.
            const CHANNEL_INFO& trunk = image->m_channels[2 * n + 2];
            EXPECT_EQ(trunk.PairA, 2 * n + 1);
            EXPECT_EQ(trunk.PairB, 2 * n + 2);
            // Default frequencies rise by 25 kHz per index from g_dMinRxFreq, so index 6 is 0.15
            // MHz above it. The second dual channel transmits another 0.1 MHz above its own step.
            EXPECT_DOUBLE_EQ(image->m_channels[2 * n].RxFreq, g_dMinRxFreq + 0.025 * 2 * n);
            EXPECT_DOUBLE_EQ(image->m_channels[2 * n + 1].TxFreq, g_dMinRxFreq + 0.025 * (2 * n + 1) + 0.1);
        }
    }
}

TEST(ChannelDefaults, AnalogDefaultsFollowLanguageAndModel)
{
    const struct {
        const char* model;
        int langBase;
        int signalSystem;
        uint8_t bandwidth, optB3, personality, useExtension;
        uint16_t extCode;
    } cases[] = {
        {"VR615", 200000, 4, 0, 0, 1, 0xFF, 0xFFFF},
        {"VR615", 100000, 2, 2, 0, 0, 0xFF, 0xFFFF},
        {"QJ205F", 200000, 4, 0, 1, 1, 0xFF, 0xFFFF},
        {"VR605", 200000, 4, 2, 0, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.langBase));
        SetModelState(QString::fromLatin1(c.model), uint8_t(c.signalSystem));
        // Read while the defaults are made, so it has to be set before InitAllDefaults runs.
        g_nLangBase = c.langBase;
        auto image = std::make_unique<CMachineData>();
        image->InitAllDefaults();
        const CHANNEL_INFO& a = image->m_channels[3];
        EXPECT_EQ(a.Kind, CHANNEL_KIND_ANALOG);
        EXPECT_EQ(a.Bandwidth, c.bandwidth);
        EXPECT_EQ(a.OptB3, c.optB3);
        EXPECT_EQ(a.Personality, c.personality);
        EXPECT_EQ(a.UseExtension, c.useExtension);
        EXPECT_EQ(a.ExtCode, c.extCode);
        EXPECT_EQ(a.ListPosition, 1);
        EXPECT_EQ(a.Word2, 1);
        EXPECT_EQ(image->m_channels[0].Personality, c.personality);
        EXPECT_EQ(image->m_channels[0].TxContact, 2);
        // Word2 is 1 on the analog default but stays at its unset value on the digital one.
        EXPECT_EQ(image->m_channels[0].Word2, 0xFFFF);
    }
}

TEST(ChannelDefaults, Vr605ExtensionsSurviveSaveAndLoad)
{
    auto image = DefaultImage(QStringLiteral("VR605"), 0x04);
    // Only the three analog default channels, at indexes 3 to 5, get an extension record.
    for (int i = 0; i < MAX_CHANNELS; ++i)
        EXPECT_EQ(image->m_channelExt[i].isUsed(), i >= 3 && i < 6) << i;
    const CHANNEL_EXT_INFO& ext = image->m_channelExt[3];
    EXPECT_EQ(ext.ChannelNumber, 4);
    EXPECT_EQ(ext.ExtNibbles, 0x10);
    EXPECT_EQ(ext.ExtOpt9, 135);
    EXPECT_STREQ(ext.ExtTone[0], "123.0");
    EXPECT_STREQ(ext.ExtTone[1], "");
    EXPECT_STREQ(ext.ExtTone[7], "114.8");
    EXPECT_EQ(ext.ExtOpt4, 0xFF);

    const QByteArray bytes = SavedBytes(*image);
    // Only extension records in use are written, so three children are expected rather than one
    // per channel.
    EXPECT_EQ(ChildNodes(bytes, "/12/3").size(), 3u);
    auto loaded = std::make_unique<CMachineData>();
    ASSERT_TRUE(loaded->LoadDataBytes(bytes));
    for (int i = 3; i < 6; ++i) {
        EXPECT_EQ(loaded->m_channelExt[i], image->m_channelExt[i]) << i;
        EXPECT_EQ(loaded->m_channels[i].UseExtension, 1);
    }
}

TEST(ChannelDefaults, ExtensionChildren)
{
    auto image = DefaultImage(QStringLiteral("VR605"), 0x04);
    const struct {
        // Both halves of the byte may be 0 or 1. A bad upper half becomes 1 and a bad lower half
        // 0: 0x31 turns into 0x11, 0x02 into 0x00 and 0xF7 into 0x10.
        uint8_t nibbles, expected;
    } nibbleCases[] = {{0x10, 0x10}, {0x01, 0x01}, {0x02, 0x00}, {0x31, 0x11}, {0xF7, 0x10}};
    for (const auto& c : nibbleCases) {
        uint8_t data[CHANNEL_EXT_CHILD_SIZE];
        PackChannelExtRecord(image->m_channelExt[3], data);
        data[6] = c.nibbles;
        ASSERT_EQ(UnpackChannelExtRecord(*image, data), 4);
        EXPECT_EQ(image->m_channelExt[3].ExtNibbles, c.expected) << int(c.nibbles);
    }

    auto fileWithExt = [&](uint16_t number, int length) {
        return BuildFile([&](CMachineData& w, uint32_t root) {
            const uint32_t n12 = RecFileAppendNode(w.m_pFile, root, NODE_LINK_CHILD, 12, 0, 2);
            const uint32_t n3 = RecFileAppendNode(w.m_pFile, n12, NODE_LINK_CHILD, 3, 0, 1);
            uint8_t data[CHANNEL_EXT_CHILD_SIZE];
            PackChannelExtRecord(image->m_channelExt[3], data);
            // The number is written over the packed one, so the content of slot 3 does not decide
            // where the child goes. That matters because the first load below empties that slot.
            data[0] = uint8_t(number & 0xFF);
            data[1] = uint8_t(number >> 8);
            ASSERT_TRUE(w.AppendDataNode(n3, 1, data, uint16_t(length)));
        });
    };
    EXPECT_TRUE(image->LoadDataBytes(fileWithExt(1024, 32)));
    EXPECT_TRUE(image->m_channelExt[1023].isUsed());
    // Extensions that the file does not hold are cleared by the load, here the default one of
    // channel 4.
    EXPECT_FALSE(image->m_channelExt[3].isUsed());
    EXPECT_FALSE(image->LoadDataBytes(fileWithExt(0, 32)));
    EXPECT_FALSE(image->LoadDataBytes(fileWithExt(1025, 32)));
    EXPECT_FALSE(image->LoadDataBytes(fileWithExt(4, 31)));
}

TEST(ChannelDefaults, NewRecords)
{
    auto image = DefaultImage(QStringLiteral("VR615"), 0x04);
    for (DIGITAL_CONTACT_INFO& c : image->m_digitalContacts)
        std::memset(static_cast<void*>(&c), 0xFF, sizeof c);
    for (RX_GROUP_LIST_INFO& g : image->m_rxGroupLists)
        g.inUse = 0xFF;

    ASSERT_TRUE(image->NewChannelRecord(10, 4));
    // With no contact or group list in use there is nothing to point at, so the new record holds
    // 0xFFFF.
    EXPECT_EQ(image->m_channels[9].TxContact, 0xFFFF);
    EXPECT_EQ(image->m_channels[9].RxGroupList, 0xFFFF);

    // The private contact comes first on purpose: the new channel has to pass over number 3 and
    // take the group contact, number 7. The group list at index 4 becomes number 5.
    image->m_digitalContacts[2] = {{}, 100, CALL_TYPE_PRIVATE, 3};
    image->m_digitalContacts[6] = {{}, 200, CALL_TYPE_GROUP, 7};
    image->m_rxGroupLists[4].inUse = 0;
    ASSERT_TRUE(image->NewChannelRecord(10, 4));
    const CHANNEL_INFO& d = image->m_channels[9];
    EXPECT_EQ(d.Kind, CHANNEL_KIND_DIGITAL);
    EXPECT_EQ(d.TxContact, 7);
    EXPECT_EQ(d.RxGroupList, 5);
    EXPECT_EQ(d.ChannelNumber, 10);
    EXPECT_EQ(d.ListPosition, 5);
    EXPECT_EQ(d.OptB1, 12);
    EXPECT_EQ(d.OptD9, 1);
    EXPECT_EQ(d.OptD20, 0xFF);
    EXPECT_EQ(d.Name[0], 0);
    EXPECT_EQ(d.RxFreq, 0.0);

    // Plants an extension left over from an earlier channel 11. Creating a new analog channel in
    // that slot has to free it, or the new channel would inherit it.
    image->m_channelExt[10].ChannelNumber = 11;
    ASSERT_TRUE(image->NewAnalogChannelRecord(11, 0));
    const CHANNEL_INFO& a = image->m_channels[10];
    EXPECT_EQ(a.Kind, CHANNEL_KIND_ANALOG);
    EXPECT_EQ(a.TxContact, 0);
    EXPECT_EQ(a.Name[0], 0);
    EXPECT_EQ(a.ListPosition, 1);
    EXPECT_EQ(a.RxTone[5], 0);
    EXPECT_FALSE(image->m_channelExt[10].isUsed());

    // Channel numbers run from 1 to 1024; anything outside is refused by both functions.
    for (int bad : {0, 1025, -3}) {
        EXPECT_FALSE(image->NewChannelRecord(bad, 0));
        EXPECT_FALSE(image->NewAnalogChannelRecord(bad, 0));
    }
}

TEST(Channels, FindChannelWithCallType)
{
    auto image = DefaultImage(QStringLiteral("VR615"), 0x04);
    // Clears the contact of all channels first, so that only the three set below can match.
    for (CHANNEL_INFO& ch : image->m_channels)
        ch.TxContact = 0xFFFF;
    image->m_digitalContacts[1].callType = CALL_TYPE_GROUP;
    image->m_digitalContacts[4].callType = CALL_TYPE_PRIVATE;
    image->m_channels[2].TxContact = 2;
    image->m_channels[7].TxContact = 2;
    image->m_channels[8].TxContact = 5;
    EXPECT_EQ(image->FindChannelWithCallType(0, CALL_TYPE_GROUP), 3);
    // The search starts at an index counted from 0 but returns a channel number counted from 1.
    // Passing the last result back in therefore continues just behind it: 3 starts at index 3 and
    // finds channel 8.
    EXPECT_EQ(image->FindChannelWithCallType(3, CALL_TYPE_GROUP), 8);
    EXPECT_EQ(image->FindChannelWithCallType(0, CALL_TYPE_PRIVATE), 9);
    EXPECT_EQ(image->FindChannelWithCallType(0, CALL_TYPE_ALL), 0xFFFF);
}
