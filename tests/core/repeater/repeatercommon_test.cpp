#include "repeaterfixture.h"

#include "core/base/codepage.h"

#include <QFile>

using RepeaterCommon = RepeaterDocumentTest;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST_F(RepeaterCommon, SettersWriteTheirKeysAndGettersReadThemBack)
{
    NewDocument();
    QString text;
    EXPECT_TRUE(g_RepeaterData.GetSoftwareVersion(&text));
    EXPECT_EQ(text, "V1.0.0");
    EXPECT_TRUE(g_RepeaterData.GetAlias(&text));
    EXPECT_EQ(text, "Repeater");
    EXPECT_EQ(g_RepeaterData.GetBaseStationId(), 123456u);

    EXPECT_TRUE(g_RepeaterData.SetSoftwareVersion(QStringLiteral("V2.3.1")));
    EXPECT_TRUE(g_RepeaterData.SetAlias(QStringLiteral("Hill top")));
    EXPECT_TRUE(g_RepeaterData.SetBaseStationId(4000000000u));
    EXPECT_TRUE(g_RepeaterData.SetVocoderType(2));
    EXPECT_TRUE(g_RepeaterData.SetRepeaterType(3));
    EXPECT_EQ(Value("SECTION_COMMON", "softversion"), "V2.3.1");
    EXPECT_EQ(Value("SECTION_COMMON", "alias"), "Hill top");
    EXPECT_EQ(Value("SECTION_COMMON", "bs_id"), "4000000000");
    EXPECT_EQ(g_RepeaterData.GetBaseStationId(), 4000000000u);
    EXPECT_EQ(g_RepeaterData.GetVocoderType(), 2);
    EXPECT_EQ(g_RepeaterData.GetRepeaterType(), 3);

    // A null text is no value: nothing is written.
    EXPECT_FALSE(g_RepeaterData.SetAlias(QString()));
    EXPECT_FALSE(g_RepeaterData.GetAlias(nullptr));
    EXPECT_EQ(Value("SECTION_COMMON", "alias"), "Hill top");

    uint32_t low = 1, high = 2;
    EXPECT_TRUE(g_RepeaterData.GetAccessMsIdRange(&low, &high));
    EXPECT_EQ(low, 0u);
    EXPECT_EQ(high, 16777215u);
    const uint32_t newHigh = 5000;
    EXPECT_TRUE(g_RepeaterData.SetAccessMsIdRange(nullptr, &newHigh));
    EXPECT_EQ(Value("SECTION_COMMON", "min_access_msid"), "0");
    EXPECT_EQ(Value("SECTION_COMMON", "max_access_msid"), "5000");
}

TEST_F(RepeaterCommon, KeysOnlyAWriteCreatesReadAsZeroUntilWritten)
{
    NewDocument();
    // workmode, vocoder and repeater type have no default; the time zone name neither.
    EXPECT_EQ(Value("SECTION_COMMON", "type_of_vocoder"), "<missing>");
    EXPECT_EQ(g_RepeaterData.GetVocoderType(), 0);
    EXPECT_EQ(g_RepeaterData.GetRepeaterType(), 0);
    int32_t enable = 7;
    uint32_t period = 0, zone = 0;
    QString name = QStringLiteral("untouched");
    EXPECT_FALSE(g_RepeaterData.GetTimeSync(&enable, &period, &zone, &name));
    EXPECT_EQ(enable, 0);
    EXPECT_EQ(period, 60u);
    EXPECT_EQ(zone, 1440u);
    EXPECT_EQ(name, "untouched");
    EXPECT_TRUE(g_RepeaterData.GetTimeSync(&enable, &period, &zone, nullptr));
}

