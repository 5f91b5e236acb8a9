/*
 * Runs a page that shows one record at a time behind a strip of tabs, usually with a list of
 * available entries and a list of the record's members. The form controls are the working copy:
 * SaveCurrent writes them to the shown record, ShowRecord fills them from another. Moves by
 * button, jump or tab therefore save first, then move the window, load and mark the tabs. Taking
 * an entry out of one list and putting it into the other happens on the form, by number. A pick
 * whose entry has vanished is remembered per record, so that Add and Remove refuse instead of
 * acting on a neighbour.
 */
#include "core/channels/recordstripform.h"

#include "core/app/ufapp.h"

#include <algorithm>

// The window reads the slot count through m_records because the parameter has already been moved
// from; m_records must therefore stay declared before m_window. The smaller of the two counts
// limits the records shown.
CRecordStripForm::CRecordStripForm(CFormModel& form, CMachineData& image,
                                   std::unique_ptr<CRecordSource> records, const StripParams& params,
                                   const StripIds& ids, EligibleSource eligible)
    : m_form(form), m_image(image), m_records(std::move(records)), m_eligible(std::move(eligible)),
      m_params(params), m_ids(ids), m_window(std::min(params.shown, m_records->SlotCount()), params.tabs)
{
}

void CRecordStripForm::Message(const QString& text)
{
    if (m_message)
        m_message(text);
}

QString ChannelNumberName(const CMachineTables& image, uint16_t number)
{
    // Channel numbers start at 1 and sit one index lower, so 0 and numbers past the table give an
    // empty name.
    if (number < 1 || number > MAX_CHANNELS)
        return {};
    return RecordNameText(image.m_channels[number - 1].Name, RECORD_NAME_UNITS);
}

void CRecordStripForm::WatchSources(CPageSnapshot& parts) const
{
    if (m_eligible.watch)
        m_eligible.watch(parts, m_image);
}

std::vector<uint16_t> CRecordStripForm::EligibleNumbers() const
{
    return m_eligible.numbers ? m_eligible.numbers(m_image) : std::vector<uint16_t>{};
}

QString CRecordStripForm::NumberName(uint16_t number) const
{
    return m_eligible.name ? m_eligible.name(m_image, number) : QString();
}

std::vector<FormEntry> CRecordStripForm::availableEntries(const std::vector<uint16_t>& members) const
{
    std::vector<FormEntry> available;
    // Members leave the available list by number, never by name.
    for (uint16_t n : EligibleNumbers())
        if (std::find(members.begin(), members.end(), n) == members.end())
            available.push_back({NumberName(n), n});
    return available;
}

QString CRecordStripForm::MemberText(int /*position*/, uint16_t value) const
{
    return NumberName(value);
}

QString CRecordStripForm::TabText(int record) const
{
    // Tabs past the last shown record stay blank, as happens when the last window is not full.
    if (record >= m_window.Shown())
        return {};
    if (m_params.tabFormat != nullptr)
        return QString::fromUtf8(m_params.tabFormat).arg(record + 1);
    return theUf.LoadLangString(m_params.tabText) + QStringLiteral(" %1").arg(record + 1);
}

QString CRecordStripForm::DefaultName() const
{
    // Pages whose tab labels are no text name new records as their tabs.
    if (m_params.nameText == 0 && m_params.tabFormat != nullptr)
        return QString::fromUtf8(m_params.tabFormat).arg(ShownRecord() + 1);
    return theUf.LoadLangString(m_params.nameText) + QStringLiteral(" %1").arg(ShownRecord() + 1);
}

bool CRecordStripForm::OtherInUse() const
{
    return OtherRecordInUse(RecordCount(), ShownRecord(), [this](int i) { return RecordInUse(i); });
}

std::vector<uint16_t> CRecordStripForm::Members() const
{
    std::vector<uint16_t> out;
    const FormControl* c = m_form.Find(m_ids.members);
    if (c == nullptr)
        return out;
    // A fixed entry at the top is no member and is skipped, so it never reaches the stored record.
    for (size_t i = size_t(FixedEntries()); i < c->entries.size(); ++i)
        out.push_back(static_cast<uint16_t>(c->entries[i].data));
    return out;
}

