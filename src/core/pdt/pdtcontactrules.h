#pragma once
// The rules of the PDT contact table as its page edits it: which numbers and names a contact may
// take under the dial mode, what a new, retyped or re-kinded contact gets, when a group may not
// leave the group lists, and the clean-up of every table that names a contact that left. Each
// change writes only the contact it edits; a refused edit changes nothing.

#include "core/model/machinedata.h"
#include "core/pdt/pdtcontactrefs.h"
#include "core/pdt/pdtnumbers.h"

#include <QString>
#include <vector>

class CPdtContactRules {
public:
    static constexpr int kTextNameEmpty = 80029;
    static constexpr int kTextNameUsedLead = 90018; // then the row, then 80020
    static constexpr int kTextNumberEmpty = 80032;
    static constexpr int kTextNumberZero = 3603;
    static constexpr int kTextOnlyMember = 3606;
    static constexpr int kTextOnlyMemberDelete = 3608;
    static constexpr int kTextDetachClash = 80049;
    static constexpr int kTextLastGroup = 80051;
    static constexpr int kNameChars = 16;
    static constexpr int kPhoneChars = 31;

    explicit CPdtContactRules(CMachineData& image);

    PdtNumbers::Plan NumberPlan() const;
    const PDT_CONTACT_INFO& Contact(int slot) const { return m_image.m_pdtContacts[slot]; }
    QString Name(int slot) const;
    QString NumberText(int slot) const;
    PdtNumbers::Row RowOf(int slot) const;
    // Sub-types whose contacts carry an encryption key instead of the option.
    bool KeyColumn() const;
    // Sub-types where an individual contact's option is fixed.
    bool OptionFixedForIndividuals() const;

    // The rows of the contacts in use, in the order given (the grid's).
    std::vector<PdtNumbers::Row> Rows(const std::vector<int>& slots) const;

    // ---- checks: 0 when the value may be stored, else the message text (-1: refused silently) ----
    int CheckNumber(int slot, const QString& text) const;
    int CheckName(int slot, const QString& name) const;
    int MayDelete(int slot) const;

    // ---- changes: 0 when done, else the message text ----
    // A new group contact after the rows shown (slots in row order).
    void InitNew(int slot, const std::vector<int>& rowSlots);
    // A contact of a batch: the number as its name.
    void InitBatchRecord(int slot, uint32_t number, const QString& name, uint8_t callType);
    int CommitNumber(int slot, const QString& text);
    void CommitName(int slot, const QString& name);
    int ChangeType(int slot, uint8_t type, const std::vector<int>& rowSlots);
    // detachKind: the group kind that takes a contact out of every list.
    int ChangeKind(int slot, uint8_t kind, uint8_t detachKind, const std::vector<int>& rowSlots);
    void SetOption(int slot, uint8_t option) { m_image.m_pdtContacts[slot].optionFlag = option; }
    void SetKey(int slot, uint8_t key) { m_image.m_pdtContacts[slot].keyNumber = key; }
    // After contact slot + 1 was freed.
    PdtRefs::Changes AfterDelete(int slot);

    const PdtRefs::Changes& LastChanges() const { return m_last; }

private:
    std::vector<int> usedSlots() const;
    bool isOnlyGroup(int slot) const;
    int refuseGroupLoss(int slot, int onlyMemberText) const;
    bool rowClashes(int slot) const;
    void setPhone(PDT_CONTACT_INFO& c, const QString& text) const;
    void leaveLists(int slot);

    CMachineData& m_image;
    PdtRefs::Changes m_last;
};
