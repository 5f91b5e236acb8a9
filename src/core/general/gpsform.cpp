/*
 * Generates the GPS page's lists, cleans up typed values and handles the two fields that the
 * control table cannot bind directly. SetUpControls supplies entries for lists that Table declares
 * empty, while RulesAfterLoad expects the table's fields to be loaded, because it builds the
 * minimum-interval list from the report type on the form. Distance and minimum interval are shown
 * by RulesAfterLoad and written back by SaveRules only when edited. m_reportType remembers which
 * type the interval list was built for, so that choosing the same type again does not reset the
 * interval.
 */
#include "core/general/gpsform.h"

#include "core/app/ufapp.h"

#include <array>
#include <limits>

using namespace GpsIds;
using G = GPS_INFO;

namespace {

constexpr int kOffText = 90009;
constexpr int kLipText = 1153;   // minimum interval label for the LIP report type
constexpr int kOtherText = 1154; // for every other report type

// Codes 0 to 24 are the whole hours from -12 to +12; the zones with codes 25 to 33 are placed
// among them by offset, so position and code differ: GMT-04:30 is at position 8 with code 25. The
// array size must match the rows, since a spare element would become a zone with no text and code
// 0.
constexpr std::array<GpsRules::TimeZone, 34> kZones = {{
    {"GMT-12:00", 0},  {"GMT-11:00", 1},  {"GMT-10:00", 2},  {"GMT-09:00", 3},  {"GMT-08:00", 4},
    {"GMT-07:00", 5},  {"GMT-06:00", 6},  {"GMT-05:00", 7},  {"GMT-04:30", 25}, {"GMT-04:00", 8},
    {"GMT-03:30", 26}, {"GMT-03:00", 9},  {"GMT-02:00", 10}, {"GMT-01:00", 11}, {"GMT+00:00", 12},
    {"GMT+01:00", 13}, {"GMT+02:00", 14}, {"GMT+03:00", 15}, {"GMT+03:30", 27}, {"GMT+04:00", 16},
    {"GMT+04:30", 28}, {"GMT+05:00", 17}, {"GMT+05:30", 29}, {"GMT+05:45", 30}, {"GMT+06:00", 18},
    {"GMT+06:30", 31}, {"GMT+07:00", 19}, {"GMT+08:00", 20}, {"GMT+09:00", 21}, {"GMT+09:30", 32},
    {"GMT+10:00", 22}, {"GMT+11:00", 23}, {"GMT+12:00", 24}, {"GMT+13:00", 33},
}};

QString plainSeconds(int s)
{
    return QStringLiteral("%1 S").arg(s);
}
QString plainMinutes(int m)
{
    return QStringLiteral("%1 M").arg(m);
}
// One run of a generated list: from..to in steps, each value shown by text.
struct Run {
    int from, to, step;
    QString (*text)(int);
};
// Both ends of a run are included, so 30 to 600 in steps of 30 gives 20 entries. The step must be
// positive or the loop does not end. Texts passed in out come first in the list.
std::vector<QString> listOf(std::initializer_list<Run> runs, std::vector<QString> out = {})
{
    for (const Run& r : runs)
        for (int v = r.from; v <= r.to; v += r.step)
            out.push_back(r.text(v));
    return out;
}

// The hidden controls: the block's fields the radio keeps but this page does not offer.
constexpr int kHidden[] = {BatterySave,
                           BatterySaveLabel,
                           BatterySaveInterval,
                           BatterySaveSpin,
                           ReportFlags[1],
                           ReportFlags[2],
                           ReportFlags[3],
                           ReportFlags[4],
                           ReportFlags[5],
                           ReportFlags[6],
                           ReportType,
                           1958,
                           RateFactor,
                           RateFactorSpin,
                           RateFactorLabel,
                           LipPduType,
                           LipPduLabel,
                           MaxAge,
                           1969,
                           LossRegainInterval,
                           1971};

} // namespace

std::span<const GpsRules::TimeZone> GpsRules::TimeZones()
{
    return kZones;
}

