/*
 * Moves a 2-tone decode entry between its record and the controls of a form model. Table() ties
 * each control to a field, and both the bindings for loading and saving and the id list for
 * enabling are derived from it. Loading fills the controls and then runs the rules, which read
 * some controls to enable, disable or clear others, so they must follow any change of values.
 * Storing goes back through the same bindings and adds the entry's number and in-use mark. A new
 * choice alone is also written to the record at once.
 */
#include "core/analog/twotonedecodeform.h"

#include "core/app/ufapp.h"
#include "core/model/imagetables.h"

#include <algorithm>

using namespace TwoToneDecodeIds;
using D = TWO_TONE_DECODE_INFO;

namespace {

const StripParams& decodeStrip()
{
    static const StripParams p{.shown = MAX_TWO_TONE_DECODES, .keepLastInUse = true, .tabFormat = "Dec. %1"};
    return p;
}

FieldBinding<D> flag(int index)
{
    // Both lambdas take index by value, so the binding stays valid after this call returns.
    return BindWith<D>(
        0, FieldKind::Check, [index](const D& r) { return int64_t(r.flags[index]); },
        [index](D& r, int64_t v) { r.flags[index] = uint8_t(v); });
}

// The controls of an entry: its fields, their labels and spins.
const std::vector<int>& recordIds()
{
    // Built once on first use, as Table() makes all its rows anew on each call.
    static const std::vector<int> ids = StripRecordControls(CTwoToneDecodeForm::Table());
    return ids;
}

} // namespace

CTwoToneDecodeForm::CTwoToneDecodeForm(CFormModel& form, CMachineData& image)
    : CRecordStripForm(form, image,
                       std::make_unique<CTableSource<&CMachineTables::m_twoToneDecodes>>(
                           image, ImageTables::TwoToneDecodes()),
                       decodeStrip(), kStrip)
{
}

QString CTwoToneDecodeForm::TimeOffText()
{
    return theUf.LoadLangString(kTimeOffText);
}

QString CTwoToneDecodeForm::TimeText(int stored)
{
    return stored == 0 ? TimeOffText() : QString::number(stored * kTimeStep);
}

std::vector<StripControl<D>> CTwoToneDecodeForm::Table()
{
    using F = CTwoToneDecodeForm;
    using Row = StripControl<D>;
    // Both tones share one recipe and differ only in ids, text and field. Six characters are just
    // enough for the upper limit, "3106.0".
    const auto tone = [](int id, int text, int label, int spin, uint16_t D::*field) {
        return Number<D>(
            id, text, field,
            {.label = label, .spin = spin, .maxLength = 6, .allowed = "0123456789", .decimalPoint = true},
            kToneLo, kToneHi, kToneStep, 10);
    };
    return {
        tone(IDC_TONE_A, 2625, IDC_TONE_A_LABEL, IDC_TONE_A_SPIN, &D::toneA),
        tone(IDC_TONE_B, 2626, IDC_TONE_B_LABEL, IDC_TONE_B_SPIN, &D::toneB),
        // Any set flag shows as the second entry; it is stored again only when changed.
        List<D>(IDC_SINGLE, 2628,
                BindWith<D>(
                    0, FieldKind::ListIndex, [](const D& r) { return int64_t(r.flags[0] != 0 ? 1 : 0); },
                    [](D& r, int64_t v) {
                        // A byte of 7 shows as 1, so saving the untouched list brings 1 here and
                        // the 7 stays; picking the first entry writes 0.
                        if ((r.flags[0] != 0) != (v != 0))
                            r.flags[0] = uint8_t(v);
                    }),
                {.label = IDC_SINGLE_LABEL}, {2601, 2602})
            .OnChange(&F::SingleToneRule),
        Acting<F>(Row(DataList<D>(IDC_CHOICE, 2627, &D::mode, {.label = IDC_CHOICE_LABEL})),
                  &F::OnChoiceChange),
        WithEntries(Row(DataList<D>(IDC_ALERT, 5437, &D::alertTemplate, {.label = IDC_ALERT_LABEL})
                            .OnChange(&F::AlertRule)),
                    {2266, 2267}),
        TextEdit<D>(IDC_TIME, 2635,
                    BindText<D>(
                        0, [](const D& r) { return TimeText(r.value); },
                        [](D& r, const QString& text) {
                            if (text == TimeText(r.value))
                                return;
                            // The range check keeps the text on the list; past its end stays in the byte.
                            const int v = text == TimeOffText() ? 0 : text.trimmed().toInt() / kTimeStep;
                            // The division truncates: "175" gives 3, shown again as 150, and a
                            // text that is no number gives 0, the off entry. "12800" gives 256,
                            // which the clamp holds at 255 where a bare cast would wrap to 0.
                            r.value = uint8_t(std::clamp(v, 0, 255));
                        }),
                    {.label = IDC_TIME_LABEL,
                     .spin = IDC_TIME_SPIN,
                     .maxLength = 5,
                     .mode = 1,
                     .spinTexts = OffThenNumbers(kTimeOffText, kTimeStep, 255 * kTimeStep, kTimeStep)}),
        Check<D>(IDC_FLAG1, 2629, flag(1)),
        Check<D>(IDC_FLAG2, 2630, flag(2)),
        Check<D>(IDC_FLAG3, 2631, flag(3)),
        Check<D>(IDC_FLAG4, 2632, flag(4)),
        Check<D>(IDC_FLAG5, 2633, flag(5)).OnChange(&F::TimeRule),
    };
}