void CRecordStripForm::SetControlTexts()
{
    for (const StripRow& row : Rows())
        if (!row.entryTexts.empty())
            FillEntryTexts(m_form, row.item.id, row.entryTexts);
}

void CRecordStripForm::Open()
{
    std::vector<QString> tabs;
    for (int i = 0; i < m_window.TabCount(); ++i)
        tabs.push_back(TabText(i));
    m_form.SetEntryTexts(m_ids.tabs, tabs);
    // Nothing is saved here: the form does not hold a record yet.
    m_window.Show(0, 0);
    setStrip();
    m_form.SetCurSel(m_ids.tabs, 0);
    ShowRecord(0);
    MarkUsedTabs();
}

void CRecordStripForm::setStrip()
{
    m_form.Enable(m_ids.first, m_window.CanBack());
    m_form.Enable(m_ids.previous, m_window.CanBack());
    m_form.Enable(m_ids.next, m_window.CanForward());
    m_form.Enable(m_ids.last, m_window.CanForward());
    const int first = m_window.First();
    std::vector<FormEntry> entries;
    // Each tab entry carries its record index: with 16 as the first record, tab 2 stands for
    // record 18 and is numbered 19.
    for (int i = 0; i < m_window.TabCount(); ++i)
        entries.push_back({TabText(first + i), uint32_t(first + i)});
    // Read before the entries are replaced, then set again; no selection becomes the first tab.
    const int sel = m_form.CurSel(m_ids.tabs);
    m_form.SetEntries(m_ids.tabs, std::move(entries));
    m_form.SetCurSel(m_ids.tabs, sel < 0 ? 0 : sel);
}

void CRecordStripForm::MarkUsedTabs()
{
    const int first = m_window.First();
    // A tab counts as used when it exists, its record is within the shown range and that record is
    // in use. Tabs beyond the window's count are set to false, so no state of an earlier window
    // remains.
    for (int i = 0; i < kMaxStripTabs; ++i)
        m_tabEnabled[i] = i < m_window.TabCount() && first + i < m_window.Shown() && RecordInUse(first + i);
    // The mirror redraws the tabs when their entries change.
    m_form.SetEntries(m_ids.tabs, m_form.Find(m_ids.tabs)->entries);
    m_form.SetCurSel(m_ids.tabs, m_window.CurrentTab());
}

void CRecordStripForm::SaveCurrent()
{
    const int shown = ShownRecord();
    // Read before storing, because StoreRecord can free the record; comparing before and after
    // tells whether OnRecordFreed is due. That hook gets the number from 1, not the index.
    const bool wasUsed = RecordInUse(shown);
    // A page without an in-use box always passes true here.
    const bool inUse = !m_params.inUseBox || m_form.IsChecked(m_ids.inUse);
    StoreRecord(shown, inUse, m_form.Text(m_ids.name), Members());
    if (wasUsed && !RecordInUse(shown))
        OnRecordFreed(shown + 1);
}

// Fills the form from the tables again without saving first, so edits not yet stored are replaced
// by what the record holds.
void CRecordStripForm::RefreshCurrent()
{
    // What the user picked in either list is a record, not a place: the refill keeps it picked,
    // or, where the tables no longer give it, leaves nothing picked for Add and Remove to refuse.
    const FormPick available = m_form.Pick(m_ids.available);
    const FormPick member = m_form.Pick(m_ids.members);
    ShowRecord(ShownRecord());
    MarkUsedTabs();
    if (!HasMembers())
        return;
    m_form.RestorePick(m_ids.available, available);
    m_form.RestorePick(m_ids.members, member);
    UpdateButtons();
}

PagePicks CRecordStripForm::Picks() const
{
    PagePicks picks;
    picks.record = ShownRecord();
    if (HasMembers()) {
        picks.lists = {{m_ids.available, m_form.Pick(m_ids.available)},
                       {m_ids.members, m_form.Pick(m_ids.members)}};
        picks.lostAside = m_lostPicksOf;
    }
    return picks;
}