TEST_F(RepeaterCommon, TimeSyncIsWrittenWholeAndTheZoneNameCut)
{
    NewDocument();
    const int32_t enable = 1;
    const uint32_t period = 30, zone = 480;
    const QString longName = QString(40, u'Z');
    EXPECT_TRUE(g_RepeaterData.SetTimeSync(&enable, &period, &zone, &longName));
    int32_t readEnable = 0;
    uint32_t readPeriod = 0, readZone = 0;
    QString readName;
    EXPECT_TRUE(g_RepeaterData.GetTimeSync(&readEnable, &readPeriod, &readZone, &readName));
    EXPECT_EQ(readEnable, 1);
    EXPECT_EQ(readPeriod, 30u);
    EXPECT_EQ(readZone, 480u);
    EXPECT_EQ(readName, QString(31, u'Z'));
    // Three of four is not the whole setting.
    const uint32_t other = 90;
    EXPECT_FALSE(g_RepeaterData.SetTimeSync(&enable, &other, &zone, nullptr));
    EXPECT_EQ(Value("SECTION_COMMON", "time_broadcast_period"), "90");
}

TEST_F(RepeaterCommon, LanguageOutsideTheListIsRefused)
{
    NewDocument();
    ASSERT_GE(GetLangCount(), 2);
    const struct {
        int index;
        bool accepted;
        int stored;
    } cases[] = {{1, true, 1}, {0, true, 0}, {GetLangCount(), false, 0}, {-1, false, 0}, {255, false, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(g_RepeaterData.SetLanguage(c.index), c.accepted) << c.index;
        EXPECT_EQ(g_RepeaterData.GetLanguage(), c.stored) << c.index;
    }
}

TEST_F(RepeaterCommon, WithoutADocumentReadersGiveNothingAndWritersWriteNothing)
{
    IniDelete(g_pRepeaterIni);
    g_pRepeaterIni = nullptr;
    QString text = QStringLiteral("kept");
    uint32_t low = 9;
    EXPECT_FALSE(g_RepeaterData.GetAlias(&text));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(g_RepeaterData.GetAccessMsIdRange(&low, nullptr));
    EXPECT_EQ(low, 9u);
    EXPECT_EQ(g_RepeaterData.GetBaseStationId(), 0u);
    EXPECT_EQ(g_RepeaterData.GetLanguage(), 0);
    EXPECT_EQ(g_RepeaterData.GetDigitalModCoef(), 1050u);
    EXPECT_FALSE(g_RepeaterData.SetAlias(QStringLiteral("x")));
    EXPECT_FALSE(g_RepeaterData.SetLanguage(0));
    EXPECT_FALSE(g_RepeaterData.SetDigitalModCoef(1));
    EXPECT_FALSE(g_RepeaterData.SaveToFile(m_dir.filePath(QStringLiteral("none.tat"))));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("none.tat"))));
}

TEST_F(RepeaterCommon, DigitalModCoefDefaultsWithoutAKey)
{
    NewDocument();
    EXPECT_EQ(Value("SECTION_CHN", "digital_mod_coef"), "<missing>");
    EXPECT_EQ(g_RepeaterData.GetDigitalModCoef(), 1050u);
    EXPECT_TRUE(g_RepeaterData.SetDigitalModCoef(980));
    EXPECT_EQ(g_RepeaterData.GetDigitalModCoef(), 980u);
}

