// The model catalogue against the program's own model lists: one walk over the rows.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/app/ufapp.h"
#include "core/model/modelcatalog.h"

namespace {

using Names = std::set<std::string>;

// Compared with the walked rows as a whole set, so adding or dropping a catalogue row means
// editing this list and the totals at the end of the first test.
const Names kKnown = {"VR405", "VR610",   "VR615Gx", "VR625",  "VR625Max", "VR445",  "VR415",
                      "VR615", "VR446",   "QM48",    "VR616",  "VR620",    "QJ205F", "VR305",
                      "VB520", "VS300",   "WB510",   "VB520K", "WB510K",   "VB550",  "VB550(Z)",
                      "VR605", "VR620Gx", "VR630",   "VR612"};
const Names kMobile = {"VB520", "VS300", "WB510", "VB520K", "WB510K", "VB550", "VB550(Z)"};
const Names kExtendedDigital = {"VR625", "VR625Max", "VR445", "QM48"};
const Names kLargePicture = {"VR625Max", "QM48"};
// The models whose row carries the saved monitor table; the loaded table is expected on these
// eight plus VB550(Z), so the two flags differ for that one model.
const Names kMonitorSaved = {"VR415", "VR615", "VR616", "VR620", "VR305", "VB550", "VR615Gx", "VR620Gx"};
// All known models except VR605 and QJ205F.
const Names kWideOptD4 = {"VB550", "VB550(Z)", "VR446",  "QM48",    "VR625",   "VR625Max", "VR445", "VR630",
                          "VB520", "VS300",    "VB520K", "VR405",   "VR610",   "VR415",    "VR612", "VR615",
                          "VR616", "VR620",    "VR305",  "VR615Gx", "VR620Gx", "WB510",    "WB510K"};
const Names kFullSubType18And20 = {"VR615", "VR616", "VR620", "VR625", "VR625Max",
                                   "VR630", "QM48",  "VR445", "VR446"};
const Names kPdtOldFirmware = {"VR415", "VR615",   "QJ205F",  "VR616", "VR620",
                               "VR305", "VR615Gx", "VR620Gx", "VB550", "VB550(Z)"};
// Codes are not unique: VB520 and VS300 both map to 4, so a code cannot always be turned back into
// one name. The numbers also have gaps, such as 5 to 8 and 14.
const std::pair<const char*, int> kCodes[] = {
    {"VR405", 1},  {"VR615", 2},     {"VR415", 3},  {"VB520", 4},     {"VS300", 4},
    {"VB550", 9},  {"QJ205F", 10},   {"WB510", 11}, {"WB510K", 12},   {"VB520K", 13},
    {"VR625", 15}, {"VB550(Z)", 16}, {"VR616", 17}, {"VR615Gx", 18},  {"VR605", 19},
    {"VR630", 20}, {"VR620Gx", 21},  {"VR610", 22}, {"VR612", 23},    {"VR305", 24},
    {"VR445", 25}, {"VR620", 26},    {"VR446", 27}, {"VR625Max", 28}, {"QM48", 29}};

bool in(const Names& names, const std::string& name)
{
    return names.count(name) != 0;
}

} // namespace

