/*
 * Applies the rules for editing PDT contacts: number, name, call type and kind, creation and
 * deletion. Slots count from 0, while the other tables name a contact by slot + 1. The checks
 * return 0 or a refusal and change nothing, and the editing methods finish their checks before
 * they write. When a group stops being one, is detached or is deleted, PdtRefs removes it from the
 * other tables, and m_last keeps what that changed. Numbers and names for new or converted
 * contacts are worked out from rows copied out of the records before the change.
 */
#include "core/pdt/pdtcontactrules.h"

#include "core/base/codepage.h"
#include "core/channels/striprules.h"
#include "core/model/bytefield.h"

#include <algorithm>
#include <cstring>

using namespace PdtNumbers;

namespace {
constexpr uint8_t kOptionDefault = 0xFF;
} // namespace

CPdtContactRules::CPdtContactRules(CMachineData& image) : m_image(image) {}

PdtNumbers::Plan CPdtContactRules::NumberPlan() const
{
    // The plan is built anew for each call, so a changed dial mode or own number takes effect at
    // once.
    return {.dialMode = m_image.m_pdtDialMode.DialMode,
            .threeDigit = m_image.Model().pdtNumbering == 1,
            .own = m_image.m_pdtDialMode.BaseId};
}

bool CPdtContactRules::KeyColumn() const
{
    return m_image.Model().radioSubType == 50 || m_image.Model().radioSubType == 52;
}

bool CPdtContactRules::OptionFixedForIndividuals() const
{
    return m_image.Model().radioSubType == 18 || m_image.Model().radioSubType == 20;
}

QString CPdtContactRules::Name(int slot) const
{
    return RecordNameText(Contact(slot).name, int(std::size(Contact(slot).name)));
}

Row CPdtContactRules::RowOf(int slot) const
{
    const PDT_CONTACT_INFO& c = Contact(slot);
    Row r;
    r.number = c.callId;
    r.callType = c.callType;
    r.kind = c.callSubType;
    r.name = Name(slot);
    // Only a row that dials a telephone number gets its phone text; for others it stays empty.
    // strnlen stops at the end of the field when there is no terminator.
    if (r.DialsPhone())
        r.phone = olvy::gbkToUnicode(c.phoneNumber, qsizetype(strnlen(c.phoneNumber, sizeof c.phoneNumber)));
    return r;
}

QString CPdtContactRules::NumberText(int slot) const
{
    return PdtNumbers::NumberText(NumberPlan(), RowOf(slot));
}

std::vector<int> CPdtContactRules::usedSlots() const
{
    std::vector<int> out;
    for (int s = 0; s < MAX_PDT_CONTACTS; ++s)
        if (m_image.m_pdtContacts[s].isUsed())
            out.push_back(s);
    return out;
}

std::vector<Row> CPdtContactRules::Rows(const std::vector<int>& slots) const
{
    std::vector<Row> rows;
    rows.reserve(slots.size());
    // The rows keep the order of slots, so a position in slots is also the position in the result.
    // ChangeType and ChangeKind rely on this for skip.
    for (int s : slots)
        rows.push_back(RowOf(s));
    return rows;
}

bool CPdtContactRules::isOnlyGroup(int slot) const
{
    // The slot itself is not examined. The caller must already know that it is a group, as
    // refuseGroupLoss does.
    for (int s : usedSlots())
        if (s != slot && Contact(s).callType == kGroup)
            return false;
    return true;
}

int CPdtContactRules::refuseGroupLoss(int slot, int onlyMemberText) const
{
    if (Contact(slot).callType != kGroup)
        return 0;
    // 0 means the group may go. Being the only contact in the group lists is reported before being
    // the last group, and the caller supplies the first message because deleting and changing use
    // different ones.
    if (!PdtRefs::CanDropFromGroupLists(m_image, slot + 1))
        return onlyMemberText;
    if (isOnlyGroup(slot))
        return kTextLastGroup;
    return 0;
}

bool CPdtContactRules::rowClashes(int slot) const
{
    const QString number = NumberText(slot);
    const QString name = Name(slot);
    // The numbers are compared as they are shown, not by callId, so telephone numbers are covered
    // as well.
    for (int s : usedSlots())
        if (s != slot && (NumberText(s) == number || Name(s) == name))
            return true;
    return false;
}

