/*
 * Exercises the repeater document held in g_pRepeaterIni through the accessors of g_RepeaterData.
 * Each test first creates or loads a document, because both objects are global, then changes it
 * and compares single values or the whole text. Together they pin down how defaults are filled in,
 * what stored data survives that, and how the accessors treat values that are empty or out of
 * range.
 */
#include "core/repeater/repeaterkeys.h"
#include "repeaterfixture.h"

#include <QFile>

namespace {

// Follows the linked list from its head, so the result shows the order of the sections as well as
// their presence.
QStringList SectionNames()
{
    QStringList names;
    for (const INI_SECTION* s = g_pRepeaterIni->pFirstSection; s; s = s->pNext)
        names << QString::fromUtf16(s->szName);
    return names;
}

} // namespace

using RepeaterDocument = RepeaterDocumentTest;

TEST_F(RepeaterDocument, NewDocumentMatchesTheGoldenText)
{
    NewDocument();
    EXPECT_EQ(SectionNames().join(u' '),
              "SECTION_MODEL SECTION_COMMON SECTION_NETSET SECTION_CHN SECTION_CHN0 "
              "SECTION_CHN1 SECTION_FAN SECTION_DIALPLAN SECTION_ACCY SECTION_ENCRYPT "
              "SECTION_TIERIII");
    QFile golden(TestFixturesDir() + QStringLiteral("/repeater/newdocument.ini"));
    // With the variable set, the golden file is rewritten from the current document, so such a run
    // updates the reference instead of testing against it. The close below lets the same QFile be
    // opened again for reading.
    if (qEnvironmentVariableIsSet("OLVY_WRITE_GOLDEN") && golden.open(QIODevice::WriteOnly))
        golden.write(DocumentText().toUtf8());
    golden.close();
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(DocumentText(), QString::fromUtf8(golden.readAll()));
    // Every default of the table is in the document, with its text; the default channels
    // installed after it make the first one active.
    EXPECT_EQ(Value("SECTION_CHN", "active_chn"), "0");
    // Keys without a fallback have no default to compare. active_chn is left out because
    // installing the default channels changes it to 0.
    for (const RepeaterKey& k : RepeaterKeys())
        if (k.fallback != nullptr && QStringView(k.key) != u"active_chn")
            EXPECT_EQ(Value(QString::fromUtf16(k.section), QString::fromUtf16(k.key)), k.fallback)
                << QString::fromUtf16(k.key).toStdString();
}

TEST_F(RepeaterDocument, FillingDefaultsAgainChangesNothingAndKeepsWhatItDoesNotKnow)
{
    NewDocument();
    const QString extra = QStringLiteral("kept");
    // One unknown key goes into a known section and one into a section of its own, since both
    // kinds must survive.
    IniSetValue(g_pRepeaterIni, u"SECTION_NETSET", u"board_extra", &extra, INI_TYPE_STRING);
    IniSetValue(g_pRepeaterIni, u"SECTION_VENDOR", u"x", &extra, INI_TYPE_STRING);
    const QString before = DocumentText();
    // Cleared here so that a set flag afterwards can only come from FillDefaults, which must not
    // write when nothing is missing.
    g_pRepeaterIni->bModified = 0;
    g_RepeaterData.FillDefaults();
    EXPECT_EQ(DocumentText(), before);
    EXPECT_EQ(g_pRepeaterIni->bModified, 0);

    // Reloaded from its own text, the document comes back the same.
    Load(before, true);
    EXPECT_EQ(DocumentText(), before);
    EXPECT_EQ(Value("SECTION_VENDOR", "x"), "kept");
}