void CRecordStripForm::RestorePicks(const PagePicks& picks)
{
    // Goes to the remembered record first, since the picks mean nothing in another record's lists.
    // The form is not saved on the way; if the window cannot show that record, the picks are
    // dropped below.
    if (picks.record != ShownRecord() && m_window.ShowRecord(picks.record)) {
        setStrip();
        ShowRecord(picks.record);
        MarkUsedTabs();
    }
    if (!HasMembers() || picks.record != ShownRecord())
        return;
    m_lostPicksOf = picks.lostAside;
    // The shown record's own lost picks come back through picks.lists, so its entry here would be
    // a second, stale copy.
    m_lostPicksOf.erase(ShownRecord());
    for (const auto& [id, pick] : picks.lists)
        m_form.RestorePick(id, pick);
    UpdateButtons();
}

void CRecordStripForm::SetMembers(const std::vector<uint16_t>& members)
{
    if (!HasMembers())
        return;
    std::vector<FormEntry> entries;
    if (m_params.fixedEntry)
        entries.push_back({theUf.LoadLangString(4204), 0});
    // Positions count members only: the first one is 1 whether or not a fixed entry stands above
    // it.
    int position = 0;
    for (uint16_t v : members)
        entries.push_back({MemberText(++position, v), v});
    m_form.SetEntries(m_ids.members, std::move(entries));
}

// Wraps showRecord to keep lost picks with their record. If record 2 has lost its member pick and
// the user goes to record 4, the loss is stored under 2 and cleared from the control; on return to
// 2 it is set again and Remove still refuses.
void CRecordStripForm::ShowRecord(int index)
{
    if (!HasMembers() || index == m_pickRecord) {
        showRecord(index);
        return;
    }
    // The lists are filled for another record: a pick lost on the one they showed waits there.
    const std::pair<bool, bool> lost = {m_form.PickLost(m_ids.available), m_form.PickLost(m_ids.members)};
    // A negative m_pickRecord means no record has filled the lists yet, so there is nothing to
    // store a loss under.
    if (m_pickRecord >= 0 && (lost.first || lost.second))
        m_lostPicksOf[m_pickRecord] = lost;
    m_form.ForgetLostPick(m_ids.available);
    m_form.ForgetLostPick(m_ids.members);
    m_pickRecord = index;
    showRecord(index);
    const auto kept = m_lostPicksOf.find(index);
    if (kept == m_lostPicksOf.end())
        return;
    // A pick with no selection but the lost mark set puts the control back into its refusing
    // state.
    if (kept->second.first)
        m_form.RestorePick(m_ids.available, {kNoSelection, true});
    if (kept->second.second)
        m_form.RestorePick(m_ids.members, {kNoSelection, true});
    // From here the control itself carries the loss; the next change of record stores it again if
    // it still stands.
    m_lostPicksOf.erase(kept);
    UpdateButtons();
}

void CRecordStripForm::showRecord(int index)
{
    m_window.ShowRecord(index);
    if (!HasMembers()) {
        const bool used = RecordInUse(index);
        m_form.SetChecked(m_ids.inUse, used);
        // Switching the controls on also writes the defaults, so the record's own fields have to
        // be loaded after this call.
        EnableRecordControls(used);
        if (used)
            LoadOwnFields(index);
        return;
    }
    m_form.SetText(m_ids.filter, QString());
    if (!RecordInUse(index)) {
        // A free record has no members, so the whole eligible list is offered.
        m_form.SetEntries(m_ids.available, availableEntries({}));
        m_form.SetChecked(m_ids.inUse, false);
        EnableRecordControls(false);
        m_form.SetText(m_ids.name, QString());
        m_form.ClearEntries(m_ids.members);
        UpdateButtons();
        return;
    }
    m_form.SetChecked(m_ids.inUse, true);
    // The list is emptied before the controls are switched on, which makes EnableRecordControls
    // fill in the defaults. The stored members, name and own fields then overwrite them; loading
    // any of these earlier would lose them to the defaults.
    m_form.ClearEntries(m_ids.members);
    EnableRecordControls(true);
    const std::vector<uint16_t> members = StoredMembers(index);
    m_form.SetEntries(m_ids.available, availableEntries(members));
    SetMembers(members);
    m_form.SetText(m_ids.name, RecordNameText(RecordName(index), RECORD_NAME_UNITS));
    LoadOwnFields(index);
    m_form.SetCurSel(m_ids.members, 0);
    UpdateButtons();
}

