/*
 * Exercises the repeater's channel table together with the INI document behind it. The state is
 * global: g_pRepeaterIni holds the document, g_RepeaterChannels the table, and g_dMinRxFreq and
 * g_dMaxRxFreq the band that default frequencies come from. A test loads a document from text,
 * changes channels through g_RepeaterData, then looks at the table and at the keys. Many tests
 * call ReadAllChannels again afterwards, because only a second read shows that a change reached
 * the document and not just the table.
 */
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langtexts.h"
#include "core/repeater/repeaterdata.h"
#include "testfiles.h"

#include "testpaths.h"
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Gives each test the English texts and the 400 to 470 MHz band, and undoes the global state
// afterwards in the reverse order.
class RepeaterChannels : public StartDirTest {
protected:
    void SetUp() override
    {
        StartDirTest::SetUp();
        // The current directory belongs to the whole process, so it is remembered here and put
        // back in TearDown before the base class cleans up.
        m_savedCwd = QDir::currentPath();
        // The new channels' names come from the shipped English texts.
        ASSERT_TRUE(QDir::setCurrent(TestResDir()));
        SetDefaultLangList();
        ASSERT_TRUE(LoadLangFile(1));
        g_nLangBase = 200000;
        g_dMinRxFreq = 400;
        g_dMaxRxFreq = 470;
    }
    void TearDown() override
    {
        IniDelete(g_pRepeaterIni);
        // Cleared so that the next Load, which deletes whatever document is set, does not delete
        // this one a second time.
        g_pRepeaterIni = nullptr;
        FreeLangDocuments();
        QDir::setCurrent(m_savedCwd);
        StartDirTest::TearDown();
    }
    // A document of this text, and the table read from it.
    void Load(const char* text)
    {
        IniDelete(g_pRepeaterIni);
        g_pRepeaterIni = IniLoadText(QStringLiteral("site.ini"), QString::fromUtf8(text));
        g_RepeaterData.ReadAllChannels();
    }
    static bool HasKey(int n, const char16_t* key)
    {
        // A negative result means the key is missing; 0 or more counts as present, whatever the
        // value is.
        QString value;
        return IniGetValue(g_pRepeaterIni, QStringLiteral("SECTION_CHN%1").arg(n), key, &value,
                           INI_TYPE_STRING) >= 0;
    }
    // Lists the used slots as "slot:name", so one string comparison shows order, gaps and names
    // together. A type of 0 marks an empty slot.
    static QString Names()
    {
        QStringList names;
        for (int n = 0; n < kRepeaterChannelSlots; ++n)
            if (g_RepeaterChannels[n].type != 0)
                names << QStringLiteral("%1:%2").arg(n).arg(g_RepeaterChannels[n].Name());
        return names.join(u' ');
    }

    QString m_savedCwd;
};

// One channel of each kind in slots 0 to 2: digital (1), analog (2) and mixed (3).
constexpr char kThree[] = "[SECTION_MODEL]\n[SECTION_CHN]\nactive_chn=0\n"
                          "[SECTION_CHN0]\nchn_name=A\ntype=1\n"
                          "[SECTION_CHN1]\nchn_name=B\ntype=2\n"
                          "[SECTION_CHN2]\nchn_name=C\ntype=3\n";

TEST_F(RepeaterChannels, EachKindWritesItsOwnKeysAndReadsThemBack)
{
    Load("[SECTION_MODEL]\n[SECTION_CHN]\n");
    ASSERT_EQ(g_RepeaterData.AddChannel(1), 0);
    ASSERT_EQ(g_RepeaterData.AddChannel(2), 1);
    ASSERT_EQ(g_RepeaterData.AddChannel(3), 2);
    EXPECT_EQ(Names(), "0:Channel 1 1:Channel 2 2:Channel 3");
    EXPECT_FALSE(HasKey(0, u"sql"));
    EXPECT_TRUE(HasKey(0, u"cc"));
    EXPECT_FALSE(HasKey(1, u"cc"));
    EXPECT_TRUE(HasKey(1, u"cwid"));
    EXPECT_TRUE(HasKey(2, u"sql"));
    EXPECT_TRUE(HasKey(2, u"cc"));
    EXPECT_FALSE(HasKey(2, u"cwid"));

    REPEATER_CHANNEL_INFO mixed = g_RepeaterChannels[2];
    mixed.sql = 7;
    // The top bit is set, so the value survives the trip through text only if it is written and
    // parsed as unsigned 32-bit.
    mixed.analog_encrypt_data = 0xDEADBEEF;
    mixed.ctcss_freq_tx = 1230;
    mixed.cc = 9;
    g_RepeaterData.SetChannel(mixed, 2);
    // A copy, not a reference: the read on the next line overwrites the table, and the old CW ID
    // frequency is needed for comparison.
    const REPEATER_CHANNEL_INFO analog = g_RepeaterChannels[1];
    ASSERT_TRUE(g_RepeaterData.ReadAllChannels());
    const REPEATER_CHANNEL_INFO& read = g_RepeaterChannels[2];
    EXPECT_EQ(read.sql, 7);
    EXPECT_EQ(read.analog_encrypt_data, 0xDEADBEEFu);
    EXPECT_EQ(read.ctcss_freq_tx, 1230);
    EXPECT_EQ(read.cc, 9);
    EXPECT_EQ(read.send_freq, 410012500u);
    EXPECT_EQ(g_RepeaterChannels[1].cwid_freq, analog.cwid_freq);
    EXPECT_EQ(QString::fromUtf16(g_RepeaterChannels[1].cwid), "A123456789");

    // A colour code found in an analog channel's section is read all the same.
    Load("[SECTION_CHN0]\nchn_name=A\ntype=2\ncc=300\n");
    // The field holds one byte, so 300 is stored as 300 - 256 = 44.
    EXPECT_EQ(g_RepeaterChannels[0].cc, 300 & 0xFF);
}

