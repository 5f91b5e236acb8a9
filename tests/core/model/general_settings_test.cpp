// General settings (/2/1), alerts (/2/2), call tones (/16), accessories (/2/3), keys (/2/4), the
// radio menu (/2/5) and the six-network block (/2/7) through the image cycle.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/config/globals.h"
#include "core/model/bytefield.h"
#include "core/model/modelcatalog.h"
#include "modeltestutil.h"
#include "trunktestutil.h"

namespace {

// ---- file access ----

void Patch32(QByteArray& bytes, const char* path, int at, uint32_t v)
{
    // Low byte first: 16776416, which is 0xFFFCE0, is written as E0 FC FF 00.
    Patch(bytes, path, at, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

// The bytes are taken by value, so the caller's file keeps its own version and can be tried under
// several.
QByteArray WithVersion(QByteArray bytes, const char16_t* version)
{
    SetVersion(bytes, version);
    return bytes;
}

// Every block of /2/1 away from its defaults, differently for each seed (1 or 2).
void Customise(CMachineData& m, uint8_t seed)
{
    // The seed goes into the values themselves, for example 61 or 62 for the microphone gain. A
    // block read from a file of seed 1 can thus be told from one left in an image of seed 2.
    GENERAL_SETTINGS_INFO& g = m.m_generalSettings;
    g.Lcd.Opt1 = seed;
    g.Time.Entries[0].ByteA = seed;
    g.Mic.DigiIntMicGain = uint8_t(60 + seed);
    // The password must be switched on, since a disabled one is saved as 0xFF bytes and the two
    // seeds would then give the same text block.
    g.Password.bPasEnableRW = 1;
    setName(g.Password.PasRW, seed == 1 ? u"one" : u"two");
    g.Chan.ChanByte = uint8_t(10 + seed);
    g.Chan.Selections[2] = {seed, seed};
    g.DateRange.Start.Minute = uint8_t(59 - seed);
    g.Reserved8.R4 = 1;
    g.Reserved8.R3 = seed;
    g.Audio.L1 = uint8_t(40 + seed);
    g.Reserved11.S1 = seed;
    g.Vox.VoxKeepTime = uint8_t(20 + seed);
    g.Gps.GpsMaxAge = uint8_t(50 + seed);
    (seed == 1 ? g.Vibrate.bCalledIn : g.Vibrate.bMsgReceive) = 1;
    g.Misc.FiveToneOpt1 = uint8_t(30 + seed);
    g.Misc.MiscOpt1 = uint8_t(70 + seed);
    g.Misc.MiscValue2 = uint16_t(500 + seed);
    g.Ip.Address[3] = seed;
    g.Ip.Kept[0] = seed;
    g.Reserved22.Data[5] = seed;
    m.m_identExtra = {seed, seed};
    setName(m.m_mobileTexts.Text2, seed == 1 ? u"first" : u"second");
}

std::unique_ptr<CMachineData> Customised(const QString& model, uint8_t sub, uint8_t seed)
{
    auto image = DefaultImage(model, sub);
    Customise(*image, seed);
    return image;
}

} // namespace

// ---- the catalogue's general-settings facts against the model groups they come from ----

TEST(GeneralFacts, EveryModelAgainstItsGroups)
{
    using Names = std::set<std::string>;
    // A model may be in several of these sets: VR446 has the high microphone gains, audio A2 of 8
    // and F4. A model in none of them gets the last value of each chain below.
    const Names micHigh = {"VR445", "VR446"};
    const Names mic55 = {"VR625Max", "VR615", "VR616", "VR620", "VR625", "VR630"};
    const Names mic60 = {"VB550", "VB550(Z)"};
    const Names analog51 = {"VR615", "VR616", "VR620", "VR305", "VR615Gx", "VR620Gx"};
    const Names audio58 = {"VB520", "VS300", "WB510", "VB520K", "WB510K"};
    const Names a2Of8 = {"VR446", "VR620Gx", "VR620", "VR630", "VR612"};
    const Names f4 = {"VR620Gx", "VR630", "QJ205F", "VR605", "VR612", "VR446", "VR620"};
    const Names ipSettings = {"VR625", "VR625Max", "VR445", "VB550(Z)", "WB510", "WB510K", "VR446",
                              "QM48",  "VB520",    "VS300", "VB520K",   "VB550", "VR615",  "VR616",
                              "VR620", "VR630",    "VR610", "VR612",    "VR405"};
    const Names highPower = {"VB520K", "WB510K"};
    auto in = [](const Names& names, const std::string& name) { return names.count(name) != 0; };
    auto Quad = [](uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return std::vector<uint8_t>{a, b, c, d}; };
    // The walk goes over the catalogue, not over the lists above, so a newly added model is
    // checked too and fails until its facts and these sets agree.
    for (const ModelInfo& row : ModelCatalog()) {
        const std::string name = row.name;
        SCOPED_TRACE(name);
        const GeneralFacts& f = row.General();
        EXPECT_EQ(std::string(f.name), name);
        const bool mobile = row.kind == RadioKind::Mobile;
        // Copied into vectors so that EXPECT_EQ compares the four values, not addresses, and
        // prints them all when they differ.
        const std::vector<uint8_t> mic(f.micGains, f.micGains + 4), audio(f.audioLevels, f.audioLevels + 4);
        EXPECT_EQ(mic, in(micHigh, name) ? Quad(58, 48, 50, 50)
                       : in(mic55, name) ? Quad(55, 50, 42, 37)
                       : in(mic60, name) ? Quad(60, 60, 60, 60)
                                         : Quad(50, 52, 37, 32));
        // The kind is asked first: a mobile gets 70, then the listed portables 51 and the others
        // 60.
        EXPECT_EQ(f.analogMicFallback, mobile ? 70 : in(analog51, name) ? 51 : 60);
        EXPECT_EQ(audio, in(audio58, name)   ? Quad(58, 58, 51, 57)
                         : in(mic60, name)   ? Quad(62, 62, 51, 57)
                         : name == "VR405"   ? Quad(54, 57, 51, 57)
                         : in(micHigh, name) ? Quad(57, 62, 45, 45)
                         : name == "QJ205F"  ? Quad(58, 58, 58, 58)
                                             : Quad(56, 60, 51, 57));
        EXPECT_EQ(f.audioA1, name == "VR445" ? 0 : 1);
        EXPECT_EQ(f.audioA2, in(a2Of8, name) ? 8 : name == "VR445" ? 3 : 4);
        EXPECT_EQ(f.audioF2, name == "QJ205F" ? 1 : 0);
        EXPECT_EQ(f.audioF4, in(f4, name) ? 1 : 0);
        EXPECT_EQ(f.displayOpt3, name == "QJ205F" ? 1 : 2);
        EXPECT_EQ(f.Is(GEN_DISPLAY_OPT3_FIXED), name == "QJ205F");
        // The two high-power models are asked for before the general mobile test, which would
        // otherwise claim them as plain mobiles.
        EXPECT_EQ(f.power, in(highPower, name) ? PowerClass::MobileHigh
                           : mobile            ? PowerClass::Mobile
                           : name == "QJ205F"  ? PowerClass::LowPower
                                               : PowerClass::Portable);
        EXPECT_EQ(f.Is(GEN_IP_SETTINGS), in(ipSettings, name));
        EXPECT_EQ(f.Is(GEN_MODEL_OPTION_OFF), in(micHigh, name));
        EXPECT_EQ(f.Is(GEN_MISC_FLAG5_VARIANT), name == "VS300");
        EXPECT_EQ(f.Is(GEN_MENU_M17_SHOWN), mobile || in(analog51, name));
        EXPECT_EQ(f.Is(GEN_MENU_M44_HIDDEN), name == "VR615Gx" || name == "VR620Gx");
        EXPECT_EQ(f.Is(GEN_PRESET_SIDE_KEYS), name == "VR605");
        // The relation goes one way: VB520 leads to VS300, while VS300 and the other models give a
        // null pointer, compared here as an empty name.
        const ModelInfo* variant = MiscFlag5Variant(row);
        EXPECT_EQ(variant ? std::string(variant->name) : std::string(), name == "VB520" ? "VS300" : "");
    }
}

// ---- general settings ----

// A missing child takes its own block's defaults; every other block, before or after it, is the
// file's, never what the image held before the load.
TEST(GeneralSettings, MissingChildTakesItsDefaultsAndTheOthersAreRead)
{
    for (const auto& [model, sub] :
         {std::pair{"VR615", 0x04}, std::pair{"VB520K", 0x34}, std::pair{"QJ205F", 0x02}}) {
        const QString name = QString::fromLatin1(model);
        const QByteArray defaults = SavedBytes(*DefaultImage(name, uint8_t(sub)));
        const QByteArray file = SavedBytes(*Customised(name, uint8_t(sub), 1));
        // Children 21 and 23 are not written by every model, so they are added only when the saved
        // file has them; hiding a node needs one to hide.
        std::vector<int> children = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 14, 15, 17, 19, 20, 22};
        if (HasNode(file, "/2/1/21"))
            children.push_back(21);
        if (HasNode(file, "/2/1/23"))
            children.push_back(23);
        for (int missing : children) {
            SCOPED_TRACE(std::string(model) + " without child " + std::to_string(missing));
            const std::string path = "/2/1/" + std::to_string(missing);
            QByteArray damaged = file;
            Hide(damaged, path.c_str());
            // Filled with seed 2 while the file has seed 1. A block the loader failed to reset or
            // read would keep seed 2 values and match neither expected side.
            auto image = Customised(name, uint8_t(sub), 2); // the image before the load
            ASSERT_TRUE(image->LoadDataBytes(damaged));
            // The result is compared as saved bytes, node by node, which covers the fields of a
            // block without naming them. Only the hidden child is held against the default file.
            const QByteArray saved = SavedBytes(*image);
            for (int child : children) {
                const std::string p = "/2/1/" + std::to_string(child);
                const QByteArray& expected = child == missing ? defaults : file;
                EXPECT_EQ(NodeData(saved, p.c_str()).toHex(), NodeData(expected, p.c_str()).toHex()) << p;
            }
        }
    }
}

TEST(GeneralSettings, MicrophoneGainsAreMendedByModel)
{
    // On mobiles a digital internal gain below 42 is raised to it: 30 and 41 both become 42, while
    // 30 stays on VR615. A single 0xFF among the two analog gains replaces both with the model's
    // fallback, 70, 51 or 60, so the valid 21 of VB550 and VR405 is lost as well.
    const struct {
        const char* model;
        std::initializer_list<uint8_t> stored; // digital internal, external, analog internal, external
        GEN_MIC_INFO expected;                 // gains only
    } cases[] = {
        {"VB520", {30, 50, 20, 21}, {0, 0, 42, 50, 20, 21, 0, 0, 0}},
        {"VB550", {41, 42, 0xFF, 21}, {0, 0, 42, 42, 70, 70, 0, 0, 0}},
        {"VR615", {30, 50, 20, 0xFF}, {0, 0, 30, 50, 51, 51, 0, 0, 0}},
        {"VR620Gx", {30, 50, 0xFF, 0xFF}, {0, 0, 30, 50, 51, 51, 0, 0, 0}},
        {"VR405", {30, 50, 0xFF, 21}, {0, 0, 30, 50, 60, 60, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        QByteArray file = SavedBytes(*DefaultImage(QString::fromLatin1(c.model), 0x04));
        // The four gains are bytes 1-4 of the child, in the order of the stored list.
        Patch(file, "/2/1/3", 1, c.stored);
        // No defaults are set on this image. The model, and with it the rule that applies, has to
        // come from the file.
        auto image = std::make_unique<CMachineData>();
        ASSERT_TRUE(image->LoadDataBytes(file));
        const GEN_MIC_INFO& mic = image->m_generalSettings.Mic;
        EXPECT_EQ(mic.DigiIntMicGain, c.expected.DigiIntMicGain);
        EXPECT_EQ(mic.DigiExtMicGain, c.expected.DigiExtMicGain);
        EXPECT_EQ(mic.AnaIntMicGain, c.expected.AnaIntMicGain);
        EXPECT_EQ(mic.AnaExtMicGain, c.expected.AnaExtMicGain);
    }
}

TEST(GeneralSettings, StoredFormsOfDisplayTimePasswordsAndDates)
{
    auto image = DefaultImage(QStringLiteral("VR615"), 0x04);
    GENERAL_SETTINGS_INFO& g = image->m_generalSettings;
    // The time is kept in steps of five seconds in the upper four bits of byte 2: 60 / 5 = 12.
    g.Lcd.DisplayTime = 60;
    g.Password.bPasEnableRadio = 1;
    // Eight characters fill the 16 bytes of the field, leaving no room for a terminator; the
    // loaded text must still end after the 8.
    setName(g.Password.PasRadio, u"12345678");
    g.Password.bPasEnableRW = 0; // a text the radio must not get
    setName(g.Password.PasRW, u"secret");
    // Years are stored as one byte counted from 2000, so 2000 and 2255 are the two ends, 0 and
    // 255.
    g.DateRange.Start.Year = 2000;
    g.DateRange.End.Year = 2255;
    g.Time.Entries[3].Enable = 1;
    g.Vox.VoxGainLevel = 0;
    const QByteArray file = SavedBytes(*image);

    EXPECT_EQ(At(file, "/2/1/1", 2) >> 4, 12) << "60 s kept as 12";
    EXPECT_EQ(NodeData(file, "/2/1/4").mid(4, 16), QByteArray("1\0002\0003\0004\0005\0006\0007\0008\0", 16));
    EXPECT_EQ(NodeData(file, "/2/1/4").mid(20, 16), QByteArray(16, char(0xFF)));
    EXPECT_EQ(At(file, "/2/1/7", 2), 0);
    EXPECT_EQ(At(file, "/2/1/7", 7), 255);
    // Timer entries are 38 bytes long after a lead of 2, which puts entry 3 at 2 + 3 x 38 = 116.
    // Its switch is bit 0.
    EXPECT_EQ(At(file, "/2/1/2", 2 + 3 * 38) & 1, 1) << "a timer keeps its switch";
    EXPECT_EQ(g.Time.Entries[3].Enable, 1) << "and the image too";
    EXPECT_EQ(At(file, "/2/1/12", 1), 1) << "a VOX gain of 0 is saved as 1";

    auto loaded = std::make_unique<CMachineData>();
    ASSERT_TRUE(loaded->LoadDataBytes(file));
    const GENERAL_SETTINGS_INFO& l = loaded->m_generalSettings;
    EXPECT_EQ(l.Lcd.DisplayTime, 60);
    EXPECT_EQ(l.Time.Entries[3].Enable, 1) << "a timer set is on again after reopening";
    EXPECT_EQ(QString::fromUtf16(l.Password.PasRadio), QStringLiteral("12345678"));
    EXPECT_EQ(l.Password.PasRW[0], 0) << "a disabled password comes back empty";
    EXPECT_EQ(l.DateRange.Start.Year, 2000);
    EXPECT_EQ(l.DateRange.End.Year, 2255);
}

TEST(GeneralSettings, LoadRulesOfSingleFields)
{
    // Each row takes a default file of its model, spoils it with patch and states with check what
    // the loader must make of it. The saver is not involved in the bad value, so it cannot mend it
    // first.
    const struct {
        const char* what;
        const char* model;
        std::function<void(QByteArray&)> patch;
        std::function<void(const CMachineData&)> check;
    } cases[] = {
        {"A5 of 0", "VR405", [](QByteArray& b) { Patch(b, "/2/1/10", 6, {0}); },
         [](const CMachineData& m) { EXPECT_EQ(m.m_generalSettings.Audio.A5, 2); }},
        {"A5 of 4, A3 of 10", "VR405",
         [](QByteArray& b) {
             // Byte 6 is A5 and byte 7 is A3. A5 gives 2 for a stored 4 just as for the 0 in the
             // row before.
             Patch(b, "/2/1/10", 6, {4, 10});
         },
         [](const CMachineData& m) {
             EXPECT_EQ(m.m_generalSettings.Audio.A5, 2);
             EXPECT_EQ(m.m_generalSettings.Audio.A3, 4);
         }},
        {"VOX gain 0", "VR405", [](QByteArray& b) { Patch(b, "/2/1/12", 1, {0}); },
         [](const CMachineData& m) { EXPECT_EQ(m.m_generalSettings.Vox.VoxGainLevel, 1); }},
        {"QJ205F display option 3", "QJ205F", [](QByteArray& b) { Patch(b, "/2/1/1", 1, {0x0A}); },
         [](const CMachineData& m) {
             // 0x0A has 2 in bits 0-1 and 2 in bits 2-3. The first is taken as stored, the second
             // gives way to this model's fixed 1; on VR405 the 3 of 0x0E is kept.
             EXPECT_EQ(m.m_generalSettings.Lcd.Opt2, 2);
             EXPECT_EQ(m.m_generalSettings.Lcd.Opt3, 1);
         }},
        {"other display option 3", "VR405", [](QByteArray& b) { Patch(b, "/2/1/1", 1, {0x0E}); },
         [](const CMachineData& m) { EXPECT_EQ(m.m_generalSettings.Lcd.Opt3, 3); }},
        {"L3 and L4 above 62", "VR405",
         [](QByteArray& b) {
             // The limit is 62, so 63 is the first value refused. The replacements 51 and 57 are
             // the last two audio levels in VR405's catalogue row.
             Patch(b, "/2/1/20", 110, {63, 200});
         },
         [](const CMachineData& m) {
             EXPECT_EQ(m.m_generalSettings.Audio.L3, 51);
             EXPECT_EQ(m.m_generalSettings.Audio.L4, 57);
         }},
        {"GPS display format and save interval", "VR405",
         [](QByteArray& b) {
             Patch(b, "/2/1/14", 21, {2});
             Patch16(b, "/2/1/14", 22, 121);
             Patch(b, "/2/1/14", 18, {7});
             Patch(b, "/2/1/14", 12, {9});
         },
         [](const CMachineData& m) {
             // A format of 2 and a report type of 9 go back to 0, and an interval of 121 goes to
             // 2. The PDU type is the exception: its 7 passes through.
             EXPECT_EQ(m.m_generalSettings.Gps.GpsDispalyFormat, 0);
             EXPECT_EQ(m.m_generalSettings.Gps.GpsDataSaveInterval, 2);
             EXPECT_EQ(m.m_generalSettings.Gps.DefaultLipPDUType, 7) << "read, though saved as 0";
             EXPECT_EQ(m.m_generalSettings.Gps.GpsDefaultReportType, 0);
         }},
        {"battery save, digital option 2", "VR405",
         [](QByteArray& b) {
             Patch(b, "/2/1/17", 10, {0x3F, 0xFF});
         },
         [](const CMachineData& m) {
             EXPECT_EQ(m.m_generalSettings.Misc.BatterySaveOpt1, 14);
             EXPECT_EQ(m.m_generalSettings.Misc.BatterySaveOpt2, 3);
             EXPECT_EQ(m.m_generalSettings.Misc.DigiOpt2, 0);
         }},
        {"IDs out of range", "VR405",
         [](QByteArray& b) {
             Patch32(b, "/2/1/20", 4, 16776416);
             Patch32(b, "/2/1/20", 64, 0);
             Patch32(b, "/2/1/20", 94, 0xFFFFFFFF);
         },
         [](const CMachineData& m) {
             // An ID that is too high here gives way to the radio's own ID from the same image,
             // whereas 0 and 0xFFFFFFFF in the other two fields become 1.
             EXPECT_EQ(m.m_generalSettings.Misc.IdValue1, m.m_signalDigital.radioId);
             EXPECT_EQ(m.m_generalSettings.Misc.DigiId, 1u);
             EXPECT_EQ(m.m_generalSettings.Misc.MiscId, 1u);
         }},
        {"ranges of child 20", "VR405",
         [](QByteArray& b) {
             Patch16(b, "/2/1/20", 49, 3601);
             Patch(b, "/2/1/20", 51, {13, 3, 3});
             // Byte 89, the 0xFF between the out-of-range values, holds misc flag 5 in bit 1,
             // where a set bit means off. This row therefore leaves the flag alone.
             Patch(b, "/2/1/20", 88, {19, 0xFF, 4, 119});
             Patch16(b, "/2/1/20", 102, 1025);
             Patch16(b, "/2/1/20", 104, 3601);
             Patch(b, "/2/1/20", 106, {16, 2, 2, 8});
             Patch(b, "/2/1/20", 112, {201});
             Patch16(b, "/2/1/20", 114, 2401);
         },
         [](const CMachineData& m) {
             // A refused value is not simply cut to the nearest limit; the fields have
             // replacements of their own, such as 0, 60, 180 and 999.
             const GEN_MISC_INFO& x = m.m_generalSettings.Misc;
             EXPECT_EQ(x.MiscValue1, 60);
             EXPECT_EQ(x.DigiOpt3, 37);
             EXPECT_EQ(x.MiscOpt2, 0);
             EXPECT_EQ(x.MiscOpt3, 0);
             EXPECT_EQ(x.MiscOpt6, 16);
             EXPECT_EQ(x.MiscOpt7, 5);
             EXPECT_EQ(x.MiscOpt8, 3);
             EXPECT_EQ(x.MiscValue4, 999);
             EXPECT_EQ(x.NoServiceToneInterval, 0);
             EXPECT_EQ(x.DigiOpt4, 15);
             EXPECT_EQ(x.ModelOption, 0);
             EXPECT_EQ(x.Agc, 0);
             EXPECT_EQ(x.AGCTargetLevel, 6);
             EXPECT_EQ(x.DigiOpt1, 1);
             EXPECT_EQ(x.MiscValue5, 180);
         }},
        {"model option on VR445", "VR445", [](QByteArray& b) { Patch(b, "/2/1/20", 107, {1}); },
         [](const CMachineData& m) { EXPECT_EQ(m.m_generalSettings.Misc.ModelOption, 0); }},
        {"model option elsewhere", "VR405", [](QByteArray& b) { Patch(b, "/2/1/20", 107, {1}); },
         [](const CMachineData& m) { EXPECT_EQ(m.m_generalSettings.Misc.ModelOption, 1); }},
        {"power 0 on VB520K", "VB520K",
         [](QByteArray& b) {
             // High and low level are bytes 0 and 1. On the high-power mobile the loader itself
             // turns 0 into 1, while VR405 accepts it on load and mends it only when saving.
             Patch(b, "/2/1/20", 0, {0, 0});
         },
         [](const CMachineData& m) {
             EXPECT_EQ(m.m_generalSettings.Misc.PowerLevelHigh, 1);
             EXPECT_EQ(m.m_generalSettings.Misc.PowerLevelLow, 1);
         }},
        {"power 0 on VR405 loads as stored", "VR405",
         [](QByteArray& b) {
             Patch(b, "/2/1/20", 0, {0, 0});
         },
         [](const CMachineData& m) { EXPECT_EQ(m.m_generalSettings.Misc.PowerLevelLow, 0); }},
        {"misc flag 5 before 2.59", "VR405",
         [](QByteArray& b) {
             // 0xFD has only bit 1 clear, and since the flag is stored inverted this means on. A
             // file older than 2.59 must not have it read that way.
             Patch(b, "/2/1/20", 89, {0xFD});
             b = WithVersion(b, u"V2.58");
         },
         [](const CMachineData& m) { EXPECT_EQ(m.m_generalSettings.Misc.MiscFlag5, 0); }},
        {"misc flag 5 from 2.59", "VR405",
         [](QByteArray& b) {
             Patch(b, "/2/1/20", 89, {0xFD});
             b = WithVersion(b, u"V2.59");
         },
         [](const CMachineData& m) { EXPECT_EQ(m.m_generalSettings.Misc.MiscFlag5, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray file = SavedBytes(*DefaultImage(QString::fromLatin1(c.model), 0x04));
        c.patch(file);
        auto image = std::make_unique<CMachineData>();
        ASSERT_TRUE(image->LoadDataBytes(file));
        c.check(*image);
    }
}

TEST(GeneralSettings, PowerLevelsOfTheSaver)
{
    // On the portables the levels 0, 1 and 2 are all written as 3. So the values in the file, and
    // in an image loaded from it, can differ from those in the image that was saved.
    const struct {
        const char* model;
        uint8_t high, low; // in the image
        uint8_t savedHigh, savedLow;
    } cases[] = {
        {"QJ205F", 3, 1, 3, 3}, // the default low level of 1 is written as 3
        {"VR405", 0, 2, 3, 3},
        {"VB520", 0, 2, 0, 2},  // a mobile keeps any level
        {"VB520K", 0, 2, 1, 2}, // but never 0 on the high-power mobiles
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        auto image = DefaultImage(QString::fromLatin1(c.model), 0x04);
        // The default is pinned here because the next lines overwrite it; the row is only telling
        // if 1 really is what a new image holds.
        if (std::string(c.model) == "QJ205F") {
            EXPECT_EQ(image->m_generalSettings.Misc.PowerLevelLow, 1) << "the default";
        }
        image->m_generalSettings.Misc.PowerLevelHigh = c.high;
        image->m_generalSettings.Misc.PowerLevelLow = c.low;
        const QByteArray file = SavedBytes(*image);
        EXPECT_EQ(At(file, "/2/1/20", 0), c.savedHigh);
        EXPECT_EQ(At(file, "/2/1/20", 1), c.savedLow);
        auto loaded = std::make_unique<CMachineData>();
        ASSERT_TRUE(loaded->LoadDataBytes(file));
        EXPECT_EQ(loaded->m_generalSettings.Misc.PowerLevelLow, c.savedLow);
    }
}

TEST(GeneralSettings, PowerLevelDefaultsByBandAndMarker)
{
    // VB520K reads the markers as 50 or 45. On WB510K in band 1 the 45 W marker gives 45 and the
    // 50 W marker alone gives 40. VB550(Z) has both set and still gets 25. Band matters for VR405:
    // 19 in band 0, 15 in band 2.
    const struct {
        const char* model;
        int band;
        bool w50, w45;
        uint8_t high, low;
    } cases[] = {
        {"VB520K", 0, true, false, 50, 25}, {"VB520K", 0, false, true, 45, 25},
        {"WB510K", 1, true, true, 45, 25},  {"WB510K", 1, true, false, 40, 25},
        {"VB550(Z)", 0, true, true, 25, 5}, {"VR405", 0, false, false, 19, 3},
        {"VR405", 2, false, false, 15, 3},  {"QJ205F", 0, false, false, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " band " + std::to_string(c.band));
        // Model, band and markers all have to be in place before InitAllDefaults, which derives
        // the levels from them. That is why the image is built by hand instead of with
        // DefaultImage.
        SetModelState(QString::fromLatin1(c.model), 0x04);
        g_nFreqNo = c.band;
        auto image = std::make_unique<CMachineData>();
        ImageEnv env;
        env.mobile50W = c.w50;
        env.mobile45W = c.w45;
        image->SetEnv(env);
        image->InitAllDefaults();
        EXPECT_EQ(image->m_generalSettings.Misc.PowerLevelHigh, c.high);
        EXPECT_EQ(image->m_generalSettings.Misc.PowerLevelLow, c.low);
    }
}

// The defaults hold 255, which the pages show as 1; the file keeps it so that opening and saving
// a default file changes nothing.
TEST(GeneralSettings, AudioValuesKeepTheirStoredValue)
{
    auto image = DefaultImage(QStringLiteral("VR405"), 0x04);
    EXPECT_EQ(image->m_generalSettings.Misc.AudioValueV1, 255);
    const QByteArray file = SavedBytes(*image);
    auto loaded = std::make_unique<CMachineData>();
    ASSERT_TRUE(loaded->LoadDataBytes(file));
    EXPECT_EQ(loaded->m_generalSettings.Misc.AudioValueV1, 255);
    EXPECT_EQ(loaded->m_generalSettings.Misc.AudioValueV2, 255);
    EXPECT_EQ(SavedBytes(*loaded), file);
    EXPECT_EQ(AudioValueShown(255), 1);
    // The border is between 248, shown as it is, and 249, shown as 1.
    EXPECT_EQ(AudioValueShown(249), 1);
    EXPECT_EQ(AudioValueShown(248), 248);
}

// Firmware 1.62 and older know no GPS block: its defaults, the GPS switch with them (never the
// previous file's); the blocks after it are read as usual.
TEST(GeneralSettings, OldFirmwareTakesTheGpsDefaultsOnly)
{
    auto source = Customised(QStringLiteral("VB520"), 0x04, 1);
    // Differs from the default zone 12, so the check below can tell a zone read from the file from
    // one that was reset.
    source->m_generalSettings.Gps.GpsZone = 3;
    // The switch is not taken from the GPS block: the saver writes its bit from gpsFlag in the
    // model state, so it has to be set there.
    ModelState gpsOn = source->Model();
    gpsOn.gpsFlag = 1;
    source->UseModelState(gpsOn);
    const QByteArray file = SavedBytes(*source);
    EXPECT_EQ(At(file, "/2/1/14", 0) & 1, 1) << "GPS on follows the flag";

    for (const char16_t* version : {u"V1.62", u"V1.63"}) {
        // Character 4 of the version is its last digit: '2' in V1.62, '3' in V1.63.
        const bool old = version[4] == u'2';
        SCOPED_TRACE(old ? "1.62" : "1.63");
        auto image = Customised(QStringLiteral("VB520"), 0x04, 2);
        ModelState flag = image->Model();
        // The image already has GPS on before the load, so an off afterwards proves that the
        // loader reset it.
        flag.gpsFlag = 1;
        image->UseModelState(flag);
        ASSERT_TRUE(image->LoadDataBytes(WithVersion(file, version)));
        const GENERAL_SETTINGS_INFO& g = image->m_generalSettings;
        EXPECT_EQ(g.Gps.GpsZone, old ? 12 : 3);
        EXPECT_EQ(g.Gps.GpsOn, old ? 0 : 1);
        // The flag lives in the block, in the global and in the model state, and the three have to
        // agree after a load.
        EXPECT_EQ(g_bGpsFlag, old ? 0 : 1);
        EXPECT_EQ(image->Model().gpsFlag, old ? 0 : 1);
        EXPECT_EQ(g.Vibrate, source->m_generalSettings.Vibrate);
        // 31 is 30 + seed 1, the file's value; a leftover of the previous image would be 32.
        EXPECT_EQ(g.Misc.FiveToneOpt1, 31);
        EXPECT_EQ(g.Reserved22.Data[5], 1);
    }
    // A file without the block, of any version, has the switch off.
    QByteArray noGps = file;
    Hide(noGps, "/2/1/14");
    auto previous = Customised(QStringLiteral("VB520"), 0x04, 2);
    previous->UseModelState(gpsOn);
    ASSERT_TRUE(previous->LoadDataBytes(noGps));
    EXPECT_EQ(previous->Model().gpsFlag, 0);
    EXPECT_EQ(g_bGpsFlag, 0);

    auto off = std::make_unique<CMachineData>();
    QByteArray gpsOff = file;
    // 0xFE clears bit 0 alone, the GPS switch.
    Patch(gpsOff, "/2/1/14", 0, {0xFE});
    ASSERT_TRUE(off->LoadDataBytes(gpsOff));
    EXPECT_EQ(off->Model().gpsFlag, 0);
    EXPECT_EQ(g_bGpsFlag, 0);
}

TEST(GeneralSettings, VB520WithMiscFlag5IsAVS300FromFirmware259)
{
    auto vs300 = DefaultImage(QStringLiteral("VS300"), 0x04);
    const QByteArray vs300File = SavedBytes(*vs300);
    // A clear bit means on, because the flag is stored inverted.
    EXPECT_EQ(At(vs300File, "/2/1/20", 89) & 2, 0) << "VS300 writes misc flag 5 (inverted)";
    // The file calls itself VB520, so the name alone cannot tell the two models apart; the flag
    // does. The array returned by NodeData lives until the end of the statement, long enough for
    // the text to be copied.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(NodeData(vs300File, "/1").constData()), 5),
              QStringLiteral("VB520"));

    const QByteArray vb520File = SavedBytes(*DefaultImage(QStringLiteral("VB520"), 0x04));
    QByteArray flagged = vb520File;
    Patch(flagged, "/2/1/20", 89, {0xFD});
    // The same flagged bytes give different models at 2.59 and 2.58, so the version must be known
    // before the model is settled.
    const struct {
        const char* what;
        QByteArray file;
        const char* model;
    } cases[] = {
        {"VS300 file", vs300File, "VS300"},
        {"VB520 file, flag set, 2.59", WithVersion(flagged, u"V2.59"), "VS300"},
        {"VB520 file, flag set, 2.58", WithVersion(flagged, u"V2.58"), "VB520"},
        {"VB520 file, flag clear", vb520File, "VB520"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = std::make_unique<CMachineData>();
        ASSERT_TRUE(image->LoadDataBytes(c.file));
        // Model state, global name and the identity record each hold the name, and a change to
        // VS300 has to reach all three.
        EXPECT_EQ(image->Model().modelName, QString::fromLatin1(c.model));
        EXPECT_EQ(g_strModelName, QString::fromLatin1(c.model));
        EXPECT_EQ(QString::fromUtf16(image->m_radioIdent.ModelName), QString::fromLatin1(c.model));
    }
}

TEST(GeneralSettings, DigitalMirrorFlags)
{
    // 0xA5 means on and 0x5A off, and either overrules the flag in the digital settings. Any other
    // byte, such as 0x00 or 0x77, carries no answer: then the flag decides and the mirror is set
    // to match. So 0x77 with flag 1 gives 0xA5, and 0x5A with flag 1 turns the flag off.
    const struct {
        uint8_t stored;
        uint8_t flagBefore; // F3 of the digital base settings in the file
        uint8_t mirror, flag;
    } cases[] = {
        {0x00, 0, 0x5A, 0}, {0x00, 1, 0xA5, 1}, {0xA5, 0, 0xA5, 1}, {0x5A, 1, 0x5A, 0}, {0x77, 1, 0xA5, 1},
    };
    for (const auto& c : cases) {
        // Gives each row its own number, for example 0x77 with flag 1 is 119 x 10 + 1 = 1191.
        SCOPED_TRACE(int(c.stored) * 10 + c.flagBefore);
        auto source = DefaultImage(QStringLiteral("VR625"), 0x04);
        source->m_signalDigital.F3 = c.flagBefore;
        source->m_signalDigital.F8 = c.flagBefore;
        QByteArray file = SavedBytes(*source);
        // Bytes 14 and 15 are the two mirrors. Both pairs get equal input here, so one expected
        // result serves for both.
        Patch(file, "/2/1/20", 14, {c.stored, c.stored});
        auto image = std::make_unique<CMachineData>();
        ASSERT_TRUE(image->LoadDataBytes(file));
        EXPECT_EQ(image->m_generalSettings.Misc.DigiMirrorFlag1, c.mirror);
        EXPECT_EQ(image->m_generalSettings.Misc.DigiMirrorFlag2, c.mirror);
        EXPECT_EQ(image->m_signalDigital.F3, c.flag);
        EXPECT_EQ(image->m_signalDigital.F8, c.flag);
    }
}

TEST(GeneralSettings, MobileTexts)
{
    auto image = DefaultImage(QStringLiteral("WB510"), 0x04);
    setName(image->m_mobileTexts.Text1, u"ABCDEFGHIJKLMNOPQRST");
    setName(image->m_mobileTexts.Text4, u"Z");
    const QByteArray file = SavedBytes(*image);
    EXPECT_EQ(NodeData(file, "/2/1/23").size(), 180);
    // The letters A to T take 40 bytes. The last starts at 19 x 2 = 38, and the next text follows
    // directly after it.
    EXPECT_EQ(At(file, "/2/1/23", 38), 'T') << "20 characters and no terminator";

    auto loaded = std::make_unique<CMachineData>();
    ASSERT_TRUE(loaded->LoadDataBytes(file));
    EXPECT_EQ(loaded->m_mobileTexts, image->m_mobileTexts);
    // The image still holds the texts from the load before, so empty texts now mean that they were
    // cleared and not merely skipped.
    ASSERT_TRUE(loaded->LoadDataBytes(WithVersion(file, u"V2.58")));
    EXPECT_EQ(loaded->m_mobileTexts.Text1[0], 0) << "older firmware: empty";
    EXPECT_EQ(loaded->m_mobileTexts.Text4[0], 0);

    // A portable keeps no texts; a load leaves its image's texts alone.
    auto portable = DefaultImage(QStringLiteral("VR405"), 0x04);
    EXPECT_FALSE(HasNode(SavedBytes(*portable), "/2/1/23"));
}

TEST(GeneralSettings, KeypadExtensionOnlyWithItsMarker)
{
    for (bool marker : {false, true}) {
        SCOPED_TRACE(marker);
        // The marker belongs to the environment, not to the model, so it is set on the saving and
        // on the loading image alike.
        SetModelState(QStringLiteral("VR405"), 0x04);
        ImageEnv env;
        env.keypadExtension = marker;
        auto image = std::make_unique<CMachineData>();
        image->SetEnv(env);
        image->InitAllDefaults();
        image->m_generalSettings.Misc.KeypadExtK1 = 1;
        image->m_generalSettings.Misc.KeypadExtK5 = 0x1234;
        const QByteArray file = SavedBytes(*image);
        const QByteArray child = NodeData(file, "/2/1/17");
        EXPECT_EQ(uint8_t(child[3]) >> 7, 1);
        // 0x1234 is stored low byte first as 34 12. Without the marker the two bytes stay unused
        // as FF FF.
        EXPECT_EQ(child.mid(8, 2), marker ? QByteArray("\x34\x12") : QByteArray("\xFF\xFF"));

        auto loaded = std::make_unique<CMachineData>();
        loaded->SetEnv(env);
        // 77 is neither the stored value nor what FF FF would give, so finding it again shows that
        // a load without the marker leaves the field alone.
        loaded->m_generalSettings.Misc.KeypadExtK5 = 77;
        ASSERT_TRUE(loaded->LoadDataBytes(file));
        EXPECT_EQ(loaded->m_generalSettings.Misc.KeypadExtK5, marker ? 0x1234 : 77);
    }
}

TEST(GeneralSettings, IpSettingsAndReservedBlock)
{
    auto image = DefaultImage(QStringLiteral("VR610"), 0x04);
    image->m_generalSettings.Ip.Address[0] = 10;
    // The last kept byte is at 12 + 63 = 75 in the node, after the 12 bytes of settings, which
    // makes it the last of the block's 76.
    image->m_generalSettings.Ip.Kept[63] = 0x42;
    const QByteArray file = SavedBytes(*image);
    EXPECT_EQ(NodeData(file, "/2/1/21").left(12).toHex(), QByteArray("0aa80164ffffffFEc0a80101").toLower());
    EXPECT_EQ(At(file, "/2/1/21", 75), 0x42);
    auto loaded = std::make_unique<CMachineData>();
    ASSERT_TRUE(loaded->LoadDataBytes(file));
    EXPECT_EQ(loaded->m_generalSettings.Ip, image->m_generalSettings.Ip);

    // VR415 writes no IP settings; its reserved block is written and read like every model's.
    auto vr415 = DefaultImage(QStringLiteral("VR415"), 0x04);
    // 659 is the last index of the 660-byte block, so a block copied short would lose it.
    vr415->m_generalSettings.Reserved22.Data[659] = 9;
    const QByteArray vr415File = SavedBytes(*vr415);
    EXPECT_FALSE(HasNode(vr415File, "/2/1/21"));
    ASSERT_TRUE(loaded->LoadDataBytes(vr415File));
    EXPECT_EQ(loaded->m_generalSettings.Reserved22.Data[659], 9);
    // The same image held 10 in this byte from the file before; a missing block must bring back
    // the default.
    EXPECT_EQ(loaded->m_generalSettings.Ip.Address[0], 192) << "missing: the defaults";
    EXPECT_EQ(SavedBytes(*loaded), vr415File);
}

// ---- alerts, call tones, accessories, keys, menu ----

TEST(Alerts, TemplatesAreFreeByTheirFirstTone)
{
    QByteArray file = SavedBytes(*DefaultImage(QStringLiteral("VR405"), 0x04));
    // A template takes 32 bytes, with its first tone at byte 2. A tone of 0 is a pause and still
    // marks the template as used, whereas 0xFF in that place makes it free.
    Patch(file, "/2/2/2", 32 * 2, {7, 8, 0, 40});        // template 3: a pause first
    Patch(file, "/2/2/2", 32 * 4, {7, 8, 0xFF, 40, 41}); // template 5: free whatever follows
    auto image = std::make_unique<CMachineData>();
    ASSERT_TRUE(image->LoadDataBytes(file));
    const ALERT_INFO& a = image->m_alert;
    EXPECT_EQ(a.TemplateFree[2], 0);
    EXPECT_EQ(a.TemplateA[2], 7);
    EXPECT_EQ(a.TemplateFreq[2][1], 40);
    EXPECT_NE(a.TemplateFree[4], 0);
    // The 7 stored there is dropped. A free template is cleared whole, so the next save writes 32
    // bytes of 0xFF for it.
    EXPECT_EQ(a.TemplateA[4], 0xFF);
    EXPECT_EQ(a.TemplateFreq[4][1], 0xFF);
    EXPECT_EQ(NodeData(SavedBytes(*image), "/2/2/2").mid(32 * 4, 32), QByteArray(32, char(0xFF)));
}

TEST(Alerts, MissingChildrenGiveTheirOwnDefaults)
{
    auto source = DefaultImage(QStringLiteral("VR405"), 0x04);
    source->m_alert.VolOffset = 4;
    source->m_alert.TemplateFree[6] = 0;
    source->m_alert.TemplateA[6] = 6;
    std::memset(source->m_alert.TemplateFreq[6], 100, ALERT_TEMPLATE_TONES);
    const QByteArray file = SavedBytes(*source);
    const auto defaults = DefaultImage(QStringLiteral("VR405"), 0x04);

    QByteArray noTemplates = file;
    Hide(noTemplates, "/2/2/2");
    // The copy already has template 7 in use. It must be free again after the load, since the file
    // no longer says anything about templates.
    auto image = CopyOf(*source);
    ASSERT_TRUE(image->LoadDataBytes(noTemplates));
    // Only the templates fall back to their defaults; the offset 4 comes from the other child,
    // which is still there.
    ALERT_INFO expected = defaults->m_alert;
    expected.VolOffset = 4;
    EXPECT_EQ(image->m_alert, expected) << "template 1 as default, 2-8 free";
    EXPECT_EQ(image->m_alert.TemplateFreq[0][2], 210);

    QByteArray noFields = file;
    Hide(noFields, "/2/2/1");
    image = CopyOf(*source);
    // 9 is neither the file's 4 nor the default 0, so it would give away a field that was left as
    // it was.
    image->m_alert.VolOffset = 9;
    ASSERT_TRUE(image->LoadDataBytes(noFields));
    EXPECT_EQ(image->m_alert.VolOffset, 0);
    EXPECT_EQ(image->m_alert.TemplateA[6], 6);
}

// A file without /16 gets the default switches (calling and keypad tones off), not the six "on"
// that its missing block would spell.
TEST(CallTones, MissingNodeGivesTheDefaultSwitches)
{
    auto source = DefaultImage(QStringLiteral("VR405"), 0x04);
    const ALERT_SETUP_INFO defaults = source->m_alertSetup;
    source->m_alertSetup.CallingTone = 1;
    source->m_alertSetup.MessageTone = 0;
    QByteArray file = SavedBytes(*source);
    // 0xCF: the two cleared bits stand for the message and keypad tones being off. A set bit means
    // on, so a block of all 0xFF would switch every tone on.
    EXPECT_EQ(At(file, "/16", 13), 0xFF & ~(1 << 4) & ~(1 << 5)) << "keypad tone off by default";
    EXPECT_EQ(At(file, "/16", 14), 0xFF);
    // Patched into the file because the saver builds the block from the switches and would not
    // write such a byte.
    Patch(file, "/16", 100, {0x12});

    auto image = std::make_unique<CMachineData>();
    ASSERT_TRUE(image->LoadDataBytes(file));
    EXPECT_EQ(image->m_alertSetup.CallingTone, 1);
    EXPECT_EQ(image->m_alertSetup.MessageTone, 0);
    EXPECT_EQ(image->m_alertSetup.Block[100], 0x12) << "the block is kept whole";
    EXPECT_EQ(At(SavedBytes(*image), "/16", 100), 0xFF) << "and rebuilt from the switches on save";

    Hide(file, "/16");
    // The image has the calling tone on from the load before, so the comparison with the defaults
    // also shows that nothing of it stays.
    ASSERT_TRUE(image->LoadDataBytes(file));
    EXPECT_EQ(image->m_alertSetup, defaults);
    EXPECT_EQ(image->m_alertSetup.CallingTone, 0);
    EXPECT_EQ(image->m_alertSetup.KeypadTone, 0);
}

TEST(Accessories, TimeInSecondsAndAllOrNothing)
{
    auto source = DefaultImage(QStringLiteral("VB550"), 0x04);
    source->m_accessory.Hours = 1;
    source->m_accessory.Minutes = 1;
    source->m_accessory.Seconds = 1;
    source->m_accessory.Entries[2] = {9, 1, 0};
    const QByteArray file = SavedBytes(*source);
    // One hour, one minute and one second are 3600 + 60 + 1 = 3661, held as 16 bits at byte 2.
    EXPECT_EQ(get16(reinterpret_cast<const uint8_t*>(NodeData(file, "/2/3/1").constData()) + 2), 3661);
    EXPECT_EQ(At(file, "/2/3/2", 8), 9);
    EXPECT_EQ(At(file, "/2/3/2", 9), 0xFE) << "flag B in bit 1, flag A in bit 0";

    auto image = std::make_unique<CMachineData>();
    ASSERT_TRUE(image->LoadDataBytes(file));
    EXPECT_EQ(image->m_accessory, source->m_accessory);

    // One child missing or cut short: the whole area takes its defaults, and the load goes on.
    const auto defaults = DefaultImage(QStringLiteral("VB550"), 0x04);
    for (const char* path : {"/2/3/1", "/2/3/3"}) {
        for (bool hide : {true, false}) {
            SCOPED_TRACE(std::string(path) + (hide ? " missing" : " short"));
            QByteArray damaged = file;
            if (hide)
                Hide(damaged, path);
            else
                Shorten(damaged, path, 3);
            // Every round starts from the changed settings. The children that are still intact
            // must not be taken either, as the area is read as a whole or not at all.
            image = CopyOf(*source);
            ASSERT_TRUE(image->LoadDataBytes(damaged));
            EXPECT_EQ(image->m_accessory, defaults->m_accessory);
        }
    }

    // A portable neither writes nor reads them.
    auto portable = DefaultImage(QStringLiteral("VR405"), 0x04);
    portable->m_accessory.OptP = 3;
    EXPECT_FALSE(HasNode(SavedBytes(*portable), "/2/3"));
    ASSERT_TRUE(portable->LoadDataBytes(SavedBytes(*portable)));
    // Unlike a mobile with a damaged area, a portable is not reset to defaults: its load leaves
    // these fields untouched.
    EXPECT_EQ(portable->m_accessory.OptP, 3);
}

TEST(Keys, LoadRules)
{
    auto source = DefaultImage(QStringLiteral("VB520"), 0x04);
    // These two codes are set to show that the saver leaves them out of the file.
    source->m_keyFunc.ACCP1Short = 5;
    source->m_keyFunc.ACCP2Long = 6;
    source->m_callKeys.CallList[0] = 300;
    source->m_shortcutKeys.CallType[8] = 15;
    QByteArray file = SavedBytes(*source);
    EXPECT_EQ(NodeData(file, "/2/4/1").mid(33, 3), QByteArray("\xFF\x00\xFF", 3))
        << "no ACCP codes in the file";
    // Codes 5 and 6 for the top key, put in by hand because on a mobile the loader has to override
    // them with 13 and 12.
    Patch(file, "/2/4/1", 2, {5, 6});
    Patch(file, "/2/4/1", 34, {2});

    auto image = std::make_unique<CMachineData>();
    // A value that no file supplies, so it can only survive if the loader does not write the
    // field.
    image->m_keyFunc.ACCP1Short = 44;
    ASSERT_TRUE(image->LoadDataBytes(file));
    EXPECT_EQ(image->m_keyFunc.TKShort, 13) << "fixed on a mobile radio";
    EXPECT_EQ(image->m_keyFunc.TkLong, 12);
    EXPECT_EQ(image->m_keyFunc.EnableAccessory, 0);
    EXPECT_EQ(image->m_keyFunc.ACCP1Short, 44) << "left as it was";
    EXPECT_EQ(image->m_callKeys.CallList[0], 300);
    EXPECT_EQ(image->m_shortcutKeys.CallType[8], 15);

    // 1.71 files: the call keys and shortcuts are the defaults.
    ASSERT_TRUE(image->LoadDataBytes(WithVersion(file, u"V1.71")));
    // The image still held 300 and 15 from the load before, and the file holds them as well; the
    // version alone makes the loader use the defaults.
    EXPECT_EQ(image->m_callKeys.CallList[0], 2);
    EXPECT_EQ(image->m_shortcutKeys.CallType[8], 2);

    // A portable keeps its top key as stored.
    QByteArray portable = SavedBytes(*DefaultImage(QStringLiteral("VR605"), 0x04));
    // The same byte that the mobile ignored above is taken over on a portable.
    Patch(portable, "/2/4/1", 2, {5});
    ASSERT_TRUE(image->LoadDataBytes(portable));
    EXPECT_EQ(image->m_keyFunc.TKShort, 5);
    EXPECT_EQ(image->m_keyFunc.SK1Short, 70) << "VR605's side keys";
}

TEST(RadioMenu, SaverAndLoaderRules)
{
    // Some switches are forced whatever the image says: M27 and M43 are written as 0 on VB520, M17
    // as 1 on VR615. M48 depends on the sub-type: kept on 0x02 and dropped on 0x04.
    const struct {
        const char* model;
        uint8_t sub;
        int sw;
        uint8_t set;
        uint8_t saved; // the switch's bit in the file
    } cases[] = {
        {"VB520", 0x04, 27, 1, 0}, {"VB520", 0x04, 43, 1, 0}, {"VR405", 0x04, 27, 1, 1},
        {"VR615", 0x04, 17, 0, 1}, {"VR405", 0x04, 17, 0, 0}, {"VR405", 0x04, 38, 1, 0},
        {"VR405", 0x04, 51, 1, 0}, {"VR405", 0x04, 48, 1, 0}, {"VR405", 0x02, 48, 1, 1},
        {"VR405", 0x04, 58, 1, 1}, {"VR405", 0x04, 62, 1, 1},
    };
    // Each place is a byte and a bit of /2/5, so M27 is bit 6 of byte 8. A switch without a place
    // gives -1, which matches no expected bit and makes a new row fail until its place is added.
    auto bitOf = [](const QByteArray& file, int sw) {
        // Where a few switches live.
        const std::pair<int, std::pair<int, int>> places[] = {{17, {5, 0}},  {27, {8, 6}},  {38, {10, 1}},
                                                              {43, {10, 5}}, {48, {11, 0}}, {51, {11, 3}},
                                                              {58, {12, 0}}, {62, {12, 4}}};
        for (const auto& [s, place] : places)
            if (s == sw)
                return (At(file, "/2/5", place.first) >> place.second) & 1;
        return -1;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " M" + std::to_string(c.sw));
        auto image = DefaultImage(QString::fromLatin1(c.model), c.sub);
        image->m_radioMenu.M[c.sw] = c.set;
        EXPECT_EQ(bitOf(SavedBytes(*image), c.sw), c.saved);
    }

    // On load M58-M61 are kept only on sub-types 50 and 52, M62 never on 18 and 20.
    for (uint8_t sub : {uint8_t(0x04), uint8_t(0x12), uint8_t(0x32)}) {
        SCOPED_TRACE(int(sub));
        QByteArray file = SavedBytes(*DefaultImage(QStringLiteral("VR405"), sub));
        // Byte 12 holds M58 in bit 0 to M62 in bit 4, so 0xFF turns them all on and what is off
        // afterwards was dropped by the loader.
        Patch(file, "/2/5", 12, {0xFF});
        auto image = std::make_unique<CMachineData>();
        ASSERT_TRUE(image->LoadDataBytes(file));
        EXPECT_EQ(image->m_radioMenu.M[58], sub == 0x32 ? 1 : 0);
        EXPECT_EQ(image->m_radioMenu.M[61], sub == 0x32 ? 1 : 0);
        // 0x12 is 18, the one sub-type of the three that loses M62; 0x32 is 50, the one that keeps
        // M58 to M61.
        EXPECT_EQ(image->m_radioMenu.M[62], sub == 0x12 ? 0 : 1);
    }
}

TEST(RadioMenu, DefaultsByModel)
{
    auto vb520 = DefaultImage(QStringLiteral("VB520"), 0x04);
    auto vr620gx = DefaultImage(QStringLiteral("VR620Gx"), 0x32);
    auto vr405 = DefaultImage(QStringLiteral("VR405"), 0x12);
    for (int sw : {27, 31, 33})
        EXPECT_EQ(vb520->m_radioMenu.M[sw], 0) << sw;
    EXPECT_EQ(vr405->m_radioMenu.M[27], 1);
    EXPECT_EQ(vr620gx->m_radioMenu.M[44], 0);
    EXPECT_EQ(vr405->m_radioMenu.M[44], 1);
    EXPECT_EQ(vr620gx->m_radioMenu.M[48], 1) << "5-tone set";
    EXPECT_EQ(vr620gx->m_radioMenu.M[58], 1);
    // Off because of sub-type 0x12, as is M62 below; VR620Gx with 0x32 has M58 on.
    EXPECT_EQ(vr405->m_radioMenu.M[58], 0);
    EXPECT_EQ(vr405->m_radioMenu.M[62], 0);
    EXPECT_EQ(vb520->m_radioMenu.M[62], 1);
    // M[0] holds a number, not an on/off switch like the others checked here.
    EXPECT_EQ(vb520->m_radioMenu.M[0], 10);
}

// ---- short nodes and the network list ----

TEST(GeneralSections, ShortNodesFailTheLoad)
{
    // VB550 writes the IP settings and the mobile texts too, so one file serves for the whole
    // list.
    const QByteArray file = SavedBytes(*DefaultImage(QStringLiteral("VB550"), 0x34));
    // The lengths sit just below what the loader needs: 659 of the 660 reserved bytes, 179 of 180
    // for the texts, 255 of 256 for eight alert templates of 32 bytes.
    const std::pair<const char*, uint32_t> cases[] = {
        {"/2/1/1", 39},   {"/2/1/2", 153}, {"/2/1/3", 7},    {"/2/1/4", 51},   {"/2/1/5", 9},
        {"/2/1/6", 3},    {"/2/1/7", 11},  {"/2/1/8", 3},    {"/2/1/10", 7},   {"/2/1/11", 1},
        {"/2/1/12", 3},   {"/2/1/14", 31}, {"/2/1/15", 7},   {"/2/1/17", 15},  {"/2/1/19", 31},
        {"/2/1/20", 255}, {"/2/1/21", 75}, {"/2/1/22", 659}, {"/2/1/23", 179}, {"/2/2/1", 3},
        {"/2/2/2", 255},  {"/2/4/1", 35},  {"/2/4/2", 35},   {"/2/4/3", 59},   {"/2/5", 23},
        {"/16", 127},
    };
    for (const auto& [path, length] : cases) {
        SCOPED_TRACE(path);
        QByteArray damaged = file;
        Shorten(damaged, path, length);
        auto image = std::make_unique<CMachineData>();
        EXPECT_FALSE(image->LoadDataBytes(damaged));
    }
    // An old file is not asked for the nodes it cannot have.
    for (const auto& [path, version] : {std::pair{"/2/1/14", u"V1.62"}, std::pair{"/2/1/23", u"V2.58"},
                                        std::pair{"/2/4/2", u"V1.71"}, std::pair{"/2/1/19", u"V1.60"}}) {
        SCOPED_TRACE(path);
        QByteArray damaged = WithVersion(file, version);
        // One byte would fail the load in a current file. It passes here because the loader does
        // not read the block for that version.
        Shorten(damaged, path, 1);
        auto image = std::make_unique<CMachineData>();
        EXPECT_TRUE(image->LoadDataBytes(damaged));
    }
}

TEST(MptNetworkList, StoredWholeAndDefaultsWhenMissingOrShort)
{
    auto source = DefaultImage(QStringLiteral("VR625"), 0x34);
    EXPECT_EQ(QString::fromUtf16(source->m_mptNetworks.Names[0]), QStringLiteral("NetWork 1"));
    EXPECT_EQ(source->m_mptNetworks.InUse[0], 1);
    EXPECT_EQ(source->m_mptNetworks.InUse[1], 0);
    // The sixth name, the third network as current and the last kept byte together reach across
    // the whole block, so a shift anywhere in it would show.
    setName(source->m_mptNetworks.Names[5], u"Six");
    source->m_mptNetworks.Kept[40] = 0x99;
    source->m_mptNetworks.CurrentIndex = 3;
    QByteArray file = SavedBytes(*source);
    const QByteArray block = NodeData(file, "/2/7");
    ASSERT_EQ(block.size(), 240);
    // Names take 32 bytes each, so the sixth starts at 5 x 32 = 160. The index is byte 198, and
    // the kept bytes follow from 199 to 199 + 40 = 239, the end of the block.
    EXPECT_EQ(block.mid(160, 6), QByteArray("S\0i\0x\0", 6));
    EXPECT_EQ(uint8_t(block[198]), 3);
    EXPECT_EQ(uint8_t(block[239]), 0x99);

    auto image = std::make_unique<CMachineData>();
    ASSERT_TRUE(image->LoadDataBytes(file));
    EXPECT_EQ(image->m_mptNetworks, source->m_mptNetworks);
    EXPECT_EQ(image->Model().mptSystemIndex, 3);
    EXPECT_EQ(g_nMptSystemIndex, 3);

    // An index beyond the six networks is kept for the radio and names none in the model state.
    QByteArray wild = file;
    // Only the model state falls back to network 0. The block itself must go out again exactly as
    // it came in, which the last check of this part compares.
    Patch(wild, "/2/7", 198, {9});
    ASSERT_TRUE(image->LoadDataBytes(wild));
    EXPECT_EQ(image->m_mptNetworks.CurrentIndex, 9);
    EXPECT_EQ(image->Model().mptSystemIndex, 0);
    EXPECT_EQ(NodeData(SavedBytes(*image), "/2/7"), NodeData(wild, "/2/7"));

    // Missing and one byte short are treated alike: the load succeeds and the block takes its
    // defaults, unlike the nodes whose shortness fails a load. The image starts as a copy of the
    // source, so name six and index 3 must be gone afterwards.
    for (bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "missing" : "short");
        QByteArray damaged = file;
        if (hide)
            Hide(damaged, "/2/7");
        else
            Shorten(damaged, "/2/7", 239);
        image = CopyOf(*source);
        ASSERT_TRUE(image->LoadDataBytes(damaged));
        EXPECT_EQ(QString::fromUtf16(image->m_mptNetworks.Names[0]), QStringLiteral("NetWork 1"));
        EXPECT_EQ(image->m_mptNetworks.Names[5][0], 0);
        EXPECT_EQ(image->m_mptNetworks.CurrentIndex, 0);
        EXPECT_EQ(image->m_mptNetworks.Kept[40], 0);
        EXPECT_EQ(image->Model().mptSystemIndex, 0);
    }
}

// QJ205F writes the block like every trunking model, so it reads it back too.
TEST(MptNetworkList, QJ205FKeepsItsBlock)
{
    auto source = DefaultImage(QStringLiteral("QJ205F"), 0x10);
    setName(source->m_mptNetworks.Names[1], u"Two");
    const QByteArray file = SavedBytes(*source);
    ASSERT_TRUE(HasNode(file, "/2/7"));
    auto image = std::make_unique<CMachineData>();
    ASSERT_TRUE(image->LoadDataBytes(file));
    EXPECT_EQ(image->m_mptNetworks, source->m_mptNetworks);
    EXPECT_EQ(SavedBytes(*image), file);
    // The block depends on the sub-type: the same model with 0x04 does not write it.
    EXPECT_FALSE(HasNode(SavedBytes(*DefaultImage(QStringLiteral("QJ205F"), 0x04)), "/2/7"));
}
