// The key function lists of the portable and mobile key pages.

#include <gtest/gtest.h>

#include "core/keys/keyfunctions.h"
#include "core/model/modelcatalog.h"

#include <set>

namespace {

// The tests ask the list builders which functions a key offers for a given model, sub-type,
// signalling set, marker and press length, and compare the codes and text ids returned. One sweep
// over the whole model catalogue checks codes that must stay out of the lists, and the other tests
// pin chosen models and keys. The two key arrays feed the loops, so a key left out of them is not
// covered by those sweeps.
constexpr PortableKey kPortableKeys[] = {
    PortableKey::TK, PortableKey::SK1, PortableKey::SK2, PortableKey::SK3, PortableKey::P1,
    PortableKey::P2, PortableKey::P3,  PortableKey::P4,  PortableKey::P5,  PortableKey::P6};
constexpr MobileKey kMobileKeys[] = {MobileKey::TK, MobileKey::P1, MobileKey::P2, MobileKey::P3,
                                     MobileKey::P4};

std::vector<int> Codes(const std::vector<KeyFunction>& list)
{
    std::vector<int> codes;
    for (const KeyFunction& f : list)
        codes.push_back(f.code);
    return codes;
}
bool Offers(const std::vector<KeyFunction>& list, int code)
{
    for (const KeyFunction& f : list)
        if (f.code == code)
            return true;
    return false;
}
// Gives -1 for a code not offered, which keeps it apart from 0, the value the sweep below rejects
// as a missing text.
int TextOf(const std::vector<KeyFunction>& list, int code)
{
    for (const KeyFunction& f : list)
        if (f.code == code)
            return f.text;
    return -1;
}
// The defaults describe a plain radio: sub-type 4, signalling set 4 and band 1. Tests change just
// the input they are about; the markers are set on the returned value.
KeyListInput In(const char* model, uint8_t subType = 4, int signalSystem = 4)
{
    KeyListInput in;
    in.model = QString::fromLatin1(model);
    in.subType = subType;
    in.signalSystem = signalSystem;
    in.freqNo = 1;
    return in;
}

} // namespace

// Whatever the model, sub-type, signalling set and markers, some codes never reach a list.
TEST(KeyFunctions, CodesNeverOfferedOnEveryCatalogueModel)
{
    // A code belongs here only if no model offers it in any combination below. Codes that depend
    // on the key or the press, such as 58, 62 and 63, are checked separately inside the loops.
    std::set<int> neverPortable = {4, 5, 10, 16, 21, 23, 24, 33, 34, 55, 56, 57, 60, 61, 77};
    for (int c = 40; c <= 48; ++c)
        neverPortable.insert(c);
    // The mobile set differs from the portable one: 64 to 77 and 86 to 96 are barred here,
    // although portables offer many of them.
    std::set<int> neverMobile = {2, 3, 4, 5, 10, 18, 21, 23, 24, 33, 36, 57, 60, 80};
    for (int c = 40; c <= 48; ++c)
        neverMobile.insert(c);
    for (int c = 64; c <= 77; ++c)
        neverMobile.insert(c);
    for (int c = 86; c <= 96; ++c)
        neverMobile.insert(c);
    // Six sub-types, two signalling sets and two marker states make 24 inputs for each model, each
    // tried on every key with short and long press.
    for (const ModelInfo& model : ModelCatalog())
        for (uint8_t sub : {2, 4, 18, 20, 50, 52})
            for (int signals : {2, 4})
                for (bool markers : {false, true}) {
                    KeyListInput in = In(model.name, sub, signals);
                    in.audioTestMarker = in.ddaMarker = markers;
                    SCOPED_TRACE(std::string(model.name) + " " + std::to_string(sub));
                    for (PortableKey key : kPortableKeys)
                        for (bool lp : {false, true}) {
                            const auto list = PortableKeyFunctions(in, key, lp);
                            for (int code : neverPortable)
                                EXPECT_FALSE(Offers(list, code)) << code;
                            // Code 58 is for long presses only, on portables and mobiles alike.
                            if (!lp) {
                                EXPECT_FALSE(Offers(list, 58));
                            }
                            if (key == PortableKey::TK) {
                                EXPECT_FALSE(Offers(list, 62) || Offers(list, 63));
                            }
                            // An entry with text id 0 would have no name to show in the list.
                            for (const KeyFunction& f : list)
                                EXPECT_NE(f.text, 0) << int(f.code);
                        }
                    for (MobileKey key : kMobileKeys)
                        for (bool lp : {false, true}) {
                            const auto list = MobileKeyFunctions(in, key, lp);
                            for (int code : neverMobile)
                                EXPECT_FALSE(Offers(list, code)) << code;
                            if (!lp) {
                                EXPECT_FALSE(Offers(list, 58));
                            }
                        }
                }
}