// The selective-call system key read or written is the one of the signalling type just handled.
TEST_F(RepeaterChannels, SelectiveCallSystemFollowsTheAnalogType)
{
    Load("[SECTION_CHN0]\nchn_name=A\ntype=2\nanalog_type=2\nn5tone_sys=4\n");
    EXPECT_EQ(g_RepeaterChannels[0].analog_type, 2);
    EXPECT_EQ(g_RepeaterChannels[0].n5tone_sys, 4);

    REPEATER_CHANNEL_INFO c = g_RepeaterChannels[0];
    c.analog_type = 1;
    c.n2tone_sys = 3;
    g_RepeaterData.SetChannel(c, 0);
    EXPECT_TRUE(HasKey(0, u"n2tone_sys"));
    // Wiped in the table only, so the 3 expected below can come from nowhere but the document.
    g_RepeaterChannels[0].n2tone_sys = 0;
    ASSERT_TRUE(g_RepeaterData.ReadAllChannels());
    EXPECT_EQ(g_RepeaterChannels[0].analog_type, 1);
    EXPECT_EQ(g_RepeaterChannels[0].n2tone_sys, 3);
}

TEST_F(RepeaterChannels, NewChannelTakesTheFirstFreeNameAndAFullTableTakesNone)
{
    Load("[SECTION_CHN0]\nchn_name=Channel 1\ntype=1\n[SECTION_CHN1]\nchn_name=Channel 2\ntype=1\n");
    EXPECT_EQ(g_RepeaterData.AddChannel(2), 2);
    EXPECT_EQ(g_RepeaterChannels[2].Name(), "Channel 3");
    // Kinds run from 1 to 3; 0 and 4 are refused although slots are free.
    EXPECT_EQ(g_RepeaterData.AddChannel(0), -1);
    EXPECT_EQ(g_RepeaterData.AddChannel(4), -1);

    for (int n = 3; n < kRepeaterChannelSlots; ++n)
        ASSERT_EQ(g_RepeaterData.AddChannel(1), n);
    EXPECT_EQ(g_RepeaterData.GetChannelCount(), 64);
    // Counted before the refused add, to show that a full table gets no stray section either.
    const int sections = IniCountSections(g_pRepeaterIni);
    EXPECT_EQ(g_RepeaterData.AddChannel(1), -1);
    EXPECT_EQ(IniCountSections(g_pRepeaterIni), sections);
}

TEST_F(RepeaterChannels, DeleteMovesLaterChannelsDown)
{
    Load(kThree);
    EXPECT_TRUE(g_RepeaterData.DeleteChannel(0));
    EXPECT_EQ(Names(), "0:B 1:C");
    // Two channels are left in slots 0 and 1, so the section of the old last slot must go, or the
    // next read would bring C back twice.
    EXPECT_FALSE(HasKey(2, u"chn_name"));
    g_RepeaterData.ReadAllChannels();
    EXPECT_EQ(Names(), "0:B 1:C");
    EXPECT_EQ(g_RepeaterChannels[1].type, 3);

    for (int n : {-1, 64})
        EXPECT_FALSE(g_RepeaterData.DeleteChannel(n));

    Load("[SECTION_CHN]\n");
    for (int n = 0; n < kRepeaterChannelSlots; ++n)
        g_RepeaterData.AddChannel(1);
    EXPECT_FALSE(g_RepeaterData.DeleteChannel(5));
    EXPECT_EQ(g_RepeaterChannels[63].type, 0);
    EXPECT_FALSE(HasKey(63, u"chn_name"));
    // Slots 0 to 62 are still in use, so this removes the last channel with nothing to move down,
    // and 62 remain.
    EXPECT_TRUE(g_RepeaterData.DeleteChannel(62));
    EXPECT_EQ(g_RepeaterData.GetChannelCount(), 62);
}

// A channel held only by the table (no section for it yet) must not stay behind twice.
TEST_F(RepeaterChannels, DeletingBeforeAChannelWithoutSectionLeavesNoCopy)
{
    Load(kThree);
    g_RepeaterChannels[3] = g_RepeaterChannels[2];
    g_RepeaterChannels[3].SetName(QStringLiteral("D"));
    EXPECT_TRUE(g_RepeaterData.DeleteChannel(1));
    EXPECT_EQ(Names(), "0:A 1:C 2:D");

    // With no document at all, the delete still has to work on the table alone.
    IniDelete(g_pRepeaterIni);
    g_pRepeaterIni = nullptr;
    EXPECT_TRUE(g_RepeaterData.DeleteChannel(0));
    EXPECT_EQ(Names(), "0:C 1:D");
}