QString GpsRules::SecondsText(int s)
{
    if (s < 60)
        return plainSeconds(s);
    if (s % 60 == 0)
        return plainMinutes(s / 60);
    return QStringLiteral("%1 M, %2 S").arg(s / 60).arg(s % 60);
}

QString GpsRules::MinutesText(int m)
{
    if (m < 60)
        return plainMinutes(m);
    if (m % 60 == 0)
        return QStringLiteral("%1 H").arg(m / 60);
    return QStringLiteral("%1 H, %2 M").arg(m / 60).arg(m % 60);
}

// The record field is bound to this list by position, so the order and number of entries are part
// of the stored format. Position 0 is the loaded text, 1 to 20 are 30 S to 10 M, and 21 is 11 M.
// Each run starts just after the previous one ends, which avoids duplicates.
std::vector<QString> GpsRules::ReportIntervalTexts()
{
    return listOf({{30, 600, 30, SecondsText},
                   {11, 30, 1, plainMinutes},
                   {40, 570, 10, MinutesText},
                   {600, 1590, 30, MinutesText}},
                  {theUf.LoadLangString(1150)});
}

// Positions 0 to 29 are 1 to 30 seconds, then the steps widen: position 30 is 35 S and position 31
// is 40 S. The last entry, 63 minutes, reads 1 H, 3 M.
std::vector<QString> GpsRules::MaxAgeTexts()
{
    return listOf({{1, 30, 1, plainSeconds},
                   {35, 180, 5, SecondsText},
                   {210, 600, 30, SecondsText},
                   {11, 63, 1, MinutesText}});
}

// The list starts at 0 S and reaches 5 M at position 30; position 31 is 5 M, 30 S. The minute run
// begins at 21 because 1200 seconds is already 20 M.
std::vector<QString> GpsRules::LossRegainTexts()
{
    return listOf({{0, 300, 10, SecondsText}, {330, 1200, 30, SecondsText}, {21, 87, 1, MinutesText}});
}

// Position k stands for start + 6 * k seconds, so position 10 is 1 M, 10 S for LIP and 1 M, 6 S
// otherwise. The record holds k + 1, which means one stored number stands for 4 seconds more under
// LIP than under the other types.
std::vector<QString> GpsRules::MinIntervalTexts(bool lipReport)
{
    const int start = lipReport ? 10 : 6;
    std::vector<QString> out;
    out.reserve(1200);
    for (int k = 0; k < 1200; ++k)
        out.push_back(SecondsText(start + 6 * k));
    return out;
}

// Reads an optional sign and the digits after it, and ignores the rest: 12ab gives 12, while -5
// gives 0.
QString GpsRules::CleanIdText(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    int64_t value = 0;
    // Capping after each digit keeps the product within 64 bits however many digits are typed.
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
        value = std::min<int64_t>(kMax, value * 10 + (t[i].unicode() - u'0'));
    return QString::number(negative ? 0 : value);
}

int GpsRules::CleanDistance(int metres)
{
    if (metres < 100)
        return 0;
    if (metres > 10000)
        return 10000;
    // Integer division drops the remainder first, so 250 becomes 200.
    return metres / 100 * 100;
}

// The off text is compared before any number is read, because it is a translated word and not a
// distance.
int GpsRules::DistanceOfText(const QString& text, const QString& offText)
{
    if (text == offText)
        return 0;
    return CleanDistance(theUf.LeadingInt(text.trimmed()));
}

// Only the sign of delta counts, and 0 steps down. The values form a ring: 10000 steps up to off,
// off steps down to 10000, and 100 steps down to off.
int GpsRules::StepDistance(int metres, int delta)
{
    const int next = metres + (delta > 0 ? 100 : -100);
    if (next < 0)
        return 10000;
    if (next == 0 || next > 10000)
        return 0;
    return next;
}

