#pragma once
// The rules of a record page with a tab strip, on its form model: eight tabs over consecutive
// records, strip buttons and a jump edit, and an in-use box that never lets go of the last record
// in use. Channel-group pages add a unique name and an available list and a member list that
// exchange record numbers (item data); a page without them leaves their ids 0. The records come
// from a record source (the table as the image declares it); the zone, scan-list, roaming-list
// and 2-tone decode pages fill in what is their own.

#include "core/channels/striprules.h"
#include "core/model/machinedata.h"
#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"
#include "core/pagekit/recordsource.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

struct StripIds {
    int tabs, first, previous, next, last, jump, inUse;
    // Channel-group pages only; 0 on a page without names and member lists.
    int name = 0, filter = 0, available = 0, members = 0, add = 0, remove = 0, clear = 0;
    // Group pages whose members keep the user's order: the buttons that move a member.
    int moveUp = 0, moveDown = 0;
};

// A record's 16-character name (17 UTF-16 units) as a text field: an unchanged text leaves the
// stored units as they are.
template <class Rec> FieldBinding<Rec> RecordNameField()
{
    return BindText<Rec>(
        0, [](const Rec& r) { return RecordNameText(r.name, 17); },
        [](Rec& r, const QString& text) {
            if (text != RecordNameText(r.name, 17))
                StoreRecordName(r.name, 17, text.left(16));
        });
}

class CRecordStripForm;

// One of a strip page's own controls, laid out beside the strip. Besides the row's own rule on
// change, a row may run an action of the rules (after which the strip and the member lists follow
// them), and one when it takes the focus.
struct StripRow {
    using Action = std::function<void(CRecordStripForm&)>;
    FormItem item;
    std::vector<int> entryTexts;
    std::function<void(CFormModel&)> onChange;
    Action action;
    Action onFocus;

    StripRow(FormItem formItem) : item(formItem) {}
    // A rule run when the user changes the control, on the form alone.
    StripRow&& OnChange(std::function<void(CFormModel&)> rule) &&
    {
        onChange = std::move(rule);
        return std::move(*this);
    }
    template <class Rec>
    StripRow(PageControl<Rec> row)
        : item(row.item), entryTexts(std::move(row.entryTexts)), onChange(std::move(row.onChange))
    {
    }
};

// A row over a field of the shown record: one declaration serves the page's layout and the
// rules' load and store. A row not laid out still loads and stores its field.
template <class Rec> struct StripControl : StripRow {
    std::optional<FieldBinding<Rec>> field;
    bool laidOut = true;

    StripControl(FormItem formItem) : StripRow(formItem) {}
    StripControl(PageControl<Rec> row) : StripRow(row), field(std::move(row.field))
    {
        // A number edit's spin takes its field's range unless the row gives its own.
        if (field && field->kind == FieldKind::Number && item.spin != 0 && item.step == 0)
            item.lo = field->lo, item.hi = field->hi, item.step = field->step;
    }
};
// A field no control of this layout shows.
template <class Rec> StripControl<Rec> NotLaidOut(StripControl<Rec> row)
{
    row.laidOut = false;
    return row;
}
template <class Rec> StripControl<Rec> NotLaidOut(PageControl<Rec> row)
{
    return NotLaidOut(StripControl<Rec>(std::move(row)));
}

// A rule of a page's record form, run on the rules of the page.
template <class Form, class Rule> StripRow::Action StripRule(Rule rule)
{
    return
        [rule = std::move(rule)](CRecordStripForm& rules) { std::invoke(rule, static_cast<Form&>(rules)); };
}
// What a modifier below returns for a row it is handed: a strip row or field row keeps its type,
// anything else (a form item, a page control) becomes a strip row.
template <class Row> using StripRowOf = std::conditional_t<std::is_base_of_v<StripRow, Row>, Row, StripRow>;
// A list row whose entries are texts by number (data: the index).
template <class Row> StripRowOf<Row> WithEntries(Row row, std::vector<int> entryTexts)
{
    StripRowOf<Row> out(std::move(row));
    out.entryTexts = std::move(entryTexts);
    return out;
}
// A row that runs a rule of its page's record form when the user changes it.
template <class Form, class Row, class Rule> StripRowOf<Row> Acting(Row row, Rule rule)
{
    StripRowOf<Row> out(std::move(row));
    out.action = StripRule<Form>(std::move(rule));
    return out;
}
// A row that runs a rule of its page's record form when it takes the focus.
template <class Form, class Row, class Rule> StripRowOf<Row> OnFocus(Row row, Rule rule)
{
    StripRowOf<Row> out(std::move(row));
    out.onFocus = StripRule<Form>(std::move(rule));
    return out;
}

