/*
 * Edits the 2-tone systems and keeps the contacts that refer to them pointing at a system in use.
 * The constructor fills the choice list, and Table() binds name, timings, choice and flags to the
 * record. A name is checked when its edit ends: the focus handler remembers the old text, and the
 * edit handler either saves the record or puts that text back with a message. When a system is
 * freed or taken, its contacts are moved and a flag records it until TakeContactsMoved() is asked.
 */
#include "core/analog/twotonesystemform.h"

#include "core/app/ufapp.h"
#include "core/model/machinetables.h"
#include "core/model/recorddefaults.h"

#include <algorithm>

namespace {

using namespace TwoToneSystemIds;
using S = TWO_TONE_SYSTEM_INFO;

constexpr int kCaptionText = 2611;
constexpr int kDuplicateText = 80020;

const StripParams& systemStrip()
{
    static const StripParams p{.shown = MAX_TWO_TONE_SYSTEMS,
                               .keepLastInUse = true,
                               .tabFormat = "Sys %1",
                               .tabs = MAX_TWO_TONE_SYSTEMS};
    return p;
}

// A timing kept in units of `unit` and shown multiplied.
FieldBinding<S> scaledUp(uint8_t S::*field, int unit)
{
    // Storing truncates to whole units: with unit 100, 1999 becomes 19 and shows as 1900. The
    // clamp keeps the quotient within the byte.
    return BindWith<S>(
        0, FieldKind::Number, [field, unit](const S& s) { return int64_t(s.*field) * unit; },
        [field, unit](S& s, int64_t v) { s.*field = uint8_t(std::clamp<int64_t>(v / unit, 0, 255)); });
}

} // namespace

namespace TwoToneSystem {

int DuplicateOf(const CMachineTables& t, int index, const QString& name)
{
    // The record at index is skipped, or a system would clash with its own stored name. The match
    // is exact, an empty name counts like any other, and the lowest matching number is returned.
    for (int i = 0; i < MAX_TWO_TONE_SYSTEMS; ++i)
        if (i != index && t.m_twoToneSystems[i].isUsed() &&
            RecordNameText(t.m_twoToneSystems[i].name, 17) == name)
            return i + 1;
    return 0;
}

bool ReassignContacts(CMachineTables& t, int number)
{
    const int to = firstNumberInUse(t.m_twoToneSystems);
    // With systems 2 and 5 in use and 4 just freed, contacts naming 4 go to 2. If number is itself
    // the lowest in use, they are already where they belong.
    if (to == 0 || to == number)
        return false;
    bool moved = false;
    for (TWO_TONE_CONTACT_INFO& c : t.m_twoToneContacts)
        if (c.isUsed() && c.systemNumber == number) {
            c.systemNumber = uint8_t(to);
            moved = true;
        }
    return moved;
}

} // namespace TwoToneSystem

CTwoToneSystemForm::CTwoToneSystemForm(CFormModel& form, CMachineData& image)
    : CFiveToneStripForm(form, image,
                         std::make_unique<CArraySource<&CMachineTables::m_twoToneSystems>>(image),
                         systemStrip(), kStrip)
{
    std::vector<FormEntry> choices;
    const QStringList texts = theUf.LoadLangString(2623).split(u'|');
    // Empty parts are left out but still counted, so "A||C" gives A the data 0 and C the data 2,
    // and the stored mode keeps its meaning.
    for (int i = 0; i < texts.size(); ++i)
        if (!texts[i].isEmpty())
            choices.push_back({texts[i], uint32_t(i)});
    m_form.SetEntries(IDC_CHOICE, std::move(choices));
}

