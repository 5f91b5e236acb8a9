// The accessories page's table and rules on the form model.

#include <gtest/gtest.h>

#include "core/config/globals.h"
#include "core/general/accessoriesform.h"
#include "generalforms_fixture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace AccessoryIds;

namespace {
// Gives the data of the entries in list order, so the comparisons below check the order of the
// choices as well as their presence. The id must be one the form has, since the result of Find is
// used unchecked.
std::vector<uint32_t> data(const CFormModel& form, int id)
{
    std::vector<uint32_t> out;
    for (const FormEntry& e : form.Find(id)->entries)
        out.push_back(e.data);
    return out;
}
} // namespace

// The functions each pin offers; the marker (spelled "Telemtry.txt") is looked up at each call.
TEST(AccessoriesForm, PinFunctionsByPinAndMarker)
{
    QTemporaryDir dir;
    // The marker is looked up in the folder this global names, so it points at an empty one for
    // the checks and is put back for later tests.
    const QString saved = g_strStartDir;
    g_strStartDir = dir.path();
    EXPECT_FALSE(TelemetryMarkerPresent());
    QFile marker(dir.filePath(u"Telemtry.txt"_qs));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_TRUE(TelemetryMarkerPresent());
    // The right spelling has to go first, so that the misspelt file alone decides the next check.
    QFile::remove(dir.filePath(u"Telemtry.txt"_qs));
    QFile wrong(dir.filePath(u"Telemetry.txt"_qs));
    ASSERT_TRUE(wrong.open(QIODevice::WriteOnly));
    wrong.close();
    EXPECT_FALSE(TelemetryMarkerPresent()) << "only the marker's own spelling counts";
    g_strStartDir = saved;

    CFormModel form;
    // The flag stands for the marker here, so these lists don't depend on the start folder.
    AccessorySetUp(form, false);
    EXPECT_EQ(data(form, Function[0]), (std::vector<uint32_t>{0, 8, 9, 10, 129}));
    EXPECT_EQ(data(form, Function[1]), (std::vector<uint32_t>{0, 8, 9, 10, 129}));
    EXPECT_EQ(data(form, Function[6]), (std::vector<uint32_t>{0, 1, 2, 8, 9, 10}));
    // Setting up the same form again must replace the lists, not add to them: pins 1 to 5 gain 24
    // to 28 at the end, while pins 0 and 6 stay as they were.
    AccessorySetUp(form, true);
    EXPECT_EQ(data(form, Function[0]), (std::vector<uint32_t>{0, 8, 9, 10, 129}));
    for (int pin = 1; pin <= 5; ++pin)
        EXPECT_EQ(data(form, Function[pin]), (std::vector<uint32_t>{0, 8, 9, 10, 129, 24, 25, 26, 27, 28}));
    EXPECT_EQ(data(form, Function[6]), (std::vector<uint32_t>{0, 1, 2, 8, 9, 10}));
}

// A stored function the pin does not offer is shown as none and kept; one it offers is shown.
TEST(AccessoriesForm, StoredFunctionsAndValues)
{
    // Without the marker, 25 is offered on no pin, 1 only on pin 6 and 129 only on pins 0 to 5, so
    // three of these values don't fit their pin; 9 fits.
    ACCESSORY_INFO a{};
    a.Entries[1].Value = 25;
    a.Entries[0].Value = 1;
    a.Entries[6].Value = 129;
    a.Entries[2].Value = 9;
    a.AccValue = 100;
    a.OptQ = 0;
    TableForm<ACCESSORY_INFO> f(AccessoryTable());
    AccessorySetUp(f.form, false);
    f.load(a);
    EXPECT_EQ(f.form.CurSel(Function[1]), -1);
    EXPECT_EQ(f.form.CurSel(Function[0]), -1);
    EXPECT_EQ(f.form.CurSel(Function[6]), -1);
    EXPECT_EQ(f.form.SelData(Function[2]), 9u);
    // Even a touched control with nothing selected must leave its stored function alone on save.
    for (int id : {Function[0], Function[1], Function[6]})
        f.form.Touch(id);
    f.type(Value, u"701"_qs);
    f.type(Level, u"20"_qs);
    f.save(a);
    EXPECT_EQ(a.Entries[1].Value, 25);
    EXPECT_EQ(a.Entries[0].Value, 1);
    EXPECT_EQ(a.Entries[6].Value, 129);
    EXPECT_EQ(a.AccValue, 700);
    EXPECT_EQ(a.OptR, 15);

    // The lists are rebuilt before loading, because a value can be selected only among the entries
    // then present; the 25 kept by the save above now finds its entry.
    AccessorySetUp(f.form, true);
    f.load(a);
    EXPECT_EQ(f.form.SelData(Function[1]), 25u) << "with the marker it is offered";
}

// The repeat count: 0 is the endless text, anything not starting with a number stores 0.
TEST(AccessoriesForm, RepeatCount)
{
    // The count matches stored values 0 to 32, with the endless text as 0.
    EXPECT_EQ(RepeatCountTexts().size(), 33);
    struct Case {
        QString text;
        int stored;
    };
    // Leading digits count and the rest is dropped, so "12abc" gives 12, while 40 is held to the
    // top value, 32.
    const Case cases[] = {{RepeatCountText(0), 0}, {u"\u221E"_qs, 0}, {u"7"_qs, 7},
                          {u"40"_qs, 32},          {u"x3"_qs, 0},     {u"12abc"_qs, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(RepeatCountValue(c.text), c.stored);
    }
    ACCESSORY_INFO a{};
    a.OptQ = 0;
    TableForm<ACCESSORY_INFO> f(AccessoryTable());
    f.load(a);
    EXPECT_EQ(f.form.Text(RepeatCount), RepeatCountText(0));
    f.type(RepeatCount, u"7"_qs);
    f.save(a);
    EXPECT_EQ(a.OptQ, 7);
}