TEST_F(RepeaterChannels, EmptySlotTakesTheBandFrequencies)
{
    // The receive default is the lower band edge plus 12.5 kHz. The distance up to send differs by
    // band: 6.25, 10, 6.7 and 8.75 MHz in the order listed.
    struct {
        double minRx, maxRx;
        uint32_t recv, send;
    } cases[] = {
        {350, 400, 350012500u, 356262500u},
        {400, 470, 400012500u, 410012500u},
        {136, 174, 136012500u, 142712500u},
        {450, 520, 450012500u, 458762500u},
    };
    Load("[SECTION_CHN0]\nchn_name=A\ntype=1\nsend_freq=1\n");
    for (const auto& c : cases) {
        g_dMinRxFreq = c.minRx;
        g_dMaxRxFreq = c.maxRx;
        const REPEATER_CHANNEL_INFO* slot = g_RepeaterData.GetChannel(5);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->type, 0);
        EXPECT_EQ(slot->recv_freq, c.recv) << c.minRx;
        EXPECT_EQ(slot->send_freq, c.send) << c.minRx;
    }
    // Slot 0 is in use and keeps its own frequency, even one far outside the band; only empty
    // slots get defaults. Handing out slot 5 did not make it a channel either, so the count stays
    // 1.
    EXPECT_EQ(g_RepeaterData.GetChannel(0)->send_freq, 1u);
    EXPECT_EQ(g_RepeaterData.GetChannel(64), nullptr);
    EXPECT_EQ(g_RepeaterData.GetChannel(-1), nullptr);
    EXPECT_EQ(g_RepeaterData.GetChannelCount(), 1);
}

TEST_F(RepeaterChannels, LoadClosesGapsOrInstallsTheBandDefaults)
{
    // Slot 1 has no section. LoadChannels moves C down into it, in the table and in the document.
    Load("[SECTION_CHN]\n[SECTION_CHN0]\nchn_name=A\ntype=1\n[SECTION_CHN2]\nchn_name=C\ntype=2\n");
    g_RepeaterData.LoadChannels();
    EXPECT_EQ(Names(), "0:A 1:C");
    EXPECT_TRUE(HasKey(1, u"chn_name"));
    EXPECT_FALSE(HasKey(2, u"chn_name"));

    g_dMinRxFreq = 136;
    g_dMaxRxFreq = 174;
    Load("[SECTION_CHN]\nactive_chn=5\n");
    g_RepeaterData.LoadChannels();
    EXPECT_EQ(Names(), "0:Channel 1 1:Channel 2");
    EXPECT_EQ(g_RepeaterChannels[0].type, 1);
    EXPECT_EQ(g_RepeaterChannels[0].send_freq, 158625000u);
    EXPECT_EQ(g_RepeaterChannels[0].recv_freq, 151025000u);
    EXPECT_EQ(g_RepeaterChannels[1].type, 2);
    // The stored active channel 5 does not exist among the two defaults, so it goes back to 0.
    EXPECT_EQ(g_RepeaterData.GetActiveChannel(), 0);
    g_RepeaterData.ReadAllChannels();
    EXPECT_EQ(Names(), "0:Channel 1 1:Channel 2");
}

TEST_F(RepeaterChannels, RenameKeepsNamesUniqueAndActiveChannelIsAByte)
{
    Load(kThree);
    EXPECT_EQ(g_RepeaterData.FindChannel(QStringLiteral("B")), 1);
    EXPECT_EQ(g_RepeaterData.FindChannel(QStringLiteral("b")), -1);
    EXPECT_FALSE(g_RepeaterData.RenameChannel(0, QStringLiteral("B")));
    // A channel's own name is no clash, while B for slot 0 is refused because slot 1 has it.
    EXPECT_TRUE(g_RepeaterData.RenameChannel(1, QStringLiteral("B")));
    EXPECT_TRUE(g_RepeaterData.RenameChannel(1, QStringLiteral("Hill")));
    EXPECT_FALSE(g_RepeaterData.RenameChannel(64, QStringLiteral("X")));
    g_RepeaterData.ReadAllChannels();
    EXPECT_EQ(Names(), "0:A 1:Hill 2:C");

    // The return value is the channel that was active before, not the new one.
    EXPECT_EQ(g_RepeaterData.SetActiveChannel(2), 0);
    EXPECT_EQ(g_RepeaterData.SetActiveChannel(1), 2);
    Load("[SECTION_CHN]\nactive_chn=10000\n");
    // Only the low byte is kept: 10000 = 39 * 256 + 16.
    EXPECT_EQ(g_RepeaterData.GetActiveChannel(), 16);
    Load("[SECTION_MODEL]\n");
    EXPECT_EQ(g_RepeaterData.GetActiveChannel(), 0);
}

} // namespace