std::vector<PageControl<G>> CGpsForm::Table()
{
    // Builds an edit row with no field binding, as the distance needs its off text and its unit
    // converted by the rules.
    const auto edit = [](int id, int text, int label, int spin, int maxLength) {
        return PageControl<G>{{.kind = FormItemKind::Edit,
                               .id = id,
                               .text = text,
                               .label = label,
                               .spin = spin,
                               .maxLength = maxLength},
                              std::nullopt,
                              {}};
    };
    constexpr double kIdMax = std::numeric_limits<int32_t>::max();
    // Group is both a control id in GpsIds and a global template, so each use is qualified; the
    // bare name would be ambiguous here.
    return {
        ::Group<G>(GpsIds::Group, 1155),
        Check(ReportFlags[0], 1133, &G::bGpsReportStatue),
        Check(ReportFlags[1], 1134, &G::bGpsErrorReport),
        Check(ReportFlags[2], 1135, &G::bGpsTxIOffReport),
        Check(ReportFlags[3], 1136, &G::bGpsTxIOnReport),
        Check(ReportFlags[4], 1137, &G::bGpsLowBatteryReport),
        Check(ReportFlags[5], 1138, &G::bGpsLossPosReport),
        Check(ReportFlags[6], 1139, &G::bGpsRegainPosReport),
        DataList(Zone, 872, &G::GpsZone, {.label = 1080}),
        Number(DestinationId, 1145, &G::DestinationID, {.label = 1955, .maxLength = 10}, 0, kIdMax),
        Number(CommandId, 1146, &G::GpsCommandID, {.label = 1957, .maxLength = 10}, 0, kIdMax),
        List(ReportType, 1140, &G::GpsDefaultReportType, {.label = 1958}, {}),
        List(ReportInterval, 1141, &G::GpsDefaultReportInterval, {.label = 1960}, {}),
        OwnList<G>(MinInterval, kLipText, {.label = MinIntervalLabel}),
        edit(Distance, 1147, 1962, DistanceSpin, 5),
        Number(RateFactor, 1148, &G::AlarmPosRateFac,
               {.label = RateFactorLabel, .spin = RateFactorSpin, .maxLength = 2}, 1, 10),
        List(LipPduType, 1142, &G::DefaultLipPDUType, {.label = LipPduLabel}, {1151, 1152}),
        List(MaxAge, 1143, &G::GpsMaxAge, {.label = 1969}, {}),
        List(LossRegainInterval, 1144, &G::GpsLossRegainMiniInterval, {.label = 1971}, {}),
        List(DisplayFormat, 1158, &G::GpsDispalyFormat, {.label = DisplayFormatLabel}, {1159, 1160}),
        Check(DataSave, 1163, &G::bGpsDataSave),
        Number(DataSaveInterval, 1164, &G::GpsDataSaveInterval,
               {.label = DataSaveLabel, .spin = DataSaveSpin, .maxLength = 3}, 1, 120),
        Check(PttReleaseReport, 1165, &G::bPTTLooseReport),
        Check(BatterySave, 1132, &G::bGpsBatterySave),
        Number(BatterySaveInterval, 1149, &G::GPSBatterySaveIntervalTime,
               {.label = BatterySaveLabel, .spin = BatterySaveSpin, .maxLength = 2}, 1, 30),
        CloseButton<G>(Close),
        HelpButton<G>(Help),
    };
}

CGpsForm::CGpsForm(CFormModel& form, const ModelState& model) : m_form(form), m_model(model) {}

void CGpsForm::SetUpControls()
{
    for (const GpsRules::TimeZone& z : GpsRules::TimeZones())
        m_form.AddEntry(Zone, QString::fromLatin1(z.text), z.code);
    // ETSI LIP has to stay at position 0, which fillMinIntervals tests for.
    m_form.SetEntryTexts(ReportType, {u"ETSI LIP"_qs, u"GGA"_qs, u"GLL"_qs});
    m_form.SetEntryTexts(ReportInterval, GpsRules::ReportIntervalTexts());
    m_form.SetEntryTexts(MaxAge, GpsRules::MaxAgeTexts());
    m_form.SetEntryTexts(LossRegainInterval, GpsRules::LossRegainTexts());
    for (int id : kHidden)
        m_form.Show(id, false);
    const bool pdt = m_model.radioSubType == 18 || m_model.radioSubType == 20;
    const uint8_t format = m_model.Traits().gpsDisplayFormat;
    // Trait value 1 shows the display format on every sub type, 2 hides it on sub types 18 and 20,
    // and other values hide it.
    const bool showFormat = format == 1 || (format == 2 && !pdt);
    m_form.Show(DisplayFormat, showFormat);
    m_form.Show(DisplayFormatLabel, showFormat);
    for (int id : {DataSave, DataSaveLabel, DataSaveInterval, DataSaveSpin})
        m_form.Show(id, m_model.Traits().gpsDataSave);
    m_form.Show(PttReleaseReport, !pdt);
}

