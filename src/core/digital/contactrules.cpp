/*
 * Decides which names, call IDs and call types a contact may take, proposes values for new or
 * retyped contacts and writes accepted changes into the contact table. CommitName, CommitId,
 * ChangeType and ChangeSpecialId check before they store, so a refusal leaves the record as it
 * was. Changes that can upset references end in ContactCleanup, and m_last keeps what that
 * touched. Slots count from 0 here, contact numbers from 1, hence the slot + 1 in those calls. A
 * delete runs as MayDelete, freeing by the caller, then AfterDelete.
 */
#include "core/digital/contactrules.h"

#include "core/channels/striprules.h"
#include "core/model/bytefield.h"
#include "core/pdt/pdtnumbers.h"

#include <algorithm>

namespace DigitalContact {

int CallTypeText(uint8_t type)
{
    if (type == kCallTypeSpecial)
        return 3815;
    return type <= 4 ? 3805 + type : 0;
}

std::optional<PdtNumber> SplitPdt(const QString& digits)
{
    if (digits.size() > 8)
        return std::nullopt;
    // QString::mid past the end gives an empty string, and toInt turns that or a part that is not
    // a number into 0: "12345" splits into 123, 45 and 0.
    auto part = [&digits](int from, int n) { return digits.mid(from, n).toInt(); };
    return PdtNumber{part(0, 3), part(3, 2), part(5, 3)};
}

// Only group and private contacts switch; all call and special keep their type whatever the
// number. 32820200 splits into 328, 20 and 200 and turns a group private, 80020900 has ident 900
// and turns a private contact into a group, and fleet 70 with ident 300 fits neither range.
uint8_t PdtCallTypeFor(const QString& digits, uint8_t currentType)
{
    const std::optional<PdtNumber> n = SplitPdt(digits);
    if (!n)
        return currentType;
    if (n->fleet >= 20 && n->fleet <= 65 && n->ident >= 200 && n->ident <= 899 &&
        currentType == CALL_TYPE_GROUP)
        return CALL_TYPE_PRIVATE;
    if (n->fleet >= 20 && n->fleet <= 99 && n->ident >= 900 && n->ident <= 999 &&
        currentType == CALL_TYPE_PRIVATE)
        return CALL_TYPE_GROUP;
    return currentType;
}

uint32_t PdtNextGroupAfter(uint32_t previous)
{
    const std::optional<PdtNumber> n = SplitPdt(QString::number(previous));
    if (!n)
        return kPdtFirstGroup;
    // Eight digits come out as the same number, but a shorter one is filled up on the right: 12345
    // splits into 123, 45 and 0 and becomes 12345000 before the counters advance it.
    const uint64_t number = uint64_t(n->prefix) * 100000 + uint64_t(n->fleet) * 1000 + uint64_t(n->ident);
    return uint32_t(PdtNumbers::NextOnCounters(number, PdtNumbers::kPdtGroupCounters));
}

ContactRules::ContactRules(CMachineTables& t, Params params) : m_t(t), m_p(std::move(params)) {}

QString ContactRules::Name(int slot) const
{
    // Read within the field: a name without its terminator ends at the field's end.
    const auto& name = m_t.m_digitalContacts[slot].name;
    return RecordNameText(name, int(std::size(name)));
}

int ContactRules::UsedCount() const
{
    return int(std::count_if(std::begin(m_t.m_digitalContacts), std::end(m_t.m_digitalContacts),
                             [](const DIGITAL_CONTACT_INFO& c) { return c.isUsed(); }));
}

int ContactRules::CheckName(int slot, const QString& name) const
{
    if (name.isEmpty())
        return kTextNameEmpty;
    for (int s = 0; s < MAX_DIGITAL_CONTACTS; ++s)
        if (s != slot && m_t.m_digitalContacts[s].isUsed() && Name(s) == name)
            return kTextNameUsedLead;
    return 0;
}

int ContactRules::CheckId(int slot, const QString& text) const
{
    if (text.isEmpty())
        return kTextIdEmpty;
    const uint8_t type = m_t.m_digitalContacts[slot].callType;
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok);
    if (!ok || v == 0)
        return kTextIdRange;
    // The duplicate test needs the type the contact will have once the number is stored, which
    // under PDT numbering can differ from the present one.
    uint8_t typeAfter = type;
    if (IsPdt()) {
        // Nine digits have no prefix/fleet/ident split: such a number is refused, not guessed at.
        if (!SplitPdt(text))
            return kTextIdRange;
        typeAfter = PdtCallTypeFor(text, type);
    } else if (type == kCallTypeSpecial) {
        if (v < kSpecialFirst || v >= kSpecialFirst + kSpecialIds)
            return kTextIdRange;
    } else if (v > kMaxId) {
        return kTextIdRange;
    }
    if (IsDuplicateId(uint32_t(v), typeAfter, slot))
        return kTextIdUsed;
    return 0;
}

