// The GPS page's rules without widgets: the zone table, the generated lists, the clean-up of typed
// values, and a load and save that keep every value the controls cannot show.

#include <gtest/gtest.h>

#include "core/app/ufapp.h"
#include "core/general/gpsform.h"
#include "core/pagekit/fieldbinding.h"

#include <set>

namespace {

using namespace GpsIds;

TEST(GpsRules, ZoneCodesAreItemDataNotPositions)
{
    const auto zones = GpsRules::TimeZones();
    ASSERT_EQ(zones.size(), 34u);
    std::set<int> codes;
    for (const auto& z : zones)
        codes.insert(z.code);
    // With 34 distinct codes and 33 as the highest, no code is used twice. Position and code
    // differ: row 8 carries 25 and row 27 carries 20, so saving the position would store another
    // zone.
    EXPECT_EQ(codes.size(), 34u);
    EXPECT_EQ(*codes.rbegin(), 33);
    EXPECT_STREQ(zones[8].text, "GMT-04:30");
    EXPECT_EQ(zones[8].code, 25);
    EXPECT_STREQ(zones[27].text, "GMT+08:00");
    EXPECT_EQ(zones[27].code, 20);
}

TEST(GpsRules, GeneratedListsHaveTheirLengthsAndDurationTexts)
{
    const auto report = GpsRules::ReportIntervalTexts();
    const auto age = GpsRules::MaxAgeTexts();
    const auto loss = GpsRules::LossRegainTexts();
    const auto lip = GpsRules::MinIntervalTexts(true);
    const auto other = GpsRules::MinIntervalTexts(false);
    // Entry 0 of the report list is a language text, so its durations run from index 1 to 128. The
    // two minimum-interval lists step by 6 s from different starts: LIP entry 9 is 10 + 9 * 6 = 64
    // s, shown as 1 M, 4 S, and the other list ends at 6 + 1199 * 6 = 7200 s, shown as 120 M.
    ASSERT_EQ(report.size(), 129u);
    ASSERT_EQ(age.size(), 127u);
    ASSERT_EQ(loss.size(), 128u);
    ASSERT_EQ(lip.size(), 1200u);
    ASSERT_EQ(other.size(), 1200u);
    const struct {
        const std::vector<QString>& list;
        size_t index;
        const char16_t* text;
    } cases[] = {
        {report, 1, u"30 S"},      {report, 3, u"1 M, 30 S"},
        {report, 20, u"10 M"},     {report, 21, u"11 M"},
        {report, 43, u"1 H"},      {report, 44, u"1 H, 10 M"},
        {report, 95, u"10 H"},     {report, 128, u"26 H, 30 M"},
        {age, 0, u"1 S"},          {age, 30, u"35 S"},
        {age, 59, u"3 M"},         {age, 60, u"3 M, 30 S"},
        {age, 126, u"1 H, 3 M"},   {loss, 0, u"0 S"},
        {loss, 31, u"5 M, 30 S"},  {loss, 61, u"21 M"},
        {loss, 127, u"1 H, 27 M"}, {lip, 0, u"10 S"},
        {lip, 9, u"1 M, 4 S"},     {lip, 1199, u"120 M, 4 S"},
        {other, 0, u"6 S"},        {other, 1199, u"120 M"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.list[c.index], QString::fromUtf16(c.text)) << c.index;
    EXPECT_EQ(report[0], theUf.LoadLangString(1150));
}

TEST(GpsRules, TypedIdsAndDistancesAreKeptAsStored)
{
    // The leading number counts and the rest is dropped, so 12ab gives 12 and abc gives 0.
    // Negative numbers become 0 and too large ones stop at 2147483647, the largest signed 32-bit
    // value.
    const std::pair<const char16_t*, const char16_t*> ids[] = {
        {u"123", u"123"}, {u"-5", u"0"},    {u"abc", u"0"},
        {u"", u"0"},      {u"12ab", u"12"}, {u"99999999999", u"2147483647"},
        {u" 42", u"42"}};
    for (const auto& [typed, kept] : ids)
        EXPECT_EQ(GpsRules::CleanIdText(QString::fromUtf16(typed)), QString::fromUtf16(kept));
    // Distances are cut down to whole hundreds, not rounded to the nearest, and held within 0 to
    // 10000: 9999 gives 9900 and 20000 gives 10000.
    const std::pair<int, int> distances[] = {{0, 0},       {99, 0},        {100, 100},     {150, 100},
                                             {9999, 9900}, {10000, 10000}, {20000, 10000}, {-5, 0}};
    for (const auto& [typed, kept] : distances)
        EXPECT_EQ(GpsRules::CleanDistance(typed), kept) << typed;
    EXPECT_EQ(GpsRules::StepDistance(0, 1), 100);
    EXPECT_EQ(GpsRules::StepDistance(9900, 1), 10000);
    // Stepping wraps at both ends: up from 10000 comes 0, down from 0 comes 10000.
    EXPECT_EQ(GpsRules::StepDistance(10000, 1), 0);
    EXPECT_EQ(GpsRules::StepDistance(0, -1), 10000);
    EXPECT_EQ(GpsRules::StepDistance(100, -1), 0);
}

class GpsFormTest : public ::testing::Test {
protected:
    // Opens the form on gps as it stands, so a test changes gps first. The controls are set up
    // before the fields are loaded, since a stored value can be selected only among entries that
    // exist. The rules that depend on loaded values run last, still inside the loading scope.
    void open(const char* model = "VR615", uint8_t subType = 0x04)
    {
        state = ModelState::Chosen(QString::fromLatin1(model), subType, 1, 400, 470);
        rules = std::make_unique<CGpsForm>(form, state);
        bindings = PageBindings<GPS_INFO>(CGpsForm::Table());
        const CFormModel::LoadScope loading(form);
        rules->SetUpControls();
        LoadFields<GPS_INFO>(form, gps, bindings);
        rules->RulesAfterLoad(gps);
    }
    // The bound fields are written first, then SaveRules works on the same record. Clearing the
    // edits lets a test save several times, each time counting only what changed since.
    void save()
    {
        SaveFields<GPS_INFO>(form, gps, bindings);
        rules->SaveRules(gps);
        form.ClearEdits();
    }
    // Gives an empty text for an unknown control or no selection, which also keeps -1 from being
    // used as an index.
    QString selectedText(int id) const
    {
        const FormControl* c = form.Find(id);
        return c && c->current >= 0 ? c->entries[size_t(c->current)].text : QString();
    }

    GPS_INFO gps{.GpsZone = 12,
                 .DestinationID = 123,
                 .GpsCommandID = 123,
                 .MiniReportInterval = 1,
                 .GpsMaxAge = 35,
                 .GpsDataSaveInterval = 2};
    // Members are destroyed in reverse order, so rules goes before the form and the state it was
    // built on.
    ModelState state;
    CFormModel form;
    std::unique_ptr<CGpsForm> rules;
    std::vector<FieldBinding<GPS_INFO>> bindings;
};

TEST_F(GpsFormTest, ValuesTheListsCannotShowAreShownAsNoneAndKept)
{
    // These values lie outside their lists: zone codes end at 33, the minimum interval counts from
    // 1 and the report list ends at index 128.
    gps.GpsZone = 40;
    gps.GpsMaxAge = 200;
    gps.MiniReportInterval = 0;
    gps.GpsDefaultReportInterval = 129;
    gps.bGpsErrorReport = 1; // hidden controls pass through
    gps.GPSBatterySaveIntervalTime = 77;
    open();
    EXPECT_EQ(form.CurSel(Zone), -1);
    EXPECT_EQ(form.CurSel(MaxAge), -1);
    EXPECT_EQ(form.CurSel(MinInterval), -1);
    EXPECT_EQ(form.CurSel(ReportInterval), -1);
    // Comparing the whole record after one unrelated edit shows that the save leaves the other
    // fields alone, including the four with nothing selected.
    const GPS_INFO before = gps;
    form.SetChecked(ReportFlags[0], true); // the one edit
    save();
    GPS_INFO expected = before;
    expected.bGpsReportStatue = 1;
    EXPECT_EQ(gps, expected);
}

TEST_F(GpsFormTest, ZoneByCodeAndReportTypeDecideTheMinimumIntervalList)
{
    gps.GpsZone = 25;
    gps.GpsDefaultReportType = 1; // GGA
    // Type 1 uses the list that starts at 6 s, and the stored number counts from 1, so 3 is the
    // third entry: 6 + 2 * 6 = 18 s.
    gps.MiniReportInterval = 3;
    open();
    EXPECT_EQ(selectedText(Zone), u"GMT-04:30"_qs);
    EXPECT_EQ(form.Text(MinIntervalLabel), theUf.LoadLangString(1154));
    EXPECT_EQ(selectedText(MinInterval), u"18 S"_qs);
    // Back to the LIP type: its own list from 10 s, its first entry chosen and saved.
    form.SetCurSel(ReportType, 0);
    rules->OnReportTypeChange();
    EXPECT_EQ(form.Text(MinIntervalLabel), theUf.LoadLangString(1153));
    EXPECT_EQ(selectedText(MinInterval), u"10 S"_qs);
    form.SetCurSel(Zone, 27);
    save();
    EXPECT_EQ(gps.GpsDefaultReportType, 0);
    EXPECT_EQ(gps.MiniReportInterval, 1);
    EXPECT_EQ(gps.GpsZone, 20);
}

TEST_F(GpsFormTest, DistanceShowsWhatIsStored)
{
    const QString off = theUf.LoadLangString(90009);
    open();
    EXPECT_EQ(form.Text(Distance), off);
    form.SetText(Distance, u"150"_qs);
    rules->OnDistanceLeft();
    EXPECT_EQ(form.Text(Distance), u"100"_qs);
    save();
    // The record holds hundreds: 100 is stored as 1 and 10000 as 100. A stored 0 is shown as the
    // off text, and a step down from there wraps to 10000.
    EXPECT_EQ(gps.GpsDefaultReportDis, 1);
    rules->OnDistanceStep(-1);
    EXPECT_EQ(form.Text(Distance), off);
    save();
    EXPECT_EQ(gps.GpsDefaultReportDis, 0);
    rules->OnDistanceStep(-1);
    EXPECT_EQ(form.Text(Distance), u"10000"_qs);
    form.SetText(DestinationId, u"-7"_qs);
    rules->OnIdLeft(DestinationId);
    save();
    EXPECT_EQ(gps.GpsDefaultReportDis, 100);
    EXPECT_EQ(gps.DestinationID, 0u);
}

TEST_F(GpsFormTest, DataSaveSwitchGreysItsIntervalWhichIsStillSaved)
{
    gps.bGpsDataSave = 1;
    // VR625 shows the data-save group, which the default VR615 hides.
    open("VR625");
    EXPECT_TRUE(form.IsEnabled(DataSaveInterval));
    form.SetChecked(DataSave, false);
    rules->OnDataSaveClick();
    EXPECT_FALSE(form.IsEnabled(DataSaveInterval));
    form.SetText(DataSaveInterval, u"9"_qs);
    save();
    EXPECT_EQ(gps.bGpsDataSave, 0);
    EXPECT_EQ(gps.GpsDataSaveInterval, 9);
}

TEST_F(GpsFormTest, ModelDecidesWhichGroupsShow)
{
    // In these cases the PTT release report is hidden for sub-types 18 and 20. The display format
    // does not depend on the model name alone: VR615 shows it with 0x04 but not with 18.
    const struct {
        const char* model;
        uint8_t subType;
        bool format, dataSave, pttRelease;
    } cases[] = {
        {"VR615", 0x04, true, false, true},  {"VR615", 18, false, false, false},
        {"VR605", 0x04, false, true, true},  {"VR625", 20, true, true, false},
        {"VB520", 0x04, false, false, true},
    };
    for (const auto& c : cases) {
        // A fresh form for each case keeps visibility set for the model before out of the checks.
        form = CFormModel();
        open(c.model, c.subType);
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.subType));
        EXPECT_EQ(form.IsVisible(DisplayFormat), c.format);
        EXPECT_EQ(form.IsVisible(DisplayFormatLabel), c.format);
        EXPECT_EQ(form.IsVisible(DataSave), c.dataSave);
        EXPECT_EQ(form.IsVisible(DataSaveInterval), c.dataSave);
        EXPECT_EQ(form.IsVisible(PttReleaseReport), c.pttRelease);
        EXPECT_FALSE(form.IsVisible(ReportFlags[1]));
        EXPECT_FALSE(form.IsVisible(MaxAge));
    }
}

} // namespace