// The field bindings of a table's rows, and the ids enabled with the record: each row's control,
// label and spin.
template <class Rec> std::vector<FieldBinding<Rec>> StripBindings(const std::vector<StripControl<Rec>>& table)
{
    return PageBindings<Rec>(table);
}
template <class Rec> std::vector<int> StripRecordControls(const std::vector<StripControl<Rec>>& table)
{
    std::vector<int> ids;
    for (const auto& row : table)
        if (row.item.kind != FormItemKind::Group && row.item.kind != FormItemKind::Column)
            for (int id : {row.item.id, row.item.label, row.item.spin})
                if (id != 0)
                    ids.push_back(id);
    return ids;
}

// Where a channel-group page's entries come from: the numbers its available list offers and the
// name of each, read from the tables the source names. The page watches those tables as its
// parts, so it never offers a record another page freed. Made by EligibleFrom.
struct EligibleSource {
    std::function<std::vector<uint16_t>(const CMachineTables&)> numbers;
    std::function<QString(const CMachineTables&, uint16_t)> name;
    std::function<void(CPageSnapshot&, const CMachineTables&)> watch;
};
// A table a source reads: a table of the image (its member), or one inside a record of the image
// (a function that gives it).
template <auto Table> const auto& SourceTable(const CMachineTables& image)
{
    if constexpr (std::is_member_object_pointer_v<decltype(Table)>)
        return image.*Table;
    else
        return Table(image);
}
// The entries numbers and name make of the tables named (and of nothing else).
template <auto... Tables, class Numbers, class Name> EligibleSource EligibleFrom(Numbers numbers, Name name)
{
    return {std::move(numbers), std::move(name), [](CPageSnapshot& parts, const CMachineTables& image) {
                (parts.Watch(SourceTable<Tables>(image)), ...);
            }};
}
// A channel's name by its number; empty when the number names no channel.
QString ChannelNumberName(const CMachineTables& image, uint16_t number);

class CRecordStripForm {
public:
    using MessageSink = std::function<void(const QString& text)>;
    // Pages with member lists name where their entries come from; a page without leaves it empty.
    CRecordStripForm(CFormModel& form, CMachineData& image, std::unique_ptr<CRecordSource> records,
                     const StripParams& params, const StripIds& ids, EligibleSource eligible = {});
    virtual ~CRecordStripForm() = default;
    CRecordStripForm(const CRecordStripForm&) = delete;
    CRecordStripForm& operator=(const CRecordStripForm&) = delete;

    void SetMessageSink(MessageSink sink) { m_message = std::move(sink); }

    // Opening: texts, the first strip, record 1 shown.
    void Open();
    // The record shown into the image (write-back). A record in use that this frees drops every
    // reference to it.
    void SaveCurrent();
    // The record shown again from the image, without saving the controls first; the entries picked
    // in the member lists stay picked by their numbers, and a pick that went stays lost.
    void RefreshCurrent();
    // The record shown and what was picked on it and lost on the others, for a form opened again
    // over the same records to take up: that record shown, its entries picked again by their
    // numbers (lost where they went), and the losses kept with the other records.
    PagePicks Picks() const;
    void RestorePicks(const PagePicks& picks);

    // User actions.
    void OnStripButton(StripMove move);
    // Enter in the jump edit; false when the text names no record the page shows.
    bool OnJump();
    void OnTabSelected(int tab);
    void OnAdd();
    void OnRemove();
    void OnClear();
    void OnInUseClicked();
    void OnNameFocus();
    // The name checks when the name edit loses the focus; false when the old name came back.
    bool OnNameFocusLost();