// The call type is part of the key: private 100 and group 100 may stand side by side, two groups
// with 100 may not. IdTaken is the stricter test, which ignores the type.
bool ContactRules::IsDuplicateId(uint32_t id, uint8_t type, int excludeSlot) const
{
    for (int s = 0; s < MAX_DIGITAL_CONTACTS; ++s) {
        const DIGITAL_CONTACT_INFO& c = m_t.m_digitalContacts[s];
        if (s != excludeSlot && c.isUsed() && c.callId == id && c.callType == type)
            return true;
    }
    return false;
}

bool ContactRules::AllCallTakenByOther(int slot) const
{
    for (int s = 0; s < MAX_DIGITAL_CONTACTS; ++s)
        if (m_t.m_digitalContacts[s].isUsed() && m_t.m_digitalContacts[s].callType == CALL_TYPE_ALL)
            return s != slot;
    return false;
}

bool ContactRules::IsLastGroupCall(int slot) const
{
    for (int s = 0; s < MAX_DIGITAL_CONTACTS; ++s)
        if (s != slot && m_t.m_digitalContacts[s].isUsed() &&
            m_t.m_digitalContacts[s].callType == CALL_TYPE_GROUP)
            return false;
    return true;
}

std::vector<uint8_t> ContactRules::OfferedTypes(int slot) const
{
    std::vector<uint8_t> types{CALL_TYPE_PRIVATE, CALL_TYPE_GROUP};
    // A contact that is itself the all call keeps that type on offer, because only another slot
    // holding it counts as taken.
    if (!AllCallTakenByOther(slot))
        types.push_back(CALL_TYPE_ALL);
    if (!IsPdt() && m_p.specialOffered)
        types.push_back(kCallTypeSpecial);
    return types;
}

std::vector<uint32_t> ContactRules::FreeSpecialIds(int excludeSlot) const
{
    std::vector<uint32_t> ids;
    for (uint32_t id = kSpecialFirst; id < kSpecialFirst + kSpecialIds; ++id)
        if (!IdTaken(id, excludeSlot))
            ids.push_back(id);
    return ids;
}

bool ContactRules::IdTaken(uint32_t id, int excludeSlot) const
{
    for (int s = 0; s < MAX_DIGITAL_CONTACTS; ++s)
        if (s != excludeSlot && m_t.m_digitalContacts[s].isUsed() && m_t.m_digitalContacts[s].callId == id)
            return true;
    return false;
}

// Finds the lowest n that no name in use carries after the prefix. Blanks around the number are
// ignored, so with the prefix "Call" both "Call 3" and "Call3" occupy 3, while "Call 03" does not.
// 513 comes back only when 512 records hold 512 different numbers.
int ContactRules::FirstFreeNameNumber() const
{
    for (int n = 1; n <= MAX_DIGITAL_CONTACTS; ++n) {
        bool taken = false;
        for (int s = 0; s < MAX_DIGITAL_CONTACTS && !taken; ++s) {
            if (!m_t.m_digitalContacts[s].isUsed())
                continue;
            const QString name = Name(s);
            taken = name.startsWith(m_p.namePrefix) &&
                    name.mid(m_p.namePrefix.size()).trimmed() == QString::number(n);
        }
        if (!taken)
            return n;
    }
    return MAX_DIGITAL_CONTACTS + 1;
}

QString ContactRules::DefaultName() const
{
    // A long prefix is cut so that the number still fits the field.
    const QString number = QStringLiteral(" %1").arg(FirstFreeNameNumber());
    // The blank counts too: " 12" is three characters long, which leaves 13 of the 16 for the
    // prefix.
    return m_p.namePrefix.left(kNameChars - number.size()) + number;
}