// A template replaces the settings but never the address the repeater in use is reached at.
TEST_F(RepeaterCommon, LoadConfigFileKeepsTheCurrentLocalIp)
{
    const QString path = m_dir.filePath(QStringLiteral("site.tat"));
    WriteFile(path, "[SECTION_MODEL]\ntype=2\nsubtype=0\nfreqno=1\nfreqmin=400000000\nfreqmax=470000000\n"
                    "model=RQT6210\n[SECTION_COMMON]\nalias=Template\n[SECTION_NETSET]\nlocal_ip=10.9.9.9\n"
                    "[SECTION_CHN]\nactive_chn=0\n[SECTION_CHN0]\nchn_name=Tpl\ntype=1\n"
                    "send_freq=440000000\nrecv_freq=445000000\n");
    const struct {
        const char* current; // the open document's text
        const char* keptIp;  // local_ip afterwards
    } cases[] = {
        {"[SECTION_NETSET]\nlocal_ip=127.0.0.1\n", "127.0.0.1"},
        {"[SECTION_NETSET]\nlocal_ip=\n", ""},
        {"[SECTION_COMMON]\nalias=Old\n", ""}, // no address: the empty text, not the template's
    };
    for (const auto& c : cases) {
        Load(QString::fromLatin1(c.current));
        g_pRepeaterIni->bModified = 0;
        g_RepeaterData.LoadConfigFile(path);
        EXPECT_EQ(Value("SECTION_NETSET", "local_ip"), c.keptIp) << c.current;
        QString alias;
        g_RepeaterData.GetAlias(&alias);
        EXPECT_EQ(alias, "Template");
        EXPECT_EQ(g_pRepeaterIni->bModified, 1);
        // The channel table is the template's, and the other defaults are filled in.
        EXPECT_EQ(g_RepeaterData.GetChannelCount(), 1);
        EXPECT_EQ(g_RepeaterChannels[0].Name(), "Tpl");
        EXPECT_EQ(Value("SECTION_NETSET", "server_port"), "10405");
    }
}

TEST_F(RepeaterCommon, LoadConfigFileOfNothingOrAMissingFile)
{
    NewDocument();
    g_RepeaterData.SetAlias(QStringLiteral("Mine"));
    INI_CFG* before = g_pRepeaterIni;
    g_RepeaterData.LoadConfigFile(QString());
    EXPECT_EQ(g_pRepeaterIni, before);
    EXPECT_EQ(Value("SECTION_COMMON", "alias"), "Mine");

    // A missing file is an empty document: every default, the address kept.
    const QString localIp = Value("SECTION_NETSET", "local_ip");
    g_RepeaterData.LoadConfigFile(m_dir.filePath(QStringLiteral("missing.tat")));
    EXPECT_EQ(Value("SECTION_COMMON", "alias"), "Repeater");
    EXPECT_EQ(Value("SECTION_NETSET", "local_ip"), localIp);
    EXPECT_EQ(g_RepeaterData.GetChannelCount(), 2);
}