TEST(KeyFunctions, PortableListsFollowTheSteps)
{
    // A plain portable: 0..60 less the common removals, then 62..64, 78, 79, 83, 85 on SK1 long.
    const auto sk1Long = Codes(PortableKeyFunctions(In("VR405"), PortableKey::SK1, true));
    std::vector<int> expected;
    // Starts from the full range 0 to 60 and takes out the removed codes. Of these, 49 is missing
    // because the set is 4, and 53, 54 and 59 because there is no audio-test marker. Code 58
    // stays, since this is a long press.
    for (int c = 0; c <= 60; ++c)
        if (!std::set<int>{4,  5,  10, 16, 21, 23, 24, 33, 34, 40, 41, 42, 43,
                           44, 45, 46, 47, 48, 49, 53, 54, 55, 56, 57, 59, 60}
                 .count(c))
            expected.push_back(c);
    for (int c : {62, 63, 64, 78, 79, 83, 85})
        expected.push_back(c);
    EXPECT_EQ(sk1Long, expected);

    // The third side key's model: its own texts for 64..73 on SK3, and no 78/79 anywhere.
    const auto sk3 = PortableKeyFunctions(In("VR605"), PortableKey::SK3, false);
    // On this key the text id follows the code: 64 has text 7574 and 73 has 7583.
    for (int c = 64; c <= 73; ++c)
        EXPECT_EQ(TextOf(sk3, c), 7510 + c);
    EXPECT_FALSE(Offers(sk3, 78));
    EXPECT_FALSE(Offers(sk3, 1));
    EXPECT_TRUE(PortableKeyFunctions(In("VR405"), PortableKey::SK3, false).empty())
        << "hidden: nothing offered";

    // P4..P6 of a portable without them hold only 88, 94..96, or nothing.
    EXPECT_EQ(Codes(PortableKeyFunctions(In("VR615"), PortableKey::P4, false)),
              (std::vector<int>{88, 94, 95, 96}));
    EXPECT_TRUE(PortableKeyFunctions(In("VR405"), PortableKey::P5, true).empty());

    // The 5-tone set offers 49; the audio-test marker 53, 54, 59.
    EXPECT_TRUE(Offers(PortableKeyFunctions(In("VR405", 4, 2), PortableKey::TK, true), 49));
    KeyListInput audio = In("VR405");
    audio.audioTestMarker = true;
    EXPECT_TRUE(Offers(PortableKeyFunctions(audio, PortableKey::TK, true), 53));
    // This model offers 59 although the test sets no marker.
    EXPECT_TRUE(Offers(PortableKeyFunctions(In("QM48"), PortableKey::TK, true), 59));
}

TEST(KeyFunctions, SubTypesDecideTrunkingCodes)
{
    // The offered flag covers both presses: a code counts as offered if either the short or the
    // long list has it.
    struct Case {
        const char* model;
        uint8_t sub;
        PortableKey key;
        int code;
        bool offered;
    };
    const Case cases[] = {
        {"VR405", 50, PortableKey::SK1, 82, true}, {"VR405", 50, PortableKey::TK, 82, false},
        {"VR405", 52, PortableKey::P2, 84, true},  {"VR405", 18, PortableKey::TK, 81, true},
        {"VR415", 20, PortableKey::TK, 81, false}, {"VR615", 18, PortableKey::SK1, 62, false},
        {"VR615", 4, PortableKey::SK1, 62, true},  {"VR630", 50, PortableKey::P1, 80, true},
        {"VR630", 4, PortableKey::P1, 80, false},  {"VR630", 50, PortableKey::TK, 80, false},
        {"VR305", 4, PortableKey::TK, 36, false},  {"VR305", 4, PortableKey::P4, 36, false},
        {"VR620", 4, PortableKey::TK, 6, false},   {"VR405", 4, PortableKey::TK, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.sub) + " " + std::to_string(c.code));
        EXPECT_EQ(Offers(PortableKeyFunctions(In(c.model, c.sub), c.key, true), c.code) ||
                      Offers(PortableKeyFunctions(In(c.model, c.sub), c.key, false), c.code),
                  c.offered);
    }
    // 20 and 52 are 18 and 50.
    for (const ModelInfo& model : ModelCatalog())
        for (PortableKey key : kPortableKeys)
            for (bool lp : {false, true}) {
                // Whole lists are compared, so the codes, texts and order must all agree, not just
                // the trunking codes.
                EXPECT_EQ(PortableKeyFunctions(In(model.name, 18), key, lp),
                          PortableKeyFunctions(In(model.name, 20), key, lp));
                EXPECT_EQ(PortableKeyFunctions(In(model.name, 50), key, lp),
                          PortableKeyFunctions(In(model.name, 52), key, lp));
            }
}

