// The MPT1327 control channels and the hunting page's rules: the channel limit both ways, the
// system code, the signal level, the frequencies read exactly and the clamp to the band.

#include <gtest/gtest.h>

#include "core/model/modeltestutil.h"
#include "core/mpt/mptctrlchannels.h"
#include "core/mpt/mpthuntform.h"
#include "core/pdt/pdtscanrules.h"

using namespace MptHuntIds;
using R = MPT_SYSTEM_INFO;

namespace {

// These tests cover two pages that work on the same MPT system data: the control channels, reached
// through CMptCtrlChannels, and the hunting page, driven through a form model without widgets. The
// pages limit each other: HuntA.Word14 is the highest number a control channel may take, and the
// highest control channel in use is the lowest value Word14 may take. A hunting test types a text,
// calls the handler for that field, which may correct the text, and then saves and checks the
// stored bytes.
std::unique_ptr<CMachineData> Image(uint8_t subType = 18)
{
    return DefaultImage(QStringLiteral("VR615"), subType);
}

// The hunting page's form without widgets: loaded from the working copy, saved back into it.
struct HuntForm {
    // The bindings and lists are set up before Load, which fills the fields through them. The form
    // keeps a reference to the image, so the image must outlive it.
    explicit HuntForm(CMachineData& image) : image(image)
    {
        const auto table = MptHunt::Table();
        bindings = PageBindings<R>(table);
        FillPageLists<R>(form, table);
        MptHunt::SetUp(form, image.Model());
        Load();
    }
    // The rules run after the fields are filled because they enable controls by the loaded values,
    // such as the mode.
    void Load()
    {
        LoadFields<R>(form, image.m_mptWork, bindings);
        MptHunt::RulesAfterLoad(form);
    }
    // Only changes the text. No handler runs by itself, so a test has to call the matching one
    // where a rule should apply.
    void Type(int id, const QString& text) { form.SetText(id, text); }
    void Save() { SaveFields<R>(form, image.m_mptWork, bindings); }

    CMachineData& image;
    CFormModel form;
    std::vector<FieldBinding<R>> bindings;
};

} // namespace

TEST(MptCtrlChannels, NumberChecksAgainstTheLimit)
{
    auto image = Image();
    CMptCtrlChannels rules(*image);
    // The cases below sit on either side of this limit, so another default would make them
    // meaningless.
    ASSERT_EQ(rules.Limit(), 1023);
    struct Case {
        const char* text;
        bool taken;
    } cases[] = {{"1023", true}, {"1024", false}, {"0", true}, {"-1", false}, {"", true}, {"9999", false}};
    for (const Case& c : cases)
        EXPECT_EQ(rules.Check(QString::fromLatin1(c.text)) == 0, c.taken) << c.text;
    // The rules object was built before this change, so the limit must be read from the data on
    // each check and not kept from construction.
    image->m_mptWork.HuntA.Word14 = 200;
    EXPECT_EQ(rules.Check(QStringLiteral("201")), CMptCtrlChannels::kRefusedText);
    EXPECT_EQ(rules.Check(QStringLiteral("200")), 0);
}

TEST(MptCtrlChannels, CommitSetsKindZeroAndEmptyClearsTheEntry)
{
    auto image = Image();
    CMptCtrlChannels rules(*image);
    image->m_mptWork.ControlChannels[0] = {5, 1, 0xFF};
    // The entry had kind 1. A new number sets it back to 0, so a kind has to be committed after
    // its number.
    rules.CommitNumber(0, QStringLiteral("7"));
    EXPECT_EQ(image->m_mptWork.ControlChannels[0], (MPT_CONTROL_CHANNEL_ENTRY{7, 0, 0xFF}));
    rules.CommitKind(0, 1);
    EXPECT_EQ(image->m_mptWork.ControlChannels[0].Value, 1);
    // A refused number leaves the entry as it was.
    rules.CommitNumber(0, QStringLiteral("-3"));
    EXPECT_EQ(image->m_mptWork.ControlChannels[0], (MPT_CONTROL_CHANNEL_ENTRY{7, 1, 0xFF}));
    // Empty text is accepted as a request to clear: the number becomes 0xFFFF and the kind 0xFF,
    // which marks the row as having no number.
    rules.CommitNumber(0, QString());
    EXPECT_EQ(image->m_mptWork.ControlChannels[0], (MPT_CONTROL_CHANNEL_ENTRY{0xFFFF, 0xFF, 0xFF}));
    // A kind only for a row with a number.
    rules.CommitKind(0, 1);
    EXPECT_EQ(image->m_mptWork.ControlChannels[0].Value, 0xFF);
}