// A configuration file cut short is refused where its text shows it (half a character at its end,
// a last line without its line end), opened or loaded as a template alike, and the document open
// stays. One cut at a line end is taken, naming the sections it lacked, which now hold defaults.
// A file opened is kept as stored, a key given twice and a section whose name cannot be held too;
// a template keeps what its pages show.
TEST_F(RepeaterCommon, AFileCutShortIsRefusedOrNamesTheSectionsItLacked)
{
    NewDocument();
    const QString whole = DocumentText().mid(1).replace(u'\n', QStringLiteral("\r\n"));
    const auto utf16 = [](const QString& text) {
        QByteArray bytes("\xFF\xFE", 2);
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return bytes;
    };
    const auto upTo = [&](const char* line) { return whole.left(whole.indexOf(QLatin1String(line))); };
    const QStringList afterChannels{"SECTION_FAN", "SECTION_DIALPLAN", "SECTION_ACCY", "SECTION_ENCRYPT",
                                    "SECTION_TIERIII"};
    const QString twice = QString(whole).replace(QStringLiteral("[SECTION_NETSET]\r\n"),
                                                 QStringLiteral("[SECTION_NETSET]\r\nlocal_ip=10.0.0.5\r\n"));
    const QString unnamed = QString(whole).replace(
        QStringLiteral("[SECTION_NETSET]\r\n"),
        QStringLiteral("[SECTION_COMMON_OF_ANOTHER_REPEATER]\r\nalias=Other\r\n[SECTION_NETSET]\r\n"));
    using F = RepeaterFileFault;
    const struct Case {
        const char* what;
        QByteArray bytes;
        F fault;
        QStringList filled;
        int repeats = 0; // given twice in the file
    } cases[] = {
        {"whole", utf16(whole), F::None, {}},
        {"whole, 8-bit", whole.toLatin1(), F::None, {}},
        {"an odd number of bytes", utf16(whole).chopped(1), F::CutInCharacter, {}},
        {"inside a line", utf16(upTo("fantemp=") + "fantem"), F::OpenLastLine, {}},
        {"inside a line, 8-bit", (upTo("fantemp=") + "fantem").toLatin1(), F::OpenLastLine, {}},
        {"at a line end before the channels", utf16(upTo("[SECTION_CHN]")), F::None,
         QStringList{"SECTION_CHN"} + afterChannels},
        {"at a line end inside a section, 8-bit", upTo("fantempstop=").toLatin1(), F::None, afterChannels},
        {"a key given twice", utf16(twice), F::None, {}, 1},
        // A template's address gives way to the document's, yet it lacked one: told as lacking.
        {"without the network address",
         utf16(QString(whole).remove(QStringLiteral("local_ip=192.168.1.100\r\n"))),
         F::None,
         {"SECTION_NETSET"}},
        {"a section name longer than the program holds", utf16(unnamed), F::None, {}, 1},
    };
    const QString path = m_dir.filePath(QStringLiteral("cut.ini"));
    for (const Case& c : cases) {
        for (const bool asTemplate : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (asTemplate ? ", as a template" : ", opened"));
            WriteFile(path, c.bytes);
            NewDocument();
            g_RepeaterData.SetAlias(QStringLiteral("Open before"));
            const INI_CFG* before = g_pRepeaterIni;
            const RepeaterFileLoad load =
                asTemplate ? g_RepeaterData.LoadConfigFile(path) : g_RepeaterData.ReloadDocument(path);
            EXPECT_EQ(load.fault, c.fault);
            EXPECT_EQ(load.filled, c.filled);
            if (c.fault != F::None) {
                EXPECT_EQ(g_pRepeaterIni, before);
                EXPECT_EQ(Value("SECTION_COMMON", "alias"), "Open before");
                continue;
            }
            EXPECT_EQ(Value("SECTION_COMMON", "alias"), "Repeater");
            EXPECT_EQ(load.dropped.size(), asTemplate ? c.repeats : 0);
            EXPECT_EQ(IniFindRepeats(g_pRepeaterIni).size(), asTemplate ? 0 : c.repeats);
        }
    }
}

