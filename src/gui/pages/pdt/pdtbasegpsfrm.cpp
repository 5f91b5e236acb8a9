/*
 * Edits the PDT positioning record through a form. The table ties most controls to record fields,
 * SetUpRules then fills the lists and connects the rules, and RulesAfterLoad brings the form in
 * line with the loaded record. The reporting interval goes another way: its edit has no field
 * binding, so OnIntervalEdited writes Word10 itself and ShowInterval shows the code in the edit
 * and in the label beside it.
 */
#include "gui/pages/pdt/pdtbasegpsfrm.h"

#include "core/app/ufapp.h"
#include "core/model/modelstate.h"
#include "core/pdt/pdtbaseforms.h"
#include "gui/app/langtext.h"

using P = PDT_POSITIONING_INFO;
using namespace PdtGps;

namespace {

// Ties a check box to one bit of Byte15 and leaves the other seven alone. Bit 3 gives mask 0x08:
// with Byte15 at 0x0A the box is checked, and clearing it leaves 0x02.
FieldBinding<P> reportBit(int bit)
{
    const uint8_t mask = uint8_t(1u << bit);
    return BindWith<P>(
        0, FieldKind::Check, [mask](const P& p) { return int64_t((p.Byte15 & mask) != 0); },
        [mask](P& p, int64_t v) { p.Byte15 = uint8_t(v ? (p.Byte15 | mask) : (p.Byte15 & ~mask)); });
}

constexpr const char* kDigits = "0123456789";
// Read in step with ReportSwitches(): text n belongs to switch n and bit n. A switch added there
// needs its text here at the same place.
constexpr int kSwitchTexts[] = {6702, 6705, 6706, 6707, 6708, 6709, 1166};

} // namespace

CPdtBaseGpsFrm::CPdtBaseGpsFrm(const PageContext& context)
    : CRecordFormPage<P>(context, [](CMachineData& m) -> P& { return m.m_pdtPositioning; }),
      m_subType(context.model.radioSubType)
{
}

std::vector<PageControl<P>> CPdtBaseGpsFrm::Table() const
{
    const bool t3 = LayoutOf(m_subType) == Layout::T3;
    // Lists without texts here, and the distance list, get their entries in SetUpRules.
    std::vector<PageControl<P>> table = {
        Group<P>(IDC_GROUP, 1155),
        Check(IDC_SWITCH, 1133, &P::Byte3),
        List(IDC_TIME_ZONE, 6082, &P::ValueA, {.label = IDC_TIME_ZONE_LABEL}, {}),
        Number(IDC_SHORT, 6083, &P::ValueB,
               {.label = IDC_SHORT_LABEL, .spin = IDC_SHORT_SPIN, .maxLength = 3, .allowed = kDigits}, 0,
               kShortMax),
        Number(IDC_NUMBER, t3 ? 6084 : 6085, &P::ReportTargetId,
               {.label = IDC_NUMBER_LABEL, .maxLength = 8, .allowed = kDigits}, 0, 99999999),
        List(IDC_FORMAT, 1161, &P::Byte8, {.label = IDC_FORMAT_LABEL}, {}),
        List(IDC_CONDITION, 6088, &P::Byte9, {.label = IDC_CONDITION_LABEL}, {6089, 6090}),
        OwnEdit<P>(IDC_INTERVAL, 6086,
                   {.label = IDC_INTERVAL_LABEL,
                    .spin = IDC_INTERVAL_SPIN,
                    .maxLength = 3,
                    .hi = kIntervalMax,
                    .step = 1}),
        Item<P>(FormItemKind::Label, IDC_INTERVAL_VALUE),
        DataList(IDC_DISTANCE, 6087, &P::ReportInterval, {.label = IDC_DISTANCE_LABEL}),
        List(IDC_MODE, 6091, &P::Mode, {.label = IDC_MODE_LABEL}, {}),
        Column<P>(),
    };
    const std::span<const int> switches = ReportSwitches();
    // The place in the list is the bit number, so reordering the switches would change what stored
    // records mean.
    for (size_t bit = 0; bit < switches.size(); ++bit)
        table.push_back(Check<P>(switches[bit], kSwitchTexts[bit], reportBit(int(bit))));
    table.push_back(
        Number(IDC_SLOW_FREQ, 6703, &P::Byte16,
               {.label = IDC_SLOW_FREQ_LABEL, .spin = IDC_SLOW_FREQ_SPIN, .maxLength = 3, .allowed = kDigits},
               0, 100));
    table.push_back(
        Number(IDC_SLOW_DIST, 6704, &P::Byte17,
               {.label = IDC_SLOW_DIST_LABEL, .spin = IDC_SLOW_DIST_SPIN, .maxLength = 3, .allowed = kDigits},
               0, 255));
    table.push_back(CloseButton<P>(IDC_CLOSE));
    table.push_back(HelpButton<P>(IDC_HELP));
    return table;
}

void CPdtBaseGpsFrm::SetUpRules()
{
    CFormModel& form = Form();
    std::vector<QString> zones;
    // There are 26 zones with GMT at index 12: index 0 reads GMT-12, index 11 GMT-1, index 13
    // GMT+1 and index 25 GMT+13.
    for (int i = 0; i <= 25; ++i)
        zones.push_back(
            i == 12 ? u"GMT"_qs
                    : QStringLiteral("GMT%1%2").arg(QChar(i < 12 ? u'-' : u'+')).arg(std::abs(i - 12)));
    form.SetEntryTexts(IDC_TIME_ZONE, zones);
    form.SetEntryTexts(IDC_FORMAT, {LangText(1162), u"HUX"_qs});
    form.SetEntryTexts(IDC_MODE, {u"GPS1U"_qs, u"GPS2U"_qs, u"GPS3U"_qs});
    form.ClearEntries(IDC_DISTANCE);
    // Each entry carries its distance as data, with 0 for off.
    form.AddEntry(IDC_DISTANCE, LangText(kTextOff), 0);
    for (int d : Distances())
        form.AddEntry(IDC_DISTANCE, QString::number(d), uint32_t(d));
    ApplyLayout(form, LayoutOf(m_subType));
    On(IDC_SLOW, [this] { SlowReportRule(Form()); });
    On(IDC_INTERVAL, [this] { OnIntervalEdited(); });
}

void CPdtBaseGpsFrm::RulesAfterLoad()
{
    // The stored interval is shown first and the edit mark cleared after it, so loading does not
    // pass for a user's change.
    ShowInterval(Record().Word10);
    Form().ClearEdit(IDC_INTERVAL);
    SlowReportRule(Form());
}

// Rewrites the edit only where its text does not already stand for the code, is empty, or means 0
// without being the off text. A typed 0 thus turns into the off text, while a text that already
// gives the code stays as typed. The label is set each time.
void CPdtBaseGpsFrm::ShowInterval(int code)
{
    const QString off = LangText(kTextOff);
    if (IntervalCode(Form().Text(IDC_INTERVAL), off) != code || Form().Text(IDC_INTERVAL).isEmpty() ||
        (code == 0 && Form().Text(IDC_INTERVAL) != off))
        Form().SetText(IDC_INTERVAL, code == 0 ? off : QString::number(code));
    Form().SetText(IDC_INTERVAL_VALUE, IntervalText(code, off, LangText(kTextSeconds)));
}

void CPdtBaseGpsFrm::OnIntervalEdited()
{
    // The code reaches the block at once, as the value beside it shows it.
    const int code = IntervalCode(Form().Text(IDC_INTERVAL), LangText(kTextOff));
    if (Record().Word10 != code)
        Record().Word10 = uint16_t(code);
    ShowInterval(code);
}