TEST(KeyFunctions, DesignatedChannelEntryOnGxSideKeysOutsideBandThree)
{
    KeyListInput in = In("VR615Gx");
    auto sk2Long = PortableKeyFunctions(in, PortableKey::SK2, true);
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing is
    // offered.
    ASSERT_FALSE(sk2Long.empty());
    // Code 73 has text 1533 here, while SK3 of the VR605 shows 7583 for the same code, so a code
    // alone does not decide its text. Being last also shows that the entry is appended.
    EXPECT_EQ(sk2Long.back(), (KeyFunction{73, 1533}));
    EXPECT_FALSE(Offers(PortableKeyFunctions(in, PortableKey::SK2, false), 73));
    // Only the band changes, so the loss of code 73 is due to band 3 alone.
    in.freqNo = 3;
    EXPECT_FALSE(Offers(PortableKeyFunctions(in, PortableKey::SK2, true), 73));
}

TEST(KeyFunctions, MobileListsFollowTheirOwnRules)
{
    // The five mobiles: 62, 63 and 83; P short drops 63; TK drops 78/79.
    const auto p1Short = MobileKeyFunctions(In("VB520"), MobileKey::P1, false);
    EXPECT_TRUE(Offers(p1Short, 62));
    EXPECT_FALSE(Offers(p1Short, 63));
    EXPECT_TRUE(Offers(p1Short, 83));
    EXPECT_FALSE(Offers(p1Short, 12));
    EXPECT_TRUE(Offers(MobileKeyFunctions(In("VB520"), MobileKey::P1, true), 63));
    EXPECT_FALSE(Offers(MobileKeyFunctions(In("VB520"), MobileKey::TK, true), 78));
    EXPECT_TRUE(Offers(MobileKeyFunctions(In("VB520"), MobileKey::P2, true), 78));
    // The VB550 pair: P keys drop 78/79; on PDT sub-types the P long presses keep 81/82.
    EXPECT_FALSE(Offers(MobileKeyFunctions(In("VB550"), MobileKey::P1, true), 78));
    // The same code is checked on the long and the short press of P1, so the press length alone
    // decides it.
    EXPECT_TRUE(Offers(MobileKeyFunctions(In("VB550", 18), MobileKey::P1, true), 81));
    EXPECT_FALSE(Offers(MobileKeyFunctions(In("VB550", 18), MobileKey::P1, false), 81));
    // The two models part ways on TK: with the same sub-type 18, the VB550 drops 82 and the VB520
    // keeps it.
    EXPECT_FALSE(Offers(MobileKeyFunctions(In("VB550", 18), MobileKey::TK, true), 82));
    EXPECT_TRUE(Offers(MobileKeyFunctions(In("VB520", 18), MobileKey::TK, true), 82));
    // DDA marker: 61 ends every list.
    KeyListInput dda = In("WB510");
    dda.ddaMarker = true;
    // The entry has to be last on each key, so it must be added after all other steps that build
    // the list. Without the marker, as checked below, 61 is absent.
    for (MobileKey key : kMobileKeys)
        EXPECT_EQ(MobileKeyFunctions(dda, key, false).back(), (KeyFunction{61, 7500}));
    EXPECT_FALSE(Offers(MobileKeyFunctions(In("WB510"), MobileKey::P3, true), 61));
}