const std::vector<FieldBinding<D>>& CTwoToneDecodeForm::Bindings()
{
    static const std::vector<FieldBinding<D>> bindings = StripBindings(Table());
    return bindings;
}

std::vector<StripRow> CTwoToneDecodeForm::Rows() const
{
    const std::vector<StripControl<D>> table = Table();
    return {table.begin(), table.end()};
}

void CTwoToneDecodeForm::LoadOwnFields(int index)
{
    // The rules read the controls just filled, so they come last. A record with flag 1 set but
    // flag 5 clear therefore shows flag 1 clear.
    LoadFields<D>(m_form, m_image.m_twoToneDecodes[index], Bindings());
    AlertRule(m_form);
    TimeRule(m_form);
    SingleToneRule(m_form);
}

void CTwoToneDecodeForm::SetOwnDefaults()
{
    SetDefaults(m_form);
    // SetDefaults() runs the other two rules itself but not this one.
    SingleToneRule(m_form);
    // Taken into use by the user: the defaults are written whole, also where they match what the
    // cleared controls showed.
    for (int id : recordIds())
        m_form.Touch(id);
}

void CTwoToneDecodeForm::EnableOwnControls(bool enable)
{
    // This enables even the controls a rule would hold disabled, so the rules have to run again
    // after it.
    for (int id : recordIds())
        m_form.Enable(id, enable);
    if (enable)
        return;
    for (int id : {IDC_TONE_A, IDC_TONE_B, IDC_TIME})
        m_form.SetText(id, QString());
    for (int id : {IDC_FLAG1, IDC_FLAG2, IDC_FLAG3, IDC_FLAG4, IDC_FLAG5})
        m_form.SetChecked(id, false);
    // Index -1 leaves a list with nothing selected, so a free entry shows no value at all.
    for (int id : {IDC_SINGLE, IDC_CHOICE, IDC_ALERT})
        m_form.SetCurSel(id, -1);
}

void CTwoToneDecodeForm::StoreRecord(int index, bool inUse, const QString&, const std::vector<uint16_t>&)
{
    D& r = m_image.m_twoToneDecodes[index];
    if (!inUse) {
        // An entry already free keeps its bytes, whatever they are.
        if (RecordInUse(index))
            fillFree(r);
        return;
    }
    SaveFields<D>(m_form, r, Bindings());
    // No control carries these two fields. Numbers count from 1, so index 0 stores 1, and a stored
    // 0 in inUse marks the entry as used.
    r.entryNumber = uint8_t(index + 1);
    r.inUse = 0;
}

void CTwoToneDecodeForm::OnChoiceChange()
{
    // The selected item's data is stored, not its position. Without the kNoSelection test an empty
    // list would be cut to a byte and stored as a mode.
    if (RecordInUse(ShownRecord()) && m_form.SelData(IDC_CHOICE) != kNoSelection)
        m_image.m_twoToneDecodes[ShownRecord()].mode = uint8_t(m_form.SelData(IDC_CHOICE));
    AlertRule(m_form);
}

void CTwoToneDecodeForm::SetDefaults(CFormModel& form)
{
    form.SetText(IDC_TONE_A, QStringLiteral("500.0"));
    form.SetText(IDC_TONE_B, QStringLiteral("1000.0"));
    form.SetCurSel(IDC_SINGLE, 0);
    form.SetCurSel(IDC_CHOICE, 1);
    form.SetCurSel(IDC_ALERT, 0);
    form.SetText(IDC_TIME, TimeOffText());
    for (int id : {IDC_FLAG1, IDC_FLAG2, IDC_FLAG3, IDC_FLAG4, IDC_FLAG5})
        form.SetChecked(id, false);
    // With these defaults both rules switch off: alert 0 and choice 1 each fail the alert test,
    // and the clear flag 5 disables the time and flags 1 and 2.
    AlertRule(form);
    TimeRule(form);
}

void CTwoToneDecodeForm::SingleToneRule(CFormModel& form)
{
    // Position 0 is the two-tone entry, matching a flags[0] of 0. With nothing selected the index
    // is -1 and the second tone stays disabled.
    const bool two = form.CurSel(IDC_SINGLE) == 0;
    for (int id : {IDC_TONE_B_LABEL, IDC_TONE_B, IDC_TONE_B_SPIN})
        form.Enable(id, two);
}

void CTwoToneDecodeForm::AlertRule(CFormModel& form)
{
    // Both tests go by list position, not by the stored mode or template value.
    const bool on = form.CurSel(IDC_ALERT) != 0 && form.CurSel(IDC_CHOICE) != 1;
    form.EnableCheck(IDC_FLAG4, on);
}

void CTwoToneDecodeForm::TimeRule(CFormModel& form)
{
    const bool on = form.IsChecked(IDC_FLAG5);
    for (int id : {IDC_FLAG1, IDC_FLAG2, IDC_TIME_LABEL, IDC_TIME, IDC_TIME_SPIN})
        form.Enable(id, on);
    if (!on) {
        form.SetChecked(IDC_FLAG1, false);
        form.SetChecked(IDC_FLAG5, false);
    }
}