void CRecordStripForm::EnableRecordControls(bool enable)
{
    if (!HasMembers()) {
        // A record without members: its own controls, with the defaults when switched on.
        EnableOwnControls(enable);
        if (enable)
            SetOwnDefaults();
        return;
    }
    for (int id : {m_ids.name, m_ids.available, m_ids.members, m_ids.filter})
        m_form.Enable(id, enable);
    // Only switching off is done here. Whether these buttons may be on depends on the list counts,
    // which UpdateButtons weighs.
    if (!enable)
        for (int id : {m_ids.add, m_ids.remove, m_ids.clear})
            m_form.Enable(id, false);
    // An id of 0 for moveUp marks a page without move buttons.
    if (!enable && m_ids.moveUp != 0)
        for (int id : {m_ids.moveUp, m_ids.moveDown})
            m_form.Enable(id, false);
    EnableOwnControls(enable);
    // The defaults go in only while the member list is completely empty, so enabling a record that
    // already shows entries leaves its name and fields alone.
    if (enable && Members().empty() && MemberEntryCount() == 0) {
        // A record switched on: the defaults and the fixed entry.
        SetMembers({});
        m_form.SetText(m_ids.name, DefaultName());
        SetOwnDefaults();
    }
    if (!enable) {
        m_form.ClearEntries(m_ids.members);
        m_form.SetText(m_ids.name, QString());
    }
}

void CRecordStripForm::UpdateButtons()
{
    if (!HasMembers())
        return;
    const bool on = m_form.IsChecked(m_ids.inUse);
    // The limit for Add counts the fixed entry, while Remove and Clear look at real members. With
    // a fixed entry and four entries in all there are three members, and Add stays on only if the
    // limit is above four.
    const int members = MemberEntryCount() - FixedEntries();
    m_form.Enable(m_ids.add,
                  on && m_form.EntryCount(m_ids.available) > 0 && MemberEntryCount() < MemberLimit());
    m_form.Enable(m_ids.remove, on && members > 0);
    m_form.Enable(m_ids.clear, on && members > 0);
    UpdateMoveButtons();
    UpdateOwnButtons();
}

void CRecordStripForm::OnStripButton(StripMove move)
{
    // A negative target means the strip cannot move that way, and the form is left as it is.
    const int first = m_window.MoveTarget(move);
    if (first < 0)
        return;
    // Must come before the window moves: afterwards the shown record would be the new one, and the
    // old one's fields would be written into it.
    SaveCurrent();
    m_form.SetCurSel(m_ids.tabs, 0);
    m_window.Show(first, first);
    setStrip();
    ShowRecord(first);
    MarkUsedTabs();
}

bool CRecordStripForm::OnJump()
{
    const int index = m_window.JumpTarget(m_form.Text(m_ids.jump));
    // Text that gives no valid target returns false before anything is saved or moved.
    if (index < 0)
        return false;
    SaveCurrent();
    m_window.ShowRecord(index);
    setStrip();
    ShowRecord(index);
    MarkUsedTabs();
    return true;
}

void CRecordStripForm::OnTabSelected(int tab)
{
    const int record = m_window.RecordAt(tab);
    if (record < 0)
        return;
    // The tab control has already changed, but the window still points at the old record, so this
    // stores the fields where they belong. The strip keeps its place, hence no setStrip.
    SaveCurrent();
    ShowRecord(record);
    MarkUsedTabs();
}