uint32_t ContactRules::ProposeId(uint8_t type, int aboveSlot, int excludeSlot) const
{
    if (type == kCallTypeSpecial) {
        const std::vector<uint32_t> ids = FreeSpecialIds(excludeSlot);
        return ids.empty() ? 0 : ids.front();
    }
    // The row above is followed first: below ID 100 the proposal is 101, provided no other contact
    // of this type has it. An ID of kMaxId or more above, such as the all call ID, is passed over
    // and the search starts at 1.
    if (aboveSlot >= 0 && aboveSlot < MAX_DIGITAL_CONTACTS && m_t.m_digitalContacts[aboveSlot].isUsed()) {
        const uint32_t above = m_t.m_digitalContacts[aboveSlot].callId;
        if (above >= 1 && above < kMaxId && !IsDuplicateId(above + 1, type, excludeSlot))
            return above + 1;
    }
    // At most 512 contacts take IDs: the search ends within 513 steps.
    for (uint32_t id = 1; id <= kMaxId; ++id)
        if (!IsDuplicateId(id, type, excludeSlot))
            return id;
    return 1;
}

// The loop has no bound of its own; it ends because the table can hold at most 512 numbers.
uint32_t ContactRules::LowestFreePdtNumber(uint32_t from) const
{
    for (uint32_t id = from;; ++id)
        if (!IdTaken(id))
            return id;
}

uint32_t ContactRules::NextGroupNumber(const std::vector<int>& rowsAbove) const
{
    // The search runs from the bottom row up, so the nearest group contact above supplies the
    // number to count on from.
    auto it = std::find_if(rowsAbove.rbegin(), rowsAbove.rend(), [this](int s) {
        return s >= 0 && s < MAX_DIGITAL_CONTACTS && m_t.m_digitalContacts[s].callType == CALL_TYPE_GROUP;
    });
    if (it == rowsAbove.rend())
        return kPdtFirstGroup;
    uint32_t candidate = m_t.m_digitalContacts[*it].callId;
    // At most 511 numbers are taken, so a free one comes within 512 steps.
    for (int step = 0; step <= MAX_DIGITAL_CONTACTS; ++step) {
        candidate = PdtNextGroupAfter(candidate);
        if (!IdTaken(candidate))
            return candidate;
    }
    return LowestFreePdtNumber(kPdtFirstGroup);
}

// The record must still be free: under PDT numbering IdTaken is asked without excluding this slot,
// and DefaultName counts the names of all records in use.
void ContactRules::InitNew(int slot, const std::vector<int>& rowsAbove)
{
    DIGITAL_CONTACT_INFO& c = m_t.m_digitalContacts[slot];
    if (IsPdt()) {
        c.callId = NextGroupNumber(rowsAbove);
        setName(c.name, QString::number(c.callId));
    } else {
        setName(c.name, DefaultName());
        c.callId = ProposeId(CALL_TYPE_GROUP, rowsAbove.empty() ? -1 : rowsAbove.back(), slot);
    }
    c.callType = CALL_TYPE_GROUP;
    c.contactNumber = uint16_t(slot + 1);
    m_last = {};
}

int ContactRules::CommitName(int slot, const QString& name)
{
    if (const int fault = CheckName(slot, name))
        return fault;
    if (name != Name(slot))
        setName(m_t.m_digitalContacts[slot].name, name);
    return 0;
}

// Serves both deleting and retyping a group contact. The RX group test comes first, so a contact
// that fails both tests gets the only-member message, whose retype wording is used under PDT
// numbering alone.
int ContactRules::RefuseGroupLoss(int slot, bool retype) const
{
    if (!ContactCleanup::GroupsKeepOtherMember(m_t, slot + 1))
        return retype && IsPdt() ? kTextOnlyMemberRetype : kTextOnlyMember;
    if (IsLastGroupCall(slot))
        return kTextLastGroupCall;
    return 0;
}

int ContactRules::Retype(int slot, uint8_t newType)
{
    DIGITAL_CONTACT_INFO& c = m_t.m_digitalContacts[slot];
    const uint8_t old = c.callType;
    // The new type has to be in the record before the clean-up runs; the old one survives only as
    // the argument.
    c.callType = newType;
    m_last = ContactCleanup::AfterCallTypeChange(m_t, slot + 1, old);
    return 0;
}