TEST(MptCtrlChannels, StoredNumbersAboveTheRangeShowAsEmpty)
{
    auto image = Image();
    CMptCtrlChannels rules(*image);
    image->m_mptWork.ControlChannels[3] = {1500, 1, 0xFF};
    // A valid number with an unknown kind: the row is shown, but its kind is left blank.
    image->m_mptWork.ControlChannels[4] = {12, 9, 0xFF};
    EXPECT_FALSE(rules.Shown(3));
    EXPECT_EQ(rules.Text(3, CMptCtrlChannels::ChannelNo), QString());
    EXPECT_EQ(rules.Text(3, CMptCtrlChannels::Kind), QString());
    EXPECT_EQ(rules.Text(4, CMptCtrlChannels::ChannelNo), QStringLiteral("12"));
    EXPECT_EQ(rules.Text(4, CMptCtrlChannels::Kind), QString());
    // 1500 is above the range and does not count, so the highest channel is 12. Otherwise a number
    // that the page shows as empty would hold the limit up.
    EXPECT_EQ(MptCtrl::HighestChannel(image->m_mptWork), 12);
}

TEST(MptHunt, MaxChannelNoNotBelowTheHighestControlChannel)
{
    auto image = Image();
    R& s = image->m_mptWork;
    s.ControlChannels[0] = {100, 0, 0xFF};
    s.ControlChannels[2] = {300, 1, 0xFF};
    // A cleared entry. Taken as a number, 0xFFFF would become the highest channel and every limit
    // would be refused.
    s.ControlChannels[5] = {0xFFFF, 0xFF, 0xFF};
    HuntForm f(*image);
    // One below control channel 300. The refusal must put the stored 1023 back into the field,
    // otherwise the later Save would write 299.
    f.Type(IDC_MAX_CHANNEL, QStringLiteral("299"));
    EXPECT_EQ(MptHunt::OnMaxChannel(f.form, s), MptHunt::kMaxChannelRefused);
    EXPECT_EQ(f.form.Text(IDC_MAX_CHANNEL), QStringLiteral("1023"));
    EXPECT_EQ(s.HuntA.Word14, 1023);
    f.Save();
    EXPECT_EQ(s.HuntA.Word14, 1023);
    f.Type(IDC_MAX_CHANNEL, QStringLiteral("300"));
    EXPECT_EQ(MptHunt::OnMaxChannel(f.form, s), 0);
    EXPECT_EQ(s.HuntA.Word14, 300); // at once, for the control-channel page
}

TEST(MptHunt, SystemCodeText)
{
    struct Case {
        const char* typed;
        int stored;
        const char* shown;
    } cases[] = {{"FFFF", 0x7FFF, "7FFF"},
                 {"1A2", 0x1A2, "01A2"},
                 {"8000", 0x7FFF, "7FFF"},
                 {"7ffe", 0x7FFE, "7FFE"},
                 {"", 0, "0000"}};
    for (const Case& c : cases) {
        EXPECT_EQ(MptHunt::SystemCodeOf(QString::fromLatin1(c.typed)), c.stored) << c.typed;
        EXPECT_EQ(MptHunt::SystemCodeText(c.stored), QString::fromLatin1(c.shown));
    }
    auto image = Image();
    HuntForm f(*image);
    f.Type(IDC_SYSTEM_CODE, QStringLiteral("1A2"));
    MptHunt::OnSystemCode(f.form);
    EXPECT_EQ(f.form.Text(IDC_SYSTEM_CODE), QStringLiteral("01A2"));
    f.Save();
    EXPECT_EQ(image->m_mptWork.HuntA.Word24, 0x1A2);
}

TEST(MptHunt, FrequenciesAreReadExactlyAndRoundedTo10Hz)
{
    // 150000005 Hz lies exactly halfway between two steps of 10 Hz and goes up. A product in
    // floating point could fall just below the half and round down.
    EXPECT_EQ(MptHunt::StoredFreq(QStringLiteral("150.000005")), 150000010u);
    EXPECT_EQ(MptHunt::StoredFreq(QStringLiteral("150.000004")), 150000000u);
    // Every channel of the 12.5 kHz raster of each band, as typed with four decimals and as shown.
    const uint32_t bands[][2] = {
        {136000000, 174000000}, {400000000, 480000000}, {450000000, 520000000}, {348000000, 358000000}};
    for (const auto& band : bands)
        for (uint32_t hz = band[0]; hz <= band[1]; hz += 12500) {
            // The remainder below 1 MHz is divided by 100 and padded to four digits: 136012500
            // gives "136.0125". Nothing is lost, as 12500 is a multiple of 100.
            const QString typed =
                QStringLiteral("%1.%2").arg(hz / 1000000).arg(hz % 1000000 / 100, 4, 10, QLatin1Char('0'));
            ASSERT_EQ(MptHunt::StoredFreq(typed), hz) << typed.toStdString();
            ASSERT_EQ(MptHunt::StoredFreq(PdtScan::MhzText(hz, u'.')), hz);
        }
}

