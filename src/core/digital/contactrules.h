#pragma once
// The rules of the DMR contact table as both contact pages edit it: which names and call IDs a
// contact may take, which ID and name a new or retyped contact gets, when a delete or a type
// change is refused, and the reference clean-up that follows either. The PDT-numbered page is
// the same table under the PDT number plan (eight digits: prefix 3, fleet 2, ident 3), given as
// a parameter.

#include "core/digital/contactcleanup.h"
#include "core/model/machinetables.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace DigitalContact {

constexpr int kNameChars = 16;
constexpr uint32_t kMaxId = 16776415;
constexpr uint32_t kAllCallId = 16777215;
constexpr uint32_t kSpecialFirst = 16777184;
constexpr int kSpecialIds = 16;
constexpr int kDmrIdChars = 8;
constexpr int kPdtIdChars = 9;
constexpr uint32_t kPdtFirstIndividual = 32820200;
constexpr uint32_t kPdtFirstGroup = 80020900;
constexpr uint8_t kCallTypeSpecial = ContactCleanup::kCallTypeSpecial;

// Message texts of the refusals.
constexpr int kTextNameEmpty = 80029;
constexpr int kTextNameUsedLead = 90018; // then the row, then kTextNameUsedTail
constexpr int kTextNameUsedTail = 80020;
constexpr int kTextIdEmpty = 80032;
constexpr int kTextIdRange = 3603;
constexpr int kTextIdUsed = 3604;
constexpr int kTextFull = 3605;
constexpr int kTextOnlyMemberRetype = 3606; // PDT numbering
constexpr int kTextOnlyMember = 3607;
constexpr int kTextLastGroupCall = 80051;

// The call-type text of a stored type: 3815 for special, 3805 + type for 0..4; 0 for a value
// that names no type (shown as none).
int CallTypeText(uint8_t type);

struct PdtNumber {
    int prefix = 0;
    int fleet = 0;
    int ident = 0;
};
// Digits 1-3, 4-5 and 6-8 of a decimal text; a missing part counts as 0. A text of more than
// eight digits has no defined split: nullopt.
std::optional<PdtNumber> SplitPdt(const QString& digits);
// The call type a typed PDT number implies: an individual number (fleet 20..65, ident 200..899)
// makes a group contact private, a group number (fleet 20..99, ident 900..999) makes a private
// contact a group; anything else keeps the type.
uint8_t PdtCallTypeFor(const QString& digits, uint8_t currentType);
// The group number after `previous`: ident up to 999, then fleet up to 99 (again from 20), then
// prefix up to 806 (again from 328); an individual ident moves to 901.
uint32_t PdtNextGroupAfter(uint32_t previous);

enum class Numbering { Dmr, Pdt };

class ContactRules {
public:
    struct Params {
        Numbering numbering = Numbering::Dmr;
        bool specialOffered = false; // the special call type (one model only)
        QString namePrefix;          // default names: prefix, a blank, a number
        QString allCallName;         // PDT numbering: the name of a contact made all call
    };

    ContactRules(CMachineTables& t, Params params);

    const Params& Parameters() const { return m_p; }
    bool IsPdt() const { return m_p.numbering == Numbering::Pdt; }
    const DIGITAL_CONTACT_INFO& Contact(int slot) const { return m_t.m_digitalContacts[slot]; }
    QString Name(int slot) const;
    int UsedCount() const;

    // ---- checks: 0 when the value may be stored, else the message text ----
    // kTextNameUsedLead stands for the duplicate message (lead, row, tail).
    int CheckName(int slot, const QString& name) const;
    int CheckId(int slot, const QString& text) const;
    // CheckId, and under PDT numbering the refusal of the type change the number implies.
    int IdFault(int slot, const QString& text) const;
    bool IsDuplicateId(uint32_t id, uint8_t type, int excludeSlot) const;
    bool AllCallTakenByOther(int slot) const;
    bool IsLastGroupCall(int slot) const;
    // The call types the type combo offers for the contact (texts by CallTypeText).
    std::vector<uint8_t> OfferedTypes(int slot) const;
    // The special IDs no other contact has, in order.
    std::vector<uint32_t> FreeSpecialIds(int excludeSlot) const;

    // ---- proposals ----
    int FirstFreeNameNumber() const;
    QString DefaultName() const;
    // The ID for a contact of that type; aboveSlot is the contact on the row above (-1 none).
    uint32_t ProposeId(uint8_t type, int aboveSlot, int excludeSlot) const;
    // PDT numbering: the lowest number from `from` on that no contact in use has.
    uint32_t LowestFreePdtNumber(uint32_t from) const;
    // PDT numbering: the group number a new contact gets; rowsAbove are the slots shown above
    // the new row, top to bottom.
    uint32_t NextGroupNumber(const std::vector<int>& rowsAbove) const;

    // ---- changes: each returns 0 when done, else the message text (-1: refused silently) ----
    // A new contact in a free record (already freed, order list kept by the caller).
    void InitNew(int slot, const std::vector<int>& rowsAbove);
    int CommitName(int slot, const QString& name);
    // PDT numbering also retypes the contact to what the number implies.
    int CommitId(int slot, const QString& text);
    int ChangeType(int slot, uint8_t newType, int aboveSlot);
    int ChangeSpecialId(int slot, uint32_t id);
    // Whether the contact may go (message text when not); the caller frees it, then AfterDelete.
    int MayDelete(int slot) const;
    ContactCleanup::Changes AfterDelete(int slot);

    const ContactCleanup::Changes& LastChanges() const { return m_last; }

private:
    int RefuseGroupLoss(int slot, bool retype) const;
    // Whether a contact in use other than excludeSlot has the ID, whatever its call type.
    bool IdTaken(uint32_t id, int excludeSlot = -1) const;
    int Retype(int slot, uint8_t newType);

    CMachineTables& m_t;
    Params m_p;
    ContactCleanup::Changes m_last;
};

} // namespace DigitalContact
