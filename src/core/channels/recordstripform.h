#pragma once
// The rules of a record page with a tab strip, on its form model: eight tabs over consecutive
// records, strip buttons and a jump edit, an in-use box, a unique name, and an available list
// and a member list that exchange record numbers (item data). The zone, scan-list and
// roaming-list pages fill in what is their own.

#include "core/channels/striprules.h"
#include "core/model/machinetables.h"
#include "core/pagekit/formmodel.h"

#include <functional>
#include <vector>

struct StripIds {
    int tabs, first, previous, next, last, jump, inUse, name, filter, available, members, add, remove, clear;
};

class CRecordStripForm {
public:
    using MessageSink = std::function<void(const QString& text)>;
    CRecordStripForm(CFormModel& form, CMachineTables& image, const StripParams& params, const StripIds& ids);
    virtual ~CRecordStripForm() = default;
    CRecordStripForm(const CRecordStripForm&) = delete;
    CRecordStripForm& operator=(const CRecordStripForm&) = delete;

    void SetMessageSink(MessageSink sink) { m_message = std::move(sink); }

    // Opening: texts, the first strip, record 1 shown.
    void Open();
    // The record shown into the image (write-back). A record in use that this frees drops every
    // reference to it.
    void SaveCurrent();
    // The record shown again from the image, without saving the controls first.
    void RefreshCurrent();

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
    bool TabEnabled(int tab) const { return m_tabEnabled[tab & 7]; }
    const StripParams& Params() const { return m_params; }
    const StripIds& Ids() const { return m_ids; }
    // The numbers of the member entries (the fixed entry left out).
    std::vector<uint16_t> Members() const;

protected:
    // What each page adds.
    virtual int RecordCount() const = 0;
    virtual bool RecordInUse(int index) const = 0;
    virtual char16_t* RecordName(int index) = 0;
    // The numbers the available list offers, in order.
    virtual std::vector<uint16_t> EligibleNumbers() const = 0;
    virtual QString NumberName(uint16_t number) const;
    // The members a record in use lists, in order.
    virtual std::vector<uint16_t> StoredMembers(int index) const = 0;
    // The page's own fields of a record in use into the controls (name and members are done).
    virtual void LoadOwnFields(int /*index*/) {}
    // The page's own defaults when a record is switched on.
    virtual void SetOwnDefaults() {}
    virtual void EnableOwnControls(bool /*enable*/) {}
    // The controls into the record; free when not in use or without members.
    virtual void StoreRecord(int index, bool inUse, const QString& name,
                             const std::vector<uint16_t>& members) = 0;
    // References to a record that went free, or to a member that left it.
    virtual void OnRecordFreed(int /*number*/) {}
    virtual void OnMemberRemoved(int /*number*/, uint16_t /*value*/) {}
    // The member list entry of a member at 1-based position.
    virtual QString MemberText(int position, uint16_t value) const;
    virtual int MemberLimit() const { return m_params.memberLimit; }
    // Buttons of the page's own that follow the member list.
    virtual void UpdateOwnButtons() {}

    void ShowRecord(int index);
    void EnableRecordControls(bool enable);
    void SetMembers(const std::vector<uint16_t>& members);
    int MemberEntryCount() const { return m_form.EntryCount(m_ids.members); }
    int FixedEntries() const { return m_params.fixedEntry ? 1 : 0; }
    void UpdateButtons();
    void MarkUsedTabs();
    QString DefaultName() const;
    void Message(const QString& text);
    bool OtherInUse() const;
    void ReturnToAvailable(uint16_t value);
    void RemoveMemberAt(int pos);

    CFormModel& m_form;
    CMachineTables& m_image;

private:
    void setStrip();
    void renumberMembers();

    StripParams m_params;
    StripIds m_ids;
    MessageSink m_message;
    CStripWindow m_window;
    bool m_tabEnabled[kStripTabs] = {};
    int m_nameRecord = -1;
    QString m_nameBefore;
};