TEST(MptHunt, FrequencyClampToTheBand)
{
    auto image = Image();
    ModelState model = image->Model();
    // The band is set by hand, so the cases do not depend on the band of the default model.
    model.minRxFreq = 400;
    model.maxRxFreq = 470;
    CFormModel form;
    struct Case {
        // The clamp leaves some room around the band: 479.5, which is 9.5 MHz above it, stays,
        // while 481, which is 11 MHz above, drops to 470. Below the band 395 stays and 389 rises
        // to 400.
        const char* typed;
        const char* kept;
    } cases[] = {{"475", "475.000000"}, {"481", "470.000000"}, {"389", "400.000000"},
                 {"395", "395.000000"}, {"5", "400.000000"},   {"479.5", "479.500000"}};
    for (const Case& c : cases) {
        form.SetText(IDC_FREQ1, QString::fromLatin1(c.typed));
        MptHunt::OnFrequency(form, IDC_FREQ1, model);
        EXPECT_EQ(form.Text(IDC_FREQ1), QString::fromLatin1(c.kept)) << c.typed;
    }
}

TEST(MptHunt, SignalLevelAndNumbersKeptToTheirField)
{
    auto image = Image();
    R& s = image->m_mptWork;
    HuntForm f(*image);
    // The last accepted text, which the handler puts back when the typed level lies outside -130
    // to 0.
    QString last = f.form.Text(IDC_SIGNAL_LEVEL);
    EXPECT_EQ(last, QStringLiteral("-90"));
    for (const char* bad : {"-131", "5"}) {
        f.Type(IDC_SIGNAL_LEVEL, QString::fromLatin1(bad));
        MptHunt::OnSignalLevel(f.form, last);
        EXPECT_EQ(f.form.Text(IDC_SIGNAL_LEVEL), QStringLiteral("-90")) << bad;
    }
    struct Case {
        const char* typed;
        int byte;
    } cases[] = {{"-130", 0}, {"0", 130}};
    // The level is stored with 130 added, so -130 becomes 0, the default -90 becomes 40 and 0
    // becomes 130.
    for (const Case& c : cases) {
        f.Type(IDC_SIGNAL_LEVEL, QString::fromLatin1(c.typed));
        MptHunt::OnSignalLevel(f.form, last);
        f.Save();
        EXPECT_EQ(s.HuntA.Byte27, c.byte) << c.typed;
    }
    // Typed numbers are clamped to what their bytes hold, not cut.
    f.Type(IDC_NVOTE, QStringLiteral("300"));
    f.Type(IDC_TVOTE, QStringLiteral("256"));
    // 200 would fit a byte as it stands, yet 255 is stored: this field is saved with an offset,
    // and the clamp applies to the sum. At the other end -200 gives 0.
    f.Type(IDC_VALUE12B, QStringLiteral("200"));
    // Cut to 16 bits this would be 70000 - 65536 = 4464.
    f.Type(IDC_VALUE12, QStringLiteral("70000"));
    f.Save();
    EXPECT_EQ(s.HuntB[15], 255);
    EXPECT_EQ(s.HuntB[17], 255);
    EXPECT_EQ(s.HuntB[12], 255);
    EXPECT_EQ(s.HuntA.Word12, 65535);
    f.Type(IDC_VALUE12B, QStringLiteral("-200"));
    f.Save();
    EXPECT_EQ(s.HuntB[12], 0);
}

TEST(MptHunt, FlagBitsOfTheOtherPageStay)
{
    auto image = Image();
    R& s = image->m_mptWork;
    // The top three bits belong to the other page and must survive a save. Mode 2 is stored one
    // bit up, as 0x04.
    s.HuntA.Byte8 = 0xE0 | 0x04; // mode 2
    HuntForm f(*image);
    EXPECT_EQ(f.form.CurSel(IDC_MODE), 2);
    // No handler has been called yet, so these states come from the rules that run on loading.
    EXPECT_TRUE(f.form.IsEnabled(IDC_SIGNAL_LEVEL));
    EXPECT_FALSE(f.form.IsEnabled(IDC_LMVOTE));
    f.form.SetCurSel(IDC_SPACING, 1);
    f.form.SetChecked(IDC_MODE_CHECK, true);
    f.form.SetCurSel(IDC_OPTION, 1);
    f.form.SetCurSel(IDC_MODE, 0);
    f.Save();
    // 0xE4 becomes 0xF9: mode 0 clears 0x04, the three other controls set 0x01, 0x08 and 0x10
    // between them, and 0xE0 stays.
    EXPECT_EQ(s.HuntA.Byte8, 0xE0 | 0x01 | 0x08 | 0x10);
    // Nothing edited, nothing written.
    const R before = s;
    // A second form loads the values just saved. Saving it untouched must leave the whole
    // structure equal, including bits that no control shows.
    HuntForm g(*image);
    g.Save();
    EXPECT_EQ(s, before);
}

TEST(MptHunt, SubTypeShowsItsControls)
{
    for (uint8_t sub : {18, 20, 50, 52}) {
        auto image = Image(sub);
        HuntForm f(*image);
        // The cast makes a failure print the subtype as a number; a uint8_t would go to the stream
        // as a character.
        EXPECT_EQ(f.form.IsVisible(3739), sub != 18 && sub != 20) << int(sub);
        EXPECT_EQ(f.form.IsVisible(IDC_CHANNEL_TYPE), sub == 50 || sub == 52) << int(sub);
    }
}