// What the document cannot hold as a file gives it is refused from a file opened, naming it; a
// template drops it, naming it and the sections whose defaults take its place. A section line
// indented however far is a section line.
TEST_F(RepeaterCommon, WhatTheDocumentCannotHoldIsNamedAndNeverReplacedByDefaults)
{
    NewDocument();
    const QString whole = DocumentText().mid(1);
    const auto with = [&](const char* from, const QString& to) {
        QString text = whole;
        EXPECT_TRUE(text.contains(QLatin1String(from)));
        return text.replace(QLatin1String(from), to);
    };
    const QString netset = QStringLiteral("[SECTION_NETSET]\n");
    const QString indented = with("[SECTION_NETSET]\nlocal_ip=192.168.1.100\n",
                                  QString(17, u' ') + "[SECTION_NETSET]\nlocal_ip=10.20.30.40\n");
    const QString oddLine = with("[SECTION_NETSET]\n", "[SECTION_ZZ]x\nzz_key=1\n" + netset);
    const QString oddNetset = with("[SECTION_NETSET]\n", "[SECTION_NETSET]]\n");
    const QString semicolonNetset = with("[SECTION_NETSET]\n", "[SECTION_NETSET;x]\n");
    const QString longKey = with("[SECTION_NETSET]\n", netset + QString(32, u'k') + "=1\n");
    using F = RepeaterFileFault;
    const struct Case {
        const char* what;
        QByteArray bytes;
        F opened, asTemplate;
        QString localIp; // taken as opened
        QStringList filled;
    } cases[] = {
        {"a section line indented by 17 blanks", indented.toLatin1(), F::None, F::None, "10.20.30.40", {}},
        {"text after a section line's ']'", oddLine.toLatin1(), F::LineNotHeld, F::None, "", {}},
        {"the network section's line with a second ']'",
         oddNetset.toLatin1(),
         F::LineNotHeld,
         F::None,
         "",
         {"SECTION_NETSET"}},
        {"the network section's name with a semicolon",
         semicolonNetset.toLatin1(),
         F::None,
         F::None,
         "192.168.1.100",
         {"SECTION_NETSET"}},
        {"a key name of 32 characters", longKey.toLatin1(), F::LineNotHeld, F::None, "", {}},
        {"Latin-1",
         with("alias=Repeater", QStringLiteral("alias=caf\u00e9")).toLatin1(),
         F::NotGbk,
         F::NotGbk,
         "",
         {}},
        {"Latin-1 that is GBK throughout",
         with("alias=Repeater", QStringLiteral("alias=Z\u00fcrich")).toLatin1(),
         F::NeitherReading,
         F::NeitherReading,
         "",
         {}},
        {"UTF-8",
         with("alias=Repeater", QStringLiteral("alias=\u4e2d\u6587")).toUtf8(),
         F::Utf8WithoutMark,
         F::Utf8WithoutMark,
         "",
         {}},
        {"UTF-8 that GBK reads too, a hanzi in a Latin word",
         with("alias=Repeater", QStringLiteral("alias=M\u00fcller")).toUtf8(),
         F::Utf8WithoutMark,
         F::Utf8WithoutMark,
         "",
         {}},
        // GBK is the repeater's form: a hanzi ending a Latin word there (Tom猫) is as plausible.
        {"UTF-8 that GBK reads too, an accented letter ending a word",
         with("alias=Repeater", QStringLiteral("alias=caf\u00e9")).toUtf8(),
         F::Utf8OrGbk,
         F::Utf8OrGbk,
         "",
         {}},
        {"UTF-8 that GBK reads too, either plausible",
         with("alias=Repeater", QStringLiteral("alias=\u0422\u043e\u043c")).toUtf8(),
         F::Utf8OrGbk,
         F::Utf8OrGbk,
         "",
         {}},
        {"the UTF-8 mark", "\xEF\xBB\xBF" + whole.toLatin1(), F::Utf8WithMark, F::Utf8WithMark, "", {}},
    };
    const QString path = m_dir.filePath(QStringLiteral("held.ini"));
    for (const Case& c : cases) {
        for (const bool asTemplate : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (asTemplate ? ", as a template" : ", opened"));
            WriteFile(path, c.bytes);
            NewDocument();
            g_RepeaterData.SetAlias(QStringLiteral("Open before"));
            const INI_CFG* before = g_pRepeaterIni;
            const RepeaterFileLoad load =
                asTemplate ? g_RepeaterData.LoadConfigFile(path) : g_RepeaterData.ReloadDocument(path);
            const F fault = asTemplate ? c.asTemplate : c.opened;
            EXPECT_EQ(load.fault, fault);
            if (fault == F::None)
                EXPECT_EQ(load.filled, c.filled);
            if (fault != F::None) {
                EXPECT_EQ(g_pRepeaterIni, before);
                EXPECT_EQ(Value("SECTION_COMMON", "alias"), "Open before");
                continue;
            }
            EXPECT_EQ(Value("SECTION_COMMON", "alias"), "Repeater");
            if (!asTemplate)
                EXPECT_EQ(Value("SECTION_NETSET", "local_ip"), c.localIp);
            // Nothing joins the section before a line left out.
            EXPECT_FALSE(DocumentText().contains(QStringLiteral("zz_key")));
            EXPECT_EQ(IniFindRepeats(g_pRepeaterIni).isEmpty(), asTemplate || c.filled.isEmpty());
        }
    }
    // The first line that is no GBK is named, not a later one.
    const QString latin1 =
        with("alias=Repeater", QStringLiteral("alias=caf\u00e9"))
            .replace(QStringLiteral("snmp_community=Corvidan"), QStringLiteral("snmp_community=Andr\u00e9"));
    ASSERT_TRUE(latin1.contains(QStringLiteral("Andr\u00e9")));
    WriteFile(path, latin1.toLatin1());
    EXPECT_EQ(g_RepeaterData.ReloadDocument(path).notGbkLine,
              latin1.left(latin1.indexOf(u'\u00e9')).count(u'\n') + 1);
}

