/*
 * Runs the system selection page and swaps the working copy between the stored systems. Table
 * binds the boxes and names, SetUp writes the captions, and AfterLoad needs the bound fields
 * loaded first because it reads the boxes to fill the combo. OnInUseClicked then keeps boxes,
 * names, combo and the list's current index in step. That index merely names the choice; SwitchTo
 * does the copying and passes the new system on to the model state.
 */
#include "core/mpt/mptsystems.h"

#include "core/app/ufapp.h"
#include "core/base/codepage.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"

using namespace MptSystemIds;

namespace MptSystems {

namespace {

constexpr int kNameUnits = 16;

FieldBinding<L> inUse(int n)
{
    return BindWith<L>(
        0, FieldKind::Check, [n](const L& l) { return int64_t(l.InUse[n]); },
        [n](L& l, int64_t v) { l.InUse[n] = uint8_t(v ? 1 : 0); });
}

FieldBinding<L> name(int n)
{
    return BindText<L>(
        0, [n](const L& l) { return RecordNameText(l.Names[n], kNameUnits); },
        [n](L& l, const QString& text) { putZeroedText(l.Names[n], text, kNameUnits); });
}

// The first other ticked system, in ascending order; -1 when there is none.
int otherInUse(const CFormModel& form, int n)
{
    // Reads the boxes rather than the record, so clicks not yet saved count.
    for (int i = 0; i < MPT_SYSTEMS; ++i)
        if (i != n && form.IsChecked(kInUse[i]))
            return i;
    return -1;
}

void showBox(CFormModel& form, int n)
{
    const bool on = form.IsChecked(kInUse[n]);
    form.Enable(kName[n], on);
    form.Enable(kNameLabel[n], on);
    // Outside a load this counts as an edit, so the emptied name is saved; during AfterLoad it
    // only blanks the control.
    if (!on)
        form.SetText(kName[n], QString());
}

} // namespace

QString DefaultName(int system)
{
    return QStringLiteral("NetWork %1").arg(system + 1);
}

bool SwitchTo(CMachineData& image, int index)
{
    if (index < 0 || index >= MPT_SYSTEMS)
        return false;
    // Set before the comparison, so the list names the system even when nothing needs copying.
    image.m_mptNetworks.CurrentIndex = uint8_t(index);
    const int from = image.MptSystemIndex();
    if (index == from)
        return false;
    // The working copy is stored first, since loading the other system overwrites it.
    image.CopyMptSystem(from, false);
    image.CopyMptSystem(index, true);
    ModelState state = image.Model();
    state.mptSystemIndex = uint8_t(index);
    // Read after the copy, so it is the ident form of the system just loaded.
    state.mptIdentForm = image.m_mptWork.System.IdentForm;
    image.EditModelState(state);
    return true;
}

std::vector<PageControl<L>> Table()
{
    std::vector<PageControl<L>> rows;
    for (int n = 0; n < MPT_SYSTEMS; ++n) {
        rows.push_back(Check<L>(kInUse[n], 7326, inUse(n)));
        rows.push_back(
            TextEdit<L>(kName[n], 7327, name(n), {.label = kNameLabel[n], .maxLength = kNameUnits}));
    }
    rows.push_back(OwnList<L>(IDC_CURRENT, 7328, {.label = IDC_CURRENT_LABEL}));
    rows.push_back(CloseButton<L>(1148));
    rows.push_back(HelpButton<L>(1043));
    return rows;
}

void SetUp(CFormModel& form)
{
    const CFormModel::LoadScope loading(form);
    for (int n = 0; n < MPT_SYSTEMS; ++n)
        form.SetText(kInUse[n], theUf.LoadLangString(7326) + QStringLiteral(" %1").arg(n + 1));
}

void FillSystemList(CFormModel& form, int current)
{
    std::vector<FormEntry> entries;
    for (int n = 0; n < MPT_SYSTEMS; ++n)
        if (form.IsChecked(kInUse[n]))
            entries.push_back({QString::number(n + 1), uint32_t(n)});
    form.SetEntries(IDC_CURRENT, std::move(entries));
    form.SelectByData(IDC_CURRENT, uint32_t(current));
}

void AfterLoad(CFormModel& form, const L& list)
{
    const CFormModel::LoadScope loading(form);
    FillSystemList(form, list.CurrentIndex);
    for (int n = 0; n < MPT_SYSTEMS; ++n)
        showBox(form, n);
}

bool OnInUseClicked(CFormModel& form, L& list, int n)
{
    const int other = otherInUse(form, n);
    // The box has already changed when this runs; with no other box ticked, box n is ticked again
    // and the list stays as it was.
    if (other < 0) {
        form.SetChecked(kInUse[n], true);
        return false;
    }
    showBox(form, n);
    if (form.IsChecked(kInUse[n])) {
        form.SetText(kName[n], DefaultName(n));
    } else if (list.CurrentIndex == n || list.CurrentIndex >= MPT_SYSTEMS) {
        // Also reached when the stored index is out of range. With indexes 0, 2 and 4 ticked and 2
        // current, unticking 2 makes 0 current.
        list.CurrentIndex = uint8_t(other);
    }
    FillSystemList(form, list.CurrentIndex);
    return true;
}

} // namespace MptSystems