void CRecordStripForm::ReturnToAvailable(uint16_t value)
{
    const FormControl* c = m_form.Find(m_ids.available);
    std::vector<FormEntry> entries = c ? c->entries : std::vector<FormEntry>{};
    std::vector<uint32_t> numbers;
    for (const FormEntry& e : entries)
        numbers.push_back(e.data);
    // The entry goes back to its place by number, not to the end: 7 returned to 2, 5, 9 gives 2,
    // 5, 7, 9. This relies on the list being in number order already.
    const int pos = SortedInsertPos(numbers, 0, value);
    entries.insert(entries.begin() + pos, FormEntry{NumberName(value), value});
    m_form.SetEntries(m_ids.available, std::move(entries));
}

void CRecordStripForm::renumberMembers()
{
    std::vector<FormEntry> entries = m_form.Find(m_ids.members)->entries;
    // Kept across the refill, since only the texts change and the same place should remain
    // selected.
    const int sel = m_form.CurSel(m_ids.members);
    int position = 0;
    for (size_t i = size_t(FixedEntries()); i < entries.size(); ++i)
        entries[i].text = MemberText(++position, static_cast<uint16_t>(entries[i].data));
    m_form.SetEntries(m_ids.members, std::move(entries));
    m_form.SetCurSel(m_ids.members, sel);
}

// Takes entry `pos` out of a list, selecting the one that takes its place; the entry's number.
uint16_t CRecordStripForm::takeEntry(int list, int pos)
{
    // Callers must pass a position inside the list; it is not checked here.
    std::vector<FormEntry> entries = m_form.Find(list)->entries;
    const auto value = static_cast<uint16_t>(entries[size_t(pos)].data);
    entries.erase(entries.begin() + pos);
    const int remaining = static_cast<int>(entries.size());
    m_form.SetEntries(list, std::move(entries));
    m_form.SetCurSel(list, SelectionAfterRemoval(pos, remaining));
    return value;
}

// Changes the form alone, so callers save afterwards. The position counts the fixed entry, which
// makes FixedEntries() the first real member.
void CRecordStripForm::RemoveMemberAt(int pos)
{
    const uint16_t value = takeEntry(m_ids.members, pos);
    renumberMembers();
    ReturnToAvailable(value);
    OnMemberRemoved(ShownRecord() + 1, value);
}

void CRecordStripForm::OnAdd()
{
    if (!HasMembers() || m_form.EntryCount(m_ids.available) == 0 || !m_form.IsChecked(m_ids.inUse))
        return;
    // The entry the user picked went while the page was not looked at: no other one is taken.
    if (m_form.PickLost(m_ids.available)) {
        Message(theUf.LoadLangString(CFormModel::kLostPickOffered));
        return;
    }
    // The limit holds for a record loaded with more members than it allows.
    if (MemberEntryCount() >= MemberLimit()) {
        m_form.Enable(m_ids.add, false);
        return;
    }
    // The list may be older than the tables it was filled from: an entry they no longer offer is
    // refused, and the list shows what they offer now.
    const int pick = std::clamp(m_form.CurSel(m_ids.available), 0, m_form.EntryCount(m_ids.available) - 1);
    const std::vector<uint16_t> offered = EligibleNumbers();
    if (std::find(offered.begin(), offered.end(), m_form.Find(m_ids.available)->entries[size_t(pick)].data) ==
        offered.end()) {
        m_form.SetEntries(m_ids.available, availableEntries(Members()));
        // The place is kept as far as the shorter list allows: pick 4 in a list now holding three
        // entries becomes 2, and an empty list gives -1, nothing selected.
        m_form.SetCurSel(m_ids.available, std::min(pick, m_form.EntryCount(m_ids.available) - 1));
        UpdateButtons();
        Message(theUf.LoadLangString(CFormModel::kLostPickOffered));
        return;
    }
    if (m_form.Text(m_ids.name).isEmpty())
        m_form.SetText(m_ids.name, DefaultName());
    const uint16_t value = takeEntry(m_ids.available, pick);

    std::vector<FormEntry> members = m_form.Find(m_ids.members)->entries;
    int at = static_cast<int>(members.size());
    if (m_params.sortedMembers) {
        std::vector<uint32_t> numbers;
        for (const FormEntry& e : members)
            numbers.push_back(e.data);
        // The search starts below the fixed entry, whose number 0 would otherwise take part in the
        // ordering.
        at = SortedInsertPos(numbers, FixedEntries(), value);
    }
    // The text is left empty because renumberMembers writes it for each member straight
    // afterwards. The record itself is not written here; the next SaveCurrent, such as on a tab
    // change, stores the new member.
    members.insert(members.begin() + at, FormEntry{QString(), value});
    m_form.SetEntries(m_ids.members, std::move(members));
    m_form.SetCurSel(m_ids.members, at);
    renumberMembers();
    UpdateButtons();
}

