#pragma once
// The state of a page's or dialog's controls, keyed by control id, without widgets. A page's rules
// (what is enabled, shown, checked, which entries a list offers, load and save) run on it, so they
// are tested without a window; the widgets mirror it both ways.

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

// What a list reports when nothing is selected: all bits set, so 0xFF or 0xFFFF in the field it is
// stored into, as a list box would answer.
constexpr uint32_t kNoSelection = 0xFFFFFFFFu;

struct FormEntry {
    QString text;
    uint32_t data = 0; // item data: the value the entry stands for
    bool operator==(const FormEntry&) const = default;
};

// What the user picked in a list: the data of the entry, or a pick that went.
struct FormPick {
    uint32_t data = kNoSelection;
    bool lost = false;
};

// What the user picked on a page, for a page made again over the same records to take up: the
// entry picked in each list (or its loss), and on a page that shows one record at a time the record
// shown and the losses set aside with its other records (available list, member list).
struct PagePicks {
    std::vector<std::pair<int, FormPick>> lists;
    int record = -1;
    std::map<int, std::pair<bool, bool>> lostAside;
};

struct FormControl {
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    QString text; // edit and label text
    std::vector<FormEntry> entries;
    int current = -1; // selected entry; -1 none
};

// Whether a control shows another value (check, text or selected entry) than it did before: a
// form stores only what the user changed since its load.
bool ShowsOtherValue(const FormControl& now, const FormControl& before);

class CFormModel {
public:
    // What changed on a control, for the widget mirror.
    enum Change : uint8_t { ChangedState = 1, ChangedText = 2, ChangedEntries = 4, ChangedSelection = 8 };
    using Listener = std::function<void(int id, int changes)>;

    // The control of an id; created with the defaults on first use.
    FormControl& Control(int id);
    const FormControl* Find(int id) const;
    bool Has(int id) const { return Find(id) != nullptr; }

    void Enable(int id, bool enabled);
    bool IsEnabled(int id) const;
    // Showing or hiding a control does the same to its companions (its label, its spin), so a
    // row hidden by a rule leaves no caption behind.
    void Show(int id, bool visible);
    void SetCompanions(int id, std::vector<int> companions) { m_companions[id] = std::move(companions); }
    bool IsVisible(int id) const;
    void SetChecked(int id, bool checked);
    // A check box a rule disables is cleared too, so what it shows disabled is what is stored.
    void EnableCheck(int id, bool enabled);
    bool IsChecked(int id) const;
    void SetText(int id, const QString& text);
    QString Text(int id) const;

    // Lists. Entries keep their data; a selection is always an entry of the list.
    void SetEntries(int id, std::vector<FormEntry> entries);
    void AddEntry(int id, const QString& text, uint32_t data);
    // Entries from texts; each entry's data is its index.
    void SetEntryTexts(int id, const std::vector<QString>& texts);
    void ClearEntries(int id);
    int EntryCount(int id) const;
    void SetCurSel(int id, int index); // out of range selects nothing
    int CurSel(int id) const;
    // The first entry whose data equals data; entry 0 when none does; nothing on an empty list.
    void SelectByData(int id, uint32_t data);
    // The first entry with that data; -1 when none.
    int FindData(int id, uint32_t data) const;
    // Data of the selected entry; kNoSelection when nothing is selected.
    uint32_t SelData(int id) const;
    void DeleteByData(int id, uint32_t data);
    // Lists the user picks an entry from to act on it (Add, Remove): taken before a refill and
    // restored after it, the entry of the data picked is picked again. Where the refill no longer
    // holds it, or the pick had gone at an earlier refill, nothing is picked and the pick counts as
    // lost, however often the list is filled again, until an entry is picked: the action refuses
    // rather than take another entry.
    FormPick Pick(int id) const { return {SelData(id), PickLost(id)}; }
    void RestorePick(int id, FormPick pick);
    bool PickLost(int id) const { return m_lostPicks.count(id) != 0; }
    // The list now offers the entries of something else (another record of a strip): a pick lost
    // on what it showed before is that one's, not this.
    void ForgetLostPick(int id) { m_lostPicks.erase(id); }
    // The texts that refuse an action on a lost pick: in a list of entries to add, of members.
    static constexpr int kLostPickOffered = 4610;
    static constexpr int kLostPickMember = 4630;

    // The user's edits: controls whose value (check, text, selection) changed outside a load,
    // by the user or by a rule acting on the user's change. A write-back writes only these and
    // then forgets them, so a page never writes back a value it merely showed.
    bool IsEdited(int id) const { return m_edited.count(id) != 0; }
    bool AnyEdited() const { return !m_edited.empty(); }
    void ClearEdits() { m_edited.clear(); }
    void ClearEdit(int id) { m_edited.erase(id); }
    // The control counts as edited as it shows now, changed or not (outside a load): a rule acting
    // on the user's change uses it for values it shows rather than stores (defaults of a record
    // taken into use, options cleared by their switch).
    void Touch(int id) { ValueChanged(id); }
    // While a load runs (scopes nest), changes are no edits.
    class LoadScope {
    public:
        explicit LoadScope(CFormModel& form) : m_form(form) { ++m_form.m_loading; }
        ~LoadScope() { --m_form.m_loading; }
        LoadScope(const LoadScope&) = delete;
        LoadScope& operator=(const LoadScope&) = delete;

    private:
        CFormModel& m_form;
    };
    bool IsLoading() const { return m_loading > 0; }

    // The widget mirror listens; the rules never see it. Changes made while a listener runs are
    // reported too.
    void SetListener(Listener listener) { m_listener = std::move(listener); }
    // Every control id known, in ascending order.
    std::vector<int> Ids() const;

private:
    void Notify(int id, int changes);
    void ValueChanged(int id);
    // A state of a control set and reported, unless it holds that value already; a value the user
    // may change also counts as an edit.
    template <class T>
    void assign(FormControl& c, int id, T FormControl::*state, T value, int changes, bool edit);

    std::map<int, FormControl> m_controls;
    std::map<int, std::vector<int>> m_companions;
    Listener m_listener;
    std::set<int> m_edited;
    std::set<int> m_lostPicks;
    int m_loading = 0;
};
