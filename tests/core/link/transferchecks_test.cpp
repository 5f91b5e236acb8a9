// The identity checks before a read or write.
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/link/transferchecks.h"
#include "simlink.h"

#include "testpaths.h"
#include <gtest/gtest.h>

TEST(TransferChecks, Write)
{
    // The radio's facts come first, then the image's. oldHardware belongs to the radio as well,
    // although it stands after the image's two flags.
    struct Case {
        const char* name;
        const char* radioModel;
        int radioSub, radioBand, fw;
        const char* imageModel;
        int imageSub, imageBand;
        bool supermode, powerOk, oldHardware;
        bool answer; // to the question, when asked
        // 0 lets the write go on, a positive number is the text that explains the refusal, and -1
        // stops after the user has answered no.
        int expected;
        bool asked;
    };
    // Most rows change one fact and keep the rest acceptable, so the result points at one rule. A
    // VB520 takes a WB510 image even with sub-type 18 against 3 and firmware 10, but band 2
    // against 1 still gives 80018. The firmware limit lies between 103 and 104. Supermode turns
    // the firmware refusal into a question and skips model and band, yet the power check still
    // refuses with 80074, which needs both powerOk false and old hardware.
    const Case cases[] = {
        {"same radio", "VR615", 20, 1, 105, "VR615", 20, 1, false, true, false, true, 0, false},
        {"model mismatch", "VR616", 20, 1, 105, "VR615", 20, 1, false, true, false, true, 80009, false},
        {"names compared exactly", "vr615", 20, 1, 105, "VR615", 20, 1, false, true, false, true, 80009,
         false},
        {"twin accepted, sub-type and firmware skipped", "VB520", 18, 1, 10, "WB510", 3, 1, false, true,
         false, true, 0, false},
        {"twin still needs the band", "VB520", 0, 2, 105, "WB510", 0, 1, false, true, false, true, 80018,
         false},
        {"twin is one way", "WB510", 0, 1, 105, "VS300", 0, 1, false, true, false, true, 80009, false},
        {"radio 18, image 3", "VR615", 18, 1, 105, "VR615", 3, 1, false, true, false, true, 80009, false},
        {"radio 0, any image", "VR615", 0, 1, 105, "VR615", 52, 1, false, true, false, true, 0, false},
        {"radio 5, image 20", "VR615", 5, 1, 105, "VR615", 20, 1, false, true, false, true, 80009, false},
        {"radio 20, image 50", "VR615", 20, 1, 105, "VR615", 50, 1, false, true, false, true, 80009, false},
        {"radio 52, image 18", "VR615", 52, 1, 105, "VR615", 18, 1, false, true, false, true, 80009, false},
        {"model without sub-type check", "VR605", 18, 1, 105, "VR605", 3, 1, false, true, false, true, 0,
         false},
        {"old firmware", "VR415", 3, 1, 103, "VR415", 3, 1, false, true, false, true, 80079, false},
        {"firmware 104", "VR415", 3, 1, 104, "VR415", 3, 1, false, true, false, true, 0, false},
        {"old firmware on a model without the limit", "VR405", 3, 1, 3, "VR405", 3, 1, false, true, false,
         true, 0, false},
        {"supermode asks, yes", "VR415", 3, 1, 103, "VR415", 3, 1, true, true, false, true, 0, true},
        {"supermode asks, no", "VR415", 3, 1, 103, "VR415", 3, 1, true, true, false, false, -1, true},
        {"supermode skips model and band", "VR616", 50, 3, 105, "VR415", 18, 1, true, true, false, true, 0,
         false},
        {"band mismatch", "VR615", 3, 2, 105, "VR615", 3, 1, false, true, false, true, 80018, false},
        {"radio without a band number", "VR615", 3, -1, 105, "VR615", 3, 1, false, true, false, true, 80018,
         false},
        {"power levels on old hardware", "VB520", 3, 1, 105, "VB520", 3, 1, false, false, true, true, 80074,
         false},
        {"power levels on new hardware", "VB520", 3, 1, 105, "VB520", 3, 1, false, false, false, true, 0,
         false},
        {"power check also under supermode", "VB520", 3, 1, 105, "VB520", 3, 1, true, false, true, true,
         80074, false},
    };
    for (const Case& c : cases) {
        // The sub-type is narrowed to a byte, while the band stays an int so that -1, a radio
        // without a band number, reaches the check unchanged.
        RadioFacts radio{QString::fromLatin1(c.radioModel), uint8_t(c.radioSub), c.radioBand, c.fw,
                         c.oldHardware};
        ImageFacts image{QString::fromLatin1(c.imageModel), uint8_t(c.imageSub), c.imageBand, c.supermode,
                         c.powerOk};
        bool asked = false;
        // Stands in for the user. It gives the row's answer and makes sure that the old-firmware
        // question 80080 is the only one put.
        const int result = CheckWriteIdentity(radio, image, [&](int text) {
            EXPECT_EQ(text, 80080) << c.name;
            asked = true;
            return c.answer;
        });
        EXPECT_EQ(result, c.expected) << c.name;
        // Compared separately because the result alone does not tell: firmware 104 and a yes under
        // supermode both end in 0.
        EXPECT_EQ(asked, c.asked) << c.name;
    }
}