TEST_F(RepeaterDocument, PresentKeysKeepTheirValuesEvenEmpty)
{
    // local_ip is present but empty and must not be replaced by a default, whereas the missing
    // active_chn is filled in with 10000, which GetActiveChannel reports as 16. SECTION_MODEL is
    // absent from this text, yet has to end up first.
    Load("[SECTION_NETSET]\nlocal_ip=\nserver_port=7\n[SECTION_CHN]\n[SECTION_CHN0]\nchn_name=A\ntype=1\n",
         true);
    EXPECT_EQ(Value("SECTION_NETSET", "local_ip"), "");
    EXPECT_EQ(Value("SECTION_NETSET", "server_port"), "7");
    EXPECT_EQ(Value("SECTION_CHN", "active_chn"), "10000");
    EXPECT_EQ(g_RepeaterData.GetActiveChannel(), 16);
    EXPECT_EQ(SectionNames().first(), "SECTION_MODEL");
    EXPECT_EQ(g_RepeaterData.GetChannelCount(), 1); // no default channels beside a stored one
}

TEST_F(RepeaterDocument, DefaultChannelsFollowTheDocumentsBand)
{
    // No channel is stored, so the two defaults are created, and the send frequency of the first
    // lies between the freqmin and freqmax given here.
    Load(
        "[SECTION_MODEL]\ntype=2\nsubtype=0\nfreqno=0\nfreqmin=136000000\nfreqmax=174000000\nmodel=RQT6210\n",
        true);
    EXPECT_EQ(g_RepeaterData.GetChannelCount(), 2);
    EXPECT_EQ(Value("SECTION_CHN0", "send_freq"), "158625000");
}

TEST_F(RepeaterDocument, HangTimesAboveTheLimitAreSkipped)
{
    NewDocument();
    // 16000 and 20000 are over the limit while 15000 is still accepted. Their slots keep the 4000
    // of the new document, and the call still returns true.
    const int32_t times[kRepeaterHangTimes] = {4000, 16000, 3000, 15000, 0, 20000};
    EXPECT_TRUE(g_RepeaterData.SetHangTimes(times));
    int32_t read[kRepeaterHangTimes] = {};
    int32_t* out[kRepeaterHangTimes] = {&read[0], &read[1], &read[2], &read[3], &read[4], &read[5]};
    EXPECT_TRUE(g_RepeaterData.GetHangTimes(out));
    EXPECT_EQ(std::vector<int32_t>(read, read + 6), (std::vector<int32_t>{4000, 4000, 3000, 15000, 0, 4000}));
}

TEST_F(RepeaterDocument, DeviceInfoIsShownAllOrNoneAndEmptyTextsBecomeUnknown)
{
    NewDocument();
    QString texts[kRepeaterDeviceTexts];
    EXPECT_FALSE(g_RepeaterData.GetDeviceInfo(texts));
    QString stored[kRepeaterDeviceTexts] = {"SN1", "HW", "L", "A", "", "F", "M"};
    // SetDeviceInfo also changes the caller's array: the empty fifth text becomes "Unknown" there
    // as well as in the document.
    EXPECT_TRUE(g_RepeaterData.SetDeviceInfo(stored));
    EXPECT_EQ(stored[4], "Unknown");
    EXPECT_TRUE(g_RepeaterData.GetDeviceInfo(texts));
    EXPECT_EQ(texts[4], "Unknown");
    EXPECT_EQ(texts[6], "M");
    // Writing the empty text directly bypasses that replacement. One empty entry is enough for
    // GetDeviceInfo to report failure for the whole set.
    const QString empty;
    IniSetValue(g_pRepeaterIni, u"SECTION_COMMON", u"info_mac", &empty, INI_TYPE_STRING);
    EXPECT_FALSE(g_RepeaterData.GetDeviceInfo(texts));
}

TEST_F(RepeaterDocument, AStoredPasswordEnablesTheReadWritePassword)
{
    NewDocument();
    // Starts at 9 so that reading 0 proves the getter wrote the value.
    uint8_t enable = 9;
    QString password;
    g_RepeaterData.GetRwPassword(&enable, &password);
    EXPECT_EQ(enable, 0);
    // The enable argument is 0, yet 1 is read back, because storing a non-empty password switches
    // it on.
    EXPECT_TRUE(g_RepeaterData.SetRwPassword(0, QStringLiteral("abc")));
    g_RepeaterData.GetRwPassword(&enable, &password);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(password, "abc");
}
