/*
 * Holds the state of a form's controls by id and tells one listener what changed. Simple setters
 * go through assign, which drops unchanged values, records value changes as edits unless a load is
 * running, and notifies last. Methods that replace or erase list entries do this themselves,
 * because the selected index may lose its meaning. SaveFields writes only edited controls, so code
 * filling controls from a record must do it inside a load scope.
 */
#include "core/pagekit/formmodel.h"

FormControl& CFormModel::Control(int id)
{
    // Creates the control with default state on first use. The getters go through Find instead, so
    // asking about an unknown id adds nothing.
    return m_controls[id];
}

const FormControl* CFormModel::Find(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : &it->second;
}

void CFormModel::Notify(int id, int changes)
{
    if (m_listener)
        m_listener(id, changes);
}

void CFormModel::ValueChanged(int id)
{
    if (m_loading == 0)
        m_edited.insert(id);
}

template <class T>
void CFormModel::assign(FormControl& c, int id, T FormControl::*state, T value, int changes, bool edit)
{
    // An equal value neither marks an edit nor notifies, so a listener that writes the same value
    // back doesn't start a loop.
    if (c.*state == value)
        return;
    c.*state = std::move(value);
    if (edit)
        ValueChanged(id);
    Notify(id, changes);
}

void CFormModel::Enable(int id, bool enabled)
{
    assign(Control(id), id, &FormControl::enabled, enabled, ChangedState, false);
}

void CFormModel::EnableCheck(int id, bool enabled)
{
    Enable(id, enabled);
    // Goes through SetChecked, so outside a load the cleared box counts as an edit and is saved.
    if (!enabled)
        SetChecked(id, false);
}

bool CFormModel::IsEnabled(int id) const
{
    // An id without a control counts as enabled, and as visible in IsVisible, whereas IsChecked
    // answers false for it.
    const FormControl* c = Find(id);
    return c == nullptr || c->enabled;
}

void CFormModel::Show(int id, bool visible)
{
    // Companions follow first, with their own companions in turn; the links must not form a cycle,
    // or this would never return.
    if (const auto it = m_companions.find(id); it != m_companions.end())
        for (const int companion : it->second)
            Show(companion, visible);
    assign(Control(id), id, &FormControl::visible, visible, ChangedState, false);
}

bool CFormModel::IsVisible(int id) const
{
    const FormControl* c = Find(id);
    return c == nullptr || c->visible;
}

void CFormModel::SetChecked(int id, bool checked)
{
    assign(Control(id), id, &FormControl::checked, checked, ChangedState, true);
}

bool CFormModel::IsChecked(int id) const
{
    const FormControl* c = Find(id);
    return c != nullptr && c->checked;
}

void CFormModel::SetText(int id, const QString& text)
{
    assign(Control(id), id, &FormControl::text, text, ChangedText, true);
}

QString CFormModel::Text(int id) const
{
    const FormControl* c = Find(id);
    return c ? c->text : QString();
}

void CFormModel::SetEntries(int id, std::vector<FormEntry> entries)
{
    FormControl& c = Control(id);
    c.entries = std::move(entries);
    // Losing a selection is a change of value. Selecting the same entry again afterwards doesn't
    // take the edited mark back.
    if (c.current != -1)
        ValueChanged(id);
    c.current = -1;
    Notify(id, ChangedEntries | ChangedSelection);
}

void CFormModel::AddEntry(int id, const QString& text, uint32_t data)
{
    Control(id).entries.push_back({text, data});
    Notify(id, ChangedEntries);
}

void CFormModel::SetEntryTexts(int id, const std::vector<QString>& texts)
{
    std::vector<FormEntry> entries;
    entries.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        entries.push_back({texts[i], static_cast<uint32_t>(i)});
    SetEntries(id, std::move(entries));
}

void CFormModel::ClearEntries(int id)
{
    SetEntries(id, {});
}

int CFormModel::EntryCount(int id) const
{
    const FormControl* c = Find(id);
    return c ? static_cast<int>(c->entries.size()) : 0;
}

void CFormModel::SetCurSel(int id, int index)
{
    FormControl& c = Control(id);
    // An index outside the entries becomes -1, so a stored selection points at an existing entry
    // or at none.
    const int next = index >= 0 && index < static_cast<int>(c.entries.size()) ? index : -1;
    // Only an entry picked ends a lost pick; a refill or a cleared selection leaves it lost.
    if (next >= 0)
        m_lostPicks.erase(id);
    assign(c, id, &FormControl::current, next, ChangedSelection, true);
}

int CFormModel::CurSel(int id) const
{
    const FormControl* c = Find(id);
    return c ? c->current : -1;
}

int CFormModel::FindData(int id, uint32_t data) const
{
    const FormControl* c = Find(id);
    if (c == nullptr)
        return -1;
    for (size_t i = 0; i < c->entries.size(); ++i)
        if (c->entries[i].data == data)
            return static_cast<int>(i);
    return -1;
}

void CFormModel::SelectByData(int id, uint32_t data)
{
    if (EntryCount(id) == 0)
        return;
    const int found = FindData(id, data);
    // Data not on offer selects the first entry: with data 0 and 2 in the list, asking for 1
    // selects index 0.
    SetCurSel(id, found < 0 ? 0 : found);
}

uint32_t CFormModel::SelData(int id) const
{
    const FormControl* c = Find(id);
    if (c == nullptr || c->current < 0)
        return kNoSelection;
    return c->entries[static_cast<size_t>(c->current)].data;
}

void CFormModel::DeleteByData(int id, uint32_t data)
{
    const int found = FindData(id, data);
    if (found < 0)
        return;
    FormControl& c = Control(id);
    // The selection is remembered by data because erasing shifts the indexes. With data 4, 7, 9
    // and 9 selected, deleting 7 moves the selection from index 2 to 1.
    const uint32_t selected = SelData(id);
    c.entries.erase(c.entries.begin() + found);
    // The selection stays on the entry it was on; the deleted one leaves nothing selected.
    const int was = c.current;
    c.current = -1;
    if (selected != kNoSelection && selected != data)
        c.current = FindData(id, selected);
    // A mere shift of the index is still the same choice and no edit; only losing the selected
    // entry is.
    if (c.current != was && selected == data)
        ValueChanged(id);
    Notify(id, ChangedEntries | ChangedSelection);
}

void CFormModel::RestorePick(int id, FormPick pick)
{
    // With nothing picked and nothing lost, the control keeps the selection it has now.
    if (pick.data == kNoSelection && !pick.lost)
        return;
    // A pick already lost stays lost even if its data is on offer again; it ends when SetCurSel
    // selects an entry.
    const int found = pick.lost ? -1 : FindData(id, pick.data);
    SetCurSel(id, found);
    if (found < 0)
        m_lostPicks.insert(id);
}

std::vector<int> CFormModel::Ids() const
{
    std::vector<int> ids;
    ids.reserve(m_controls.size());
    for (const auto& [id, control] : m_controls)
        ids.push_back(id);
    return ids;
}

bool ShowsOtherValue(const FormControl& now, const FormControl& before)
{
    // Data is compared besides the index, since a refilled list can hold another entry at the same
    // place: index 1 with data 4 before and 7 now is another value. Enabled and visible play no
    // part.
    const auto data = [](const FormControl& c) {
        return c.current >= 0 && c.current < int(c.entries.size()) ? c.entries[size_t(c.current)].data
                                                                   : kNoSelection;
    };
    return now.checked != before.checked || now.text != before.text || now.current != before.current ||
           data(now) != data(before);
}