    int FirstRecord() const { return m_window.First(); }
    int ShownRecord() const { return m_window.Current(); }
    const CStripWindow& Window() const { return m_window; }
    bool TabEnabled(int tab) const { return tab >= 0 && tab < kMaxStripTabs && m_tabEnabled[tab]; }
    const StripParams& Params() const { return m_params; }
    const StripIds& Ids() const { return m_ids; }
    bool HasMembers() const { return m_ids.members != 0; }
    const CRecordSource& Records() const { return *m_records; }
    // The tables the member lists are filled from, as parts the page watches.
    void WatchSources(CPageSnapshot& parts) const;
    // The page's own rows, laid out beside the strip; a page whose rows bind no field of the
    // shown record declares them with its page instead.
    virtual std::vector<StripRow> Rows() const { return {}; }
    // The entries of the rows' lists of texts, as the page fills them when it lays the rows out.
    void SetControlTexts();
    // The numbers of the member entries (the fixed entry left out).
    std::vector<uint16_t> Members() const;
    // Pages whose members keep the user's order: the selected member one place up or down, and
    // the buttons that do it enabled where a move is possible.
    void OnMoveUp() { moveMember(-1); }
    void OnMoveDown() { moveMember(1); }
    void UpdateMoveButtons();

protected:
    int RecordCount() const { return m_records->SlotCount(); }
    bool RecordInUse(int index) const { return m_records->InUse(index); }

    // The numbers the available list offers, in order, and their names: those of the source.
    std::vector<uint16_t> EligibleNumbers() const;
    QString NumberName(uint16_t number) const;

    // What each page adds. Pages with names and member lists:
    virtual char16_t* RecordName(int /*index*/) { return nullptr; }
    // The members a record in use lists, in order.
    virtual std::vector<uint16_t> StoredMembers(int /*index*/) const { return {}; }
    // The page's own fields of a record in use into the controls (name and members are done).
    virtual void LoadOwnFields(int /*index*/) {}
    // The page's own defaults when a record is switched on.
    virtual void SetOwnDefaults() {}
    // The page's own controls enabled, or disabled and emptied.
    virtual void EnableOwnControls(bool /*enable*/) {}
    // The controls into the record; free when not in use or without members.
    virtual void StoreRecord(int index, bool inUse, const QString& name,
                             const std::vector<uint16_t>& members) = 0;
    // References to a record that went free, or to a member that left it.
    virtual void OnRecordFreed(int /*number*/) {}
    // A record the user took into use (1-based), once it is stored with its defaults.
    virtual void OnRecordTaken(int /*number*/) {}
    virtual void OnMemberRemoved(int /*number*/, uint16_t /*value*/) {}
    // The member list entry of a member at 1-based position.
    virtual QString MemberText(int position, uint16_t value) const;
    virtual int MemberLimit() const { return m_params.memberLimit; }
    // Buttons of the page's own that follow the member list.
    virtual void UpdateOwnButtons() {}
    // Whether the record shown may be taken into use now (the in-use box was checked); a page
    // that refuses says why itself.
    virtual bool MayTakeIntoUse() { return m_params.keepLastInUse || m_form.EntryCount(m_ids.available) > 0; }

    // Shows a record; a pick lost in the member lists stays with the record it was lost on.
    void ShowRecord(int index);
    void EnableRecordControls(bool enable);
    void SetMembers(const std::vector<uint16_t>& members);
    int MemberEntryCount() const { return m_form.EntryCount(m_ids.members); }
    int FixedEntries() const { return m_params.fixedEntry ? 1 : 0; }
    void UpdateButtons();
    void MarkUsedTabs();
    QString DefaultName() const;
    // A tab's caption for a 0-based record; empty past the records the page shows.
    QString TabText(int record) const;
    void Message(const QString& text);
    bool OtherInUse() const;
    void ReturnToAvailable(uint16_t value);
    void RemoveMemberAt(int pos);

    CFormModel& m_form;
    CMachineData& m_image;

private:
    void setStrip();
    void showRecord(int index);
    std::vector<FormEntry> availableEntries(const std::vector<uint16_t>& members) const;
    void renumberMembers();
    uint16_t takeEntry(int list, int pos);
    void moveMember(int step);