// A repeater configuration in another encoding, or whose lines end in CR alone, reads as no
// configuration at all; which form it is in is told apart. A file in the repeater's own form, or
// one that holds no configuration in any form, is in none of them.
TEST_F(RepeaterCommon, AConfigurationInAnotherFormIsToldApart)
{
    NewDocument();
    QString lf = DocumentText();
    if (lf.startsWith(QChar(0xFEFF)))
        lf.remove(0, 1);
    ASSERT_TRUE(lf.startsWith(QStringLiteral("[SECTION_MODEL]\n")));
    const QString crLf = QString(lf).replace(u'\n', QStringLiteral("\r\n"));
    const QString cr = QString(lf).replace(u'\n', u'\r');
    const auto utf16 = [](const QString& text, bool bigEndian, bool mark) {
        QByteArray bytes;
        for (const QChar c : QString((mark ? QString(QChar(0xFEFF)) : QString()) + text)) {
            const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
            bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
        }
        return bytes;
    };
    using F = RepeaterFileForm;
    const struct Case {
        const char* what;
        QByteArray bytes;
        F form;
        bool configuration = false; // read as one as it stands
    } cases[] = {
        {"UTF-16 little-endian with its mark", utf16(crLf, false, true), F::Native, true},
        {"8-bit, CR LF", crLf.toLatin1(), F::Native, true},
        {"8-bit, LF", lf.toLatin1(), F::Native, true},
        {"UTF-16 big-endian with its mark", utf16(crLf, true, true), F::Utf16BigEndian},
        {"UTF-16 big-endian without a mark", utf16(crLf, true, false), F::Utf16BigEndian},
        {"UTF-16 little-endian without its mark", utf16(crLf, false, false), F::Utf16WithoutMark},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + crLf.toUtf8(), F::Utf8WithMark},
        {"CR alone, UTF-16 little-endian", utf16(cr, false, true), F::CrLineEnds},
        {"CR alone, 8-bit", cr.toLatin1(), F::CrLineEnds},
        {"no configuration, UTF-16 big-endian", utf16("[a]\r\nk=1\r\n", true, true), F::Native},
        {"no configuration, CR alone", QByteArray("[a]\rk=1\r"), F::Native},
    };
    const QString path = m_dir.filePath(QStringLiteral("form.ini"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path, c.bytes);
        EXPECT_EQ(RepeaterFileFormOf(path), c.form);
        EXPECT_EQ(RepeaterFileFormMessage(path).isEmpty(), c.form == F::Native);
        REPEATER_MODEL_INFO info;
        EXPECT_EQ(g_RepeaterData.ReadModelInfo(&info, path), c.configuration);
    }
}

TEST_F(RepeaterCommon, SaveToFileWritesACopyAndKeepsTheDocumentsNameAndFlag)
{
    NewDocument();
    g_RepeaterData.SetAlias(QStringLiteral("Saved"));
    ASSERT_EQ(g_pRepeaterIni->bModified, 1);
    const QString path = m_dir.filePath(QStringLiteral("copy.tat"));
    EXPECT_TRUE(g_RepeaterData.SaveToFile(path));
    EXPECT_EQ(QString::fromUtf16(g_pRepeaterIni->szFileName), "site.ini");
    EXPECT_EQ(g_pRepeaterIni->bModified, 1);
    EXPECT_FALSE(g_RepeaterData.SaveToFile(QString()));

    // Loaded back as a template, the copy holds the same settings.
    const QString text = DocumentText();
    g_RepeaterData.LoadConfigFile(path);
    EXPECT_EQ(DocumentText(), text);
    REPEATER_MODEL_INFO info;
    EXPECT_TRUE(g_RepeaterData.ReadModelInfo(&info, path));
    EXPECT_EQ(QString::fromUtf16(info.model), "RQT6210");
}

