/*
 * Turns the stored numbers of a call-key or one-touch record into cell texts and list choices, and
 * applies the user's edits to them. Read copies a record into an Entry, the Choose functions and
 * TypeNumber change that copy, and Write puts it back; the edit functions only read the tables.
 * The contact's call type decides which modes exist, and the mode decides whether the message
 * number means a quick text or a status message. Contact and message numbers count from 1, with 0
 * for none, while the tables are indexed from 0.
 */
#include "core/pdt/pdtbasecalls.h"

#include "core/channels/striprules.h"

namespace PdtCalls {

namespace {

bool t18(uint8_t subType)
{
    return subType == 18 || subType == 20;
}

Choice none()
{
    return {kTextNone, {}, 0};
}

// Fallback for a stored value that has no text: its digits are shown and data still carries the
// value.
Choice numberText(int value)
{
    return {0, QString::number(value), value};
}

// The first quick text or status message with a text: its number; 0 when there is none.
int firstQuickText(const CMachineTables& t, PdtQuickText::Layout layout)
{
    for (int i = 0; i < PDT_QUICK_TEXTS; ++i)
        if (!PdtQuickText::Text(t, layout, i).isEmpty())
            return i + 1;
    return 0;
}
// The list, the first choice and the cell share this test, so a message that can't be picked also
// isn't shown by its text.
bool statusShown(const CMachineTables& t, int slot)
{
    return t.m_pdtStatusMsgs[slot].isUsed() && !PdtStatusMsg::Text(t, slot).isEmpty();
}
int firstStatus(const CMachineTables& t)
{
    for (int s = 0; s < MAX_PDT_STATUS_MSGS; ++s)
        if (statusShown(t, s))
            return s + 1;
    return 0;
}

} // namespace

// row0 counts from 0 and must be a valid record index. A call key yields number 0, which keeps it
// out of the dialled-number cases.
Entry Read(const CMachineTables& t, const Table& table, int row0)
{
    if (table.dialledNumber) {
        const PDT_ONE_TOUCH_ENTRY& r = t.m_pdtOneTouchCalls[row0];
        return {r.Contact, r.CallMode, r.Value3, r.Dword8};
    }
    const PDT_CALL_KEY_ENTRY& r = t.m_pdtCallKeys[row0];
    return {r.Contact, r.CallMode, r.Value3, 0};
}

namespace {
// T is deduced from both arguments, so an Entry field must have exactly the type of its record
// field.
template <class T> void update(T& field, T value)
{
    if (field != value)
        field = value;
}
} // namespace

void Write(CMachineTables& t, const Table& table, int row0, const Entry& e)
{
    if (table.dialledNumber) {
        PDT_ONE_TOUCH_ENTRY& r = t.m_pdtOneTouchCalls[row0];
        update(r.Contact, e.contact);
        update(r.CallMode, e.mode);
        update(r.Value3, e.message);
        update(r.Dword8, e.number);
        return;
    }
    PDT_CALL_KEY_ENTRY& r = t.m_pdtCallKeys[row0];
    update(r.Contact, e.contact);
    update(r.CallMode, e.mode);
    update(r.Value3, e.message);
}

int ContactCallType(const CMachineTables& t, int n)
{
    // The range test comes first because it guards the index n - 1.
    if (n < 1 || n > MAX_PDT_CONTACTS || !t.m_pdtContacts[n - 1].isUsed())
        return -1;
    // A call type other than 0 counts as group, so a stored 2 gives 1.
    return t.m_pdtContacts[n - 1].callType == 0 ? 0 : 1;
}

QString ContactName(const CMachineTables& t, int n)
{
    if (ContactCallType(t, n) < 0)
        return {};
    return RecordNameText(t.m_pdtContacts[n - 1].name, int(std::size(t.m_pdtContacts[n - 1].name)));
}

int ModeText(const Table& table, int mode, int callType)
{
    // Answered before the call type is looked at, so an entry without a contact still gets the
    // text for none.
    if (mode == ModeNone)
        return kTextNone;
    if (callType < 0)
        return 0;
    const bool group = callType != 0;
    switch (mode) {
    case ModeCall:
        return group ? 6120 : 6117;
    case ModeQuickText:
        return 6118;
    case ModeStatus:
        return 6119;
    case ModeGroupExtra:
        return group ? 6121 : 0;
    case ModeFifth:
        return table.fifthMode ? (group ? 6124 : 6123) : 0;
    default:
        return 0;
    }
}

std::vector<Choice> ContactChoices(const CMachineTables& t)
{
    std::vector<Choice> out{none()};
    for (int s = 0; s < MAX_PDT_CONTACTS; ++s)
        if (t.m_pdtContacts[s].isUsed())
            out.push_back({0, ContactName(t, s + 1), s + 1});
    return out;
}

// The order is the display order, not the code order: a group contact gives 1, 2, 3, 4 on the call
// keys, but 1, 5, 3, 4 on the one-touch table with sub-type 18.
std::vector<Choice> ModeChoices(const Table& table, const Entry& e, const CMachineTables& t, uint8_t subType)
{
    const int type = ContactCallType(t, e.contact);
    if (type < 0) {
        std::vector<Choice> out{none()};
        // Without a contact, a dialled number can still carry a status message, so that mode is
        // offered beside none.
        if (table.dialledNumber && e.number != 0)
            out.push_back({6119, {}, ModeStatus});
        return out;
    }
    std::vector<int> modes{ModeCall};
    if (table.quickTextMode)
        modes.push_back(ModeQuickText);
    if (table.fifthMode && t18(subType))
        modes.push_back(ModeFifth);
    modes.push_back(ModeStatus);
    if (type == 1)
        modes.push_back(ModeGroupExtra);
    std::vector<Choice> out;
    for (int m : modes)
        out.push_back({ModeText(table, m, type), {}, m});
    return out;
}

std::vector<Choice> MessageChoices(const Table&, const Entry& e, const CMachineTables& t,
                                   PdtQuickText::Layout layout)
{
    std::vector<Choice> out;
    if (e.mode == ModeQuickText) {
        for (int i = 0; i < PDT_QUICK_TEXTS; ++i)
            if (const QString text = PdtQuickText::Text(t, layout, i); !text.isEmpty())
                out.push_back({0, text, i + 1});
    } else if (e.mode == ModeStatus) {
        for (int s = 0; s < MAX_PDT_STATUS_MSGS; ++s)
            if (statusShown(t, s))
                out.push_back({0, PdtStatusMsg::Text(t, s), s + 1});
    }
    // Covers modes without a message as well as tables with no usable text, so the list has at
    // least one item.
    if (out.empty())
        out.push_back(none());
    return out;
}

Choice ContactCell(const CMachineTables& t, const Entry& e)
{
    // A contact number that names no contact in use shows as none; the record keeps it.
    if (ContactCallType(t, e.contact) < 0)
        return none();
    return {0, ContactName(t, e.contact), e.contact};
}

Choice ModeCell(const Table& table, const CMachineTables& t, const Entry& e)
{
    const int type = ContactCallType(t, e.contact);
    int text = ModeText(table, e.mode, type);
    // A number call to no contact sends a status message.
    if (text == 0 && type < 0 && table.dialledNumber && e.number != 0 && e.mode == ModeStatus)
        text = 6119;
    // A mode without a text for this contact shows its code, and stays as stored.
    return text != 0 ? Choice{text, {}, e.mode} : numberText(e.mode);
}

Choice MessageCell(const Table&, const CMachineTables& t, const Entry& e, PdtQuickText::Layout layout)
{
    // A number left under another mode has no table to point into, so it shows as none.
    if (e.message == 0 || (e.mode != ModeQuickText && e.mode != ModeStatus))
        return none();
    if (e.mode == ModeQuickText) {
        const QString text = PdtQuickText::Text(t, layout, e.message - 1);
        return text.isEmpty() ? numberText(e.message) : Choice{0, text, e.message};
    }
    // The bound is tested before the slot is read. A number past the end, or one whose slot has no
    // text, falls through to its digits.
    if (e.message <= MAX_PDT_STATUS_MSGS && statusShown(t, e.message - 1))
        return {0, PdtStatusMsg::Text(t, e.message - 1), e.message};
    return numberText(e.message);
}

QString NumberCell(const Entry& e)
{
    return e.number != 0 ? QString::number(e.number) : QString();
}

void ChooseContact(const Table& table, const CMachineTables& t, Entry& e, int contact)
{
    if (contact == e.contact)
        return;
    // Taken before the contact is overwritten. Coming from no contact this is -1, so picking a
    // contact in use counts as a new type and resets the mode.
    const int before = ContactCallType(t, e.contact);
    e.contact = uint16_t(contact);
    if (contact == 0) {
        // A dialled number can stand without a contact, so its mode and message survive the choice
        // of none.
        if (!table.dialledNumber || e.number == 0)
            e.mode = e.message = 0;
        return;
    }
    // Another call type offers other modes: a plain call, sending nothing.
    if (ContactCallType(t, contact) != before) {
        e.mode = ModeCall;
        e.message = 0;
    }
}

void ChooseMode(const CMachineTables& t, Entry& e, int mode, PdtQuickText::Layout layout)
{
    e.mode = uint16_t(mode);
    // The old number belonged to the previous mode's table. It is cleared first, then the first
    // usable text of the new mode is filled in, or 0 if there is none.
    e.message = 0;
    if (mode == ModeQuickText)
        e.message = uint16_t(firstQuickText(t, layout));
    else if (mode == ModeStatus)
        e.message = uint16_t(firstStatus(t));
}

void ChooseMessage(Entry& e, int message)
{
    e.message = uint16_t(message);
}

void TypeNumber(Entry& e, const QString& typed)
{
    bool ok = false;
    // Eight digits stay below 100000000 and fit 32 bits; "123456789" is read as 12345678. Empty or
    // unreadable text counts as 0, and with a contact chosen that leaves contact, mode and message
    // as they were.
    const uint32_t n = typed.left(8).toUInt(&ok);
    e.number = ok ? n : 0;
    if (e.number != 0) {
        e.contact = 0;
        e.mode = ModeStatus;
    } else if (e.contact == 0) {
        e.mode = e.message = 0;
    }
}

} // namespace PdtCalls