    std::unique_ptr<CRecordSource> m_records;
    EligibleSource m_eligible;
    StripParams m_params;
    StripIds m_ids;
    MessageSink m_message;
    CStripWindow m_window;
    bool m_tabEnabled[kMaxStripTabs] = {};
    int m_nameRecord = -1;
    // The record whose picks the member lists hold, and the picks lost on the other records:
    // (available, members).
    int m_pickRecord = -1;
    std::map<int, std::pair<bool, bool>> m_lostPicksOf;
    QString m_nameBefore;
};

// The move-up and move-down buttons of a page whose strip ids name them.
std::vector<StripRow> MoveMemberRows(const StripIds& ids);

// A strip form whose own controls are rows over the shown record's fields (StripControl<Rec>):
// one table gives the layout, the load and the store. A save writes only the fields the user
// edited, so a page never writes a value it merely showed; a record going into use is written
// whole from the form. What a record holds beyond its rows (its number, its in-use byte, a
// group's name and members) the form stores itself, on every save of a record in use.
template <class Rec> class CBoundStripForm : public CRecordStripForm {
public:
    using CRecordStripForm::CRecordStripForm;

    // The page's own rows over the record: their layout and their fields.
    virtual std::vector<StripControl<Rec>> Table() const = 0;
    const std::vector<FieldBinding<Rec>>& Fields() const
    {
        if (m_fields.empty())
            m_fields = StripBindings(table());
        return m_fields;
    }
    std::vector<StripRow> Rows() const override
    {
        std::vector<StripRow> rows;
        for (const StripControl<Rec>& row : table())
            if (row.laidOut)
                rows.push_back(row);
        return rows;
    }

protected:
    virtual Rec& RecordAt(int index) = 0;
    // The controls enabled with the record: the rows' own, their labels and spins.
    virtual std::vector<int> RecordControls() const { return StripRecordControls(table()); }
    // A record taken into use, every field at its default.
    virtual Rec NewRecord(int index) const = 0;
    // The controls at the defaults of a record taken into use: those of the new record by default.
    virtual void ShowDefaults() { LoadFields<Rec>(m_form, NewRecord(ShownRecord()), Fields()); }
    // What the loaded values enable or correct; the corrections are the form's, not the record's.
    virtual void RulesAfterLoad() {}
    // The fields no row holds, written on every save of a record in use.
    virtual void StoreFixed(int /*index*/, Rec& /*r*/) {}
    // The lists that name other tables' records, filled again.
    virtual void FillLists() {}

    void LoadOwnFields(int index) override
    {
        const CFormModel::LoadScope loading(m_form);
        FillLists();
        LoadFields<Rec>(m_form, RecordAt(index), Fields());
        RulesAfterLoad();
    }
    void SetOwnDefaults() override
    {
        FillLists();
        ShowDefaults();
        // Taken into use by the user: the defaults are written whole.
        touchRecordControls();
    }
    void EnableOwnControls(bool enable) override
    {
        for (int id : RecordControls())
            m_form.Enable(id, enable);
        if (enable)
            return;
        ClearFields<Rec>(m_form, Fields());
    }
    void StoreRecord(int index, bool inUse, const QString&, const std::vector<uint16_t>& members) override
    {
        Rec& r = RecordAt(index);
        // A group without members is free.
        if (!inUse || (HasMembers() && members.empty())) {
            // A record already free keeps its bytes, whatever they are.
            if (RecordInUse(index))
                fillFree(r);
            return;
        }
        if (!RecordInUse(index)) {
            r = NewRecord(index);
            // A group goes into use once it has a member, maybe after write-backs that forgot
            // the edits: the form is written whole.
            if (HasMembers())
                touchRecordControls();
        }
        SaveFields<Rec>(m_form, r, Fields());
        StoreFixed(index, r);
    }

private:
    const std::vector<StripControl<Rec>>& table() const
    {
        if (m_table.empty())
            m_table = Table();
        return m_table;
    }
    void touchRecordControls()
    {
        for (int id : RecordControls())
            m_form.Touch(id);
    }

    mutable std::vector<StripControl<Rec>> m_table;
    mutable std::vector<FieldBinding<Rec>> m_fields;
};