int CPdtContactRules::CheckNumber(int slot, const QString& typed) const
{
    const PdtNumbers::Plan plan = NumberPlan();
    const PDT_CONTACT_INFO& c = Contact(slot);
    // An all-call contact keeps its number. CommitNumber takes -1 as a refusal like any other
    // nonzero result.
    if (c.callId == kAllCall)
        return -1;
    const Row row = RowOf(slot);
    QString t = typed;
    // The form check works on the copy t, and the later tests use t instead of typed.
    if (const int f = CheckEntryForm(plan, t, row.DialsPhone()); f != 0)
        return f;
    uint8_t type = c.callType;
    // In dial modes 3 and 4, and for telephone numbers, the contact keeps its call type. Otherwise
    // the number itself decides between group and individual.
    if (plan.dialMode != 3 && plan.dialMode != 4 && !row.DialsPhone()) {
        const Class cls = Classify(plan, t);
        if (cls == Class::Invalid)
            return kTextInvalid;
        type = cls == Class::Group ? kGroup : kIndividual;
    }
    if (t.isEmpty())
        return kTextNumberEmpty;
    // toULongLong gives 0 for text it can't convert, so that is refused here too.
    if (!row.DialsPhone() && t.toULongLong() == 0)
        return kTextNumberZero;
    // A number that makes a group individual takes it out of the group lists: the same refusals.
    if (type != c.callType)
        if (const int f = refuseGroupLoss(slot, kTextOnlyMember); f != 0)
            return f;
    for (int s : usedSlots()) {
        // Only contacts of the type the number leads to are compared, so a group and an individual
        // may share a number.
        if (s == slot || Contact(s).callType != type)
            continue;
        const Row other = RowOf(s);
        // Telephone numbers are compared as text, the others by value, so 0123 clashes with 123.
        if (row.DialsPhone() ? other.DialsPhone() && other.phone == t
                             : !other.DialsPhone() && other.number == uint32_t(t.toULongLong()))
            return kTextNumberUsed;
    }
    return 0;
}

void CPdtContactRules::setPhone(PDT_CONTACT_INFO& c, const QString& text) const
{
    std::memset(c.phoneNumber, 0, sizeof c.phoneNumber);
    // The text is cut twice: first by characters, then by bytes, because a GBK character can take
    // two bytes. The zeros set above end a shorter number.
    QByteArray bytes = olvy::unicodeToGbk(text.left(kPhoneChars));
    bytes.truncate(kPhoneChars);
    std::memcpy(c.phoneNumber, bytes.constData(), size_t(bytes.size()));
}

void CPdtContactRules::leaveLists(int slot)
{
    m_last = PdtRefs::RemoveContactReferences(m_image, slot + 1);
}

int CPdtContactRules::CommitNumber(int slot, const QString& typed)
{
    // Cleared before the check, so a refused or harmless commit does not report the changes of an
    // earlier one.
    m_last = {};
    if (const int f = CheckNumber(slot, typed); f != 0)
        return f;
    const PdtNumbers::Plan plan = NumberPlan();
    PDT_CONTACT_INFO& c = m_image.m_pdtContacts[slot];
    const bool phone = RowOf(slot).DialsPhone();
    QString t = typed;
    // CheckNumber worked on its own copy, so t is put through the form check again. Its result is
    // known to be 0 by now.
    CheckEntryForm(plan, t, phone);
    if (phone) {
        setPhone(c, t);
        // callId holds this marker instead of a number, since the digits are in phoneNumber.
        c.callId = kPhoneNumber;
        return 0;
    }
    const uint8_t wasType = c.callType;
    if (plan.dialMode != 3 && plan.dialMode != 4) {
        // CheckNumber has already refused an invalid number, so whatever is not a group is an
        // individual.
        const uint8_t type = Classify(plan, t) == Class::Group ? kGroup : kIndividual;
        if (type != c.callType) {
            // A number of the other type makes this a different contact: its kind goes back to
            // plain and its name becomes the typed number.
            c.callType = type;
            c.callSubType = kKindPlain;
            setName(c.name, t.left(kNameChars));
        }
    }
    c.callId = uint32_t(t.toULongLong());
    // wasType was saved earlier because callType may have been overwritten by now. Only a group
    // turned individual has to leave the lists.
    if (wasType == kGroup && c.callType != kGroup)
        leaveLists(slot);
    return 0;
}

int CPdtContactRules::CheckName(int slot, const QString& name) const
{
    if (name.isEmpty())
        return kTextNameEmpty;
    for (int s : usedSlots())
        if (s != slot && Name(s) == name)
            return kTextNameUsedLead;
    return 0;
}

void CPdtContactRules::CommitName(int slot, const QString& name)
{
    // A refused name leaves the record as it was and reports nothing, so a caller that wants the
    // message must use CheckName.
    if (CheckName(slot, name) == 0)
        setName(m_image.m_pdtContacts[slot].name, name.left(kNameChars));
}

int CPdtContactRules::MayDelete(int slot) const
{
    // The last contact in use can't be deleted, whatever its type.
    if (usedSlots().size() <= 1)
        return -1;
    return refuseGroupLoss(slot, kTextOnlyMemberDelete);
}