void CGpsForm::RulesAfterLoad(const GPS_INFO& gps)
{
    // The record counts in hundreds of metres: 25 is shown as 2500.
    showDistance(gps.GpsDefaultReportDis * 100);
    m_reportType = -2;
    // The list has to be built before the selection below, which checks the stored number against
    // its entry count.
    fillMinIntervals(m_form.CurSel(ReportType));
    // The stored number starts at 1, so 1 selects position 0. With 0 or a number past the end
    // nothing is selected, and SaveRules then leaves the stored number alone.
    const int stored = gps.MiniReportInterval;
    m_form.SetCurSel(MinInterval, stored >= 1 && stored <= m_form.EntryCount(MinInterval) ? stored - 1 : -1);
    OnDataSaveClick();
}

void CGpsForm::SaveRules(GPS_INFO& gps) const
{
    // Cleaned distances end at 10000, so the quotient is at most 100 and fits the byte.
    if (m_form.IsEdited(Distance))
        gps.GpsDefaultReportDis =
            uint8_t(GpsRules::DistanceOfText(m_form.Text(Distance), theUf.LoadLangString(kOffText)) / 100);
    if (m_form.IsEdited(MinInterval) && m_form.CurSel(MinInterval) >= 0)
        gps.MiniReportInterval = uint16_t(m_form.CurSel(MinInterval) + 1);
}

void CGpsForm::OnReportTypeChange()
{
    if (m_form.CurSel(ReportType) == m_reportType)
        return;
    fillMinIntervals(m_form.CurSel(ReportType));
    // The old position would mean another time in the new list, so the choice returns to the first
    // entry; Touch makes SaveRules write it.
    m_form.SetCurSel(MinInterval, 0);
    m_form.Touch(MinInterval);
}

void CGpsForm::OnDataSaveClick()
{
    const bool on = m_form.IsChecked(DataSave);
    m_form.Enable(DataSaveInterval, on);
    m_form.Enable(DataSaveSpin, on);
}

void CGpsForm::OnIdLeft(int id)
{
    m_form.SetText(id, GpsRules::CleanIdText(m_form.Text(id)));
}

void CGpsForm::OnDistanceLeft()
{
    const QString off = theUf.LoadLangString(kOffText);
    if (m_form.Text(Distance) != off)
        showDistance(GpsRules::DistanceOfText(m_form.Text(Distance), off));
}

void CGpsForm::OnDistanceStep(int delta)
{
    // The step starts from the cleaned text on the form, so a typed 250 counts as 200 and steps up
    // to 300.
    const int now = GpsRules::DistanceOfText(m_form.Text(Distance), theUf.LoadLangString(kOffText));
    showDistance(GpsRules::StepDistance(now, delta));
}

void CGpsForm::fillMinIntervals(int reportType)
{
    // No selection (-1) counts as a type other than LIP.
    const bool lip = reportType == 0;
    m_form.SetText(MinIntervalLabel, theUf.LoadLangString(lip ? kLipText : kOtherText));
    m_form.SetEntryTexts(MinInterval, GpsRules::MinIntervalTexts(lip));
    m_reportType = reportType;
}

void CGpsForm::showDistance(int metres)
{
    m_form.SetText(Distance, metres == 0 ? theUf.LoadLangString(kOffText) : QString::number(metres));
}