void CRecordStripForm::OnRemove()
{
    if (!HasMembers())
        return;
    const int members = MemberEntryCount() - FixedEntries();
    if (members <= 0)
        return;
    if (m_form.PickLost(m_ids.members)) {
        Message(theUf.LoadLangString(CFormModel::kLostPickMember));
        return;
    }
    if (m_params.keepLastInUse && members == 1 && !OtherInUse()) {
        // The only record in use keeps its last member.
        if (m_params.fixedEntry)
            Message(theUf.LoadLangString(940));
        return;
    }
    int pos = m_form.CurSel(m_ids.members);
    // Covers both no selection and a selected fixed entry: the first real member is removed
    // instead.
    if (pos < FixedEntries())
        pos = FixedEntries();
    RemoveMemberAt(pos);
    SaveCurrent();
    // Saving without members may have freed the record. The box and controls follow what the
    // record now says, so one that stays in use keeps them on.
    if (MemberEntryCount() == FixedEntries() && !RecordInUse(ShownRecord())) {
        m_form.SetChecked(m_ids.inUse, false);
        EnableRecordControls(false);
        MarkUsedTabs();
    }
    UpdateButtons();
}

void CRecordStripForm::OnClear()
{
    const int members = MemberEntryCount() - FixedEntries();
    const bool other = OtherInUse();
    if (m_params.keepLastInUse && !m_params.fixedEntry && members == 1 && !other)
        return;
    // The zone page keeps the bottom member of the only zone in use.
    const int keep = m_params.keepLastInUse && !m_params.fixedEntry && !other ? 1 : 0;
    // Taking the topmost member each time leaves the bottom one: from A, B, C with keep 1, A and B
    // go and C stays.
    while (MemberEntryCount() - FixedEntries() > keep)
        RemoveMemberAt(FixedEntries());
    // The box is cleared before SaveCurrent, which reads it to decide whether the record is stored
    // as in use.
    if (keep == 0) {
        m_form.SetChecked(m_ids.inUse, false);
        EnableRecordControls(false);
    }
    SaveCurrent();
    MarkUsedTabs();
    UpdateButtons();
}

// Runs after the box has changed, so a refused click has to set it back.
void CRecordStripForm::OnInUseClicked()
{
    if (m_form.IsChecked(m_ids.inUse)) {
        if (!MayTakeIntoUse()) {
            m_form.SetChecked(m_ids.inUse, false);
            return;
        }
        // EnableRecordControls writes the default name and fixed entry only into an empty list.
        if (HasMembers())
            m_form.ClearEntries(m_ids.members);
        EnableRecordControls(true);
        // A list is free until it has a member and is saved again; a record without members is
        // written with its defaults.
        const bool wasUsed = RecordInUse(ShownRecord());
        SaveCurrent();
        if (!wasUsed && RecordInUse(ShownRecord()))
            OnRecordTaken(ShownRecord() + 1);
        MarkUsedTabs();
        m_form.SetCurSel(m_ids.members, 0);
        UpdateButtons();
        return;
    }
    if (m_params.keepLastInUse && !OtherInUse()) {
        m_form.SetChecked(m_ids.inUse, true);
        Message(theUf.LoadLangString(940));
        return;
    }
    // Everything back to the available list; the record goes free.
    m_form.SetChecked(m_ids.inUse, true);
    const bool keep = m_params.keepLastInUse;
    // With the rule off, OnClear takes out the last member too and clears the box; the setting is
    // put back right after. Returning early in between would leave the rule off for the page.
    m_params.keepLastInUse = false;
    OnClear();
    m_params.keepLastInUse = keep;
}