// Starting on the repeater without a file: the new document's default channels carry the chosen
// band into the model state, so a repeater of that band still fits.
TEST_F(RepeaterCommon, ANewDocumentAtStartKeepsTheChosenBand)
{
    const struct {
        int freqNo;
        double min, max;
    } bands[] = {{1, 400, 470}, {0, 136, 174}};
    for (const auto& b : bands) {
        g_nFreqNo = b.freqNo;
        g_dMinRxFreq = b.min;
        g_dMaxRxFreq = b.max;
        g_RepeaterData.ReloadDocument(QString());
        EXPECT_EQ(g_pRepeaterIni->bModified, 0);
        EXPECT_EQ(g_RepeaterData.GetChannelCount(), 2);
        EXPECT_FALSE(g_RepeaterData.ApplyModelInfo()); // no model section yet: derived and stored
        EXPECT_EQ(g_nFreqNo, b.freqNo);
        EXPECT_EQ(g_dMinRxFreq, b.min);
        EXPECT_EQ(g_dMaxRxFreq, b.max);
        REPEATER_MODEL_INFO info;
        EXPECT_TRUE(g_RepeaterData.ReadModelInfo(&info, QStringLiteral(" ")));
        EXPECT_EQ(info.freqno, b.freqNo);
    }
}