std::vector<StripControl<TWO_TONE_SYSTEM_INFO>> CTwoToneSystemForm::Table() const
{
    using F = CTwoToneSystemForm;
    std::vector<StripControl<S>> rows = {
        Group<S>(1927, 2611),
        OnFocus<F>(Acting<F>(StripControl<S>(TextEdit<S>(IDC_NAME, 2612, RecordNameField<S>(),
                                                         {.label = IDC_NAME_LABEL, .maxLength = 16})),
                             &F::OnNameEdited),
                   &F::OnNameFocus)};
    // Seconds with one decimal, stored in tenths (truncated).
    const FieldBinding<S> values[6] = {scaledUp(&S::time1, 100), scaledUp(&S::time2, 100),
                                       scaledUp(&S::time3, 100), BindField(0, FieldKind::Number, &S::time4),
                                       scaledUp(&S::time5, 100), scaledUp(&S::count, 1)};
    // The values, ids, labels, spins, ranges and texts 2613 to 2618 are matched by k alone, so
    // their orders must agree. Only k = 3 takes a decimal point, as its range moves in steps of
    // 0.1.
    for (int k = 0; k < 6; ++k)
        rows.push_back(Number<S>(kValues[k], 2613 + k, values[k],
                                 {.label = kValueLabels[k],
                                  .spin = kValueSpins[k],
                                  .maxLength = k == 5 ? 3 : 4,
                                  .allowed = k == 3 ? "0123456789" : nullptr,
                                  .decimalPoint = k == 3},
                                 kRanges[k].lo, kRanges[k].hi, kRanges[k].step, k == 3 ? 10 : 1));
    rows.push_back(DataList<S>(IDC_CHOICE, 2619, &S::mode, {.label = IDC_CHOICE_LABEL}));
    rows.push_back(Check<S>(IDC_FLAG1, 2620, &S::flag1));
    rows.push_back(Check<S>(IDC_FLAG2, 2621, &S::flag2));
    rows.push_back(Check<S>(IDC_FLAG3, 2622, &S::flag3));
    return rows;
}

TWO_TONE_SYSTEM_INFO CTwoToneSystemForm::Defaults(int index)
{
    return DefaultTwoToneSystem(index);
}

void CTwoToneSystemForm::StoreFixed(int index, TWO_TONE_SYSTEM_INFO& r)
{
    // Index 0 is system 1, the numbering contacts use in systemNumber.
    r.systemNumber = uint8_t(index + 1);
    r.inUse = 0;
}

void CTwoToneSystemForm::OnNameFocus()
{
    // The record is kept with the text so that OnNameEdited() can tell when the strip has moved to
    // another system since.
    m_nameRecord = ShownRecord();
    m_nameBefore = m_form.Text(IDC_NAME);
}

bool CTwoToneSystemForm::OnNameEdited()
{
    const int index = ShownRecord();
    const QString name = m_form.Text(IDC_NAME);
    if (index != m_nameRecord) {
        // No focus seen on this record: the stored name is the one to go back to.
        m_nameRecord = index;
        // The edit already holds the new text here, so the old name can only come from the record.
        m_nameBefore = RecordNameText(m_image.m_twoToneSystems[index].name, 17);
    }
    if (!RecordInUse(index) || name == m_nameBefore)
        return true;
    // Only the edited name is compared: a pair of equal names among the others (a loaded file)
    // refuses nothing here.
    const int other = TwoToneSystem::DuplicateOf(m_image, index, name);
    if (other == 0) {
        // Once saved, the new name becomes the one a later refusal returns to.
        SaveCurrent();
        m_nameBefore = name;
        return true;
    }
    {
        // The inner block ends the load scope before the edit is cleared and the message is shown.
        const CFormModel::LoadScope undo(m_form);
        m_form.SetText(IDC_NAME, m_nameBefore);
    }
    m_form.ClearEdit(IDC_NAME);
    Message(theUf.LoadLangString(kCaptionText) + QStringLiteral(" %1 ").arg(other) +
            theUf.LoadLangString(kDuplicateText));
    return false;
}

bool CTwoToneSystemForm::TakeContactsMoved()
{
    const bool moved = m_contactsMoved;
    // Asking resets the flag, so a move is reported once.
    m_contactsMoved = false;
    return moved;
}

void CTwoToneSystemForm::OnRecordFreed(int number)
{
    // Or-ing keeps an earlier move on record when this call moves nothing.
    m_contactsMoved |= TwoToneSystem::ReassignContacts(m_image, number);
}

void CTwoToneSystemForm::OnRecordTaken(int number)
{
    // Contacts may already name a number that was free until now; they move to the lowest system
    // too, unless this one is the lowest.
    OnRecordFreed(number);
}
