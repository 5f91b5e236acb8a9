// The MPT1327 timers and counters forms (defaults, range on a typed number, the CLIM lists) and
// the key page's function lists by model, sub-type and press.

#include <gtest/gtest.h>

#include "core/app/ufapp.h"
#include "core/model/modeltestutil.h"
#include "core/mpt/mptkeys.h"
#include "core/mpt/mpttimerforms.h"

using R = MPT_SYSTEM_INFO;

namespace {

// Ties a form to the image's m_mptWork through one control table. The record is read once, in the
// constructor, so edits reach it only through Save and a later change in the image shows only in a
// new Form. The image is held by reference and must outlive the Form.
struct Form {
    Form(CMachineData& image, std::vector<PageControl<R>> table) : image(image)
    {
        bindings = PageBindings<R>(table);
        // Set-up has to come before the load: a CFormModel list without entries takes no
        // selection, so a stored CLIM index would be lost.
        MptTimers::SetUpTimers(form);
        LoadFields<R>(form, image.m_mptWork, bindings);
    }
    void Save() { SaveFields<R>(form, image.m_mptWork, bindings); }
    CMachineData& image;
    CFormModel form;
    std::vector<FieldBinding<R>> bindings;
};

// Sets just the name and the sub-type; the other fields keep the ModelState defaults.
ModelState Model(const char* name, uint8_t subType)
{
    ModelState m;
    m.modelName = QString::fromLatin1(name);
    m.radioSubType = subType;
    return m;
}

} // namespace

TEST(MptTimers, DefaultsShown)
{
    auto image = DefaultImage(QStringLiteral("VR615"), 18);
    Form timers(*image, MptTimers::TimerTable());
    const char* shown[] = {"50", "20", "7", "5", "60", "60", "2", "5", "60", "2"};
    // Pairs by index with the texts above, so both arrays must keep the same order and length.
    const int ids[] = {3471, 3473, 3476, 3479, 3482, 3485, 3488, 3491, 3494, 3497};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(timers.form.Text(ids[i]), QString::fromLatin1(shown[i])) << ids[i];
    EXPECT_EQ(timers.form.CurSel(MptTimers::IDC_CLIM), 60);
    EXPECT_EQ(timers.form.Text(3469), QStringLiteral("TC") + theUf.LoadLangString(7105));
    Form counters(*image, MptTimers::CounterTable());
    EXPECT_EQ(counters.form.Text(3503), QStringLiteral("40"));
    EXPECT_EQ(counters.form.Text(3523), QStringLiteral("103"));
}

TEST(MptTimers, TypedNumbersKeptInTheirRange)
{
    auto image = DefaultImage(QStringLiteral("VR615"), 18);
    Form counters(*image, MptTimers::CounterTable());
    // Each case types into one edit and checks the byte of Counters it is bound to. Edit 3523 does
    // more than clamp: 150 lies between 103 and 206, yet 103 is stored.
    struct Case {
        int edit, byte;
        const char* typed;
        int stored;
    } cases[] = {{3503, 0, "300", 255}, {3511, 3, "251", 250}, {3523, 7, "1236", 206},
                 {3523, 7, "150", 103}, {3526, 8, "0", 1},     {3547, 15, "3", 3}};
    for (const Case& c : cases) {
        counters.form.SetText(c.edit, QString::fromLatin1(c.typed));
        // Save writes the whole table, with the earlier cases' edits still in the form; each check
        // therefore looks at its own byte.
        counters.Save();
        EXPECT_EQ(image->m_mptWork.Counters[c.byte], c.stored) << c.typed;
    }
    Form timers(*image, MptTimers::TimerTable());
    timers.form.SetText(3471, QStringLiteral("130"));
    timers.Save();
    EXPECT_EQ(image->m_mptWork.Timers[0], 120);
}

TEST(MptTimers, ClimEntries)
{
    const QStringList& e = MptTimers::ClimEntries();
    // An assertion, because the fixed indexes below would otherwise read past a shorter list.
    ASSERT_EQ(e.size(), MptTimers::kClimEntries);
    EXPECT_EQ(e[0], theUf.LoadLangString(7102));
    // Up to entry 9 the number shown is the index plus 4 (1 gives 5, 9 gives 13), with text 7104.
    // From entry 10 it is the index itself, with text 7103.
    EXPECT_EQ(e[1], u"5 "_qs + theUf.LoadLangString(7104));
    EXPECT_EQ(e[9], u"13 "_qs + theUf.LoadLangString(7104));
    EXPECT_EQ(e[10], u"10 "_qs + theUf.LoadLangString(7103));
    EXPECT_EQ(e[253], u"253 "_qs + theUf.LoadLangString(7103));
    auto image = DefaultImage(QStringLiteral("VR615"), 18);
    Form timers(*image, MptTimers::TimerTable());
    timers.form.SetCurSel(MptTimers::IDC_CLIM, 1);
    timers.form.SetCurSel(MptTimers::IDC_CLIME, 10);
    timers.Save();
    // The index is stored, not the number shown: entry 1 reads "5" but stores 1.
    EXPECT_EQ(image->m_mptWork.Timers[10], 1);
    EXPECT_EQ(image->m_mptWork.Timers[11], 10);
}

TEST(MptKeys, OfferedCodesByModelSubTypeAndPress)
{
    // Kept in a local because the two references below point into it.
    const auto presses = MptKeys::Presses();
    const MptKeys::Press& shortPress = presses[0];
    const MptKeys::Press& longPress = presses[1];
    ASSERT_FALSE(shortPress.longPress);
    ASSERT_TRUE(longPress.longPress);
    struct Case {
        const char* model;
        uint8_t sub;
        std::vector<int> shortCodes, longCodes;
    } cases[] = {
        {"VR615", 18, {0, 15, 16, 17}, {0, 15, 16, 17, 29, 30}},
        {"VR615", 50, {0, 15, 16, 17}, {0, 15, 16, 17}},
        {"VR630", 50, {0, 15, 16, 17}, {0, 7, 15, 16, 17}},
        {"VR630", 20, {0, 15, 16, 17}, {0, 15, 16, 17, 29, 30}},
        {"VR612", 18, {0, 15, 16, 17}, {0, 15, 16, 17}},
        {"VB550", 18, {0, 15, 16, 17}, {0, 15, 16, 17}},
    };
    // Neither name nor sub-type decides alone: sub-type 18 adds 29 and 30 to the long press on
    // VR615 but not on VR612, and sub-type 50 adds 7 on VR630 but nothing on VR615.
    for (const Case& c : cases) {
        const ModelState m = Model(c.model, c.sub);
        // The cast makes a failure print the sub-type as a number; a uint8_t would print as a
        // character.
        EXPECT_EQ(MptKeys::OfferedCodes(shortPress, m), c.shortCodes) << c.model << int(c.sub);
        EXPECT_EQ(MptKeys::OfferedCodes(longPress, m), c.longCodes) << c.model << int(c.sub);
    }
}

TEST(MptKeys, TwoSideKeyModels)
{
    const ModelState portable = Model("VR615", 18);
    const ModelState mobile = Model("VB550", 18);
    EXPECT_TRUE(MptKeys::TwoSideKeys(portable));
    EXPECT_FALSE(MptKeys::TwoSideKeys(mobile));
    int shown = 0;
    for (const MptKeys::Press& p : MptKeys::Presses())
        shown += MptKeys::PressShown(p, portable) ? 1 : 0;
    EXPECT_EQ(shown, 4);
    // A model can have no picture, so callers must be ready for null.
    EXPECT_EQ(MptKeys::PictureName(mobile), nullptr);
}