// Each row is checked in both directions: membership in a name list must equal the row's flag, so
// a flag set on a wrong model fails just like a missing one.
TEST(ModelCatalog, EveryRowMatchesTheGroupsAndFacts)
{
    Names seen;
    int mobile = 0, trunking = 0, extended = 0;
    for (const ModelInfo& row : ModelCatalog()) {
        const std::string name = row.name;
        const QString qname = row.Name();
        // Most expectations below print only two booleans; the trace adds the model name to any
        // failure in this pass.
        SCOPED_TRACE(name);
        EXPECT_TRUE(seen.insert(name).second) << "listed twice";
        EXPECT_TRUE(in(kKnown, name));
        // Compares addresses, so the lookup must return the catalogue's own row and not an equal
        // copy. The loop has to bind by reference for this to hold.
        EXPECT_EQ(FindModel(qname), &row);
        EXPECT_EQ(row.kind == RadioKind::Mobile, in(kMobile, name));
        EXPECT_EQ(RadioKindOfModel(qname), in(kMobile, name) ? 1 : 0);
        EXPECT_EQ(IsPortableModel(qname), !in(kMobile, name));
        EXPECT_EQ(row.trunking, name != "VR605");
        EXPECT_EQ(row.extendedDigital, in(kExtendedDigital, name));
        const bool large = in(kLargePicture, name);
        EXPECT_EQ(row.pictureWidth, large ? 320 : 160);
        EXPECT_EQ(row.pictureHeight, large ? 240 : 128);
        EXPECT_EQ(IsLargePictureModel(qname), large);
        EXPECT_EQ(row.Has(TABLE_DUAL_TRUNK_DEFAULTS), large);
        EXPECT_EQ(row.traits.networkLink, name == "QM48");
        EXPECT_EQ(row.Has(TABLE_CHANNEL_EXT), name == "VR605");
        EXPECT_EQ(row.Has(TABLE_PRIORITY_CALL), name == "VR605");
        EXPECT_EQ(row.Has(TABLE_TWO_TONE), name != "QJ205F");
        EXPECT_EQ(row.Has(TABLE_ANALOG_EMERGENCY), name == "QJ205F");
        // Two models lack this table: VR605 because it has no trunking, and QJ205F although it has
        // it.
        EXPECT_EQ(row.Has(TABLE_MPT), row.trunking && name != "QJ205F");
        EXPECT_EQ(row.Has(TABLE_ACCESSORIES), in(kMobile, name));
        EXPECT_EQ(row.Has(TABLE_PDT_MONITOR_SAVED), in(kMonitorSaved, name));
        EXPECT_EQ(row.Has(TABLE_PDT_MONITOR_LOADED), in(kMonitorSaved, name) || name == "VB550(Z)");
        EXPECT_EQ(row.traits.wideOptD4, in(kWideOptD4, name));
        EXPECT_EQ(row.traits.fullSubType18And20, in(kFullSubType18And20, name));
        EXPECT_EQ(row.traits.pdtOldFirmware, in(kPdtOldFirmware, name));
        EXPECT_EQ(row.traits.oldHardwareCheck, name == "VB520" || name == "VS300" || name == "WB510");
        EXPECT_EQ(row.traits.narrowAnalog, name == "VR605");
        EXPECT_EQ(row.traits.analogFirstZone, name == "VR605");
        EXPECT_EQ(row.traits.lowTestTones, name == "VR605");
        EXPECT_EQ(row.traits.testPoint173975, name == "VR405" || name == "VR415");
        // Only the combination is fixed here: QJ205F needs at least one of the two traits, and
        // every other model must have neither.
        EXPECT_EQ(row.traits.analogOptB3 || row.traits.mdcSetOnly, name == "QJ205F");
        // VS300 identifies itself as VB520, in line with the code 4 they share; for other rows the
        // two names have equal text.
        EXPECT_STREQ(row.identityName, name == "VS300" ? "VB520" : row.name);
        mobile += row.kind == RadioKind::Mobile;
        trunking += row.trunking;
        extended += row.extendedDigital;
    }
    // The loop can only reject unknown or repeated rows; this comparison also catches a known
    // model that has no row.
    EXPECT_EQ(seen, kKnown);
    EXPECT_EQ(seen.size(), 25u);
    EXPECT_EQ(mobile, 7);
    // All 25 models but VR605.
    EXPECT_EQ(trunking, 24);
    EXPECT_EQ(extended, 4);
    for (const auto& [name, code] : kCodes)
        EXPECT_EQ(CUfApp::ModelCodeOfName(QString::fromLatin1(name)), code) << name;
}

// Lookup must not fold case or trim: "vr605" and "VR605 " both miss. An unmatched name still gets
// usable defaults: kind 2, no tables, and the small picture size.
TEST(ModelCatalog, NamesMatchExactly)
{
    for (const char* name : {"vr605", "VR605 ", "", "RQT6210", "VB550(z)", "A55A"}) {
        SCOPED_TRACE(name);
        const QString model = QString::fromLatin1(name);
        EXPECT_EQ(FindModel(model), nullptr);
        EXPECT_FALSE(IsKnownModel(model));
        EXPECT_EQ(RadioKindOfModel(model), 2);
        EXPECT_FALSE(ModelHas(model, TABLE_TWO_TONE));
        EXPECT_FALSE(ModelTraitsOf(model).wideOptD4);
        EXPECT_FALSE(IsLargePictureModel(model));
        // Starting from zero shows that the call itself writes 160 by 128 for an unknown model.
        int w = 0, h = 0;
        ModelPictureSize(model, &w, &h);
        EXPECT_EQ(w, 160);
        EXPECT_EQ(h, 128);
    }
    EXPECT_TRUE(IsRepeaterModel(RepeaterModelName()));
    EXPECT_FALSE(IsRepeaterModel(QStringLiteral("rqt6210")));
    EXPECT_EQ(FallbackModelOfKind(2), RepeaterModelName());
    // A55A has no catalogue row, as the loop above checks, yet it does have a code. This lookup is
    // case-sensitive too, and gives 0 for the lower-case spelling.
    EXPECT_EQ(ModelCodeOf(QStringLiteral("A55A")), 50);
    EXPECT_EQ(ModelCodeOf(QStringLiteral("a55a")), 0);
}