void CRecordStripForm::OnNameFocus()
{
    // Both values are needed when focus leaves: the page may show another record by then, and a
    // refused name has to go back to the one it was typed for.
    m_nameRecord = ShownRecord();
    m_nameBefore = m_form.Text(m_ids.name);
}

bool CRecordStripForm::OnNameFocusLost()
{
    if (m_ids.name == 0)
        return true;
    QString name = m_form.Text(m_ids.name);
    if (!m_params.fixedEntry) // zone names lose their outer blanks; list names keep them
        name = name.trimmed();
    if (name.isEmpty()) {
        m_form.SetText(m_ids.name, m_nameBefore);
        Message(theUf.LoadLangString(m_params.emptyNameText));
        return false;
    }
    m_form.SetText(m_ids.name, name);
    // The duplicate search below reads stored names, so the new name must be in its record first.
    // If another record is shown by now, the form no longer belongs to the edited one and is not
    // saved.
    if (m_nameRecord == ShownRecord())
        SaveCurrent();
    const int later = FindDuplicateName(
        RecordCount(), [this](int i) { return RecordInUse(i); },
        [this](int i) { return RecordNameText(RecordName(i), RECORD_NAME_UNITS); });
    if (later < 0)
        return true;
    // The rejected name was already stored, so the old one is written back into the record; the
    // text box is reset only while that record is still shown.
    if (m_nameRecord >= 0 && RecordInUse(m_nameRecord))
        StoreRecordName(RecordName(m_nameRecord), RECORD_NAME_UNITS, m_nameBefore);
    if (m_nameRecord == ShownRecord())
        m_form.SetText(m_ids.name, m_nameBefore);
    Message(theUf.LoadLangString(m_params.duplicateText) + QStringLiteral(" %1 ").arg(later + 1) +
            theUf.LoadLangString(80020));
    return false;
}

void CRecordStripForm::UpdateMoveButtons()
{
    if (m_ids.moveUp == 0)
        return;
    const int count = MemberEntryCount();
    const int sel = m_form.CurSel(m_ids.members);
    // With three entries, the first can only move down, the last only up and the middle one both
    // ways; without a selection both buttons are off.
    m_form.Enable(m_ids.moveUp, count >= 2 && sel > 0);
    m_form.Enable(m_ids.moveDown, count >= 2 && sel >= 0 && sel < count - 1);
}

void CRecordStripForm::moveMember(int step)
{
    const int sel = m_form.CurSel(m_ids.members);
    const int other = sel + step;
    if (sel < 0 || other < 0 || other >= MemberEntryCount())
        return;
    std::vector<FormEntry> entries = m_form.Find(m_ids.members)->entries;
    // Only the numbers change places; the texts are then built anew for each place. Moving 5 down
    // in the list 5, 8 gives 8, 5 with the selection still on 5.
    std::swap(entries[size_t(sel)].data, entries[size_t(other)].data);
    // Each place keeps its position number.
    entries[size_t(sel)].text = MemberText(sel + 1, uint16_t(entries[size_t(sel)].data));
    entries[size_t(other)].text = MemberText(other + 1, uint16_t(entries[size_t(other)].data));
    m_form.SetEntries(m_ids.members, std::move(entries));
    m_form.SetCurSel(m_ids.members, other);
    UpdateMoveButtons();
}

std::vector<StripRow> MoveMemberRows(const StripIds& ids)
{
    // The ids must be those the form was built with, since UpdateMoveButtons switches the buttons
    // by id.
    return {Acting<CRecordStripForm>(FormItem{.kind = FormItemKind::Button, .id = ids.moveUp, .text = 4602},
                                     &CRecordStripForm::OnMoveUp),
            Acting<CRecordStripForm>(FormItem{.kind = FormItemKind::Button, .id = ids.moveDown, .text = 4603},
                                     &CRecordStripForm::OnMoveDown)};
}
