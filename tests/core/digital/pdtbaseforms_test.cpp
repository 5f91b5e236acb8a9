/*
 * Checks the rules behind the PDT key, security and positioning forms without opening a window.
 * The key tests ask which function codes each press offers for a model and sub-type, first against
 * a table of exact slots and then as rules over the whole model catalogue. The form tests run
 * layout and enable rules on a CFormModel and read back what is visible, enabled or checked. The
 * enable rules work from the form's current state, so a test sets the selection or check mark
 * first and then calls the rule.
 */
#include <gtest/gtest.h>

#include "core/model/modelcatalog.h"
#include "core/model/modelstate.h"
#include "core/pdt/pdtbaseforms.h"
#include "core/pdt/pdtbasekeys.h"

#include <algorithm>

namespace {

// Builds a state from the model name and sub-type alone; other fields keep the values the
// ModelState constructor gives them.
ModelState model(const char* name, uint8_t subType)
{
    ModelState m;
    m.SetModelName(QString::fromLatin1(name));
    m.radioSubType = subType;
    return m;
}

// Looks at the offered list only, so it also answers for presses the form does not show.
bool offers(PdtKeys::Page page, int slot, const ModelState& m, int code)
{
    const std::vector<int> codes = PdtKeys::OfferedCodes(page, slot, m);
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The shown slots of a page that offer the code.
std::vector<int> slotsOffering(PdtKeys::Page page, const ModelState& m, int code)
{
    std::vector<int> out;
    // Keeps the order of Presses(), so the expected slot lists in the tables must be written in
    // that order too. Hidden presses are left out before their codes are looked at.
    for (const PdtKeys::Press& p : PdtKeys::Presses(page))
        if (PdtKeys::PressShown(page, p.slot, m) && offers(page, p.slot, m, code))
            out.push_back(p.slot);
    return out;
}

} // namespace

TEST(PdtKeyFunctions, CodesBySlotModelAndSubType)
{
    using PdtKeys::Page;
    struct Case {
        Page page;
        const char* model;
        uint8_t subType;
        int code;
        std::vector<int> slots;
    } cases[] = {
        // Code 7: the four models on 50/52, second presses only.
        {Page::Portable, "VR620", 52, 7, {4, 6}},
        {Page::Portable, "VR630", 50, 7, {4, 6}},
        {Page::Portable, "VR620", 18, 7, {}},
        {Page::Portable, "VR615", 52, 7, {}},
        {Page::Portable, "QM48", 52, 7, {}},
        {Page::Mobile, "VB520", 18, 7, {1, 2, 4, 6, 8, 10}},
        // 29 and 30 on 18/20; not on TK for the listed models.
        {Page::Portable, "VR620", 18, 29, {3, 4, 5, 6}},
        {Page::Portable, "VR405", 18, 30, {1, 2, 3, 4, 5, 6}},
        {Page::Portable, "VR620", 16, 29, {}},
        {Page::Mobile, "VB550", 18, 29, {3, 4, 5, 6}},
        {Page::Mobile, "VB520", 18, 29, {}},
        // Codes 36 and 37 and slots 11..16 on the six-key models.
        {Page::Portable, "VR625Max", 18, 36, {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16}},
        {Page::Portable, "VR615", 18, 37, {}},
        // 18 never; 28 never on the mobiles, nor on portables on 50/52.
        {Page::Portable, "VR615", 18, 18, {}},
        {Page::Mobile, "VB520", 18, 28, {}},
        {Page::Portable, "VR615", 52, 28, {}},
        {Page::Portable, "VR615", 18, 28, {1, 2, 3, 4, 5, 6}},
        // Dropped on 50/52.
        {Page::Portable, "VR615", 50, 9, {}},
        {Page::Mobile, "VB520", 50, 25, {}},
        {Page::Mobile, "VB520", 50, 32, {1, 2, 3, 4, 5, 6}},
        {Page::Portable, "VR615", 50, 33, {1, 2, 3, 4, 5, 6}},
    };
    // The comparison is for the exact list: an empty list in the table means that no shown press
    // may offer the code, and an extra slot fails just as a lacking one does.
    for (const Case& c : cases)
        EXPECT_EQ(slotsOffering(c.page, model(c.model, c.subType), c.code), c.slots)
            << c.model << " sub-type " << int(c.subType) << " code " << c.code;
}

// Over every model and the trunking sub-types: what no list may offer.
TEST(PdtKeyFunctions, RulesHoldOverEveryModelAndSubType)
{
    using PdtKeys::Page;
    for (const ModelInfo& info : ModelCatalog())
        for (const uint8_t subType : {16, 18, 20, 50, 52}) {
            const ModelState m = model(info.name, subType);
            // Sub-types 50 and 52 follow one set of rules, and 16, 18 and 20 the other.
            const bool t3 = subType >= 50;
            // Both pages are tried for each model, whether or not it is a portable, and hidden
            // presses are included. The rules must therefore hold without help from PressShown().
            for (const Page page : {Page::Portable, Page::Mobile})
                for (const PdtKeys::Press& p : PdtKeys::Presses(page)) {
                    const std::vector<int> codes = PdtKeys::OfferedCodes(page, p.slot, m);
                    const auto has = [&](int code) {
                        return std::find(codes.begin(), codes.end(), code) != codes.end();
                    };
                    const std::string where = std::string(info.name) + " " + std::to_string(subType) +
                                              " slot " + std::to_string(p.slot);
                    EXPECT_FALSE(has(18)) << where;
                    // Code 0 has to lead each list, so no list may be empty.
                    EXPECT_EQ(codes.front(), 0) << where;
                    if (t3)
                        for (int dropped : {5, 9, 10, 15, 16, 17, 19, 25})
                            EXPECT_FALSE(has(dropped)) << where << " code " << dropped;
                    if (page == Page::Portable) {
                        // An equality, not a one-way check: code 36 must appear where the model
                        // has the six-key fact and must be absent where it has not.
                        EXPECT_EQ(has(36), KeyFactsOf(m.modelName).Has(KEY_SIX_P)) << where;
                        EXPECT_EQ(has(31), t3) << where;
                        // Second presses have even slot numbers. Slot 2 is even as well but must
                        // not offer code 7, so 4 and 6 pass while 2, 3 and 5 fail.
                        if (has(7))
                            EXPECT_TRUE(t3 && p.slot % 2 == 0 && p.slot != 2) << where;
                    } else {
                        EXPECT_FALSE(has(28)) << where;
                        // Looking at the last code bounds the whole list only while the list is in
                        // ascending order. The next test compares each code for three models and
                        // does not lean on the order.
                        if (p.slot >= 7)
                            EXPECT_LE(codes.back(), PdtKeys::kMobileExtraMaxCode) << where;
                    }
                }
        }
}

TEST(PdtKeyFunctions, MobileSlots7To10OfferOnlyWhatTheFileKeeps)
{
    for (const auto& m : {model("VB520", 18), model("VB550", 50), model("WB510K", 20)})
        for (int slot = 7; slot <= 10; ++slot)
            for (int code : PdtKeys::OfferedCodes(PdtKeys::Page::Mobile, slot, m))
                EXPECT_LE(code, PdtKeys::kMobileExtraMaxCode) << slot;
}

TEST(PdtKeyFunctions, ShownPressesAndPicture)
{
    using PdtKeys::Page;
    EXPECT_TRUE(PdtKeys::PressShown(Page::Portable, 12, model("VR625Max", 18)));
    EXPECT_TRUE(PdtKeys::PressShown(Page::Portable, 16, model("QM48", 18)));
    EXPECT_FALSE(PdtKeys::PressShown(Page::Portable, 11, model("VR615", 18)));
    EXPECT_TRUE(PdtKeys::PressShown(Page::Portable, 6, model("VR615", 18)));
    // Hidden presses keep full lists: their stored codes go back as they came.
    EXPECT_TRUE(offers(Page::Portable, 12, model("VR620", 52), 7));
    EXPECT_FALSE(offers(Page::Portable, 11, model("VR620", 52), 7));
    // Names are compared by content, while a model or page without a picture returns a null
    // pointer, so callers must test for null before using the name.
    EXPECT_STREQ(PdtKeys::PictureName(Page::Portable, model("VR405", 18)), "Olvy770.jpg");
    EXPECT_STREQ(PdtKeys::PictureName(Page::Portable, model("VR415", 18)), "Olvy770.jpg");
    EXPECT_EQ(PdtKeys::PictureName(Page::Portable, model("VR615", 18)), nullptr);
    EXPECT_EQ(PdtKeys::PictureName(Page::Mobile, model("VB520", 18)), nullptr);
}

TEST(PdtSecurityRules, LayoutBySubType)
{
    using namespace PdtSecurity;
    for (const bool t3 : {true, false}) {
        // A new form for each sub-type group keeps the visibility set by one layout from showing
        // up in the other.
        CFormModel form;
        ApplyLayout(form, t3);
        for (int id : {IDC_KEY, IDC_STUN, IDC_MAN_DOWN, IDC_LONE_WORKER})
            EXPECT_EQ(form.IsVisible(id), t3) << id;
        for (int id : {IDC_TIMES, IDC_FLAG1, IDC_FLAG3, IDC_LEVEL, IDC_INTERVAL, IDC_LIMIT_A, IDC_LIMIT_B})
            EXPECT_EQ(form.IsVisible(id), !t3) << id;
        EXPECT_FALSE(form.IsVisible(IDC_OPTION));
    }
    // The begin and end come from two separate calls, so AuthModes() must hand out the same
    // storage each time; a container returned by value would give iterators of two different
    // objects.
    EXPECT_EQ(std::vector<int>(AuthModes(true).begin(), AuthModes(true).end()), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(std::vector<int>(AuthModes(false).begin(), AuthModes(false).end()),
              (std::vector<int>{0, 1, 2}));
}

TEST(PdtSecurityRules, AuthenticationModeEnables)
{
    using namespace PdtSecurity;
    CFormModel form;
    for (int d : {0, 1, 3})
        form.AddEntry(IDC_AUTH_MODE, QString::number(d), uint32_t(d));
    // Checked beforehand so that the rule has something to clear: on mode 1 it enables the box but
    // removes its check mark.
    form.SetChecked(IDC_TIMES, true);
    form.SelectByData(IDC_AUTH_MODE, 1);
    AuthModeRule(form, true);
    EXPECT_FALSE(form.IsEnabled(IDC_LIMIT_A));
    EXPECT_FALSE(form.IsEnabled(IDC_LIMIT_B));
    EXPECT_TRUE(form.IsEnabled(IDC_TIMES));
    EXPECT_FALSE(form.IsChecked(IDC_TIMES));
    for (int id : {IDC_LIMIT_C, IDC_LIMIT_D, IDC_LIMIT_E})
        EXPECT_FALSE(form.IsEnabled(id)) << id;
    form.SetChecked(IDC_TIMES, true);
    // With the box checked again, this rule releases the limits that depend on it. AuthModeRule()
    // had left IDC_LIMIT_E disabled a moment ago.
    TimesRule(form, true);
    EXPECT_TRUE(form.IsEnabled(IDC_LIMIT_E));
    // Selects by the stored data, not by position: mode 3 is the third entry, at index 2.
    form.SelectByData(IDC_AUTH_MODE, 3);
    AuthModeRule(form, true);
    EXPECT_TRUE(form.IsEnabled(IDC_LIMIT_C_LABEL));
    EXPECT_TRUE(form.IsEnabled(IDC_LIMIT_D));
    form.SelectByData(IDC_AUTH_MODE, 0);
    AuthModeRule(form, true);
    EXPECT_TRUE(form.IsEnabled(IDC_LIMIT_A));
    EXPECT_FALSE(form.IsEnabled(IDC_TIMES));
    EXPECT_FALSE(form.IsEnabled(IDC_LIMIT_D));
}

TEST(PdtSecurityRules, IdentityKeyAndInterval)
{
    using namespace PdtSecurity;
    EXPECT_EQ(ParseIdentity(u"4294967295"_qs), std::optional<uint32_t>(4294967295u));
    EXPECT_EQ(ParseIdentity(u"80020900"_qs), std::optional<uint32_t>(80020900u));
    // These are one above the 32-bit maximum, a longer number, a negative one, an empty text and a
    // number with a letter after it. Each gives an empty optional, so failure cannot be taken for
    // an identity of 0.
    for (const QString& bad : {u"4294967296"_qs, u"12345678901"_qs, u"-1"_qs, u""_qs, u"12a"_qs})
        EXPECT_FALSE(ParseIdentity(bad)) << bad.toStdString();
    // The key is put in capitals and filled up with F to 32 digits, here 3 typed and 29 added,
    // which makes 16 bytes.
    EXPECT_EQ(CompleteKey(u"a1b"_qs), u"A1B"_qs + QString(29, u'F'));
    uint8_t key[16] = {};
    ASSERT_TRUE(KeyBytes(u"A1B"_qs, key));
    EXPECT_EQ(key[0], 0xA1);
    // An odd number of digits leaves B without a partner, so it pairs with the first filler digit
    // and gives 0xBF.
    EXPECT_EQ(key[1], 0xBF);
    EXPECT_EQ(key[15], 0xFF);
    EXPECT_FALSE(KeyBytes(u"XY"_qs, key));
    EXPECT_EQ(IntervalText(0, u"Off"_qs), u"Off"_qs);
    // Code 3 shows as 90, which is 30 times the code; IntervalValue() must turn the same text back
    // into 3.
    EXPECT_EQ(IntervalText(3, u"Off"_qs), u"90"_qs);
    EXPECT_EQ(IntervalValue(u"90"_qs, u"Off"_qs), 3);
    EXPECT_EQ(IntervalValue(u"Off"_qs, u"Off"_qs), 0);
}

TEST(PdtGpsRules, IntervalText)
{
    // The seconds per code grow with the code: 30 gives 30 x 1, 45 gives 45 x 2, 51 gives 51 x 3,
    // 81 gives 81 x 5, 101 gives 101 x 10 and 125 gives 125 x 30. Codes 126 and 127 leave the
    // pattern and stand for two and three hours.
    struct Case {
        int code;
        const char* shown;
    } cases[] = {{0, "off"},      {1, "1 s"},      {30, "30 s"},    {31, "62 s"},    {45, "90 s"},
                 {50, "100 s"},   {51, "153 s"},   {81, "405 s"},   {101, "1010 s"}, {111, "3330 s"},
                 {125, "3750 s"}, {126, "7200 s"}, {127, "10800 s"}};
    for (const Case& c : cases)
        EXPECT_EQ(PdtGps::IntervalText(c.code, u"off"_qs, u"s"_qs), QString::fromLatin1(c.shown)) << c.code;
    EXPECT_EQ(PdtGps::IntervalCode(u"off"_qs, u"off"_qs), 0);
    // A typed 200 comes back as 127, the highest code in the table above.
    EXPECT_EQ(PdtGps::IntervalCode(u"200"_qs, u"off"_qs), 127);
}

TEST(PdtGpsRules, LayoutsBySubType)
{
    using namespace PdtGps;
    // Sub-types 18 and 16 share the switch, interval and voice report fields, but only 16 of the
    // two shows the slow report and PTT report fields.
    struct Case {
        uint8_t subType;
        std::vector<int> shown;
        std::vector<int> hidden;
    } cases[] = {
        {52,
         {IDC_SHORT, IDC_FORMAT, IDC_SLOW, IDC_VOICE_REPORT, IDC_SLOW_FREQ},
         {IDC_SWITCH, IDC_INTERVAL, IDC_DISTANCE, IDC_CONDITION, IDC_MODE}},
        {18,
         {IDC_SWITCH, IDC_INTERVAL, IDC_DISTANCE, IDC_CONDITION, IDC_MODE, IDC_VOICE_REPORT},
         {IDC_SHORT, IDC_FORMAT, IDC_SLOW, IDC_PTT_REPORT, IDC_REGISTER_REPORT, IDC_SLOW_DIST}},
        {16,
         {IDC_SWITCH, IDC_INTERVAL, IDC_SLOW, IDC_PTT_REPORT, IDC_SLOW_DIST, IDC_VOICE_REPORT},
         {IDC_SHORT, IDC_FORMAT}},
    };
    for (const Case& c : cases) {
        CFormModel form;
        ApplyLayout(form, LayoutOf(c.subType));
        for (int id : c.shown)
            EXPECT_TRUE(form.IsVisible(id)) << int(c.subType) << ' ' << id;
        for (int id : c.hidden)
            EXPECT_FALSE(form.IsVisible(id)) << int(c.subType) << ' ' << id;
    }
    CFormModel form;
    // A new form has the slow report box unchecked, so its frequency field must be disabled;
    // checking the box and running the rule again releases the distance field.
    SlowReportRule(form);
    EXPECT_FALSE(form.IsEnabled(IDC_SLOW_FREQ));
    form.SetChecked(IDC_SLOW, true);
    SlowReportRule(form);
    EXPECT_TRUE(form.IsEnabled(IDC_SLOW_DIST));
}