void CPdtContactRules::InitNew(int slot, const std::vector<int>& rowSlots)
{
    std::vector<int> others = rowSlots;
    // The new slot is left out, so that whatever its record holds does not influence the number
    // and name proposed.
    std::erase(others, slot);
    const std::vector<Row> rows = Rows(others);
    const uint32_t number = NextGroupNumber(NumberPlan(), rows);
    InitBatchRecord(slot, number, NextGroupName(NumberPlan(), rows, number), kGroup);
}

void CPdtContactRules::InitBatchRecord(int slot, uint32_t number, const QString& name, uint8_t callType)
{
    PDT_CONTACT_INFO& c = m_image.m_pdtContacts[slot];
    // The record is first set to 0xFF throughout; the fields that must hold zeros are cleared one
    // by one below.
    fillFree(c);
    setName(c.name, name.left(kNameChars));
    c.callId = number;
    c.callType = callType;
    c.callSubType = kKindPlain;
    // This is the number by which the other tables name the contact: slot 0 becomes contact 1.
    c.number = uint16_t(slot + 1);
    std::memset(c.reserved, 0, sizeof c.reserved);
    c.optionFlag = kOptionDefault;
    c.keyNumber = 0;
    std::memset(c.phoneNumber, 0, sizeof c.phoneNumber);
}

int CPdtContactRules::ChangeType(int slot, uint8_t type, const std::vector<int>& rowSlots)
{
    m_last = {};
    PDT_CONTACT_INFO& c = m_image.m_pdtContacts[slot];
    if (type == c.callType || (type != kGroup && type != kIndividual))
        return 0;
    // Refused before anything is written. An individual passes, since only a group can be missed
    // in the lists.
    if (const int f = refuseGroupLoss(slot, kTextOnlyMember); f != 0)
        return f;
    const bool leaving = c.callType == kGroup;
    const std::vector<Row> rows = Rows(rowSlots);
    // If slot is not among rowSlots, skip equals the number of rows and so points at none of them.
    const int skip = int(std::find(rowSlots.begin(), rowSlots.end(), slot) - rowSlots.begin());
    const uint32_t number = FirstFreeNumber(NumberPlan(), type, rows, skip);
    c.callType = type;
    c.callSubType = kKindPlain;
    c.callId = number;
    std::memset(c.phoneNumber, 0, sizeof c.phoneNumber);
    setName(c.name, FreeNameFor(NumberPlan(), type, rows, skip, number).left(kNameChars));
    if (type == kIndividual && OptionFixedForIndividuals())
        c.optionFlag = kOptionDefault;
    // leaving was read before callType was overwritten. An individual that becomes a group has no
    // lists to leave.
    if (leaving)
        leaveLists(slot);
    return 0;
}

int CPdtContactRules::ChangeKind(int slot, uint8_t kind, uint8_t detachKind, const std::vector<int>& rowSlots)
{
    m_last = {};
    PDT_CONTACT_INFO& c = m_image.m_pdtContacts[slot];
    if (kind == c.callSubType || kind > kKindPabx)
        return 0;
    if (c.callType == kGroup) {
        if (kind == detachKind) {
            // Both refusals come before the write, so a group that can't be detached keeps its
            // kind and its places in the lists.
            if (!PdtRefs::CanDropFromGroupLists(m_image, slot + 1))
                return kTextOnlyMember;
            if (rowClashes(slot))
                return kTextDetachClash;
            c.callSubType = kind;
            leaveLists(slot);
            return 0;
        }
        // A group's other kinds change nothing else: it keeps its number, name and list places.
        c.callSubType = kind;
        return 0;
    }
    // For an individual, any kind but plain means a telephone number is already stored. Changing
    // between two such kinds then keeps its digits.
    const bool wasPhone = c.callSubType != kKindPlain;
    if (kind == kKindPlain) {
        // Going back to plain discards the telephone number, and the contact gets a free
        // individual number with a matching name.
        const std::vector<Row> rows = Rows(rowSlots);
        const int skip = int(std::find(rowSlots.begin(), rowSlots.end(), slot) - rowSlots.begin());
        const uint32_t number = FirstFreeNumber(NumberPlan(), kIndividual, rows, skip);
        c.callSubType = kKindPlain;
        c.callId = number;
        std::memset(c.phoneNumber, 0, sizeof c.phoneNumber);
        setName(c.name, FreeNameFor(NumberPlan(), kIndividual, rows, skip, number).left(kNameChars));
        return 0;
    }
    // The digits shown become the telephone number.
    if (!wasPhone)
        setPhone(c, PdtNumbers::Format(NumberPlan(), c.callId));
    c.callSubType = kind;
    // This must follow the call to Format, which still needs the old number in callId.
    c.callId = kPhoneNumber;
    return 0;
}

PdtRefs::Changes CPdtContactRules::AfterDelete(int slot)
{
    // Works from the contact number alone and does not read the contact's record, so it can run
    // after the record has been freed.
    m_last = PdtRefs::RemoveContactReferences(m_image, slot + 1);
    return m_last;
}
