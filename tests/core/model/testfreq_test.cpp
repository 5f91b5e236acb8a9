// The sixteen test frequencies (/15/1), the test signalling block (/15/2) and /22/1.

#include "core/model/tonecodes.h"
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/channelpack.h"
#include "modeltestutil.h"

namespace {

// Reads a word stored low byte first. The uint8_t casts matter because a plain char may be signed:
// a byte of 0xE8 would otherwise widen to a negative number and fill the high half with ones.
// Bytes E8 03 give 0x03E8, which is 1000.
uint16_t get16At(const QByteArray& bytes, int at)
{
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

// Writes low byte first, the order get16At reads. Only these two data bytes change and the node's
// checksum stays as saved, so the renumbering row of LoadRules that expects success relies on the
// loader accepting that.
void patch16(QByteArray& bytes, int at, uint16_t v)
{
    bytes[at] = char(v & 0xFF);
    bytes[at + 1] = char(v >> 8);
}

// The 0xFF fill comes first, so the bytes after the terminating zero hold 0xFF and not leftovers.
// The text and its zero must fit in TONE_TEXT_LEN, since strcpy does not check.
void setTone(char* field, const char* text)
{
    std::memset(field, 0xFF, TONE_TEXT_LEN);
    std::strcpy(field, text);
}

} // namespace

// Points 1-8 are digital and 9-16 analog; the VB520 rows for points 4 and 12 expect the same pair
// of frequencies in both halves. The gap between rx and tx depends on the model: at point 8 of
// band 0 it is 0.0125 for VB520 and 0.05 for VR610.
TEST(TestFrequencies, DefaultsByKindAndBand)
{
    const struct {
        const char* model;
        int band;
        int point; // 1-16
        double rx, tx;
    } cases[] = {
        {"VB520", 0, 4, 154.985, 154.9875},
        {"VB520", 0, 12, 154.985, 154.9875},
        {"VR405", 0, 8, 173.975, 174},
        {"VR415", 0, 16, 173.975, 174},
        {"VR610", 0, 8, 173.95, 174},
        {"VB520", 0, 8, 173.9875, 174},
        {"VR620", 4, 2, 411.55, 411.5},
        {"VB550", 4, 8, 479.95, 480},
        {"VB550", 1, 8, 469.95, 470},
        {"VR620", 3, 7, 400, 400},
        {"VR620", 16, 1, 0, 0},
        {"VB520", 16, 16, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " band " + std::to_string(c.band) + " point " +
                     std::to_string(c.point));
        auto image = DefaultImage(QString::fromLatin1(c.model), 0x04);
        // Runs the defaults again for the row's band. The 400 and 470 are the same on each row,
        // yet band 0 expects values up to 174, so the frequencies must follow the band.
        image->InitAllDefaults(ModelState::Chosen(QString::fromLatin1(c.model), 0x04, c.band, 400, 470));
        const CHANNEL_INFO& t = image->m_testFreqs[c.point - 1];
        EXPECT_DOUBLE_EQ(t.RxFreq, c.rx);
        EXPECT_DOUBLE_EQ(t.TxFreq, c.tx);
        EXPECT_EQ(t.ChannelNumber, c.point);
        EXPECT_EQ(t.Kind, c.point <= 8 ? CHANNEL_KIND_DIGITAL : CHANNEL_KIND_ANALOG);
        EXPECT_EQ(t.Bandwidth, c.point <= 8 ? 0 : 2);
        EXPECT_EQ(QString::fromUtf16(t.Name), QStringLiteral("Channel %1").arg(c.point));
    }

    // The 5-tone set has no personality; the defaults never touch the channel table.
    auto image = DefaultImage(QStringLiteral("VR620"), 0x02);
    // Copied before the wipe, so the comparison shows both that InitTestFrequencies rebuilds the
    // wiped records and that it changes nothing else SameRecords looks at.
    const auto before = CopyOf(*image);
    fillFree(image->m_testFreqs);
    image->InitTestFrequencies();
    EXPECT_TRUE(SameRecords(*image, *before));
    EXPECT_EQ(image->m_testFreqs[9].Personality, 0);
}

// The block has two halves of 32 bytes. Among the fields checked, the halves differ only in the
// word at offset 24: 0xFFFF in the first and 0x5555 in the second, which is byte 56 of the node.
TEST(TestFrequencies, SignallingBlockTones)
{
    for (const char* model : {"VR605", "VR620"}) {
        SCOPED_TRACE(model);
        const bool low = std::strcmp(model, "VR605") == 0;
        auto image = DefaultImage(QString::fromLatin1(model), 0x04);
        const QByteArray bytes = SavedBytes(*image);
        const int at = NodeDataAt(bytes, "/15/2");
        // Going on with a negative offset would index before the start of the bytes.
        ASSERT_GE(at, 0);
        for (int half : {0, 32}) {
            SCOPED_TRACE(half);
            EXPECT_EQ(get16At(bytes, at + half), 0xFFFF);
            EXPECT_EQ(get16At(bytes, at + half + 2), ToneTextToCode(QStringLiteral("67.0")));
            EXPECT_EQ(get16At(bytes, at + half + 4),
                      ToneTextToCode(low ? QStringLiteral("114.8") : QStringLiteral("151.4")));
            EXPECT_EQ(get16At(bytes, at + half + 6),
                      ToneTextToCode(low ? QStringLiteral("186.2") : QStringLiteral("254.1")));
            EXPECT_EQ(get16At(bytes, at + half + 12), ToneTextToCode(QStringLiteral("D754I")));
            EXPECT_EQ(get16At(bytes, at + half + 14), 1000);
            EXPECT_EQ(bytes.mid(at + half + 16, 8), QByteArray::fromHex("0105090dffffffff"));
            EXPECT_EQ(get16At(bytes, at + half + 24), half ? 0x5555 : 0xFFFF);
        }
        const int reserved = NodeDataAt(bytes, "/22/1");
        EXPECT_EQ(bytes.mid(reserved, 448), QByteArray(448, char(0xFF)));
    }
}

// Each row prepares an image, saves it, may edit the saved bytes counted from the data of /15/1,
// and loads the result into a new image. A null hook skips its step; the rows that expect a failed
// load have no check.
TEST(TestFrequencies, LoadRules)
{
    const struct {
        const char* what;
        std::function<void(CMachineData&)> prepare;
        std::function<void(QByteArray&, int at)> patch;
        bool loads;
        std::function<void(const CMachineData&)> check;
    } cases[] = {
        {"values of both kinds come back",
         [](CMachineData& m) {
             CHANNEL_INFO& d = m.m_testFreqs[2];
             d.TxContact = 300;
             d.ColourCode = 9;
             d.TimeSlot = 1;
             d.OptD4 = 1;
             d.EncryptKey = 77;
             d.FlagD10 = 1;
             CHANNEL_INFO& a = m.m_testFreqs[12];
             setTone(a.RxTone, "67.0");
             setTone(a.TxTone, "D023N");
             a.Personality = 9;
             a.OptA8 = 3;
         },
         nullptr, true,
         [](const CMachineData& m) {
             const CHANNEL_INFO& d = m.m_testFreqs[2];
             EXPECT_EQ(d.TxContact, 300);
             EXPECT_EQ(d.ColourCode, 9);
             EXPECT_EQ(d.TimeSlot, 1);
             EXPECT_EQ(d.EncryptKey, 77);
             EXPECT_EQ(d.FlagD10, 1);
             const CHANNEL_INFO& a = m.m_testFreqs[12];
             EXPECT_STREQ(a.RxTone, "67.0");
             EXPECT_STREQ(a.TxTone, "D023N");
             EXPECT_EQ(a.Personality, 9);
             EXPECT_EQ(a.OptA8, 3);
         }},
        {"digital bytes 62-65 and options out of range are kept as stored",
         [](CMachineData& m) {
             CHANNEL_INFO& d = m.m_testFreqs[0];
             d.FlagD6 = d.FlagD3 = 1;
             d.RoamList = 5;
             d.OptD5 = 2;
             d.OptD9 = 5;
             d.OptD14 = 3;
         },
         nullptr, true,
         [](const CMachineData& m) {
             const CHANNEL_INFO& d = m.m_testFreqs[0];
             // Both flags were set to 1, so a sum of 2 covers the pair.
             EXPECT_EQ(d.FlagD6 + d.FlagD3, 2);
             EXPECT_EQ(d.RoamList, 5);
             EXPECT_EQ(d.OptD5, 2);
             EXPECT_EQ(d.OptD9, 5);
             EXPECT_EQ(d.OptD14, 3);
             // The row does not set this one, so it shows an unset option coming back as 0xFF.
             EXPECT_EQ(d.OptD13, 0xFF);
         }},
        {"a slot goes to the record its number names",
         [](CMachineData& m) { m.m_testFreqs[1].RxFreq = 222.5; },
         [](QByteArray& b, int at) {
             // A record takes 72 bytes and its number is the word at 70, so the first two numbers
             // lie at 70 and 142. Swapping them sends the 222.5 saved in the second slot to record
             // 0.
             patch16(b, at + 70, 2);
             patch16(b, at + 72 + 70, 1);
         },
         true,
         [](const CMachineData& m) {
             EXPECT_DOUBLE_EQ(m.m_testFreqs[0].RxFreq, 222.5);
             EXPECT_EQ(m.m_testFreqs[1].Kind, CHANNEL_KIND_DIGITAL);
         }},
        {"number 17", nullptr, [](QByteArray& b, int at) { patch16(b, at + 3 * 72 + 70, 17); }, false,
         nullptr},
        {"number 0", nullptr, [](QByteArray& b, int at) { patch16(b, at + 15 * 72 + 70, 0); }, false,
         nullptr},
        // It would leave test frequency 5 free without a word.
        {"number 4 twice", nullptr, [](QByteArray& b, int at) { patch16(b, at + 4 * 72 + 70, 4); }, false,
         nullptr},
    };
    // In the failing rows, 3 * 72 + 70 = 286 is the fourth slot's number, 15 * 72 + 70 = 1150 is
    // the last word of the block, and 4 * 72 + 70 = 358 gives the fifth slot the number of the
    // fourth.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = DefaultImage(QStringLiteral("VR620"), 0x14);
        if (c.prepare)
            c.prepare(*source);
        QByteArray bytes = SavedBytes(*source);
        if (c.patch)
            c.patch(bytes, NodeDataAt(bytes, "/15/1"));
        auto loaded = std::make_unique<CMachineData>();
        ASSERT_EQ(loaded->LoadDataBytes(bytes), c.loads);
        if (c.check)
            c.check(*loaded);
    }

    // A node shorter than sixteen records fails; a missing one gives the defaults.
    SetModelState(QStringLiteral("VR620"), 0x04);
    auto source = DefaultImage(QStringLiteral("VR620"), 0x04);
    // Sixteen records of 72 bytes take 1152, so 1151 is one byte short; -1 means that no node is
    // written.
    for (int length : {1151, -1}) {
        SCOPED_TRACE(length);
        const QByteArray bytes = BuildFile([&](CMachineData& w, uint32_t root) {
            if (length < 0)
                return;
            const uint32_t n15 = RecFileAppendNode(w.m_pFile, root, NODE_LINK_CHILD, 15, 0, 2);
            const QByteArray data(length, char(1));
            ASSERT_TRUE(w.AppendDataNode(n15, 1, data.constData(), uint16_t(length)));
        });
        auto loaded = CopyOf(*source);
        // Wiped so that the defaults compared below can only have come from the load.
        fillFree(loaded->m_testFreqs);
        EXPECT_EQ(loaded->LoadDataBytes(bytes), length < 0);
        if (length < 0) {
            EXPECT_TRUE(std::memcmp(loaded->m_testFreqs, source->m_testFreqs, sizeof source->m_testFreqs) ==
                        0);
        }
    }
}