// GBK text whose bytes are also well-formed UTF-8 is taken as GBK, opened or as a template, without
// a word: the UTF-8 reading is no text a user typed. Where both readings are plausible GBK is
// taken only once the user chose it, and the question shows the first line that reads otherwise,
// both ways; UTF-8 Chinese stays refused.
TEST_F(RepeaterCommon, GbkThatAlsoReadsAsUtf8IsTakenAsGbk)
{
    const QString taiZhan = QStringLiteral("\u53f0\u7ad9");
    const struct {
        const char* what;
        QString section, key, value; // no key: value is a comment line in SECTION_COMMON
    } cases[] = {
        {"台站", "SECTION_COMMON", "alias", taiZhan},
        {"石狮台站", "SECTION_COMMON", "alias", QStringLiteral("\u77f3\u72ee") + taiZhan},
        {"卢", "SECTION_COMMON", "alias", QStringLiteral("\u5362")},
        {"Rpt-郑1", "SECTION_COMMON", "alias", QStringLiteral("Rpt-\u90d11")},
        {"谢123", "SECTION_COMMON", "sn", QStringLiteral("\u8c22123")},
        {"台站.cn", "SECTION_NETSET", "srv_dn", taiZhan + ".cn"},
        {"叶片", "SECTION_NETSET", "encrypt_key", QStringLiteral("\u53f6\u7247")},
        {"a channel 台站1", "SECTION_CHN0", "chn_name", taiZhan + '1'},
        {"a comment", "SECTION_COMMON", "", "; " + QStringLiteral("\u77f3\u72ee") + taiZhan},
        // UTF-8 of unassigned planes, or Hangul beside a letter.
        {"颍川", "SECTION_COMMON", "alias", QStringLiteral("颍川")},
        {"甬江", "SECTION_COMMON", "alias", QStringLiteral("甬江")},
        {"翊华", "SECTION_COMMON", "alias", QStringLiteral("翊华")},
        {"昊玥", "SECTION_COMMON", "alias", QStringLiteral("昊玥")},
        {"a channel 颍东", "SECTION_CHN0", "chn_name", QStringLiteral("颍东")},
        {"a channel 甬江1", "SECTION_CHN0", "chn_name", QStringLiteral("甬江1")},
    };
    const QString path = m_dir.filePath(QStringLiteral("gbk.ini"));
    for (const auto& c : cases) {
        for (const bool asTemplate : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (asTemplate ? ", as a template" : ", opened"));
            NewDocument();
            if (!c.key.isEmpty()) {
                ASSERT_EQ(IniSetValue(g_pRepeaterIni, c.section, c.key, &c.value, INI_TYPE_STRING), 1);
            }
            QString text = DocumentText().mid(1);
            if (c.key.isEmpty())
                text.replace(QStringLiteral("[SECTION_COMMON]\n"), "[SECTION_COMMON]\n" + c.value + u'\n');
            const QByteArray bytes = olvy::unicodeToGbk(text);
            ASSERT_EQ(olvy::gbkToUnicode(bytes), text);
            ASSERT_TRUE(olvy::isUtf8Text(bytes.data(), bytes.size()));
            WriteFile(path, bytes);
            NewDocument();
            const RepeaterFileLoad load =
                asTemplate ? g_RepeaterData.LoadConfigFile(path) : g_RepeaterData.ReloadDocument(path);
            ASSERT_EQ(load.fault, RepeaterFileFault::None);
            if (c.key.isEmpty()) {
                EXPECT_TRUE(DocumentText().contains(c.value) || asTemplate);
            } else {
                EXPECT_EQ(Value(c.section, c.key), c.value);
            }
            EXPECT_EQ(load.reading.verdict, olvy::EightBitVerdict::Gbk);
            EXPECT_EQ(RepeaterReadingNote(load.reading, path), QString());
        }
    }

    NewDocument();
    const QString whole = DocumentText().mid(1);
    ASSERT_TRUE(whole.contains(QStringLiteral("alias=Repeater\n")));
    const auto aliased = [&](const QString& alias) {
        return QString(whole).replace(QStringLiteral("alias=Repeater\n"), "alias=" + alias + u'\n');
    };
    // Том in UTF-8 is 孝芯屑 in GBK, three common hanzi: asked.
    WriteFile(path, aliased(QStringLiteral("\u0422\u043e\u043c")).toUtf8());
    for (const bool asTemplate : {false, true}) {
        SCOPED_TRACE(asTemplate ? "a tie, as a template" : "a tie, opened");
        NewDocument();
        g_RepeaterData.SetAlias(QStringLiteral("Open before"));
        const auto load = [&](bool gbkChosen) {
            return asTemplate ? g_RepeaterData.LoadConfigFile(path, gbkChosen)
                              : g_RepeaterData.ReloadDocument(path, gbkChosen);
        };
        const RepeaterFileLoad asked = load(false);
        EXPECT_EQ(asked.fault, RepeaterFileFault::Utf8OrGbk);
        EXPECT_EQ(Value("SECTION_COMMON", "alias"), "Open before");
        const QString question = RepeaterReadingQuestion(asked.reading, path);
        EXPECT_TRUE(question.contains(QStringLiteral("\"alias=孝芯屑\"")) &&
                    question.contains(QStringLiteral("\"alias=\u0422\u043e\u043c\"")))
            << question.toStdString();
        EXPECT_EQ(load(true).fault, RepeaterFileFault::None);
        EXPECT_EQ(Value("SECTION_COMMON", "alias"), QStringLiteral("孝芯屑"));
    }
    // UTF-8 Chinese is refused, saying how GBK would read it.
    WriteFile(path, aliased(taiZhan).toUtf8());
    NewDocument();
    const RepeaterFileLoad utf8 = g_RepeaterData.ReloadDocument(path, true);
    EXPECT_EQ(utf8.fault, RepeaterFileFault::Utf8WithoutMark);
    EXPECT_EQ(Value("SECTION_COMMON", "alias"), "Repeater");
    if (utf8.reading.verdict == olvy::EightBitVerdict::Utf8) {
        EXPECT_TRUE(RepeaterUtf8ReadingText(utf8.reading).contains("alias=" + taiZhan));
    }
}