int ContactRules::IdFault(int slot, const QString& text) const
{
    if (const int fault = CheckId(slot, text))
        return fault;
    const DIGITAL_CONTACT_INFO& c = m_t.m_digitalContacts[slot];
    // A number that retypes the contact is refused where the type combo would refuse it.
    if (IsPdt() && c.callType == CALL_TYPE_GROUP && PdtCallTypeFor(text, c.callType) != c.callType)
        return RefuseGroupLoss(slot, true);
    return 0;
}

int ContactRules::CommitId(int slot, const QString& text)
{
    // Cleared before the check, so LastChanges reports nothing after a refused commit.
    m_last = {};
    if (const int fault = IdFault(slot, text))
        return fault;
    DIGITAL_CONTACT_INFO& c = m_t.m_digitalContacts[slot];
    const uint8_t type = IsPdt() ? PdtCallTypeFor(text, c.callType) : c.callType;
    const bool special = c.callType == kCallTypeSpecial;
    c.callId = uint32_t(text.toULongLong());
    if (type != c.callType)
        return Retype(slot, type);
    // A special contact's new ID is treated like a type change, with special as the old type
    // although the type stays the same.
    if (special)
        m_last = ContactCleanup::AfterCallTypeChange(m_t, slot + 1, kCallTypeSpecial);
    return 0;
}

// The new ID and name are worked out in locals and stored only once nothing can refuse any more.
// The result -1 means that the type is not on offer or that no special ID is left.
int ContactRules::ChangeType(int slot, uint8_t newType, int aboveSlot)
{
    m_last = {};
    DIGITAL_CONTACT_INFO& c = m_t.m_digitalContacts[slot];
    const uint8_t old = c.callType;
    if (newType == old)
        return 0;
    const std::vector<uint8_t> offered = OfferedTypes(slot);
    if (std::find(offered.begin(), offered.end(), newType) == offered.end())
        return -1;
    if (old == CALL_TYPE_GROUP)
        if (const int fault = RefuseGroupLoss(slot, true))
            return fault;
    uint32_t id = c.callId;
    QString name;
    if (newType == CALL_TYPE_ALL) {
        id = kAllCallId;
        if (IsPdt())
            name = m_p.allCallName;
    } else if (IsPdt()) {
        // Special is not offered under PDT numbering and all call is handled above, so only
        // private and group arrive here; the number also becomes the name.
        id = LowestFreePdtNumber(newType == CALL_TYPE_PRIVATE ? kPdtFirstIndividual : kPdtFirstGroup);
        name = QString::number(id);
    } else if (newType == kCallTypeSpecial) {
        id = ProposeId(kCallTypeSpecial, -1, slot);
        if (id == 0)
            return -1;
    } else if (id < 1 || id > kMaxId || IsDuplicateId(id, newType, slot)) {
        // Reached when the present ID cannot be kept, as for a former all call contact with
        // 16777215. A group with ID 100 turned private keeps 100 unless a private contact already
        // has it.
        id = ProposeId(newType, aboveSlot, slot);
    }
    c.callId = id;
    if (!name.isEmpty())
        setName(c.name, name);
    return Retype(slot, newType);
}

int ContactRules::ChangeSpecialId(int slot, uint32_t id)
{
    m_last = {};
    DIGITAL_CONTACT_INFO& c = m_t.m_digitalContacts[slot];
    if (c.callType != kCallTypeSpecial || id == c.callId)
        return 0;
    const std::vector<uint32_t> free = FreeSpecialIds(slot);
    if (std::find(free.begin(), free.end(), id) == free.end())
        return -1;
    c.callId = id;
    m_last = ContactCleanup::AfterCallTypeChange(m_t, slot + 1, kCallTypeSpecial);
    return 0;
}

int ContactRules::MayDelete(int slot) const
{
    // The last contact in use cannot be deleted, and -1 refuses it without a message.
    if (UsedCount() <= 1)
        return -1;
    if (m_t.m_digitalContacts[slot].callType == CALL_TYPE_GROUP)
        return RefuseGroupLoss(slot, false);
    return 0;
}

ContactCleanup::Changes ContactRules::AfterDelete(int slot)
{
    m_last = ContactCleanup::AfterDelete(m_t, slot + 1);
    return m_last;
}

} // namespace DigitalContact