// Firmware 103 on a VB550(Z) is refused outright without supermode. With it the user decides, and
// a no stops the read without a further text.
TEST(TransferChecks, ReadFirmware)
{
    RadioFacts radio{QStringLiteral("VB550(Z)"), 0, 1, 103, false};
    // The null callback fits here because nothing is asked without supermode.
    EXPECT_EQ(CheckReadIdentity(radio, false, nullptr), 80079);
    EXPECT_EQ(CheckReadIdentity(radio, true, [](int) { return false; }), TRANSFER_STOP_SILENT);
    EXPECT_EQ(CheckReadIdentity(radio, true, [](int) { return true; }), 0);
    // The firmware number stays at 103, so the pass shows that the limit depends on the model.
    radio.model = QStringLiteral("VB520");
    EXPECT_EQ(CheckReadIdentity(radio, false, nullptr), 0) << "the model itself is not checked on a read";
}

// In band 1 the passing pair is 25 and 10. Each failing call is off in one number, 15 for 25 or 12
// for 10, so either one is enough to refuse. The last two calls use both wrong numbers and still
// pass, because the band or the model is not covered by the rule.
TEST(TransferChecks, PowerLevels)
{
    EXPECT_TRUE(CheckMobilePowerLevels(QStringLiteral("VB520"), 1, 25, 10));
    EXPECT_FALSE(CheckMobilePowerLevels(QStringLiteral("VS300"), 1, 15, 10));
    EXPECT_FALSE(CheckMobilePowerLevels(QStringLiteral("WB510"), 1, 25, 12));
    EXPECT_TRUE(CheckMobilePowerLevels(QStringLiteral("WB510"), 0, 15, 12)) << "other bands";
    EXPECT_TRUE(CheckMobilePowerLevels(QStringLiteral("VB550"), 1, 15, 12)) << "other models";
}

TEST(TransferChecks, FactsOfAnIdentityBlock)
{
    // Reset before and after, so that program-wide state neither comes in from an earlier test nor
    // leaks into a later one.
    resetProgramState();
    const std::vector<uint8_t> block = RadioSim::MakeIdentity("VR615", "V1.23.105A", "HW", 400, 480, 18);
    const RadioFacts facts = ParseRadioFacts(block.data(), block.size());
    EXPECT_EQ(facts.model, QStringLiteral("VR615"));
    // The band number 4 is worked out from the 400 to 480 range in the block.
    EXPECT_EQ(facts.band, 4);
    EXPECT_EQ(facts.subType, 18);
    EXPECT_EQ(facts.fwNumber, 105);
    // This version has nine characters where V1.23.105A has ten, and it gives firmware number 0
    // although it ends in 104.
    const std::vector<uint8_t> nine = RadioSim::MakeIdentity("VR615", "V1.23.104", "HW", 400, 470, 18);
    EXPECT_EQ(ParseRadioFacts(nine.data(), nine.size()).fwNumber, 0);
    // The buffer is complete and only the stated length is short, so the parser has to go by the
    // length it is given.
    EXPECT_EQ(ParseRadioFacts(nine.data(), 100).model, QString()) << "a short block gives nothing";
    resetProgramState();
}

TEST(TransferTexts, ShippedInBothLanguages)
{
    // Every text the link, the transfer, the command-line tool and the read/write dialog show.
    const int numbers[] = {207,   211,   232,   233,   234,   235,   236,   252,   253,
                           408,   409,   412,   413,   427,   1065,  1109,  1716,  80009,
                           80015, 80016, 80018, 80023, 80033, 80037, 80057, 80066, 80067,
                           80074, 80079, 80080, 90052, 90064, 91033, 99101, 99102, 99103};
    resetProgramState();
    g_strStartDir = TestResDir();
    // g_nLangBase picks the language, and the same text numbers are looked up under each base. A
    // text present in just one language therefore fails for the other, and the message names the
    // base.
    for (int base : {200000, 100000}) {
        g_nLangBase = base;
        for (int number : numbers)
            EXPECT_FALSE(theUf.LoadLangString(number).isEmpty()) << number << " base " << base;
    }
    // Keeps the start folder and the last language base from carrying over into later tests in the
    // same process.
    resetProgramState();
}
